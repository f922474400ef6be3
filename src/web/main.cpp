// vornix.js: the web build's entry. Boots the host from the page's query string and returns;
// the browser's animation frames run the game from then on (the runtime stays alive).
#include "web/WebHost.h"
#include "web/WebJs.h"

#include <cstdlib>
#include <string>

int main() {
  char* query = web_query();
  const std::string q = query ? query : "";
  std::free(query);
  return web::WebHost::instance().start(q) ? 0 : 1;
}

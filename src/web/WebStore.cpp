// The data folder on IDBFS.
#include "web/WebStore.h"

#include <emscripten.h>

#include "web/WebJs.h"

#include "engine/Log.h"

namespace web {

WebStore& webStore() {
  static WebStore store;
  return store;
}

void WebStore::open(std::function<void()> ready) {
  ready_ = std::move(ready);
  web_store_open(kDir);
}

// The callback runs after a failure too, so the boot goes on without saving. available_ is set
// before it because the host asks available() when it decides whether to seed settings.
void WebStore::opened(bool ok, const std::string& error) {
  available_ = ok;
  if (!ok) {
    engine::log("Store: browser storage is unavailable (%s); progress cannot be saved",
                error.c_str());
    web_store_read_only(kDir);
  }
  if (auto ready = std::move(ready_)) ready();
}

// One write runs at a time. Calls made meanwhile only raise again_, so three of them lead to a
// single further write, started once the current one has ended.
void WebStore::persist() {
  if (!available_) return;
  if (running_) {
    again_ = true;
    return;
  }
  running_ = true;
  web_store_persist();
}

void WebStore::persisted(bool ok, const std::string& error) {
  // Cleared before the persist() below, which would otherwise just raise again_ and start nothing.
  running_ = false;
  if (!ok && !failureLogged_) {
    // Quota, or storage taken away while the page ran: said once until a write succeeds.
    engine::log("Store: progress cannot be kept in this browser: %s", error.c_str());
    failureLogged_ = true;
  } else if (ok && failureLogged_) {
    engine::log("Store: progress is kept in this browser again");
    failureLogged_ = false;
  }
  if (again_) {
    again_ = false;
    persist();
  }
}

}  // namespace web

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_store_opened(int ok, const char* error) {
  web::webStore().opened(ok != 0, error ? error : "");
}
EMSCRIPTEN_KEEPALIVE void web_store_persisted(int ok, const char* error) {
  web::webStore().persisted(ok != 0, error ? error : "");
}
}

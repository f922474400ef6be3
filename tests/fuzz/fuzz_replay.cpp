// Fuzz target: the replay parser. Whatever the bytes, parsing must not crash or trip a sanitizer;
// a file that parses has frames that never go back, and each event written out again parses to
// the same event.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "desktop/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const desktop::ReplayParse parse = desktop::parseReplay(in, "fuzz");
  if (!parse.ok() && !parse.events.empty()) std::abort();
  int64_t last = 0;
  for (const desktop::InputEvent& e : parse.events) {
    if (e.frame < last) std::abort();
    last = e.frame;
    std::istringstream line(desktop::formatEvent(e));
    const desktop::ReplayParse back = desktop::parseReplay(line, "again");
    if (!back.ok() || back.events.size() != 1 || !(back.events[0] == e)) std::abort();
  }
  return 0;
}

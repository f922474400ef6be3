// The engine log: printf-style, one line per call to standard error, with an optional sink
// that tests use to capture lines.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
bool g_quiet = false;
}  // namespace

void log(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line;
  if (n < 0) {
    line = format;
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    vsnprintf(big.data(), big.size(), format, copy);
    line.assign(big.data(), static_cast<size_t>(n));
  }
  va_end(copy);
  // One line per call: a trailing newline in the format would make an empty one.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!g_quiet) fprintf(stderr, "%s\n", line.c_str());
  // A copy, so that a sink that replaces itself does not destroy the function it runs in.
  auto s = sink();
  if (s) s(line);
}

void setLogSink(std::function<void(const std::string&)> s) {
  sink() = std::move(s);
}

void setLogQuiet(bool quiet) {
  g_quiet = quiet;
}

}  // namespace engine

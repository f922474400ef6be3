// printf-style log: one line per call, to standard error; tests can capture the lines.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Receives every line (without newline) in addition to standard error; pass {} to remove.
void setLogSink(std::function<void(const std::string&)> sink);
// Silences standard error (tests); the sink still receives lines.
void setLogQuiet(bool quiet);

}  // namespace engine

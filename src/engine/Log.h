// printf-style log: one line per call. Warnings and errors (log) always reach standard error;
// detail (logDebug) reaches it only when verbose. Both go to the log file and to the sink.
#pragma once

#include <functional>
#include <string>

namespace engine {

// A warning or an error: always on standard error.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Detail for whoever looks into a run: the log file, and standard error only when verbose.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogVerbose(bool verbose);
// Appends every line to `path` as well; a file past `maxBytes` is moved to `path`.1 (replacing
// the older one) and begun anew, so the two stay within 2 x maxBytes. Empty: no file.
void setLogFile(const std::string& path, size_t maxBytes = 1 << 20);
// Receives every line (without newline) in addition to standard error; pass {} to remove.
void setLogSink(std::function<void(const std::string&)> sink);
// Silences standard error (tests); the sink still receives lines.
void setLogQuiet(bool quiet);

}  // namespace engine

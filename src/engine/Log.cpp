// The engine log: printf-style, one line per call to standard error (detail only when verbose),
// a rotated log file, and an optional sink that tests use to capture lines.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
bool g_quiet = false;
bool g_verbose = false;

struct LogFile {
  std::string path;
  size_t maxBytes = 0;
  size_t size = 0;
  FILE* file = nullptr;

  void write(const std::string& line) {
    if (!file) return;
    if (size + line.size() + 1 > maxBytes && size > 0) {
      std::fclose(file);
      std::error_code ec;
      std::filesystem::rename(path, path + ".1", ec);
      file = std::fopen(path.c_str(), "w");
      size = 0;
      if (!file) return;
    }
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
    size += line.size() + 1;
  }
};
LogFile g_file;

std::string formatLine(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, args);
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
  return line;
}

void emit(const std::string& line, bool toTerminal) {
  if (toTerminal && !g_quiet) fprintf(stderr, "%s\n", line.c_str());
  g_file.write(line);
  // A copy, so that a sink that replaces itself does not destroy the function it runs in.
  auto s = sink();
  if (s) s(line);
}
}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = formatLine(format, args);
  va_end(args);
  emit(line, true);
}

void logDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = formatLine(format, args);
  va_end(args);
  emit(line, g_verbose);
}

void setLogVerbose(bool verbose) {
  g_verbose = verbose;
}

void setLogFile(const std::string& path, size_t maxBytes) {
  if (g_file.file) std::fclose(g_file.file);
  g_file = LogFile{};
  if (path.empty()) return;
  g_file.path = path;
  g_file.maxBytes = maxBytes;
  g_file.file = std::fopen(path.c_str(), "a");
  if (!g_file.file) {
    log("Log: cannot write %s", path.c_str());
    return;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  g_file.size = ec ? 0 : static_cast<size_t>(size);
}

void setLogSink(std::function<void(const std::string&)> s) {
  sink() = std::move(s);
}

void setLogQuiet(bool quiet) {
  g_quiet = quiet;
}

}  // namespace engine

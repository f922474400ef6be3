// The log file: every line, debug or not, appended; a full file is moved aside and begun anew.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LogFile, TakesEveryLineAndRotatesPastItsLimit) {
  char tmpl[] = "/tmp/vornix-log-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/vornix.log";
  std::vector<std::string> seen;
  engine::setLogSink([&](const std::string& l) { seen.push_back(l); });
  engine::setLogQuiet(true);
  engine::setLogFile(path, 30);      // bytes
  engine::log("warning %d", 1);      // 10 bytes with its newline
  engine::logDebug("detail %d", 2);  // 9
  EXPECT_EQ(read(path), "warning 1\ndetail 2\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"warning 1", "detail 2"}));  // tests see detail too
  engine::logDebug("a longer detail line");  // 21 more would pass 30: the file begins anew
  engine::logDebug("next");
  EXPECT_EQ(read(path + ".1"), "warning 1\ndetail 2\n");
  EXPECT_EQ(read(path), "a longer detail line\nnext\n");
  engine::setLogFile("");
  engine::logDebug("after");
  EXPECT_EQ(read(path), "a longer detail line\nnext\n");
  engine::setLogQuiet(false);
  engine::setLogSink({});
  fs::remove_all(dir);
}

}  // namespace

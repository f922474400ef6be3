// The settings store: round trip through the file, atomic flushes (a failure before the
// rename leaves the old store), a damaged file moved aside, an unwritable directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Settings.h"
#include "support/engine/EngineHarness.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vornix-settings-XXXXXX";
    dir = mkdtemp(tmpl);
    engine::setLogQuiet(true);
  }
  void TearDown() override {
    Settings::instance().close();
    engine::setLogQuiet(false);
    fs::remove_all(dir);
  }
  Settings& s = Settings::instance();
  fs::path dir;
  testing_support::LogCapture log;
};

TEST_F(SettingsTest, ValuesSurviveAFlushAndAReopenAndMissingKeysGiveTheirDefault) {
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 0);
  EXPECT_EQ(s.getInt("Diamonds", 20), 20);
  EXPECT_TRUE(s.getBool("MusicOption", true));
  s.setInt("CoinS", 1234);
  s.setInt("Negative", -7);
  s.setBool("MusicOption", false);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(s.flushCount(), 1);
  s.close();

  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 1234);
  EXPECT_EQ(s.getInt("Negative", 0), -7);
  EXPECT_FALSE(s.getBool("MusicOption", true));
  EXPECT_EQ(s.getInt("Diamonds", 20), 20);
  EXPECT_FALSE(s.contains("Diamonds"));
  // The file is a plain JSON object with its values typed, and no temporary is left behind.
  auto json = nlohmann::json::parse(readFile(dir / "settings.json"));
  EXPECT_EQ(json["CoinS"], 1234);
  EXPECT_EQ(json["MusicOption"], false);
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST_F(SettingsTest, ValuesNotFlushedAreLostOnReopen) {
  ASSERT_TRUE(s.open(dir));
  s.setInt("BestScore", 10);
  ASSERT_TRUE(s.flush());
  s.setInt("BestScore", 99);
  s.close();
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("BestScore", 0), 10);
}

TEST_F(SettingsTest, AFailureBetweenWritingAndRenamingLeavesTheOldStoreIntact) {
  ASSERT_TRUE(s.open(dir));
  s.setInt("CoinS", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = readFile(dir / "settings.json");
  s.setInt("CoinS", 2);
  s.setInt("Tool1Count", 5);
  s.setFailBeforeRenameForTesting(true);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(readFile(dir / "settings.json"), before);
  s.close();  // as if the process had died there
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 1);
  EXPECT_FALSE(s.contains("Tool1Count"));
  // The next good flush replaces the store (and any stale temporary) completely.
  s.setInt("CoinS", 3);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(nlohmann::json::parse(readFile(dir / "settings.json"))["CoinS"], 3);
}

TEST_F(SettingsTest, ADamagedStoreIsMovedAsideAndDefaultsAreUsed) {
  const std::string cases[] = {"{\"CoinS\": 12", "[1, 2, 3]", "", "{\"CoinS\": \"many\"}"};
  int n = 0;
  for (const std::string& garbage : cases) {
    SCOPED_TRACE(garbage);
    ++n;
    writeFile(dir / "settings.json", garbage);
    s.open(dir);
    EXPECT_EQ(s.getInt("CoinS", 0), 0);
    const fs::path aside = dir / ("settings.json.damaged-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), garbage);  // kept as it was, for a human to look at
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    EXPECT_TRUE(log.contains("damaged-" + std::to_string(n)));
    s.close();
  }
}

TEST_F(SettingsTest, AnUnwritableDirectorySaysOnceThatProgressCannotBeSavedAndPlayGoesOn) {
  writeFile(dir / "a-file", "x");
  const std::string impossible = (dir / "a-file" / "vornix").string();  // under a regular file
  EXPECT_FALSE(s.open(impossible));
  s.setInt("CoinS", 5);
  EXPECT_EQ(s.getInt("CoinS", 0), 5);  // the session keeps its values in memory
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  int lines = 0;
  for (const auto& l : log.lines())
    lines += l.find("progress cannot be saved") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace

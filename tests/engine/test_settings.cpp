// The settings store: round trip through the file, atomic flushes (a failure before the
// rename leaves the old store), the checksum and the previous save, damaged files moved aside
// without replacing older ones, files that are no store, system calls that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Settings.h"
#include "support/TempDir.h"
#include "support/engine/EngineHarness.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

using testing_support::readFile;
using testing_support::writeFile;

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
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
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
  const std::string cases[] = {"{\"CoinS\": 12",        "[1, 2, 3]",         "",
                               "{\"CoinS\": \"many\"}", "{\"CoinS\": 12.5}", "{\"CoinS\": 2e0}",
                               "{\"CoinS\": null}"};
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

// The real system calls, except the ones a test replaces.
class FaultyFiles : public engine::StoreFiles {
 public:
  std::function<int(const std::string&)> openError;      // errno to fail open with, or 0
  std::function<ssize_t(int fd, size_t n)> writeResult;  // what write returns, or < -1 for real
  bool failDirectorySync = false;
  int syncErrno = EIO;

  int open(const std::string& path, int flags, mode_t mode) override {
    if (openError) {
      if (int e = openError(path)) {
        errno = e;
        return -1;
      }
    }
    int fd = StoreFiles::open(path, flags, mode);
    if (fd >= 0 && (flags & O_DIRECTORY)) directoryFds.push_back(fd);
    return fd;
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    ++writes;
    if (writeResult) {
      ssize_t r = writeResult(fd, n);
      if (r >= -1) return r;
    }
    return StoreFiles::write(fd, buf, n);
  }
  int fsync(int fd) override {
    for (int d : directoryFds)
      if (d == fd && failDirectorySync) {
        errno = syncErrno;
        return -1;
      }
    return StoreFiles::fsync(fd);
  }
  int close(int fd) override {
    std::erase(directoryFds, fd);
    return StoreFiles::close(fd);
  }
  std::vector<int> directoryFds;
  int writes = 0;
};

// Whether a line logged after line `from` contains `fragment`.
bool loggedSince(const testing_support::LogCapture& log, size_t from, const std::string& fragment) {
  for (size_t i = from; i < log.lines().size(); ++i)
    if (log.lines()[i].find(fragment) != std::string::npos) return true;
  return false;
}

class SettingsFaults : public SettingsTest {
 protected:
  void TearDown() override {
    s.setFilesForTesting(nullptr);
    SettingsTest::TearDown();
  }
  // A store with two saves: the previous one holds CoinS 1, the current one CoinS 2.
  void makeTwoSaves() {
    ASSERT_TRUE(s.open(dir));
    s.setInt("CoinS", 1);
    s.setBool("MusicOption", true);
    ASSERT_TRUE(s.flush());
    s.setInt("CoinS", 2);
    s.setInt("Tool1Count", 7);
    s.setBool("MusicOption", false);
    ASSERT_TRUE(s.flush());
    s.close();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  FaultyFiles faulty;
};

TEST_F(SettingsFaults, EachSaveCarriesAChecksumAndKeepsThePreviousSaveBesideIt) {
  makeTwoSaves();
  auto current = nlohmann::json::parse(readFile(dir / "settings.json"));
  auto previous = nlohmann::json::parse(readFile(dir / "settings.json.prev"));
  EXPECT_EQ(current["CoinS"], 2);
  EXPECT_EQ(previous["CoinS"], 1);
  EXPECT_FALSE(previous.contains("Tool1Count"));
  ASSERT_TRUE(current[Settings::kChecksumKey].is_string());
  EXPECT_EQ(current[Settings::kChecksumKey].get<std::string>().size(), 8u);
  EXPECT_NE(current[Settings::kChecksumKey], previous[Settings::kChecksumKey]);
  // A value changed by hand no longer matches: the previous save is used, with a log line, and
  // the changed file is kept aside.
  current["CoinS"] = 2000000;
  writeFile(dir / "settings.json", current.dump(2));
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 1);
  EXPECT_TRUE(s.getBool("MusicOption", false));
  EXPECT_TRUE(log.contains("checksum does not match"));
  EXPECT_TRUE(log.contains("using the previous save"));
  EXPECT_EQ(nlohmann::json::parse(readFile(dir / "settings.json.damaged-1"))["CoinS"], 2000000);
  // The next save makes a whole pair again.
  s.setInt("CoinS", 3);
  ASSERT_TRUE(s.flush());
  s.close();
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 3);
  EXPECT_EQ(nlohmann::json::parse(readFile(dir / "settings.json.prev"))["CoinS"], 1);
}

// A value nested 60,000 deep (120 KB, under the size limit) is a damaged file, moved aside like
// any other, and never overflows the stack as it is written back out for the checksum or a log
// line: the previous save loads, or, with both nested, a new profile.
TEST_F(SettingsFaults, AFileNestedFarTooDeeplyIsDamagedAndNeverCrashesTheStart) {
  const std::string deep = std::string(60000, '[') + "1" + std::string(60000, ']');
  for (bool both : {false, true}) {
    SCOPED_TRACE(both);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    makeTwoSaves();
    writeFile(dir / "settings.json", "{\"CoinS\": " + deep + ", \"#crc32\": \"00000000\"}");
    if (both) writeFile(dir / "settings.json.prev", "{\"CoinS\": " + deep + "}");
    ASSERT_TRUE(s.open(dir));
    EXPECT_EQ(s.getInt("CoinS", -1), both ? -1 : 1);
    EXPECT_TRUE(log.contains("nested far too deeply"));
    EXPECT_TRUE(fs::exists(dir / "settings.json.damaged-1"));
    EXPECT_EQ(fs::exists(dir / "settings.json.prev.damaged-1"), both);
    s.close();
  }
  // Nesting within the bound is still parsed and judged on its values.
  std::string why;
  Settings::Values values;
  EXPECT_FALSE(Settings::decode("{\"a\": [[[1]]]}", values, why));
  EXPECT_EQ(why.find("nested"), std::string::npos);
  // Brackets inside a string are no nesting.
  EXPECT_FALSE(Settings::decode("{\"a\": 1, \"b\": \"[[[[[[[[[[[[[[[[[[[[\"}", values, why));
  EXPECT_EQ(why.find("nested"), std::string::npos);
}

TEST_F(SettingsFaults, NoSingleBitFlipOfASaveChangesAValueSilently) {
  makeTwoSaves();
  const std::string good = readFile(dir / "settings.json");
  const std::string prev = readFile(dir / "settings.json.prev");
  int fellBack = 0, keptCurrent = 0;
  for (size_t byte = 0; byte < good.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = good;
      flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
      writeFile(dir / "settings.json", flipped);
      writeFile(dir / "settings.json.prev", prev);
      const size_t mark = log.lines().size();
      s.open(dir);
      const bool current = s.getInt("CoinS", 0) == 2 && s.getInt("Tool1Count", 0) == 7 &&
                           !s.getBool("MusicOption", true);
      const bool previous =
          s.getInt("CoinS", 0) == 1 && !s.contains("Tool1Count") && s.getBool("MusicOption", false);
      ASSERT_TRUE(current || previous) << "byte " << byte << " bit " << bit;
      if (previous) {
        ++fellBack;
        // Never silent: said in the log, and the flipped file kept.
        ASSERT_TRUE(loggedSince(log, mark, "using the previous save")) << byte << " " << bit;
        ASSERT_EQ(readFile(dir / "settings.json.damaged-1"), flipped);
      } else {
        ++keptCurrent;
      }
      s.close();
    }
  }
  // Only flips inside JSON whitespace may leave the values as they were.
  EXPECT_GT(fellBack, static_cast<int>(good.size()) * 7);
  EXPECT_LT(keptCurrent, static_cast<int>(good.size()));
}

TEST_F(SettingsFaults, AStoreOfAnOlderVersionWithoutAChecksumStillLoads) {
  writeFile(dir / "settings.json",
            "{\n  \"CoinS\": 4200,\n  \"MusicOption\": false,\n  \"Player2Level\": 5\n}\n");
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 4200);
  EXPECT_EQ(s.getInt("Player2Level", 1), 5);
  EXPECT_FALSE(s.getBool("MusicOption", true));
  // Its first flush keeps it as the previous save and writes the checksummed form.
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(nlohmann::json::parse(readFile(dir / "settings.json.prev"))["CoinS"], 4200);
  EXPECT_TRUE(
      nlohmann::json::parse(readFile(dir / "settings.json")).contains(Settings::kChecksumKey));
}

TEST_F(SettingsFaults, NumbersBeyondThirtyTwoBitsSaturateAndKeepTheirText) {
  writeFile(dir / "settings.json",
            "{\"CoinS\": 18446744073709551615, \"Diamonds\": -99999999999999999999999,"
            " \"BestScore\": 4294967296, \"Tool1Count\": -2147483649}");
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), INT_MAX);
  EXPECT_EQ(s.getInt64("CoinS", 0), LLONG_MAX);
  EXPECT_EQ(s.describe("CoinS"), "18446744073709551615");
  EXPECT_EQ(s.getInt("Diamonds", 0), INT_MIN);
  EXPECT_EQ(s.getInt64("Diamonds", 0), LLONG_MIN);
  EXPECT_EQ(s.getInt("BestScore", 0), INT_MAX);
  EXPECT_EQ(s.getInt64("BestScore", 0), 4294967296LL);
  EXPECT_EQ(s.describe("BestScore"), "4294967296");
  EXPECT_EQ(s.getInt("Tool1Count", 0), INT_MIN);
}

TEST_F(SettingsFaults, ADamagedStoreNeverReplacesAnOlderDamagedFile) {
  for (int n = 1; n <= 999; ++n)
    writeFile(dir / ("settings.json.damaged-" + std::to_string(n)), "old " + std::to_string(n));
  writeFile(dir / "settings.json", "{ broken");
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(readFile(dir / "settings.json.damaged-999"), "old 999");
  EXPECT_EQ(readFile(dir / "settings.json.damaged-1"), "old 1");
  EXPECT_EQ(readFile(dir / "settings.json.damaged-1000"), "{ broken");
  EXPECT_TRUE(log.contains("damaged-1000"));
}

TEST_F(SettingsFaults, AFifoOrADirectoryInPlaceOfTheStoreIsMovedAsideWithoutBlocking) {
  makeTwoSaves();
  fs::remove(dir / "settings.json");
  ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0644), 0);
  ASSERT_TRUE(s.open(dir));  // a blocking open of a FIFO with no writer would hang here
  EXPECT_EQ(s.getInt("CoinS", 0), 1);
  EXPECT_TRUE(log.contains("not a regular file"));
  EXPECT_TRUE(fs::is_fifo(dir / "settings.json.damaged-1"));
  ASSERT_TRUE(s.flush());
  s.close();
  fs::remove(dir / "settings.json");
  fs::create_directory(dir / "settings.json");
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 1);
  EXPECT_TRUE(fs::is_directory(dir / "settings.json.damaged-2"));
}

TEST_F(SettingsFaults, AStoreThatCannotBeReadTurnsSavingOffAndIsNeverReplaced) {
  makeTwoSaves();
  const auto before = names();
  const std::string current = readFile(dir / "settings.json");
  const std::string previous = readFile(dir / "settings.json.prev");
  faulty.openError = [](const std::string& p) {
    return p.ends_with("/settings.json") ? EACCES : 0;
  };
  s.setFilesForTesting(&faulty);
  EXPECT_FALSE(s.open(dir));
  EXPECT_FALSE(s.canSave());
  EXPECT_NE(s.notice().find("cannot be saved"), std::string::npos);
  EXPECT_EQ(s.getInt("CoinS", 0), 1);  // the previous save still gives this session its values
  s.setInt("CoinS", 50);
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(faulty.writes, 0);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(readFile(dir / "settings.json"), current);
  EXPECT_EQ(readFile(dir / "settings.json.prev"), previous);
  int said = 0;
  for (const auto& l : log.lines()) said += l.find("cannot be read") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(log.contains("Permission denied"));
}

TEST_F(SettingsFaults, AFailingFlushStopsAndLeavesTheStoreAsItWas) {
  // write() returning 0 or failing: each fails the flush with its own log line, promptly, and the
  // store on disk still loads as the last good save.
  const struct {
    const char* name;
    std::function<void(FaultyFiles&)> inject;
    const char* logged;
  } cases[] = {
      {"write returns 0",
       [](FaultyFiles& f) { f.writeResult = [](int, size_t) -> ssize_t { return 0; }; },
       "made no progress"},
      {"write fails",
       [](FaultyFiles& f) {
         f.writeResult = [](int, size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       },
       "No space left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    makeTwoSaves();
    faulty = FaultyFiles();
    c.inject(faulty);
    s.setFilesForTesting(&faulty);
    ASSERT_TRUE(s.open(dir));
    const size_t mark = log.lines().size();
    s.setInt("CoinS", 3);
    EXPECT_FALSE(s.flush());
    EXPECT_LT(faulty.writes, 10);
    EXPECT_TRUE(loggedSince(log, mark, c.logged));
    s.close();
    s.setFilesForTesting(nullptr);
    for (const auto& name : names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    ASSERT_TRUE(s.open(dir));
    EXPECT_EQ(s.getInt("CoinS", 0), 2);
    s.close();
  }
}

// A directory that cannot be synced (EIO, or EINVAL where the file system has no such sync)
// still holds every renamed file: each flush writes the previous and the current save, the
// trouble is logged once, and saving goes on for the rest of the session.
TEST_F(SettingsFaults, AFailingDirectorySyncStillSavesAndSaysSoOnce) {
  for (int err : {EIO, EINVAL}) {
    SCOPED_TRACE(err);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    makeTwoSaves();
    faulty = FaultyFiles();
    faulty.failDirectorySync = true;
    faulty.syncErrno = err;
    s.setFilesForTesting(&faulty);
    ASSERT_TRUE(s.open(dir));
    const size_t mark = log.lines().size();
    for (int coins = 3; coins <= 5; ++coins) {
      s.setInt("CoinS", coins);
      EXPECT_TRUE(s.flush());
    }
    int said = 0;
    for (size_t i = mark; i < log.lines().size(); ++i)
      said += log.lines()[i].find("could not be synced") != std::string::npos;
    EXPECT_EQ(said, 1);
    s.close();
    s.setFilesForTesting(nullptr);
    ASSERT_TRUE(s.open(dir));
    EXPECT_EQ(s.getInt("CoinS", 0), 5);
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "settings.json.prev"))["CoinS"], 4);
    s.close();
  }
}

TEST_F(SettingsFaults, ADirectoryOrAStaleFileUnderTheTemporaryNameDoesNotStopSaving) {
  const std::string ours = "settings.json.tmp-vornix-" + std::to_string(::getpid()) + "-1";
  fs::create_directory(dir / ours);
  writeFile(dir / ours / "keep", "x");
  ASSERT_TRUE(s.open(dir));
  for (int i = 1; i <= 3; ++i) {
    s.setInt("CoinS", i);
    ASSERT_TRUE(s.flush()) << i;
  }
  s.close();
  ASSERT_TRUE(s.open(dir));
  EXPECT_EQ(s.getInt("CoinS", 0), 3);
  EXPECT_EQ(readFile(dir / ours / "keep"), "x");
}

// At start only our own temporaries of a game no longer running are removed: the player's files
// that merely look alike, and a temporary a running game is writing, stay.
TEST_F(SettingsFaults, OnlyOurOwnStaleTemporariesAreRemovedAtStart) {
  // A process id that is not running: a child that has already been waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string stale = "settings.json.tmp-vornix-" + std::to_string(gone) + "-3";
  const std::string stalePrev = "settings.json.prev.tmp-vornix-" + std::to_string(gone) + "-4";
  const std::string running = "settings.json.tmp-vornix-" + std::to_string(getppid()) + "-1";
  const std::vector<std::string> kept = {"settings.json.tmp-notes.txt",
                                         "settings.json.prev.tmp-backup",
                                         "settings.json.tmp",
                                         "settings.json.tmp-vornix-12x-1",
                                         "settings.json.tmp-vornix-" + std::to_string(gone),
                                         running};
  for (const std::string& name : kept) writeFile(dir / name, "player's");
  writeFile(dir / stale, "cut short");
  writeFile(dir / stalePrev, "cut short");
  ASSERT_TRUE(s.open(dir));
  EXPECT_FALSE(fs::exists(dir / stale));
  EXPECT_FALSE(fs::exists(dir / stalePrev));
  for (const std::string& name : kept) EXPECT_EQ(readFile(dir / name), "player's") << name;
}

}  // namespace

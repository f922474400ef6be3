// Power loss during a flush: the store's system calls run on a simulated disk that keeps what
// was synced apart from what was only written. After every call, each state a power cut could
// leave (unsynced file data dropped or kept, unsynced directory changes kept up to any point)
// must load to the values before the flush or to those after it, without any file counted as
// damaged.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/engine/EngineHarness.h"
#include "support/engine/SimulatedDisk.h"

namespace {

using engine::Settings;
using testing_support::Disk;
using testing_support::kSimulatedDir;
using testing_support::SimulatedFiles;

// The values of save number n: several keys written together, so a mix would show.
Settings::Values valuesOf(int n) {
  return {{"CoinS", int64_t{1000 + n}},
          {"Diamonds", int64_t{2 * n + 1}},
          {"Tool1Count", int64_t{7 * n}},
          {"MusicOption", n % 2 == 0}};
}

void setAll(Settings& s, const Settings::Values& values) {
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int64_t>(&value))
      s.setInt(key, static_cast<int>(*i));
    else
      s.setBool(key, std::get<bool>(value));
  }
}

// The save number the store in `disk` loads to, or -1 when it matches none of first..last;
// sets `damaged` when opening it had to move a file aside.
int loadedSave(Disk disk, int first, int last, bool& damaged) {
  SimulatedFiles files(disk);
  Settings s;  // a second process, as after a restart
  s.setFilesForTesting(&files);
  testing_support::LogCapture log;
  s.open(kSimulatedDir);
  damaged = log.contains("damaged");
  int found = -1;
  for (int n = first; n <= last && found < 0; ++n) {
    bool all = true;
    for (const auto& [key, value] : valuesOf(n)) {
      if (auto* i = std::get_if<int64_t>(&value))
        all = all && s.holdsInt(key) && s.getInt64(key, -1) == *i;
      else
        all = all && s.contains(key) && !s.holdsInt(key) &&
              s.getBool(key, false) == std::get<bool>(value);
    }
    if (all) found = n;
  }
  return found;
}

TEST(SettingsPowerLoss, EveryCutDuringAFlushLoadsTheOldOrTheNewValues) {
  engine::setLogQuiet(true);
  Disk disk;
  // Save 0 is a store of an older version: one file, no checksum, on disk for a long time.
  const int oldFile = disk.nextInode++;
  disk.files[oldFile].data = disk.files[oldFile].synced =
      "{\n  \"CoinS\": 1000,\n  \"Diamonds\": 1,\n  \"MusicOption\": true,\n  \"Tool1Count\": "
      "0\n}\n";
  disk.names = disk.syncedNames = {{"settings.json", oldFile}};

  SimulatedFiles files(disk);
  Settings s;
  s.setFilesForTesting(&files);
  ASSERT_TRUE(s.open(kSimulatedDir));
  std::vector<Disk> snapshots;
  files.onChange = [&] { snapshots.push_back(disk); };

  int states = 0, cuts = 0;
  std::set<int> seen;
  constexpr int kSaves = 4;
  for (int n = 1; n <= kSaves; ++n) {
    SCOPED_TRACE(n);
    snapshots.clear();
    setAll(s, valuesOf(n));
    ASSERT_TRUE(s.flush());
    const std::vector<Disk> points = snapshots;
    // The calls are replayed on copies: the store under test keeps the live disk.
    for (size_t k = 0; k < points.size(); ++k) {
      ++cuts;
      for (const Disk& after : points[k].afterPowerCut()) {
        ++states;
        bool damaged = false;
        const int loaded = loadedSave(after, n - 1, n, damaged);
        ASSERT_GE(loaded, n - 1) << "cut after call " << k;
        EXPECT_FALSE(damaged) << "cut after call " << k;
        seen.insert(loaded - (n - 1));
      }
    }
  }
  engine::setLogQuiet(false);
  // Both outcomes occur: the simulation really cuts before and after the new save lands.
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  EXPECT_GT(cuts, 4 * kSaves);
  EXPECT_GT(states, cuts);
  RecordProperty("cuts", cuts);
  RecordProperty("states", states);
}

}  // namespace

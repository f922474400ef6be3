// The profile: defaults of a fresh store, reading back after a restart, the read order, the
// PlayerType guard, a damaged store and a data directory that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "app/ScreenNotice.h"
#include "engine/Director.h"
#include "support/game/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::LogCapture;

// Every persisted global of a new installation, by the global's code name.
const std::map<std::string, int> kFreshDefaults = {
    {"bOptionMusic", 1},      {"g_iPlayerType", 1},    {"g_iCoins", 0},
    {"g_iDiamonds", 20},      {"g_iBestScore", 0},     {"g_iToolCount1", 0},
    {"g_iToolCount2", 0},     {"g_iToolCount3", 0},    {"g_iToolCount4", 0},
    {"g_iToolCount5", 0},     {"g_iToolCount6", 0},    {"g_iEquip1", 0},
    {"g_iEquip2", 1},         {"g_iEquip3", 1},        {"g_iEquip4", 1},
    {"g_iBossWorldLevel", 1}, {"g_bBossWorldFlag", 0}, {"g_bNextSceneFlag", 0},
};

TEST(Profile, FreshStoreYieldsTheDefaults) {
  GameHarness h;
  clearProfileGlobals();
  g_iLevel = 9;
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);  // its set-up reads the profile
  EXPECT_TRUE(bOptionMusic);
  EXPECT_EQ(g_iPlayerType, 1);
  EXPECT_EQ(g_iCoins, 0);
  EXPECT_EQ(g_iDiamonds, 20);
  EXPECT_EQ(g_iBestScore, 0);
  EXPECT_EQ(g_iEquip1, 0);
  EXPECT_EQ(g_iEquip2, 1);
  EXPECT_EQ(g_iEquip3, 1);
  EXPECT_EQ(g_iEquip4, 1);
  EXPECT_EQ(g_iBossWorldLevel, 1);
  EXPECT_FALSE(g_bBossWorldFlag);
  EXPECT_FALSE(g_bNextSceneFlag);
  for (int v :
       {g_iToolCount1, g_iToolCount2, g_iToolCount3, g_iToolCount4, g_iToolCount5, g_iToolCount6})
    EXPECT_EQ(v, 0);
  for (int v : g_iPlayerLevel) EXPECT_EQ(v, 1);
  for (int v : g_iChildPlayerLevel) EXPECT_EQ(v, 1);
  EXPECT_EQ(g_iLevel, 0);
  // The table agrees with the list above for every scalar global.
  for (const auto& k : profileKeys()) {
    if (k.index >= 0) continue;
    ASSERT_TRUE(kFreshDefaults.count(k.global)) << k.global;
    EXPECT_EQ(k.defaultValue, kFreshDefaults.at(k.global)) << k.global;
  }
}

TEST(Profile, KeysAreReadInTheLoadingOrder) {
  const std::vector<std::string> expected = {
      "MusicOption",       "PlayerType",        "CoinS",
      "Diamonds",          "BestScore",         "Tool1Count",
      "Tool2Count",        "Tool3Count",        "Tool4Count",
      "Tool5Count",        "Tool6Count",        "Equip1Count",
      "Equip2Count",       "Equip3Count",       "Equip4Count",
      "BossWorldLevel",    "BossWorldFlag",     "NextSceneFlag",
      "Player1Level",      "Player2Level",      "Player3Level",
      "Player4Level",      "ChildPlayer1Level", "ChildPlayer2Level",
      "ChildPlayer3Level", "ChildPlayer4Level", "ChildPlayer5Level",
      "ChildPlayer6Level"};
  std::vector<std::string> got;
  for (const auto& k : profileKeys()) got.push_back(k.key);
  EXPECT_EQ(got, expected);
}

// Saving goes by constant: each must reach the row, and so the global, it is named after.
TEST(Profile, EachKeyConstantReachesTheGlobalItNames) {
  const struct {
    PKey key;
    const char* name;
    const void* global;
  } cases[] = {
      {PKey::MusicOption, "MusicOption", &bOptionMusic},
      {PKey::CoinS, "CoinS", &g_iCoins},
      {PKey::BestScore, "BestScore", &g_iBestScore},
      {PKey::Equip4Count, "Equip4Count", &g_iEquip4},
      {PKey::NextSceneFlag, "NextSceneFlag", &g_bNextSceneFlag},
      {toolCountKey(1), "Tool1Count", &g_iToolCount1},
      {toolCountKey(6), "Tool6Count", &g_iToolCount6},
      {playerLevelKey(1), "Player1Level", &g_iPlayerLevel[0]},
      {playerLevelKey(4), "Player4Level", &g_iPlayerLevel[3]},
      {childPlayerLevelKey(1), "ChildPlayer1Level", &g_iChildPlayerLevel[0]},
      {childPlayerLevelKey(6), "ChildPlayer6Level", &g_iChildPlayerLevel[5]},
      // A number outside its family stays in the family.
      {playerLevelKey(9), "Player4Level", &g_iPlayerLevel[3]},
      {childPlayerLevelKey(0), "ChildPlayer1Level", &g_iChildPlayerLevel[0]},
  };
  for (const auto& c : cases) {
    const ProfileKey& row = profileKey(c.key);
    EXPECT_EQ(row.key, c.name);
    const void* global =
        row.type == ProfileKey::kBool ? static_cast<const void*>(row.boolValue) : row.intValue;
    EXPECT_EQ(global, c.global) << c.name;
  }
  EXPECT_EQ(profileKeys().size(), static_cast<size_t>(kProfileKeyCount));
}

TEST(Profile, StoredValuesSurviveARestart) {
  GameHarness h;
  g_iCoins = 12345;
  g_iDiamonds = 7;
  g_iPlayerType = 3;
  g_iPlayerLevel[2] = 6;
  g_iChildPlayerLevel[5] = 4;
  g_bBossWorldFlag = true;
  g_iToolCount4 = 11;
  // The sound option is written without a flush; it reaches the disk with the next save.
  bOptionMusic = false;
  writeProfileKey(PKey::MusicOption);
  ASSERT_TRUE(saveProfile({PKey::CoinS, PKey::Diamonds, PKey::PlayerType, playerLevelKey(3),
                           childPlayerLevelKey(6), PKey::BossWorldFlag, toolCountKey(4)}));

  h.restartProfile();
  EXPECT_EQ(g_iCoins, 12345);
  EXPECT_EQ(g_iDiamonds, 7);
  EXPECT_EQ(g_iPlayerType, 3);
  EXPECT_EQ(g_iPlayerLevel[2], 6);
  EXPECT_EQ(g_iPlayerLevel[0], 1);
  EXPECT_EQ(g_iChildPlayerLevel[5], 4);
  EXPECT_TRUE(g_bBossWorldFlag);
  EXPECT_EQ(g_iToolCount4, 11);
  EXPECT_FALSE(bOptionMusic);
  EXPECT_EQ(g_iEquip2, 1);  // untouched keys keep their defaults
}

TEST(Profile, PlayerTypeOutsideTheFightersIsTakenAsFighterOne) {
  const struct {
    int stored, loaded;
    bool logged;
  } cases[] = {{0, 1, true}, {5, 1, true}, {-3, 1, true}, {4, 4, false}, {1, 1, false}};
  GameHarness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Settings::instance().setInt("PlayerType", c.stored);
    LogCapture log;
    loadProfile();
    EXPECT_EQ(g_iPlayerType, c.loaded);
    EXPECT_EQ(log.contains("PlayerType"), c.logged);
  }
}

TEST(Profile, DamagedStoreIsMovedAsideAndDefaultsApply) {
  GameHarness h;
  const std::string dir = h.dataDir();
  engine::Settings::instance().close();
  {
    std::ofstream f(dir + "/settings.json");
    f << "{ \"CoinS\": 99, this is not json";
  }
  LogCapture log;
  h.restartProfile();
  EXPECT_EQ(g_iCoins, 0);
  EXPECT_EQ(g_iDiamonds, 20);
  EXPECT_TRUE(log.contains("settings.json"));
  int movedAside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("settings.json.", 0) == 0) ++movedAside;
  EXPECT_EQ(movedAside, 1);
  // Play goes on and the next change is stored again.
  g_iCoins = 5;
  writeProfileKey(PKey::CoinS);
  EXPECT_TRUE(engine::Settings::instance().flush());
  h.restartProfile();
  EXPECT_EQ(g_iCoins, 5);
}

TEST(Profile, UnwritableDataDirectoryKeepsTheGamePlayableAndSaysSoOnce) {
  GameHarness h;
  // A directory below a plain file can never be created, whoever runs the test.
  const std::string blocker = h.dataDir() + "/not-a-dir";
  std::ofstream(blocker) << "x";
  auto& store = engine::Settings::instance();
  store.close();
  LogCapture log;
  EXPECT_FALSE(store.open(blocker + "/vornix"));
  clearProfileGlobals();
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  EXPECT_EQ(g_iDiamonds, 20);
  g_iCoins = 100;
  writeProfileKey(PKey::CoinS);
  store.flush();
  store.flush();
  h.step(90);  // the hand-over and the next screen run as usual
  int said = 0;
  for (const auto& line : log.lines())
    if (line.find("cannot be saved") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(g_iCoins, 100);  // the globals stay the truth for this run
}

// Writes `json` as the whole store (a store of an older version: no checksum) and restarts.
void restartWithStore(GameHarness& h, const std::string& json) {
  engine::Settings::instance().close();
  std::ofstream(h.dataDir() + "/settings.json") << json;
  h.restartProfile();
}

TEST(Profile, StoredValuesOutsideTheirRangeAreClampedWithOneLogLineEach) {
  const struct {
    const char* key;
    const char* stored;  // as it stands in the file
    const int* global;
    int loaded;
  } cases[] = {
      {"CoinS", "18446744073709551615", &g_iCoins, INT_MAX},
      {"Diamonds", "-1", &g_iDiamonds, 0},
      {"BestScore", "-99999999999999999999999", &g_iBestScore, 0},
      {"Tool3Count", "-7", &g_iToolCount3, 0},
      {"Equip1Count", "4294967296", &g_iEquip1, INT_MAX},
      {"PlayerType", "9", &g_iPlayerType, 1},  // a choice: the default, not the nearer limit
      {"Player1Level", "2147483647", &g_iPlayerLevel[0], kMaxFighterLevel},
      {"Player2Level", "0", &g_iPlayerLevel[1], 1},
      {"ChildPlayer1Level", "-2147483648", &g_iChildPlayerLevel[0], 1},
      {"ChildPlayer3Level", "10000", &g_iChildPlayerLevel[2], kMaxCompanionLevel},
      {"BossWorldLevel", "0", &g_iBossWorldLevel, 1},
      {"Equip2Count", "true", &g_iEquip2, 1},  // a flag where a number belongs: the default
  };
  const struct {
    const char* key;
    const char* stored;
    const bool* global;
    bool loaded;
  } flags[] = {{"BossWorldFlag", "2", &g_bBossWorldFlag, false},
               {"MusicOption", "0", &bOptionMusic, true}};
  // In range, at the limits: taken as they are, without a word.
  const std::string quiet = R"("Tool1Count": 2147483647, "Player4Level": 8)";

  std::string json = "{" + quiet;
  for (const auto& c : cases) json += std::string(", \"") + c.key + "\": " + c.stored;
  for (const auto& f : flags) json += std::string(", \"") + f.key + "\": " + f.stored;
  json += "}";
  GameHarness h;
  LogCapture log;
  restartWithStore(h, json);

  auto linesAbout = [&](const std::string& key) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.rfind("Profile: stored " + key + " ", 0) == 0;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(*c.global, c.loaded);
    EXPECT_EQ(linesAbout(c.key), 1);
  }
  for (const auto& f : flags) {
    SCOPED_TRACE(f.key);
    EXPECT_EQ(*f.global, f.loaded);
    EXPECT_EQ(linesAbout(f.key), 1);
  }
  // The line shows the number the file held, not what it wrapped to.
  EXPECT_TRUE(log.contains("Profile: stored CoinS 18446744073709551615 is outside 0..2147483647"));
  EXPECT_EQ(g_iToolCount1, INT_MAX);
  EXPECT_EQ(g_iPlayerLevel[3], 8);
  int profileLines = 0;
  for (const auto& line : log.lines()) profileLines += line.rfind("Profile:", 0) == 0;
  EXPECT_EQ(profileLines, static_cast<int>(std::size(cases) + std::size(flags)));
}

TEST(Profile, EveryKeyHasARangeThatHoldsItsDefault) {
  for (const auto& k : profileKeys()) {
    SCOPED_TRACE(k.key);
    EXPECT_LE(k.minValue, k.defaultValue);
    EXPECT_GE(k.maxValue, k.defaultValue);
    if (k.type == ProfileKey::kBool) {
      EXPECT_EQ(k.minValue, 0);
      EXPECT_EQ(k.maxValue, 1);
    } else {
      EXPECT_GE(k.minValue, 0);  // no key of the profile counts below zero
    }
  }
  EXPECT_EQ(findProfileKey("Player3Level")->maxValue, kMaxFighterLevel);
  EXPECT_EQ(findProfileKey("PlayerType")->maxValue, 4);
}

// Extreme levels reach the battle only through the clamp: a battle with them runs, and the
// sanitizer build checks that nothing derived from them overflows.
TEST(Profile, ABattleWithTheExtremeStoredLevelsRuns) {
  GameHarness h;
  restartWithStore(h, R"({"Player1Level": 2147483647, "ChildPlayer1Level": -2147483648,
                          "ChildPlayer2Level": 2147483647, "CoinS": 18446744073709551615})");
  engine::Scene* battle = createSceneByName("battle");
  ASSERT_NE(battle, nullptr);
  auto& d = engine::Director::instance();
  if (d.runningScene())
    d.replaceScene(battle);
  else
    d.runWithScene(battle);
  h.step(1200);  // 20 s: waves arrive and the squadron's bullets hit them
  EXPECT_EQ(g_iPlayerLevel[0], kMaxFighterLevel);
  EXPECT_EQ(g_iChildPlayerLevel[0], 1);
  EXPECT_EQ(g_iChildPlayerLevel[1], kMaxCompanionLevel);
}

// The real system calls, but the store itself cannot be opened (permission denied: as root, a
// mode of 000 would not stop the test).
class DeniedStore : public engine::StoreFiles {
 public:
  int open(const std::string& path, int flags, mode_t mode) override {
    if (path.ends_with("/settings.json")) {
      errno = EACCES;
      return -1;
    }
    return StoreFiles::open(path, flags, mode);
  }
};

// The label on the running screen whose text contains `fragment`, or null.
const engine::Node* labelWith(const engine::Node* node, const std::string& fragment) {
  if (node->labelText().find(fragment) != std::string::npos) return node;
  for (const engine::Node* child : node->children())
    if (const engine::Node* found = labelWith(child, fragment)) return found;
  return nullptr;
}

TEST(Profile, AStoreThatCannotBeReadIsSaidOnScreenOnceAndNeverReplaced) {
  GameHarness h;
  auto& store = engine::Settings::instance();
  g_iCoins = 777;
  writeProfileKey(PKey::CoinS);
  ASSERT_TRUE(store.flush());
  const std::string file = h.dataDir() + "/settings.json";
  std::ifstream in(file);
  const std::string before((std::istreambuf_iterator<char>(in)), {});

  DeniedStore denied;
  store.setFilesForTesting(&denied);
  LogCapture log;
  store.close();
  EXPECT_FALSE(store.open(h.dataDir()));
  clearProfileGlobals();
  LoadingLayer* loading = h.runScreen<LoadingLayer>();
  ASSERT_NE(loading, nullptr);
  const engine::Node* label = labelWith(loading, "Progress cannot be saved");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(g_iCoins, 0);  // this session plays from defaults
  g_iCoins = 5;
  writeProfileKey(PKey::CoinS);
  EXPECT_FALSE(store.flush());
  h.step(220);  // the notice stays a while, then play goes on
  EXPECT_NE(h.director().runningScene()->mainLayer()->className(), "LoadingLayer");
  store.setFilesForTesting(nullptr);

  std::ifstream after(file);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
  int said = 0;
  for (const auto& line : log.lines()) said += line.find("cannot be read") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(log.contains("Permission denied"));
}

// Falling back to the previous save, and starting fresh after damage, are said on the loading
// screen as an unreadable save is.
TEST(Profile, ALoadedPreviousSaveOrANewProfileAfterDamageIsSaidOnScreen) {
  const struct {
    bool previousGood;
    const char* said;
    int coins;
  } cases[] = {
      {true, "the one before it was loaded", 100},
      {false, "a new profile was started", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    GameHarness h;
    auto& store = engine::Settings::instance();
    g_iCoins = 100;
    ASSERT_TRUE(saveProfile({PKey::CoinS}));
    g_iCoins = 200;
    ASSERT_TRUE(saveProfile({PKey::CoinS}));  // settings.json.prev now holds 100
    std::ofstream(h.dataDir() + "/settings.json") << "{\"CoinS\": 2";
    if (!c.previousGood) std::ofstream(h.dataDir() + "/settings.json.prev") << "[]";
    store.close();
    EXPECT_TRUE(store.open(h.dataDir()));
    clearProfileGlobals();
    LoadingLayer* loading = h.runScreen<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    const engine::Node* label = labelWith(loading, c.said);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(g_iCoins, c.coins);
  }
}

// A disk that fills up during play: the first failing save says so on screen, once, while the
// saves keep failing; once one succeeds, a later failure is said again.
TEST(Profile, SavesThatBeginFailingInASessionAreSaidOnScreenOnce) {
  class FullDisk : public engine::StoreFiles {
   public:
    bool full = false;
    ssize_t write(int fd, const void* buf, size_t n) override {
      if (!full) return StoreFiles::write(fd, buf, n);
      errno = ENOSPC;
      return -1;
    }
  } disk;
  GameHarness h;
  h.director().runWithScene(engine::Scene::create());
  auto& store = engine::Settings::instance();
  store.setFilesForTesting(&disk);
  auto said = [] {
    return screenNotice() != nullptr && screenNotice()->text().find("Saving failed") == 0;
  };
  EXPECT_TRUE(saveProfile({PKey::CoinS}));
  EXPECT_FALSE(said());
  disk.full = true;
  EXPECT_FALSE(saveProfile({PKey::CoinS}));
  EXPECT_TRUE(said());
  hideScreenNotice();
  EXPECT_FALSE(saveProfile({PKey::Diamonds}));
  EXPECT_FALSE(said());  // once
  disk.full = false;
  EXPECT_TRUE(saveProfile({PKey::CoinS}));
  disk.full = true;
  EXPECT_FALSE(saveProfile({PKey::CoinS}));
  EXPECT_TRUE(said());
  hideScreenNotice();
  store.setFilesForTesting(nullptr);
}

TEST(PriceTables, HoldTheShopValues) {
  const int equip[] = {10, 20, 50, 100, 200, 300, 400};
  const int diamond[] = {0, 0, 10, 20, 30, 40, 50};
  const int packs[] = {50, 100, 220, 550, 900, 1200, 1500, 2000};
  const int coinCost[] = {5, 10, 20, 50, 80, 100, 140, 180};
  const int coins[] = {5000, 10000, 22000, 55000, 90000, 120000, 150000, 200000};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(iEquip[i], equip[i]);
    EXPECT_EQ(iDiamond[i], diamond[i]);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(diamondNum[i], packs[i]);
    EXPECT_EQ(coinDiamondNum[i], coinCost[i]);
    EXPECT_EQ(coinNum[i], coins[i]);
  }
}

TEST(Profile, SavedKeysAreInTheStoreAfterOneFlush) {
  GameHarness h;
  auto& store = engine::Settings::instance();
  const int flushes = store.flushCount();
  g_iCoins = 1234;
  g_iEquip1 = 7;
  saveProfile({PKey::CoinS, PKey::Equip1Count});
  EXPECT_EQ(store.flushCount(), flushes + 1);
  h.restartProfile();
  EXPECT_EQ(g_iCoins, 1234);
  EXPECT_EQ(g_iEquip1, 7);
}

}  // namespace

// The profile: defaults of a fresh store, reading back after a restart, the read order, the
// PlayerType guard, a damaged store and a data directory that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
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

TEST(Profile, StoredValuesSurviveARestart) {
  GameHarness h;
  auto& store = engine::Settings::instance();
  g_iCoins = 12345;
  g_iDiamonds = 7;
  g_iPlayerType = 3;
  g_iPlayerLevel[2] = 6;
  g_iChildPlayerLevel[5] = 4;
  g_bBossWorldFlag = true;
  g_iToolCount4 = 11;
  for (const char* key : {"CoinS", "Diamonds", "PlayerType", "Player3Level", "ChildPlayer6Level",
                          "BossWorldFlag", "Tool4Count"})
    ASSERT_TRUE(writeProfileKey(key)) << key;
  // The sound option is written without a flush; it reaches the disk with the next flush.
  bOptionMusic = false;
  writeProfileKey("MusicOption");
  ASSERT_TRUE(store.flush());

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
  EXPECT_FALSE(writeProfileKey("NoSuchKey"));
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
  writeProfileKey("CoinS");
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
  writeProfileKey("CoinS");
  store.flush();
  store.flush();
  h.step(90);  // the hand-over and the next screen run as usual
  int said = 0;
  for (const auto& line : log.lines())
    if (line.find("cannot be saved") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(g_iCoins, 100);  // the globals stay the truth for this run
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

}  // namespace

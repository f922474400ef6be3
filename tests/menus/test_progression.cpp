// A newcomer spends what runs paid out on fighter 1 and companion 1; after a restart the next
// battle flies the stronger plane and companion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UpgradeProbes.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "menus/AirplaneScene.h"
#include "menus/AnimalScene.h"
#include "support/game/GameHarness.h"

namespace {

using upgrade_test::placeOf;

TEST(Progression, UpgradesReachTheNextBattle) {
  testing_support::GameHarness h;
  // What a few runs paid out.
  g_iCoins = 6000;
  g_iToolCount2 = 10;
  g_iToolCount3 = g_iToolCount4 = g_iToolCount5 = g_iToolCount6 = 10;

  AirplaneScene* fighter = h.runScreen<AirplaneScene>();
  h.tap(placeOf(fighter->pUpgradeButton).x, placeOf(fighter->pUpgradeButton).y);
  h.stepSeconds(3.6);
  AnimalScene* companions = h.runScreen<AnimalScene>();
  h.tap(placeOf(companions->pUpgradeButton).x, placeOf(companions->pUpgradeButton).y);
  h.stepSeconds(1.2);
  EXPECT_EQ(g_iCoins, 0);

  h.restartProfile();
  h.director().replaceScene(createSceneByName("battle"));
  h.step(1);
  const nlohmann::json battle = dumpGameState();
  ASSERT_EQ(battle.at("scene"), "BattleScene");
  const nlohmann::json& plane = battle.at("main_plane");
  EXPECT_EQ(plane.at("iFighterLevel"), 2);
  EXPECT_EQ(plane.at("iDamage"), 3);  // fighter 1: level + 1
  EXPECT_EQ(plane.at("iMaxHP"), 120);
  const nlohmann::json& ring = battle.at("child_planes");
  EXPECT_EQ(ring[0].at("iLevel"), 2);
  EXPECT_EQ(ring[0].at("iDamage"), 2);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(ring[i].at("iLevel"), 1) << i;
}

}  // namespace

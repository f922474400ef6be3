// The state dump of the three front screens: each adds its own record under its key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameProfile.h"
#include "app/StateDump.h"
#include "menus/EquipShopScene.h"
#include "menus/MainMenuScene.h"
#include "menus/MenuFixture.h"
#include "menus/SplashScene.h"

namespace {

using menus_test::MenuTest;

class MenuDumpTest : public MenuTest {};

TEST_F(MenuDumpTest, TheTitleDumpsItsClouds) {
  SplashScene* s = harness.runScreen<SplashScene>();
  // Both numbers are exact in binary, so they can be compared for equality in the dump.
  s->arrClouds->at(0)->setPosition(10.5f, -20.25f);
  const nlohmann::json out = dumpGameState();
  EXPECT_EQ(out["scene"], "SplashScene");
  ASSERT_EQ(out["title"]["arrClouds"].size(), 2u);
  EXPECT_EQ(out["title"]["arrClouds"][0], nlohmann::json::array({10.5, -20.25}));
  // The second cloud was not moved and still has its set-up height of one and a half windows.
  EXPECT_EQ(out["title"]["arrClouds"][1][1], winSize.height * 1.5);
}

TEST_F(MenuDumpTest, TheMenuDumpsTheShownFighterWithPowerAndStars) {
  // Levels are indexed from 0, so this is fighter 2.
  g_iPlayerLevel[1] = 8;
  g_iPlayerType = 2;
  MainMenuScene* m = harness.runScreen<MainMenuScene>();
  nlohmann::json out = dumpGameState();
  EXPECT_EQ(out["menu"]["iFighter"], 2);
  EXPECT_EQ(out["menu"]["iPower"], 8500);
  // Opening caps the stars at 5; changeCharacter below counts them again without the cap and gets
  // 8.
  EXPECT_EQ(out["menu"]["iStarCount"], 5);
  EXPECT_EQ(out["menu"]["pPlane"], "p1_2.png");
  EXPECT_EQ(out["menu"]["bShopOpen"], false);
  m->changeCharacter();
  item(m, 4)->activate();
  // The dump is a snapshot, so it is taken again after the changes.
  out = dumpGameState();
  EXPECT_EQ(out["menu"]["iStarCount"], 8);
  EXPECT_EQ(out["menu"]["bShopOpen"], true);
  EXPECT_EQ(out["menu"]["bMenuEnabled"], false);
}

TEST_F(MenuDumpTest, TheEquipmentShopDumpsTheFourStocks) {
  g_iEquip1 = 4;
  g_iEquip4 = 9;
  // Exactly the price of item 3, whose stock goes from the fresh profile's 1 to 2. Item 2 keeps
  // its 1, and the labels must show the same four numbers as the globals.
  g_iDiamonds = 10;
  EquipShopScene* s = harness.runScreen<EquipShopScene>();
  s->buyItem(3);
  const nlohmann::json out = dumpGameState();
  EXPECT_EQ(out["equip"]["g_iEquip"], nlohmann::json::array({4, 1, 2, 9}));
  EXPECT_EQ(out["equip"]["pEquipLabel"], nlohmann::json::array({"4", "1", "2", "9"}));
  EXPECT_EQ(out["equip"]["bMsgShown"], true);
  EXPECT_EQ(out["equip"]["pMsgLabel"], "Completed!");
}

}  // namespace

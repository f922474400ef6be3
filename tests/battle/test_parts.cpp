// The battle's parts on their own: the falling items and the panel stack built on a bare layer
// with a record of their own, no battle around them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattlePanels.h"
#include "battle/BattleRecord.h"
#include "battle/FallingItems.h"
#include "support/game/GameHarness.h"

namespace {

class PartTest : public ::testing::Test {
 protected:
  PartTest() : layer(engine::Layer::create()) { layer->retain(); }
  ~PartTest() override { layer->release(); }

  testing_support::GameHarness h;
  engine::Layer* layer;
  BattleRecord r;
};

using FallingItemsTest = PartTest;

TEST_F(FallingItemsTest, ADroppedItemFallsBouncesOffTheEdgeAndIsLostBelowTheWindow) {
  battle::FallingItems items(*layer, r);
  items.build();
  ASSERT_NE(r.pShieldItem, nullptr);
  EXPECT_FALSE(r.pShieldItem->isVisible());

  // Near the left edge and drifting left: one frame turns it to the right.
  items.drop(ItemKind::Shield, {1, 300}, "Shield Item", -getX(1));
  EXPECT_TRUE(items.isFalling(ItemKind::Shield));
  EXPECT_FALSE(items.isFalling(ItemKind::Heart));
  EXPECT_EQ(r.iShieldItemState, 1);
  EXPECT_TRUE(r.pShieldItem->isVisible());
  std::vector<ItemKind> caught;
  auto never = [](engine::Sprite*) { return false; };
  auto record = [&caught](ItemKind k) { caught.push_back(k); };
  items.fall(never, record);
  EXPECT_FLOAT_EQ(r.pShieldItem->y(), 300 - getY(767));
  EXPECT_FLOAT_EQ(r.fShieldItemSpeedX, getX(1));

  // Down past its own height below the window: lost, never caught.
  for (int i = 0; i < 400 && items.isFalling(ItemKind::Shield); ++i) items.fall(never, record);
  EXPECT_FALSE(items.isFalling(ItemKind::Shield));
  EXPECT_FALSE(r.pShieldItem->isVisible());
  EXPECT_LT(r.pShieldItem->y(), 0);
  EXPECT_TRUE(caught.empty());
}

TEST_F(FallingItemsTest, AnItemTouchingThePlaneIsCaughtOnceUnlessThePlaneIsDead) {
  battle::FallingItems items(*layer, r);
  items.build();
  std::vector<ItemKind> caught;
  auto always = [](engine::Sprite*) { return true; };
  auto record = [&caught](ItemKind k) { caught.push_back(k); };

  items.drop(ItemKind::Heart, {256, 400}, "Heart Item", getX(1));
  r.bMyPlaneDead = true;
  items.fall(always, record);
  EXPECT_TRUE(caught.empty());
  EXPECT_TRUE(items.isFalling(ItemKind::Heart));

  r.bMyPlaneDead = false;
  items.fall(always, record);
  items.fall(always, record);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_EQ(caught[0], ItemKind::Heart);
  EXPECT_FALSE(items.isFalling(ItemKind::Heart));
  EXPECT_FALSE(r.pHeartItem->isVisible());
}

// The panels need the menus they enable and disable; plain ones stand in for the battle's.
class PanelTest : public PartTest {
 protected:
  PanelTest() : panels(*layer, r) {
    panels.addGameOver();
    panels.addPauseAndDialog();
    r.pPauseMenu = engine::Menu::create(std::vector<engine::MenuItemImage*>{});
    r.pToolMenu = engine::Menu::create(std::vector<engine::MenuItemImage*>{});
    r.pSaveMeMenu = engine::Menu::create(std::vector<engine::MenuItemImage*>{});
    for (engine::Menu* m : {r.pPauseMenu, r.pToolMenu, r.pSaveMeMenu}) layer->addChild(m);
    r.pSaveMeMenu->setVisible(false);
  }
  battle::BattlePanels panels;
};

TEST_F(PanelTest, TheTopmostPanelIsNamedAndOnlyNoPanelLetsSteeringThrough) {
  EXPECT_STREQ(panels.shown(), "none");
  EXPECT_TRUE(panels.letsSteer());
  EXPECT_TRUE(panels.answerAreas().empty());

  panels.showPause();
  EXPECT_STREQ(panels.shown(), "pause");
  EXPECT_FALSE(panels.letsSteer());
  panels.openDialog(battle::battleTool(3));
  EXPECT_STREQ(panels.shown(), "dialog");
  std::vector<std::string> names;
  for (const engine::FocusArea& a : panels.answerAreas()) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"resume", "leave", "yes", "no"}));
  panels.showGameOver(40);
  EXPECT_STREQ(panels.shown(), "gameover");
  EXPECT_EQ(r.pSaveMeCostLabel->text(), "40");
  r.pResultPanel = engine::Sprite::create("black_alpha.png");
  EXPECT_STREQ(panels.shown(), "result");
  r.pResultPanel = nullptr;
  panels.hideGameOver();
  panels.closeDialog();
  panels.hidePause();
  EXPECT_STREQ(panels.shown(), "none");

  // The shop overlay over the battle holds the steering too, as does a dead plane.
  r.pShopLayer = layer;
  EXPECT_FALSE(panels.letsSteer());
  r.pShopLayer = nullptr;
  r.bMyPlaneDead = true;
  EXPECT_FALSE(panels.letsSteer());
}

TEST_F(PanelTest, TheBattleStaysFrozenUntilTheLastOfPauseAndDialogCloses) {
  engine::Director& director = engine::Director::instance();
  // Either order of closing: the dim layer and the freeze stay while the other panel shows.
  for (bool dialogFirst : {true, false}) {
    panels.showPause();
    panels.openDialog(battle::battleTool(1));
    ASSERT_TRUE(director.isPaused());
    if (dialogFirst)
      panels.closeDialog();
    else
      panels.hidePause();
    EXPECT_TRUE(director.isPaused()) << dialogFirst;
    EXPECT_TRUE(r.pDimLayer->isVisible()) << dialogFirst;
    EXPECT_FALSE(r.pPauseMenu->isEnabled()) << dialogFirst;
    EXPECT_FALSE(g_bBattleSceneFlag) << dialogFirst;
    if (dialogFirst)
      panels.hidePause();
    else
      panels.closeDialog();
    EXPECT_FALSE(director.isPaused()) << dialogFirst;
    EXPECT_FALSE(r.pDimLayer->isVisible()) << dialogFirst;
    EXPECT_TRUE(r.pPauseMenu->isEnabled()) << dialogFirst;
    EXPECT_TRUE(r.pToolMenu->isEnabled()) << dialogFirst;
    EXPECT_TRUE(g_bBattleSceneFlag) << dialogFirst;
  }
}

}  // namespace

// The battle's parts on their own: the falling items, the panel stack, the tool bar and the waves
// built on a bare layer with a record of their own, no battle around them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleHud.h"
#include "battle/BattlePanels.h"
#include "battle/BattleRecord.h"
#include "battle/BattleToolBar.h"
#include "battle/BattleWaves.h"
#include "battle/FallingItems.h"
#include "enemies/EnemyPlane.h"
#include "support/game/GameHarness.h"
#include "support/game/ShownNumbers.h"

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

// What the tool bar and the waves ask of the battle, answered by the bare layer and its record:
// the enemies' bullets and diamonds land on the layer, the strike's blows and the shop's openings
// are counted. A blow destroys the enemies listed in `destroyOnBlow` (they leave arrEnemy).
class StandInBattle : public EnemyOwner, public battle::ToolBarOwner {
 public:
  StandInBattle(engine::Layer& layer, BattleRecord& record) : layer_(layer), r_(record) {}
  engine::Node* enemyLayer() override { return &layer_; }
  engine::Array<EnemyPlane>* enemyList() override { return r_.arrEnemy; }
  void addEnemyBullet(engine::Sprite* bullet) override {
    layer_.addChild(bullet);
    r_.arrEnemyBullet->push(bullet);
  }
  void addDiamond(engine::Sprite* diamond) override { layer_.addChild(diamond); }
  void payKill(int) override {}
  bool isItemFalling(ItemKind) const override { return false; }
  void dropItem(ItemKind, engine::Vec2, const char*, float) override {}
  bool isMyPlaneDead() const override { return false; }
  bool isRushing() const override { return r_.bEquip2Active; }
  engine::Vec2 myPlanePosition() const override { return {256, 100}; }
  bool isMyPlaneHurt() const override { return false; }
  void onLevelUp() override {}
  void strikeEnemy(EnemyPlane& enemy) override {
    struck.push_back(&enemy);
    for (EnemyPlane* e : destroyOnBlow)
      if (e == &enemy) {
        enemy.removeFromParent(true);
        r_.arrEnemy->remove(&enemy);
      }
  }
  void openShopOverBattle() override { ++shopOpened; }

  std::vector<EnemyPlane*> struck, destroyOnBlow;
  int shopOpened = 0;

 private:
  engine::Layer& layer_;
  BattleRecord& r_;
};

// The record's lists as the battle makes them, released with the test.
class ListsTest : public PartTest {
 protected:
  ListsTest() {
    r.arrEnemy = engine::Array<EnemyPlane>::create();
    r.arrEnemyBullet = engine::Array<engine::Sprite>::create();
    r.arrBackground = engine::Array<engine::Sprite>::create();
    for (engine::Ref* list :
         std::initializer_list<engine::Ref*>{r.arrEnemy, r.arrEnemyBullet, r.arrBackground})
      list->retain();
  }
  ~ListsTest() override {
    r.arrEnemy->release();
    r.arrEnemyBullet->release();
    r.arrBackground->release();
  }
  StandInBattle battle{*layer, r};
};

// The tool bar with the HUD that draws its counts, the panels that show its dialog and a
// squadron for full power and the thunder.
class ToolBarTest : public ListsTest {
 protected:
  ToolBarTest() {
    panels.addGameOver();
    panels.addPauseAndDialog();
    r.pPauseMenu = engine::Menu::create(std::vector<engine::MenuItemImage*>{});
    r.pSaveMeMenu = engine::Menu::create(std::vector<engine::MenuItemImage*>{});
    layer->addChild(r.pPauseMenu);
    layer->addChild(r.pSaveMeMenu);
    r.pSaveMeMenu->setVisible(false);
    r.pMyPlane = MyPlane::create();
    layer->addChild(r.pMyPlane, 20);
    tools.addButtons();
    tools.addMessageAndThunder();
  }
  void tap(const battle::BattleTool& tool) { (tools.*tool.callback)(nullptr); }

  battle::BattleHud hud{*layer, r};
  battle::BattlePanels panels{*layer, r};
  battle::BattleToolBar tools{*layer, r, hud, panels, battle};
};

TEST_F(ToolBarTest, EachToolSpendsAUnitThenAtCountZeroItsDialogSellsOneForDiamonds) {
  ASSERT_NE(r.pToolMenu, nullptr);
  EXPECT_EQ(r.pToolMenu->items().size(), 3u);
  for (const battle::BattleTool& tool : battle::kBattleTools) {
    SCOPED_TRACE(tool.image);
    *tool.count = 1;
    r.pMyPlane->pMainPlane->iPowerLevel = 1;
    tap(tool);
    EXPECT_EQ(*tool.count, 0);
    EXPECT_EQ(testing_support::shownNumber(layer, tool.tagBase), 0);
    EXPECT_STREQ(panels.shown(), "none");
    if (tool.kind == 2) {  // the rush runs 5 s, and no second one meanwhile, not even its offer
      EXPECT_TRUE(r.bEquip2Active);
      tap(tool);
      EXPECT_STREQ(panels.shown(), "none");
      h.stepSeconds(5.0);
      EXPECT_FALSE(r.bEquip2Active);
    }
    if (tool.kind == 1) {
      EXPECT_EQ(r.pMyPlane->pMainPlane->iPowerLevel, 8);
    }

    tap(tool);
    EXPECT_EQ(r.iPendingTool, tool.kind);
    EXPECT_STREQ(panels.shown(), "dialog");
    EXPECT_EQ(*tool.count, 0);
    // Yes without the diamonds: the shop, and the dialog waits for another answer.
    g_iDiamonds = tool.price - 1;
    battle.shopOpened = 0;
    tools.answerBuyDialog(battle::buyYesArea().origin + engine::Vec2(1, 1));
    EXPECT_EQ(battle.shopOpened, 1);
    EXPECT_EQ(r.iPendingTool, tool.kind);
    // With them: one unit, the dialog gone, and the message for its 1.5 s.
    g_iDiamonds = tool.price + 3;
    tools.answerBuyDialog(battle::buyYesArea().origin + engine::Vec2(1, 1));
    EXPECT_EQ(g_iDiamonds, 3);
    EXPECT_EQ(*tool.count, 1);
    EXPECT_EQ(testing_support::shownNumber(layer, tool.tagBase), 1);
    EXPECT_STREQ(panels.shown(), "none");
    EXPECT_TRUE(r.pMsgBox->isVisible());
    EXPECT_EQ(r.pMsgLabel->text(), "Completed!");
    h.stepSeconds(1.6);
    EXPECT_FALSE(r.pMsgBox->isVisible());
  }
}

TEST_F(ToolBarTest, TheStrikeGivesEveryEnemyInTheWindowTheBattlesBlowOnceAndClearsAllBullets) {
  // Three inside the window, the first destroyed by its blow; one above it.
  std::vector<EnemyPlane*> inside;
  for (float x : {100.0f, 250.0f, 400.0f})
    inside.push_back(EnemyPlane::initEnemyPlane(2, {x, 500}, &battle));
  EnemyPlane* above = EnemyPlane::initEnemyPlane(2, {250, 900}, &battle);
  for (EnemyPlane* e : {inside[0], inside[1], above, inside[2]}) {
    layer->addChild(e);
    r.arrEnemy->push(e);
  }
  battle.destroyOnBlow = {inside[0]};
  for (engine::Vec2 at : {engine::Vec2(256, 300), engine::Vec2(-50, 300)}) {
    engine::Sprite* bullet = engine::Sprite::create("bullet_1.png");
    bullet->setPosition(at);
    layer->addChild(bullet);
    r.arrEnemyBullet->push(bullet);
  }
  g_iEquip2 = 1;
  tap(battle::battleTool(3));
  h.stepSeconds(1.0);
  EXPECT_TRUE(battle.struck.empty());  // 1.1 s after the tap
  h.stepSeconds(0.1);
  // The one destroyed leaves the list under the loop: the next is not skipped.
  EXPECT_EQ(battle.struck, inside);
  EXPECT_EQ(r.arrEnemy->size(), 3u);
  EXPECT_TRUE(r.arrEnemyBullet->empty());
  h.stepSeconds(1.1);
  EXPECT_EQ(battle.struck.size(), 3u);  // resolved once
}

// The waves with the ground and the warning banner on the bare layer.
class WavesTest : public ListsTest {
 protected:
  WavesTest() {
    waves.addGround("img_bg_level_0.png");
    waves.addWarning();
  }
  ~WavesTest() override {
    for (EnemyPlane* e : r.arrEnemy->snapshot()) e->removeFromParent(true);
  }
  battle::BattleWaves waves{*layer, r, battle};
};

TEST_F(WavesTest, TheFirstWaveComesAtOnceAboveTheWindowAndEveryTenthCallIsTheBoss) {
  g_iLevel = 0;
  waves.start();
  EXPECT_EQ(r.iWaveCount, 1);
  EXPECT_TRUE(waves.isRunning());
  ASSERT_GE(r.arrEnemy->size(), 3u);
  EXPECT_LE(r.arrEnemy->size(), 6u);
  for (const EnemyPlane* e : *r.arrEnemy) {
    EXPECT_EQ(e->parent(), layer);
    EXPECT_GE(e->planePosition().y, winSize.height * 1.5f - 1e-3f);
  }
  h.step(360);  // stage 0: 6 s
  EXPECT_EQ(r.iWaveCount, 2);

  r.iWaveCount = 9;
  r.bEquip2Active = true;
  const size_t before = r.arrEnemy->size();
  waves.onTimerEnemyAppear(6);
  ASSERT_EQ(r.arrEnemy->size(), before + 1);
  const EnemyPlane* boss = r.arrEnemy->at(before);
  EXPECT_TRUE(boss->isBoss());
  EXPECT_EQ(boss->iEnemyType, 6);
  EXPECT_TRUE(r.bBossAppeared);
  EXPECT_FALSE(r.bEquip2Active);  // the boss ends the rush
  EXPECT_FALSE(waves.isRunning());
  EXPECT_TRUE(r.pWarning->isVisible());
}

TEST_F(WavesTest, AStageBossDownFadesInTheNextGroundWithItsFirstWaveAndAFasterTimer) {
  g_iLevel = 0;
  r.bBossAppeared = true;
  waves.onLevelUp();
  EXPECT_EQ(g_iLevel, 1);
  EXPECT_FALSE(r.bBossAppeared);
  EXPECT_EQ(r.iWaveCount, 0);
  h.step(62);  // the old ground has faded out
  ASSERT_EQ(r.arrBackground->size(), 2u);
  EXPECT_EQ(r.arrBackground->at(0)->imageName(), "img_bg_level_1.png");
  EXPECT_EQ(r.iWaveCount, 1);
  EXPECT_TRUE(waves.isRunning());
  h.step(330);  // stage 1: 5.5 s
  EXPECT_EQ(r.iWaveCount, 2);
  waves.stop();
  h.step(400);
  EXPECT_EQ(r.iWaveCount, 2);
}

}  // namespace

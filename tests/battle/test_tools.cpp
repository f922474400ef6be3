// The three tools: the strike's explosions and resolution, the rush's guards, full power, the
// counts with their redraw and write-back, and the buy dialog with its answers, the shop when
// diamonds are short and the message box.
#include "BattleFixture.h"
#include "support/game/StandInShop.h"

namespace battle_test {
namespace {

using engine::Vec2;

// The tool buttons' design points, top to bottom.
constexpr float kToolX = 49;
constexpr float kStrikeY = 392, kRushY = 492, kFullPowerY = 592;
// Inside the dialog's yes and no areas, and outside both (design units).
constexpr float kYesX = 130, kNoX = 340, kAnswerY = 450, kOutsideY = 600;

class ToolTest : public BattleTest {
 protected:
  // A battle with no waves, no fire of its own and a shield that stays up.
  void startQuiet() {
    start();
    quiet();
    b->unschedule(&BattleScene::onTimerMainShooting);
    b->unschedule(&BattleScene::onTimerChildShooting);
    b->unschedule(&BattleScene::onReleaseShield);
  }
  int stored(const char* key) const { return engine::Settings::instance().getInt(key, -1); }

  testing_support::StandInShop shop;
};

TEST_F(ToolTest, AStrikeWithNoEnemiesStillExplodesElevenTimesAndClearsEveryEnemyBullet) {
  g_iEquip2 = 1;
  startQuiet();
  place(b->record().arrEnemyBullet, "bullet_1.png", {200, 300}, 5);
  place(b->record().arrEnemyBullet, "bullet_1.png", {300, 600}, 5);
  srand48(99);
  tapDesign(kToolX, kStrikeY);
  EXPECT_EQ(g_iEquip2, 0);
  frames(5);
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 2u);
  frames(1);  // 0.1 s: the first explosion, in the middle two thirds of the window
  int explosions = 0;
  for (engine::Node* c : b->children()) {
    if (c->zOrder() != 11 || c == b->record().pWarning) continue;
    ++explosions;
    EXPECT_GE(c->x(), static_cast<int>(512 * 0.15f));
    EXPECT_LT(c->x(), static_cast<int>(512 * 0.15f) + 1024 / 3);
  }
  EXPECT_EQ(explosions, 1);
  h->stepSeconds(1.0);  // 1.1 s after the tap
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 0u);
  // Eleven explosions took two draws each, and nothing else drew.
  const long next = lrand48();
  srand48(99);
  for (int i = 0; i < 22; ++i) lrand48();
  EXPECT_EQ(lrand48(), next);
  // The resolution clears bullets outside the window as well (the frame update culls those
  // before a strike can see them, so this one is resolved at once).
  place(b->record().arrEnemyBullet, "bullet_1.png", {-50, 300}, 5);
  b->toolBar().onEndEquip3(0);
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 0u);
}

TEST_F(ToolTest, TheStrikeTakesFiveHundredFromABossAndDestroysAnyOrdinaryEnemy) {
  struct Case {
    int type, life;
    bool destroyed;
  } cases[] = {{7, 500, true}, {7, 501, false}, {2, 100000, true}};
  g_iEquip2 = 3;
  startQuiet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100000 + c.life);
    EnemyPlane* e = enemyAt(c.type, {256, 500});
    e->unschedule(&EnemyPlane::onTimerEnemyFlying);
    e->iLife = c.life;
    EnemyPlane* outside = enemyAt(2, {256, 900});  // above the window: untouched
    outside->unschedule(&EnemyPlane::onTimerEnemyFlying);
    b->toolBar().onEquip3(nullptr);
    h->stepSeconds(1.1);
    EXPECT_EQ(b->record().arrEnemy->contains(e), !c.destroyed);
    if (!c.destroyed) {
      EXPECT_EQ(e->iLife, c.life - 500);
    }
    EXPECT_TRUE(b->record().arrEnemy->contains(outside));
    clearEnemies();
  }
}

TEST_F(ToolTest, TwoStrikesWithinOnePointOneSecondsUseTwoUnitsAndResolveOnce) {
  g_iEquip2 = 10;
  startQuiet();
  EXPECT_EQ(shownNumber(200, "num_small.png"), 10);
  tapDesign(kToolX, kStrikeY);
  EXPECT_EQ(shownNumber(200, "num_small.png"), 9);  // no digit of the "10" left over
  EXPECT_EQ(stored("Equip2Count"), 9);
  frames(30);
  EnemyPlane* boss = enemyAt(8, {256, 500});
  boss->unschedule(&EnemyPlane::onTimerEnemyFlying);
  const int life = boss->iLife;
  tapDesign(kToolX, kStrikeY);
  EXPECT_EQ(g_iEquip2, 8);
  EXPECT_EQ(stored("Equip2Count"), 8);
  h->stepSeconds(0.6);  // 1.1 s after the first tap: the one resolution
  EXPECT_EQ(boss->iLife, life - 500);
  h->stepSeconds(1.5);
  EXPECT_EQ(boss->iLife, life - 500);
}

TEST_F(ToolTest, TheRushRunsFiveSecondsAndIsIgnoredDuringOneOrOnceTheBossIsIn) {
  g_iEquip3 = 2;
  startQuiet();
  tapDesign(kToolX, kRushY);
  EXPECT_TRUE(b->record().bEquip2Active);
  EXPECT_EQ(g_iEquip3, 1);
  tapDesign(kToolX, kRushY);  // during the rush: nothing
  EXPECT_EQ(g_iEquip3, 1);
  h->stepSeconds(5.0);
  EXPECT_FALSE(b->record().bEquip2Active);
  b->record().bBossAppeared = true;
  g_iEquip3 = 0;
  tapDesign(kToolX, kRushY);  // no use and no offer either
  EXPECT_EQ(b->record().iPendingTool, 0);
  EXPECT_FALSE(b->record().bEquip2Active);
}

TEST_F(ToolTest, FullPowerIsNotSpentAtLevelEightAndRaisesLevelThreeToEight) {
  g_iEquip4 = 2;
  startQuiet();
  plane()->iPowerLevel = 8;
  tapDesign(kToolX, kFullPowerY);
  EXPECT_EQ(g_iEquip4, 2);
  plane()->iPowerLevel = 3;
  tapDesign(kToolX, kFullPowerY);
  EXPECT_EQ(g_iEquip4, 1);
  EXPECT_EQ(plane()->iPowerLevel, 8);
  EXPECT_EQ(stored("Equip4Count"), 1);
  EXPECT_EQ(shownNumber(400, "num_small.png"), 1);
}

TEST_F(ToolTest, AnEmptyToolOffersOneUnitAndYesWithExactlyThePriceBuysIt) {
  struct Case {
    float y;
    int kind, price;
    int* count;
    const char* key;
    int tagBase;
    const char* icon;
  } cases[] = {
      {kStrikeY, 3, 10, &g_iEquip2, "Equip2Count", 200, "btn_tool0.png"},
      {kRushY, 2, 10, &g_iEquip3, "Equip3Count", 300, "btn_tool1.png"},
      {kFullPowerY, 1, 50, &g_iEquip4, "Equip4Count", 400, "btn_tool2.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    *c.count = 0;
    g_iDiamonds = c.price;
    startQuiet();
    tapDesign(kToolX, c.y);
    EXPECT_EQ(b->record().iPendingTool, c.kind);
    EXPECT_TRUE(h->director().isPaused());
    EXPECT_FALSE(g_bBattleSceneFlag);
    EXPECT_FALSE(b->record().pToolMenu->isEnabled());
    EXPECT_FALSE(b->record().pPauseMenu->isEnabled());
    EXPECT_TRUE(b->record().pDimLayer->isVisible() && b->record().pDialogBg->isVisible());
    engine::Node* icon = b->getChildByTag(111);
    auto* text = dynamic_cast<engine::Label*>(b->getChildByTag(112));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(icon->imageName(), c.icon);
    EXPECT_EQ(text->text(),
              "Would you like buy\n this item with " + std::to_string(c.price) + " diamonds?");
    tapDesign(kNoX, kOutsideY);  // outside both areas: still open
    EXPECT_EQ(b->record().iPendingTool, c.kind);
    tapDesign(kYesX, kAnswerY);
    EXPECT_EQ(g_iDiamonds, 0);
    EXPECT_EQ(*c.count, 1);  // bought, not used
    EXPECT_EQ(stored("Diamonds"), 0);
    EXPECT_EQ(stored(c.key), 1);
    EXPECT_EQ(shownNumber(c.tagBase, "num_small.png"), 1);
    EXPECT_EQ(b->record().iPendingTool, 0);
    EXPECT_EQ(b->getChildByTag(111), nullptr);
    EXPECT_EQ(b->getChildByTag(112), nullptr);
    EXPECT_FALSE(h->director().isPaused());
    EXPECT_TRUE(g_bBattleSceneFlag);
    EXPECT_TRUE(b->record().pToolMenu->isEnabled() && b->record().pPauseMenu->isEnabled());
    EXPECT_EQ(b->record().pMsgLabel->text(), "Completed!");
  }
}

TEST_F(ToolTest, TheMessageFadesOnTheBoxAloneAndBothHideAtTheEnd) {
  g_iEquip2 = 0;
  g_iDiamonds = 25;
  startQuiet();
  tapDesign(kToolX, kStrikeY);
  tapDesign(kYesX, kAnswerY);
  EXPECT_TRUE(b->record().pMsgBox->isVisible() && b->record().pMsgLabel->isVisible());
  h->stepSeconds(0.75);
  EXPECT_NEAR(b->record().pMsgBox->opacity(), 128, 5);
  EXPECT_EQ(b->record().pMsgLabel->opacity(), 255);
  h->stepSeconds(0.8);
  EXPECT_FALSE(b->record().pMsgBox->isVisible());
  EXPECT_FALSE(b->record().pMsgLabel->isVisible());
  EXPECT_EQ(b->record().pMsgBox->opacity(), 0);  // nothing restores it for a second purchase
}

TEST_F(ToolTest, NoClosesTheDialogAndResumesTheMusicOnlyWithTheSoundOn) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    bOptionMusic = sound;
    g_iEquip4 = 0;
    g_iDiamonds = 100;
    startQuiet();
    tapDesign(kToolX, kFullPowerY);
    engine::Audio::instance().clearHistory();
    tapDesign(kNoX, kAnswerY);
    EXPECT_EQ(b->record().iPendingTool, 0);
    EXPECT_EQ(g_iDiamonds, 100);
    EXPECT_EQ(g_iEquip4, 0);
    EXPECT_FALSE(h->director().isPaused());
    const auto& calls = engine::Audio::instance().history();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "resumeMusic") != calls.end(), sound);
  }
}

TEST_F(ToolTest, ShortOfDiamondsYesOpensTheDiamondShopOverThePausedDialog) {
  g_iEquip2 = 0;
  g_iDiamonds = 9;
  startQuiet();
  tapDesign(kToolX, kStrikeY);
  tapDesign(kYesX, kAnswerY);
  EXPECT_EQ(shop.opened, 1);
  EXPECT_EQ(shop.kind, 2);
  EXPECT_EQ(shop.host, static_cast<ShopHost*>(b));
  ASSERT_NE(b->record().pShopLayer, nullptr);
  EXPECT_EQ(b->record().pShopLayer->zOrder(), 1000);
  EXPECT_FALSE(b->isTouchEnabled());
  EXPECT_EQ(g_iDiamonds, 9);
  EXPECT_EQ(b->record().iPendingTool, 3);
  EXPECT_TRUE(h->director().isPaused());
  // The shop closes after a purchase: the dialog takes its answer again.
  b->record().pShopLayer->removeFromParent(true);
  shop.host->setInputEnabled(true);
  EXPECT_TRUE(b->isTouchEnabled());
  g_iDiamonds = 10;
  tapDesign(kYesX, kAnswerY);
  EXPECT_EQ(g_iDiamonds, 0);
  EXPECT_EQ(g_iEquip2, 1);
}

TEST_F(ToolTest, ADialogAnsweredUnderThePausePanelLeavesTheBattlePaused) {
  g_iEquip3 = 0;
  g_iDiamonds = 10;
  startQuiet();
  b->showPauseMenu();
  tapDesign(kToolX, kRushY);  // the tool buttons stay live under the pause panel
  ASSERT_EQ(b->record().iPendingTool, 2);
  tapDesign(80, 450);  // inside yes, left of the pause panel's resume area
  EXPECT_EQ(g_iEquip3, 1);
  EXPECT_EQ(b->record().iPendingTool, 0);
  EXPECT_TRUE(b->record().bPaused);
  EXPECT_TRUE(h->director().isPaused());
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_FALSE(b->record().pPauseMenu->isEnabled());
  EXPECT_TRUE(b->record().pDimLayer->isVisible() && b->record().pPauseTitle->isVisible());
}

// The other order: the pause answered while a dialog opened under it is still up. The dialog is a
// modal panel of its own, so the battle stays frozen under it until it is answered.
TEST_F(ToolTest, APauseResumedUnderAnOpenDialogKeepsTheBattleFrozenUntilTheDialogIsAnswered) {
  g_iEquip3 = 0;
  g_iDiamonds = 10;
  startQuiet();
  b->showPauseMenu();
  tapDesign(kToolX, kRushY);
  ASSERT_EQ(b->record().iPendingTool, 2);
  tapDesign(220, 410);  // inside the pause panel's resume area, right of the dialog's yes
  EXPECT_FALSE(b->record().bPaused);
  EXPECT_FALSE(b->record().pPauseTitle->isVisible());
  EXPECT_EQ(b->record().iPendingTool, 2);
  EXPECT_TRUE(h->director().isPaused());
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_TRUE(b->record().pDimLayer->isVisible() && b->record().pDialogBg->isVisible());
  EXPECT_FALSE(b->record().pPauseMenu->isEnabled());
  tapDesign(kNoX, kAnswerY);
  EXPECT_EQ(b->record().iPendingTool, 0);
  EXPECT_FALSE(h->director().isPaused());
  EXPECT_TRUE(g_bBattleSceneFlag);
  EXPECT_FALSE(b->record().pDimLayer->isVisible());
  EXPECT_TRUE(b->record().pPauseMenu->isEnabled());
}

}  // namespace
}  // namespace battle_test

// Death and game over: the advert rotation, the frozen battle under the game-over panel and its
// price, save-me with its prices, the shop when short, and the revived squadron and its shield.
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "platform/AdsManager.h"
#include "platform/DesktopPlatform.h"
#include "support/game/StandInShop.h"

namespace battle_test {
namespace {

class DeathTest : public BattleTest {
 protected:
  DeathTest() { platform = installDesktopPlatform({}); }
  ~DeathTest() override { uninstallDesktopPlatform(); }
  // The main plane shot down by an enemy bullet, then the 1 s until the panel.
  // `lowerShieldOnly` leaves a release of the shield pending, as a death right after a pick-up can.
  void die(bool lowerShieldOnly = false) {
    if (lowerShieldOnly)
      b->record().bShieldActive = false;
    else
      dropShield();
    place(b->record().arrEnemyBullet, "bullet_1.png", P(), plane()->iHP + 1);
    h->step(1);
    ASSERT_TRUE(b->record().bMyPlaneDead);
    h->stepSeconds(1.0);
  }
  std::string panel() const {
    nlohmann::json dump;
    b->dumpState(dump);
    return dump["battle"]["panel"];
  }
  // The advert calls the battle made through the bridge, in order.
  std::vector<std::string> ads() const {
    std::vector<std::string> out;
    for (const PlatformCall& c : platform->calls())
      if (c.operation == "showRate" || c.operation == "showFullAdmob" ||
          c.operation == "showChartboost")
        out.push_back(c.operation);
    return out;
  }
  DesktopPlatform* platform = nullptr;
  testing_support::StandInShop shop;
};

TEST_F(DeathTest, GameOverFreezesTheBattleUnderThePanelWithTheSaveMePrice) {
  start();
  quiet();
  EnemyPlane* e = enemyAt(2, {256, 700});
  die();
  EXPECT_EQ(panel(), "gameover");
  EXPECT_EQ(b->record().pMyPlane, nullptr);
  EXPECT_TRUE(b->isPaused());
  EXPECT_TRUE(e->isPaused());
  EXPECT_TRUE(h->director().isPaused());
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_TRUE(b->record().pDimLayer->isVisible() && b->record().pGameOverTitle->isVisible());
  EXPECT_TRUE(b->record().pSaveMeMenu->isVisible());
  EXPECT_FALSE(b->record().pPauseMenu->isEnabled() || b->record().pToolMenu->isEnabled());
  EXPECT_EQ(b->record().iSaveMeCount, 1);
  EXPECT_TRUE(b->record().pSaveMeCostLabel->isVisible());
  EXPECT_EQ(b->record().pSaveMeCostLabel->text(), "20");
}

TEST_F(DeathTest, FiveGameOversRotateTheAdvertsAndTheFourthAsksForARating) {
  g_iDiamonds = 1000;
  start();
  quiet();
  for (int i = 0; i < 5; ++i) {
    die();
    if (i < 4) b->onSaveMe(nullptr);
  }
  EXPECT_EQ(g_adsNum, 5);
  const std::vector<std::string> expected = {"showFullAdmob", "showChartboost", "showFullAdmob",
                                             "showRate",      "showChartboost", "showFullAdmob"};
  EXPECT_EQ(ads(), expected);
}

TEST_F(DeathTest, SaveMeCostsTwentyMoreEachTimeAndExactlyThePriceLeavesNone) {
  g_iDiamonds = 20 + 40 + 60;
  start();
  quiet();
  for (int price : {20, 40, 60}) {
    SCOPED_TRACE(price);
    const int before = g_iDiamonds;
    die();
    EXPECT_EQ(b->record().pSaveMeCostLabel->text(), std::to_string(price));
    tapDesign(172, 418);
    EXPECT_EQ(g_iDiamonds, before - price);
    EXPECT_EQ(engine::Settings::instance().getInt("Diamonds", -1), before - price);
    EXPECT_EQ(panel(), "none");
  }
  EXPECT_EQ(g_iDiamonds, 0);
}

TEST_F(DeathTest, ShortOfDiamondsSaveMeOpensTheShopAndChangesNothing) {
  g_iDiamonds = 19;
  start();
  quiet();
  die();
  b->onSaveMe(nullptr);
  EXPECT_EQ(shop.kind, 2);
  ASSERT_NE(b->record().pShopLayer, nullptr);
  EXPECT_EQ(b->record().pShopLayer->zOrder(), 1000);
  EXPECT_FALSE(b->isTouchEnabled());
  EXPECT_EQ(g_iDiamonds, 19);
  EXPECT_EQ(panel(), "gameover");
  EXPECT_TRUE(h->director().isPaused());
}

// The shop's second page leaves the game-over buttons uncovered: while it is open they must take
// no tap (an end game would build the result under the shop, a save-me open a second shop), and
// once it is closed they answer again.
TEST_F(DeathTest, TheGameOverButtonsTakeNoTapWhileTheShopIsOpenOverThem) {
  g_iDiamonds = 19;
  start();
  quiet();
  die();
  tapDesign(172, 418);  // save-me, short of diamonds: the shop
  ASSERT_EQ(shop.opened, 1);
  tapDesign(327, 418);  // end game
  EXPECT_EQ(b->record().pResultPanel, nullptr);
  EXPECT_EQ(panel(), "gameover");
  tapDesign(172, 418);
  EXPECT_EQ(shop.opened, 1);
  EXPECT_FALSE(b->record().pSaveMeMenu->isEnabled());

  b->record().pShopLayer->removeFromParent(true);  // the overlay's close
  shop.host->setInputEnabled(true);
  EXPECT_TRUE(b->record().pSaveMeMenu->isEnabled());
  tapDesign(172, 418);
  EXPECT_EQ(shop.opened, 2);  // still short: the shop again
  b->record().pShopLayer->removeFromParent(true);
  shop.host->setInputEnabled(true);
  tapDesign(327, 418);
  EXPECT_NE(b->record().pResultPanel, nullptr);
}

TEST_F(DeathTest, TheRevivedSquadronIsFreshAndItsShieldHoldsOffBulletsAlreadyThere) {
  g_iDiamonds = 20;
  bOptionMusic = true;
  start();
  quiet();
  plane()->iPowerLevel = 8;
  h->stepSeconds(6.0);  // 6 s into the start shield's 7: its release is still pending
  die(true);
  engine::Audio::instance().clearHistory();
  b->onSaveMe(nullptr);
  ASSERT_NE(b->record().pMyPlane, nullptr);
  EXPECT_EQ(plane()->iPowerLevel, 1);
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP);
  EXPECT_EQ(b->record().iLastHP, plane()->iMaxHP);
  EXPECT_FLOAT_EQ(b->record().pHPBar->percentage(), 100);
  EXPECT_EQ(b->record().pHPLabel->text(), std::to_string(plane()->iHP));
  EXPECT_FALSE(b->record().bMyPlaneDead);
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_FALSE(b->isPaused());
  EXPECT_FALSE(h->director().isPaused());
  EXPECT_TRUE(b->record().pPauseMenu->isEnabled() && b->record().pToolMenu->isEnabled());
  const auto& calls = engine::Audio::instance().history();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "resumeMusic"), calls.end());
  const int hp = plane()->iHP;
  for (int i = 0; i < 9; ++i) {
    place(b->record().arrEnemyBullet, "bullet_1.png", P(), 5);
    h->stepSeconds(1.0);  // 7 s of shield, then 3 s of blinking that still protects
  }
  EXPECT_EQ(plane()->iHP, hp);
  EXPECT_TRUE(b->record().bShieldActive);
}

}  // namespace
}  // namespace battle_test

// The shop overlay over the two upgrade screens: opened from the header with the screen's input
// off; its close turns the menu (and the companion screen's arrows) back on and leaves the upgrade
// button as the screen's last upgrade test left it.
#include <gtest/gtest.h>

#include "UpgradeProbes.h"
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/ScreenKit.h"
#include "menus/AirplaneScene.h"
#include "menus/AnimalScene.h"
#include "support/game/GameHarness.h"
#include "support/game/StandInShop.h"

namespace {

using upgrade_test::placeOf;

class UpgradeShopTest : public ::testing::Test {
 protected:
  testing_support::GameHarness h;
  testing_support::StandInShop shop;

  // Taps the header's add button `tag`, then "buys" up to `coins` and closes the shop.
  void buyCoinsThroughTheShop(MenuScreen* s, int tag, int coins) {
    for (engine::MenuItemImage* item : s->pMenu->items())
      if (item->tag() == tag) h.tap(placeOf(item).x, placeOf(item).y);
    ASSERT_NE(shop.host, nullptr);
    EXPECT_EQ(shop.kind, tag);
    EXPECT_NE(s->pShopLayer, nullptr);
    EXPECT_FALSE(s->pMenu->isEnabled());
    g_iCoins = coins;
    shop.host->redrawBalances();
    shop.overlay->removeFromParent(true);
    shop.host->setInputEnabled(true);  // the overlay's close
    EXPECT_EQ(s->pShopLayer, nullptr);
    EXPECT_TRUE(s->pMenu->isEnabled());
  }
};

TEST_F(UpgradeShopTest, ClosingTheShopOverTheFighterUpgradeLeavesItsButtonAsItWas) {
  g_iCoins = 4999;
  g_iToolCount2 = 10;
  AirplaneScene* s = h.runScreen<AirplaneScene>();
  ASSERT_FALSE(s->pUpgradeButton->isEnabled());
  buyCoinsThroughTheShop(s, 1, 5000);
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());
  EXPECT_TRUE(s->pLackLabel->isVisible());
  EXPECT_FALSE(s->isTouchEnabled());  // this screen takes no touches of its own
  // A screen built afresh tests the price again.
  s = h.runScreen<AirplaneScene>();
  EXPECT_TRUE(s->pUpgradeButton->isEnabled());
}

TEST_F(UpgradeShopTest, ClosingTheShopOverTheCompanionUpgradeLeavesItsButtonUntilTheNextBrowse) {
  g_iCoins = 999;
  g_iToolCount3 = g_iToolCount4 = g_iToolCount5 = g_iToolCount6 = 10;
  AnimalScene* s = h.runScreen<AnimalScene>();
  ASSERT_FALSE(s->pUpgradeButton->isEnabled());
  buyCoinsThroughTheShop(s, 2, 1000);
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());
  EXPECT_TRUE(s->pLackLabel->isVisible());
  EXPECT_TRUE(s->isTouchEnabled());  // the arrows work again
  // The next arrow, then the previous one: companion 0 is shown again, and tested again.
  h.tap(getX(360), getY(470));
  EXPECT_EQ(s->iChildIndex, 1);
  h.tap(getX(130), getY(470));
  EXPECT_EQ(s->iChildIndex, 0);
  EXPECT_TRUE(s->pUpgradeButton->isEnabled());
  EXPECT_FALSE(s->pLackLabel->isVisible());
}

}  // namespace

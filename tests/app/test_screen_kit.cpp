// The screen kit: scene()/create() from init(), the menu-screen header and its redraw, the
// tag-to-handler table, and the shop seam switching the screen's input off and back on.
#include <gtest/gtest.h>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/ScreenKit.h"
#include "support/game/GameHarness.h"
#include "support/game/ShownNumbers.h"
#include "support/game/StandInShop.h"

namespace {

// A menu screen with the shared header and one button of its own.
class KitScreen : public Screen<KitScreen, MenuScreen> {
 public:
  // The header's items come first and the dice button is appended, so the menu holds tags 1, 2 and
  // 5 in that order. The handler under tag 5 only counts, which lets a test see how often a tap
  // reached it.
  bool init() override {
    std::vector<engine::MenuItemImage*> items = initHeader();
    items.push_back(button("select_dice.png", 5, 0.7f, 0.58f, true));
    onButton(5, [this](engine::Node*) { ++iDicePresses; });
    setMenu(items);
    setTouchEnabled(true);
    return true;
  }
  int iDicePresses = 0;
};

class ScreenKitTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  // Declared after the harness, so it is built second and destroyed first.
  testing_support::StandInShop shop;

  // Gives the first menu item with the tag, or nullptr when there is none. The tests use the
  // result unchecked, so they may ask only for tags the menu has: 1, 2 or 5.
  static engine::MenuItemImage* item(KitScreen* s, int tag) {
    for (engine::MenuItemImage* i : s->pMenu->items())
      if (i->tag() == tag) return i;
    return nullptr;
  }
  // The number is read from its digit sprites: the units digit carries the first tag, and higher
  // places follow on the next tags. The coins start at 100 and the diamonds at 200.
  static int shownNumber(KitScreen* s, int first) { return testing_support::shownNumber(s, first); }
};

TEST_F(ScreenKitTest, SceneHoldsOneBuiltLayerWithTheHeader) {
  g_iCoins = 4070;
  g_iDiamonds = 5;
  KitScreen* s = harness.runScreen<KitScreen>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(shownNumber(s, 100), 4070);
  EXPECT_EQ(shownNumber(s, 200), 5);
  EXPECT_EQ(s->getChildByTag(100)->imageName(), "num_money.png");
  // 5 is a single digit, so only tag 200 is in use.
  EXPECT_EQ(s->getChildByTag(201), nullptr);
  // Left-aligned from 0.13 of the width: the units digit lies right of the leftmost one.
  EXPECT_GT(s->getChildByTag(100)->x(), s->getChildByTag(103)->x());
  // 4070 takes tags 100 to 103, which makes 103 the thousands digit and the leftmost one.
  EXPECT_GT(s->getChildByTag(103)->x(), winSize.width * 0.13f);
  EXPECT_FLOAT_EQ(s->getChildByTag(100)->y(), winSize.height * 0.96f);
  ASSERT_EQ(s->pMenu->items().size(), 3u);
  EXPECT_EQ(s->pMenu->items()[0]->tag(), 1);
  EXPECT_EQ(s->pMenu->items()[1]->tag(), 2);
}

TEST_F(ScreenKitTest, ButtonsRunTheHandlerOfTheirTag) {
  KitScreen* s = harness.runScreen<KitScreen>();
  item(s, 5)->activate();
  item(s, 5)->activate();
  EXPECT_EQ(s->iDicePresses, 2);
}

TEST_F(ScreenKitTest, AddButtonsOpenTheShopWithTheScreenSwitchedOff) {
  struct Case {
    int tag, kind;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.tag);
    KitScreen* s = harness.runScreen<KitScreen>();
    item(s, c.tag)->activate();
    EXPECT_EQ(shop.kind, c.kind);
    EXPECT_EQ(shop.z, 10);
    EXPECT_EQ(shop.parent, s);
    EXPECT_EQ(shop.host, static_cast<ShopHost*>(s));
    ASSERT_NE(s->pShopLayer, nullptr);
    EXPECT_FALSE(s->pMenu->isEnabled());
    EXPECT_FALSE(s->isTouchEnabled());
    shop.host->setInputEnabled(true);  // the overlay's close
    EXPECT_TRUE(s->pMenu->isEnabled());
    EXPECT_TRUE(s->isTouchEnabled());
    // Switching the input back on also clears the screen's pointer to the overlay.
    EXPECT_EQ(s->pShopLayer, nullptr);
  }
}

TEST_F(ScreenKitTest, ScreensThatKeepTouchesOffGetOnlyTheirMenuBack) {
  // Like the fighter upgrade, which takes no touches of its own.
  struct MenuOnlyScreen : Screen<MenuOnlyScreen, MenuScreen> {
    bool init() override {
      setMenu(initHeader());
      // This screen never turns its touches on, so closing the shop must not do it either; with
      // the flag off, only the menu comes back.
      bReenableTouches = false;
      return true;
    }
  };
  MenuOnlyScreen* s = harness.runScreen<MenuOnlyScreen>();
  ASSERT_NE(s, nullptr);
  s->openShop(1);
  EXPECT_FALSE(s->pMenu->isEnabled());
  shop.host->setInputEnabled(true);
  EXPECT_TRUE(s->pMenu->isEnabled());
  EXPECT_FALSE(s->isTouchEnabled());
}

TEST_F(ScreenKitTest, RedrawReplacesTheBalanceWithoutLeftOverDigits) {
  g_iCoins = 12345;
  g_iDiamonds = 100;
  KitScreen* s = harness.runScreen<KitScreen>();
  // Both balances lose a digit or more: 12345 filled tags 100 to 104 and 7 needs only 100, while
  // 100 filled 200 to 202 and 99 needs two. A digit left behind would still show at 101 or 202.
  g_iCoins = 7;
  g_iDiamonds = 99;
  s->redrawBalances();
  EXPECT_EQ(shownNumber(s, 100), 7);
  EXPECT_EQ(s->getChildByTag(101), nullptr);
  EXPECT_EQ(shownNumber(s, 200), 99);
  EXPECT_EQ(s->getChildByTag(202), nullptr);
}

TEST_F(ScreenKitTest, WithoutAnOverlayTheScreenStaysUsable) {
  // With no overlay registered, nothing could later switch the input back on, so the tap must
  // leave the menu and touches enabled.
  registerShopOverlay(nullptr);
  KitScreen* s = harness.runScreen<KitScreen>();
  item(s, 1)->activate();
  EXPECT_EQ(s->pShopLayer, nullptr);
  EXPECT_TRUE(s->pMenu->isEnabled());
  EXPECT_TRUE(s->isTouchEnabled());
}

}  // namespace

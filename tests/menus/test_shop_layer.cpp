// The currency shop overlay over a small menu screen and over a battle-like layer: the pack rows
// and pages, buying coins, requesting diamonds, the purchase report open and closed, the close,
// and the overlay's record in the state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/ScreenKit.h"
#include "app/ScreenNotice.h"
#include "app/StateDump.h"
#include "menus/ShopLayer.h"
#include "platform/DesktopPlatform.h"
#include "platform/PurchaseReport.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

namespace {

// A menu screen with the shared header, standing in for the menus until they exist.
class HeaderScreen : public Screen<HeaderScreen, MenuScreen> {
 public:
  bool init() override {
    g_iSceneType = iSceneType;
    setMenu(initHeader());
    setTouchEnabled(true);
    return true;
  }
  static inline int iSceneType = kSceneAirplane;
};

// Like a battle: no header (the host's redraws stay empty), and only its touches come back on.
class BattleLike : public Screen<BattleLike>, public ShopHost {
 public:
  bool init() override {
    g_iSceneType = kSceneBattle;
    return true;
  }
  void setInputEnabled(bool on) override { setTouchEnabled(on); }
};

using testing_support::shownNumber;

// The number drawn on `parent` by the digit sprites cut from `strip` and tagged first..: a pack
// bar holds two numbers under one tag range.
int shownNumberOf(engine::Node* parent, int first, const std::string& strip) {
  int value = 0, place = 1;
  for (int tag = first;; ++tag, place *= 10) {
    engine::Sprite* digit = nullptr;
    for (engine::Node* child : parent->children())
      if (child->tag() == tag && child->imageName() == strip) {
        digit = dynamic_cast<engine::Sprite*>(child);
        break;
      }
    if (!digit) return value;
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    value += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
  }
}

engine::MenuItemImage* closeButton(ShopLayer* shop) {
  for (engine::Node* child : shop->children())
    if (auto* menu = dynamic_cast<engine::Menu*>(child))
      for (engine::MenuItemImage* item : menu->items())
        if (item->tag() == 1) return item;
  return nullptr;
}

std::vector<int> tags(engine::Menu* menu) {
  std::vector<int> out;
  for (engine::MenuItemImage* item : menu->items()) out.push_back(item->tag());
  return out;
}

engine::MenuItemImage* itemTagged(ShopLayer* shop, int tag) {
  for (engine::Menu* m :
       {shop->pCoinMenu1, shop->pCoinMenu2, shop->pDiamondMenu1, shop->pDiamondMenu2}) {
    if (!m) continue;
    for (engine::MenuItemImage* item : m->items())
      if (item->tag() == tag) return item;
  }
  return nullptr;
}

class ShopLayerTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  DesktopPlatform* platform = nullptr;

  void SetUp() override {
    HeaderScreen::iSceneType = kSceneAirplane;
    platform = installDesktopPlatform({});
  }
  void TearDown() override { uninstallDesktopPlatform(); }

  HeaderScreen* screenWithShop(int kind, int diamonds = 0, int coins = 0) {
    g_iDiamonds = diamonds;
    g_iCoins = coins;
    HeaderScreen* s = harness.runScreen<HeaderScreen>();
    s->openShop(kind);
    return s;
  }
  static ShopLayer* shopOver(MenuScreen* s) { return dynamic_cast<ShopLayer*>(s->pShopLayer); }
  // Taps the centre of a button, as a finger would.
  void tap(engine::MenuItemImage* item) {
    const engine::Vec2 at = testing_support::worldCentre(item);
    harness.tap(at.x, at.y);
  }
  int saved(const char* key) { return engine::Settings::instance().getInt(key, -1); }
};

TEST_F(ShopLayerTest, CoinMenuHasTwoPagesOfPackRowsAndTheCloseButton) {
  HeaderScreen* s = screenWithShop(1);
  ShopLayer* shop = shopOver(s);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(__sharedShopScene, shop);
  EXPECT_EQ(shop->parent(), s);
  EXPECT_EQ(shop->zOrder(), 10);
  EXPECT_EQ(shop->pDiamondMenu1, nullptr);
  EXPECT_EQ(shop->pDiamondMenu2, nullptr);
  ASSERT_NE(shop->pCoinMenu1, nullptr);
  EXPECT_EQ(tags(shop->pCoinMenu1), (std::vector<int>{2, 3, 4, 5, 6, 7, 18}));
  EXPECT_EQ(tags(shop->pCoinMenu2), (std::vector<int>{8, 9, 19}));
  EXPECT_TRUE(shop->pCoinMenu1->isVisible());
  EXPECT_FALSE(shop->pCoinMenu2->isVisible());
  EXPECT_EQ(shop->getChildByTag(1), nullptr);  // the close button sits in its own menu

  for (int pack = 0; pack < 8; ++pack) {
    SCOPED_TRACE(pack);
    engine::MenuItemImage* bar = itemTagged(shop, pack + 2);
    ASSERT_NE(bar, nullptr);
    const engine::Size size = bar->contentSize();
    const int r = pack < 6 ? pack : pack - 6;
    EXPECT_FLOAT_EQ(bar->x(), 256);
    EXPECT_FLOAT_EQ(bar->y(), 768 * 0.75f - (size.height + 15) * r);
    EXPECT_EQ(bar->normalImage()->imageName(), "charge_barbg.png");
    EXPECT_EQ(shownNumberOf(bar, 100, "charge_font_b.png"), coinNum[pack]);
    // The price shares the tag range; its digits are the small ones.
    EXPECT_EQ(shownNumberOf(bar, 100, "num_small.png"), coinDiamondNum[pack]);
    bool icon = false;
    for (engine::Node* child : bar->children()) {
      if (child->imageName() == "charge_ic_coin.png") {
        icon = true;
        EXPECT_FLOAT_EQ(child->x(), size.width * 0.1f);
        EXPECT_FLOAT_EQ(child->y(), size.height * 0.5f);
      }
    }
    EXPECT_TRUE(icon);
  }
}

TEST_F(ShopLayerTest, AnyKindButOneShowsTheDiamondMenuWithoutPrices) {
  for (int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    ShopLayer* shop = ShopLayer::create();
    shop->showMenu(kind);
    EXPECT_EQ(shop->pCoinMenu1, nullptr);
    ASSERT_NE(shop->pDiamondMenu1, nullptr);
    EXPECT_EQ(tags(shop->pDiamondMenu1), (std::vector<int>{10, 11, 12, 13, 14, 15, 20}));
    EXPECT_EQ(tags(shop->pDiamondMenu2), (std::vector<int>{16, 17, 21}));
    engine::MenuItemImage* bar = itemTagged(shop, 17);
    EXPECT_EQ(shownNumber(bar, 100), 2000);
    for (engine::Node* child : bar->children()) {
      EXPECT_NE(child->imageName(), "num_small.png");
      if (child->imageName() == "charge_ic_diamond.png") {
        EXPECT_FLOAT_EQ(child->x(), bar->contentSize().width * 0.14f);
      }
    }
  }
}

TEST_F(ShopLayerTest, NextThenPreviousPageReturnsToTheFirstSixPacks) {
  struct Case {
    int kind, next, previous;
  };
  for (Case c : {Case{1, 18, 19}, Case{2, 20, 21}}) {
    SCOPED_TRACE(c.kind);
    ShopLayer* shop = shopOver(screenWithShop(c.kind));
    engine::Menu* page1 = c.kind == 1 ? shop->pCoinMenu1 : shop->pDiamondMenu1;
    engine::Menu* page2 = c.kind == 1 ? shop->pCoinMenu2 : shop->pDiamondMenu2;
    tap(itemTagged(shop, c.next));
    EXPECT_FALSE(page1->isVisible());
    EXPECT_TRUE(page2->isVisible());
    // Page 2 holds packs 7 and 8 in the two top rows.
    EXPECT_FLOAT_EQ(page2->items()[0]->y(), page1->items()[0]->y());
    EXPECT_FLOAT_EQ(page2->items()[1]->y(), page1->items()[1]->y());
    tap(itemTagged(shop, c.previous));
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(page2->isVisible());
  }
}

TEST_F(ShopLayerTest, CoinPackOneNeedsFiveDiamondsAndEveryPressSavesTheBalances) {
  struct Case {
    int diamonds, coinsAfter, diamondsAfter;
  };
  for (Case c : {Case{5, 5100, 0}, Case{4, 100, 4}}) {
    SCOPED_TRACE(c.diamonds);
    HeaderScreen* s = screenWithShop(1, c.diamonds, 100);
    const int flushes = engine::Settings::instance().flushCount();
    tap(itemTagged(shopOver(s), 2));
    EXPECT_EQ(g_iCoins, c.coinsAfter);
    EXPECT_EQ(g_iDiamonds, c.diamondsAfter);
    EXPECT_EQ(saved("CoinS"), c.coinsAfter);
    EXPECT_EQ(saved("Diamonds"), c.diamondsAfter);
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);
    // The header beneath (a fighter-upgrade-like screen) shows the balances.
    EXPECT_EQ(shownNumber(s, 100), c.coinsAfter);
    EXPECT_EQ(shownNumber(s, 200), c.diamondsAfter);
  }
}

// A pack the balance cannot hold whole is not bought: nothing is taken, no request is sent, and
// the notice says why. One that fits exactly is bought.
TEST_F(ShopLayerTest, APackThatCannotBeCreditedWholeIsNotMadeAndThePlayerIsToldWhy) {
  constexpr int kMax = 2147483647;
  const struct {
    int kind, tag, diamonds, coins;
    bool made;
    int diamondsAfter, coinsAfter;
    size_t requests;
  } cases[] = {
      {1, 9, 180, kMax - 1000, false, 180, kMax - 1000, 0},  // 200000 coins
      {1, 2, 15, kMax - 4999, false, 15, kMax - 4999, 0},    // 5000 coins
      {1, 2, 15, kMax - 5000, true, 10, kMax, 0},            // fits exactly
      {2, 17, kMax - 1999, 0, false, kMax - 1999, 0, 0},     // 2000 diamonds
      {2, 10, kMax, 0, false, kMax, 0, 0},                   // at the limit
      {2, 10, kMax - 50, 0, true, kMax - 50, 0, 1},          // 50 fit: asked for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag * 10 + c.kind);
    hideScreenNotice();
    uninstallDesktopPlatform();
    platform = installDesktopPlatform({});
    HeaderScreen* s = screenWithShop(c.kind, c.diamonds, c.coins);
    itemTagged(shopOver(s), c.tag)->activate();
    EXPECT_EQ(g_iDiamonds, c.diamondsAfter);
    EXPECT_EQ(g_iCoins, c.coinsAfter);
    EXPECT_EQ(saved("Diamonds"), c.diamondsAfter);
    EXPECT_EQ(platform->calls().size(), c.requests);
    EXPECT_EQ(
        screenNotice() != nullptr && screenNotice()->text().find("Too many") != std::string::npos,
        !c.made);
  }
}

// The overlay leaves the redraw to the screen beneath, whatever its code: a menu screen the
// overlay has never heard of shows its new balances too.
TEST_F(ShopLayerTest, AnyMenuScreenBeneathShowsItsBalancesAfterAPurchase) {
  const int before = HeaderScreen::iSceneType;
  for (int code : {int{kSceneAirplane}, int{kSceneNone}, kSceneBossBattle + 1}) {
    SCOPED_TRACE(code);
    HeaderScreen::iSceneType = code;
    HeaderScreen* s = screenWithShop(1, 5, 0);
    tap(itemTagged(shopOver(s), 2));  // 5000 coins for 5 diamonds
    EXPECT_EQ(shownNumber(s, 100), 5000);
    EXPECT_EQ(shownNumber(s, 200), 0);
  }
  HeaderScreen::iSceneType = before;
}

TEST_F(ShopLayerTest, OverABattleNothingIsRedrawnAndCloseGivesTheTouchesBack) {
  g_iDiamonds = 50;
  BattleLike* battle = harness.runScreen<BattleLike>();
  battle->setTouchEnabled(false);  // the opener switches itself off
  auto* shop = dynamic_cast<ShopLayer*>(openShopOverlay(battle, battle, 1, 1000));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->zOrder(), 1000);
  itemTagged(shop, 3)->activate();  // 10000 coins for 10 diamonds
  EXPECT_EQ(g_iDiamonds, 40);
  deliverPurchaseReport(100);
  EXPECT_EQ(g_iDiamonds, 140);
  EXPECT_EQ(battle->children().size(), 1u);  // the overlay alone: no balance drawn beneath
  tap(closeButton(shop));
  EXPECT_TRUE(battle->isTouchEnabled());
  EXPECT_EQ(__sharedShopScene, nullptr);
  EXPECT_TRUE(battle->children().empty());
}

TEST_F(ShopLayerTest, DiamondPacksSendTheirRequestAndChangeNothingYet) {
  HeaderScreen* s = screenWithShop(2, 7, 0);
  ShopLayer* shop = shopOver(s);
  for (int pack = 0; pack < 8; ++pack) itemTagged(shop, 10 + pack)->activate();
  ASSERT_EQ(platform->calls().size(), 8u);
  for (int pack = 0; pack < 8; ++pack)
    EXPECT_EQ(platform->calls()[pack].operation,
              "sendBuy" + std::to_string(diamondNum[pack]) + "Diamond");
  EXPECT_EQ(g_iDiamonds, 7);
  EXPECT_EQ(saved("Diamonds"), 7);
}

TEST_F(ShopLayerTest, AReportOf550CreditsTheOpenOverlayOrOnlyTheSavedBalanceAfterItClosed) {
  HeaderScreen::iSceneType = kSceneMainMenu;
  HeaderScreen* s = screenWithShop(2, 30);
  deliverPurchaseReport(550);
  EXPECT_EQ(g_iDiamonds, 580);
  EXPECT_EQ(saved("Diamonds"), 580);
  EXPECT_EQ(shownNumber(s, 200), 580);

  const int flushes = engine::Settings::instance().flushCount();
  tap(closeButton(shopOver(s)));
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);  // the close saves too
  EXPECT_EQ(__sharedShopScene, nullptr);
  EXPECT_EQ(s->pShopLayer, nullptr);
  EXPECT_TRUE(s->pMenu->isEnabled());
  EXPECT_TRUE(s->isTouchEnabled());
  deliverPurchaseReport(550);
  EXPECT_EQ(g_iDiamonds, 1130);
  EXPECT_EQ(saved("Diamonds"), 1130);
  EXPECT_EQ(shownNumber(s, 200), 580);  // nothing is redrawn
  harness.restartProfile();
  HeaderScreen* again = harness.runScreen<HeaderScreen>();
  EXPECT_EQ(shownNumber(again, 200), 1130);
}

TEST_F(ShopLayerTest, TheDumpNamesTheOpenMenuItsShownPageAndItsPacks) {
  EXPECT_EQ(dumpGameState()["shop"], (nlohmann::json{{"bOpen", false}}));

  // The coin menu turned to page 2 over a menu screen.
  ShopLayer* shop = shopOver(screenWithShop(1));
  tap(itemTagged(shop, 18));
  nlohmann::json record = dumpGameState()["shop"];
  EXPECT_EQ(record["bOpen"], true);
  EXPECT_EQ(record["sMenu"], "coins");
  EXPECT_EQ(record["iPage"], 2);
  EXPECT_EQ(record["arrPacks"],
            (nlohmann::json{{{"iPack", 7}, {"iAmount", 150000}, {"iPrice", 140}},
                            {{"iPack", 8}, {"iAmount", 200000}, {"iPrice", 180}}}));
  tap(closeButton(shop));
  EXPECT_EQ(dumpGameState()["shop"], (nlohmann::json{{"bOpen", false}}));

  // The diamond menu over a battle, which has no record of its own for it.
  BattleLike* battle = harness.runScreen<BattleLike>();
  openShopOverlay(battle, battle, 2, 1000);
  record = dumpGameState()["shop"];
  EXPECT_EQ(record["sMenu"], "diamonds");
  EXPECT_EQ(record["iPage"], 1);
  ASSERT_EQ(record["arrPacks"].size(), 6u);
  EXPECT_EQ(record["arrPacks"][0], (nlohmann::json{{"iPack", 1}, {"iAmount", 50}}));
  EXPECT_EQ(record["arrPacks"][5], (nlohmann::json{{"iPack", 6}, {"iAmount", 1200}}));
}

TEST_F(ShopLayerTest, AnOverlayDestroyedWithItsScreenNoLongerReceivesReports) {
  HeaderScreen* s = screenWithShop(2, 0);
  ASSERT_NE(__sharedShopScene, nullptr);
  (void)s;
  harness.runScreen<BattleLike>();  // the screen beneath, and the overlay, go away
  harness.step(1);
  EXPECT_EQ(__sharedShopScene, nullptr);
  deliverPurchaseReport(50);
  EXPECT_EQ(g_iDiamonds, 50);
}

TEST_F(ShopLayerTest, TheSandboxStoreCreditsATappedDiamondPackHalfASecondLater) {
  HeaderScreen::iSceneType = kSceneMainMenu;
  HeaderScreen* s = screenWithShop(2, 5);
  tap(itemTagged(shopOver(s), 13));  // pack 4: 550 diamonds
  harness.step(29);
  EXPECT_EQ(shownNumber(s, 200), 5);
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 555);
  EXPECT_EQ(shownNumber(s, 200), 555);
}

// While a pack is on its way its row says so, and tapping it again asks the store for nothing;
// the row is back to normal once the diamonds are in.
TEST_F(ShopLayerTest, ARowOnItsWayShowsItAndASecondTapAsksForNothing) {
  HeaderScreen::iSceneType = kSceneMainMenu;
  HeaderScreen* s = screenWithShop(2, 5);
  engine::MenuItemImage* row = itemTagged(shopOver(s), 11);  // pack 2: 100 diamonds
  auto caption = [&] { return dynamic_cast<engine::Label*>(row->getChildByTag(900)); };
  ASSERT_NE(caption(), nullptr);
  EXPECT_FALSE(caption()->isVisible());
  tap(row);
  EXPECT_TRUE(caption()->isVisible());
  EXPECT_EQ(caption()->text(), "Pending...");
  EXPECT_FALSE(
      dynamic_cast<engine::Label*>(itemTagged(shopOver(s), 12)->getChildByTag(900))->isVisible());
  harness.step(10);
  tap(row);
  tap(row);
  EXPECT_EQ(platform->calls().size(), 1u);
  harness.step(20);
  EXPECT_EQ(g_iDiamonds, 105);
  EXPECT_FALSE(caption()->isVisible());
  harness.step(60);
  EXPECT_EQ(g_iDiamonds, 105);
}

}  // namespace

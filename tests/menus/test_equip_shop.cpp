// The equipment shop: set-up, the four purchases (affordable or not, saved at once), the message
// box and its fade, the touch areas at their edges, and the start area's routing by the flag.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "menus/EquipShopScene.h"
#include "menus/MenuFixture.h"

namespace {

using menus_test::MenuTest;

class EquipShopTest : public MenuTest {
 protected:
  using MenuTest::MenuTest;
  EquipShopScene* open() { return harness.runScreen<EquipShopScene>(); }
  // Items count from 1 to 4, as in buyItem, and k must stay in that range. The pointer goes to the
  // global itself, so a test can set the stock as well as read it.
  static int* stock(int k) {
    int* stocks[] = {&g_iEquip1, &g_iEquip2, &g_iEquip3, &g_iEquip4};
    return stocks[k - 1];
  }
  static const engine::Label* label(const EquipShopScene* s, int k) {
    const engine::Label* labels[] = {s->pEquip1Label, s->pEquip2Label, s->pEquip3Label,
                                     s->pEquip4Label};
    return labels[k - 1];
  }
};

// Design-frame areas (x, y, w, h): the start button and the four buy buttons.
const TouchArea kStartArea{159, 628, 189, 697};
// Kept in item order: the area of item k is entry k - 1.
const TouchArea kBuyAreas[] = {
    {353, 260, 97, 725}, {353, 340, 97, 725}, {353, 422, 97, 725}, {353, 505, 97, 725}};

TEST_F(EquipShopTest, SetUpShowsPricesStockAndAHiddenMessage) {
  // Set beforehand so that the check below proves that opening the shop clears it.
  g_bBattleSceneFlag = true;
  g_iEquip1 = 12;
  EquipShopScene* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(g_iSceneType, 3);
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_EQ(label(s, 1)->text(), "12");
  EXPECT_EQ(label(s, 2)->text(), "1");  // the fresh profile's one of each battle tool
  EXPECT_FALSE(s->pMsgBox->isVisible());
  EXPECT_FALSE(s->pMsgLabel->isVisible());
  ASSERT_EQ(s->pMenu->items().size(), 2u);
  // Four prices share tags 300..: read each row's digits, top row first.
  std::map<float, int, std::greater<float>> prices;  // y -> value
  // The map sorts by falling y, and y grows upward, so the top row comes out first. Digits belong
  // to one price when their y is equal.
  for (engine::Node* c : s->children()) {
    if (c->tag() < 300 || c->tag() > 309) continue;
    auto* digit = static_cast<engine::Sprite*>(c);
    // The digit texture is a strip of ten equal cells, so a cell is a tenth of its width.
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    int place = 1;
    // Tag 300 is the ones place, and each tag above it is worth ten times more.
    for (int i = 300; i < c->tag(); ++i) place *= 10;
    // The frame's left edge divided by the cell width is the digit; adding 0.5 rounds it before
    // the cast cuts it off. A 4 under tag 302 adds 4 x 100 = 400.
    prices[c->y()] += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
  }
  std::vector<int> values;
  for (const auto& [y, v] : prices) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int>{400, 10, 10, 50}));
}

TEST_F(EquipShopTest, APurchaseNeedsTheWholePriceAndIsSavedAtOnce) {
  struct Case {
    int item, coins, diamonds;
    bool bought;
    int coinsAfter, diamondsAfter;
  };
  // Item 1 costs 400 coins, items 2 and 3 cost 10 diamonds each, and item 4 costs 50. Items 1, 2
  // and 4 are also tried one short, and the 500 coins beside 9 diamonds show that coins do not
  // stand in for diamonds.
  for (Case c :
       {Case{1, 400, 0, true, 0, 0}, Case{1, 399, 0, false, 399, 0}, Case{2, 0, 10, true, 0, 0},
        Case{3, 0, 10, true, 0, 0}, Case{2, 500, 9, false, 500, 9}, Case{4, 0, 49, false, 0, 49},
        Case{4, 0, 50, true, 0, 0}}) {
    SCOPED_TRACE(c.item * 1000 + c.coins + c.diamonds);
    g_iCoins = c.coins;
    g_iDiamonds = c.diamonds;
    *stock(c.item) = 3;
    // Stores the starting numbers, so that the restart below finds them again when the purchase is
    // refused.
    saveProfile({PKey::CoinS, PKey::Diamonds, PKey::Equip1Count, PKey::Equip2Count,
                 PKey::Equip3Count, PKey::Equip4Count});
    EquipShopScene* s = open();
    auto& store = engine::Settings::instance();
    // Taken after the save above, so only the purchase is counted: one flush if it succeeds, none
    // if it is refused.
    const int flushes = store.flushCount();
    tapAt({kBuyAreas[c.item - 1].rect().midX(), kBuyAreas[c.item - 1].rect().midY()});
    const int stockAfter = c.bought ? 4 : 3;
    EXPECT_EQ(*stock(c.item), stockAfter);
    EXPECT_EQ(g_iCoins, c.coinsAfter);
    EXPECT_EQ(g_iDiamonds, c.diamondsAfter);
    EXPECT_EQ(label(s, c.item)->text(), std::to_string(stockAfter));
    EXPECT_EQ(shownNumber(s, 100), c.coinsAfter);
    EXPECT_EQ(shownNumber(s, 200), c.diamondsAfter);
    EXPECT_EQ(s->pMsgBox->isVisible(), c.bought);
    EXPECT_EQ(store.flushCount(), flushes + (c.bought ? 1 : 0));
    if (c.bought) {
      EXPECT_EQ(s->pMsgLabel->text(), "Completed!");
    }
    // Killed right after and started again: the store holds the same.
    harness.restartProfile();
    EXPECT_EQ(*stock(c.item), stockAfter);
    EXPECT_EQ(g_iCoins, c.coinsAfter);
    EXPECT_EQ(g_iDiamonds, c.diamondsAfter);
  }
}

TEST_F(EquipShopTest, EachPurchaseFadesTheMessageFromFullOpacityOverOneAndAHalfSeconds) {
  g_iDiamonds = 100;
  EquipShopScene* s = open();
  s->buyItem(2);
  harness.stepSeconds(1.0);
  EXPECT_TRUE(s->pMsgBox->isVisible());
  // Two thirds of the fade have passed, so the box is still visible but less than half opaque.
  EXPECT_LT(s->pMsgBox->opacity(), 128);
  s->buyItem(3);  // within the fade: it starts again
  EXPECT_EQ(s->pMsgBox->opacity(), 255);
  EXPECT_TRUE(s->pMsgLabel->isVisible());
  // This is two seconds after the first purchase, past the end of its fade; the box is still
  // visible, so the earlier fade no longer hides it.
  harness.stepSeconds(1.0);
  EXPECT_TRUE(s->pMsgBox->isVisible());
  // Brings the second fade to 1.6 seconds, just past its 1.5.
  harness.stepSeconds(0.6);
  EXPECT_FALSE(s->pMsgBox->isVisible());
  EXPECT_FALSE(s->pMsgLabel->isVisible());
}

// Runs the same fixture at each window size, since the design-frame areas must fit the window they
// are shown in.
class EquipAreaTest : public EquipShopTest,
                      public ::testing::WithParamInterface<menus_test::WindowSize> {
 protected:
  EquipAreaTest() : EquipShopTest(GetParam().width, GetParam().height) {}
};

TEST_P(EquipAreaTest, BuyAreasActAtTheirEdgesAndNotJustOutside) {
  for (int k = 1; k <= 4; ++k) {
    const menus_test::AreaProbe p = menus_test::probe(kBuyAreas[k - 1]);
    for (bool inside : {true, false}) {
      for (engine::Vec2 at : inside ? p.inside : p.outside) {
        SCOPED_TRACE(std::to_string(k) + (inside ? " inside " : " outside ") +
                     std::to_string(at.x) + "," + std::to_string(at.y));
        // Reset for every point: the funds cover any item, so only the place of the tap decides,
        // and a stock of 0 shows a single purchase as 1.
        g_iCoins = 10000;
        g_iDiamonds = 1000;
        g_iEquip1 = g_iEquip2 = g_iEquip3 = g_iEquip4 = 0;
        open();
        tapAt(at);
        // Looks at all four stocks, so a tap that buys a neighbouring row's item fails too.
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(*stock(j), inside && j == k ? 1 : 0) << j;
      }
    }
  }
}

TEST_P(EquipAreaTest, TheStartAreaActsAtItsEdgesAndNotJustOutside) {
  const menus_test::AreaProbe p = menus_test::probe(kStartArea);
  for (bool inside : {true, false}) {
    for (engine::Vec2 at : inside ? p.inside : p.outside) {
      SCOPED_TRACE(std::string(inside ? "inside " : "outside ") + std::to_string(at.x) + "," +
                   std::to_string(at.y));
      open();
      tapAt(at);
      // A started scene change is the sign that the area acted.
      EXPECT_EQ(harness.director().isTransitioning(), inside);
      // Lets the cross-fade end, so that it is not taken for the result of the next tap.
      harness.stepSeconds(0.5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, EquipAreaTest, ::testing::ValuesIn(menus_test::kWindowSizes),
                         menus_test::windowName);

TEST_F(EquipShopTest, StartLeadsToTheBattleOrOnceToTheBossBattleTheFlagAskedFor) {
  // Stands in for the boss battle, whichever screen is registered under its name.
  engine::Scene* boss = nullptr;
  registerSceneFactory("bossbattle", [&boss] { return boss = engine::Scene::create(); });
  g_bNextSceneFlag = true;
  saveProfile({PKey::NextSceneFlag});
  open();
  tapAt({kStartArea.rect().midX(), kStartArea.rect().midY()});
  EXPECT_FALSE(g_bNextSceneFlag);
  // The default is true, so the check passes only if false was really written to the store.
  EXPECT_FALSE(engine::Settings::instance().getBool("NextSceneFlag", true));
  harness.stepSeconds(0.5);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(harness.director().runningScene(), boss);
  registerSceneFactory("bossbattle", nullptr);

  // The flag was spent: the next start is a normal battle.
  open();
  tapAt({kStartArea.rect().midX(), kStartArea.rect().midY()});
  harness.stepSeconds(0.5);
  EXPECT_EQ(harness.director().runningScene()->mainLayer()->className(), "BattleScene");
}

TEST_F(EquipShopTest, TheFlagIsSpentEvenWhileNoBossBattleExists) {
  // A null factory leaves the name without a screen.
  registerSceneFactory("bossbattle", nullptr);  // as before the boss world is built
  g_bNextSceneFlag = true;
  saveProfile({PKey::NextSceneFlag});
  open();
  testing_support::LogCapture log;
  tapAt({kStartArea.rect().midX(), kStartArea.rect().midY()});
  EXPECT_FALSE(g_bNextSceneFlag);
  // Reads the profile back from the store, which shows that the cleared flag was saved and not
  // just changed in memory.
  harness.restartProfile();
  EXPECT_FALSE(g_bNextSceneFlag);
  EXPECT_TRUE(log.contains("No screen named \"bossbattle\""));
  EXPECT_FALSE(harness.director().isTransitioning());
}

TEST_F(EquipShopTest, HeaderButtonsOpenTheShopWithTheScreenSwitchedOff) {
  for (int tag : {1, 2}) {
    SCOPED_TRACE(tag);
    // Enough for item 1 at 400 coins, so its stock stays 0 below because touches are off and not
    // for lack of money.
    g_iCoins = 1000;
    EquipShopScene* s = open();
    item(s, tag)->activate();
    EXPECT_EQ(shop.kind, tag);
    EXPECT_FALSE(s->pMenu->isEnabled());
    EXPECT_FALSE(s->isTouchEnabled());
    tapAt({kBuyAreas[0].rect().midX(), kBuyAreas[0].rect().midY()});
    EXPECT_EQ(g_iEquip1, 0);
  }
}

}  // namespace

// The companion upgrade screen driven headless: prices by level, the upgrade test over four
// materials and coins, the arrows with their wrap, an upgrade saved before its effect, and prices
// past 32 bits.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "UpgradeProbes.h"
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/StateDump.h"
#include "menus/AnimalScene.h"
#include "menus/UpgradeKit.h"
#include "support/game/GameHarness.h"

namespace {

using upgrade_test::placeOf;
using upgrade_test::shownNumber;
using upgrade_test::storeOnDisk;

// Tags under which the screen draws the four material prices; shownNumber reads each number back
// by its tag.
constexpr int kMaterialPrices[] = {300, 320, 340, 360};
constexpr int kCoinPrice = 380, kDiamondPrice = 400;
constexpr int kIntMax = std::numeric_limits<int>::max();

class AnimalTest : public ::testing::Test {
 protected:
  testing_support::GameHarness h;

  // All four materials get the same count, so one number decides whether they cover a price.
  static void setMaterials(int each) {
    g_iToolCount3 = g_iToolCount4 = g_iToolCount5 = g_iToolCount6 = each;
  }
  AnimalScene* open() { return h.runScreen<AnimalScene>(); }
  // Taps where the button stands instead of calling its handler, so a disabled button or menu
  // counts in the result.
  void tapUpgrade(AnimalScene* s) {
    h.tap(placeOf(s->pUpgradeButton).x, placeOf(s->pUpgradeButton).y);
  }
  // Centres of the two arrows (design x 106..153 and 337..384, y 449..495 from the top).
  void tapPrevious() { h.tap(getX(130), getY(472)); }
  void tapNext() { h.tap(getX(360), getY(472)); }
};

TEST_F(AnimalTest, PricesFollowTheLevel) {
  struct Case {
    int level;
    long long coins, materials;
  };
  // Materials cost 10 x level and coins 5000 x (level - 1), except that level 1 costs 1000 where
  // the product would be 0. Level 7 gives 5000 x 6 = 30000 coins and 70 of each material.
  for (Case c : {Case{1, 1000, 10}, Case{2, 5000, 20}, Case{3, 10000, 30}, Case{7, 30000, 70}}) {
    SCOPED_TRACE(c.level);
    g_iChildPlayerLevel[0] = c.level;
    AnimalScene* s = open();
    for (int tag : kMaterialPrices) EXPECT_EQ(shownNumber(s, tag), c.materials);
    EXPECT_EQ(shownNumber(s, kCoinPrice), c.coins);
    EXPECT_EQ(shownNumber(s, kDiamondPrice), 0);
    EXPECT_EQ(s->pLvNowLabel->text(), "LV" + std::to_string(c.level));
    EXPECT_EQ(s->pLvNextLabel->text(), "LV" + std::to_string(c.level + 1));
    EXPECT_EQ(s->pPlusLabel->text(), "+" + std::to_string(c.level + 1));
  }
}

TEST_F(AnimalTest, EveryMaterialAndTheCoinsMustCoverThePrice) {
  // Pointers to the globals let the loop take one unit from any of the five; the last entry is the
  // coins.
  int* counts[] = {&g_iToolCount3, &g_iToolCount4, &g_iToolCount5, &g_iToolCount6, &g_iCoins};
  // The pass with -1 leaves everything at the exact price of level 1, which must be enough; the
  // other passes are one short in a single place.
  for (int shortOne = -1; shortOne < 5; ++shortOne) {
    SCOPED_TRACE(shortOne);
    g_iChildPlayerLevel[0] = 1;
    setMaterials(10);
    g_iCoins = 1000;
    if (shortOne >= 0) --*counts[shortOne];  // 9 of one material, or 999 coins
    AnimalScene* s = open();
    const bool can = shortOne < 0;
    EXPECT_EQ(s->pUpgradeButton->isEnabled(), can);
    EXPECT_EQ(s->pLackLabel->isVisible(), !can);
    // The text is there even while the label is hidden; only its visibility tells whether
    // something is lacking.
    EXPECT_EQ(s->pLackLabel->text(), "Lack of Material!");
    tapUpgrade(s);
    EXPECT_EQ(g_iChildPlayerLevel[0], can ? 2 : 1);
  }
}

TEST_F(AnimalTest, ArrowsBrowseAndWrapAround) {
  g_iChildPlayerLevel[5] = 4;
  AnimalScene* s = open();
  EXPECT_EQ(g_iSceneType, kSceneAnimal);
  EXPECT_EQ(s->iChildIndex, 0);
  EXPECT_EQ(s->pNameLabel->text(), "Green Baby");
  // Going back from index 0 lands on 5, the last of the six companions.
  tapPrevious();
  EXPECT_EQ(s->iChildIndex, 5);
  EXPECT_EQ(s->pNameLabel->text(), "Invincible warrior");
  EXPECT_EQ(s->pWeaponLabel->text(), "Floating Gun");
  EXPECT_EQ(s->pLevelLabel->text(), "4");
  // Level 4 costs 5000 x 3 coins, so the price follows the companion shown and not the first one.
  EXPECT_EQ(shownNumber(s, kCoinPrice), 15000);
  EXPECT_EQ(s->pChildPicture->imageName(), "anim_b5.png");
  tapNext();
  EXPECT_EQ(s->iChildIndex, 0);
  tapNext();
  EXPECT_EQ(s->iChildIndex, 1);
  EXPECT_EQ(s->pWeaponLabel->text(), "Napalm Shell");
  h.tap(getX(250), getY(472));  // between the arrows
  EXPECT_EQ(s->iChildIndex, 1);
}

TEST_F(AnimalTest, UpgradeIsOnDiskBeforeTheEffectAndTheCompanionStaysShown) {
  setMaterials(25);
  g_iCoins = 1500;
  AnimalScene* s = open();
  // Five steps from index 0 reach the last companion. The store counts from 1, so index 5 is saved
  // as ChildPlayer6Level.
  for (int i = 0; i < 5; ++i) tapNext();
  ASSERT_EQ(s->iChildIndex, 5);
  tapUpgrade(s);
  // Read before time is stepped on past the effect. Level 1 costs 1000 coins and 10 of each
  // material, which leaves 1500 - 1000 = 500 and 25 - 10 = 15. The default of -1 makes a missing
  // key fail.
  const nlohmann::json disk = storeOnDisk(h.dataDir());
  EXPECT_EQ(disk.value("ChildPlayer6Level", -1), 2);
  EXPECT_EQ(disk.value("CoinS", -1), 500);
  for (const char* key : {"Tool3Count", "Tool4Count", "Tool5Count", "Tool6Count"})
    EXPECT_EQ(disk.value(key, -1), 15) << key;
  // The companions that were not upgraded must have no key of their own in the store.
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(disk.contains("ChildPlayer" + std::to_string(i) + "Level")) << i;
  EXPECT_EQ(shownNumber(s, 100), 500);  // the balance is redrawn at once
  // During the effect neither the menu nor the arrows respond.
  EXPECT_FALSE(s->pMenu->isEnabled());
  EXPECT_FALSE(s->isTouchEnabled());
  tapNext();
  EXPECT_EQ(s->iChildIndex, 5);
  // The new level is already stored, but the labels keep the old one until the effect ends.
  EXPECT_EQ(s->pLvNowLabel->text(), "LV1");

  // Goes past the end of the effect, after which the screen is redrawn for the same companion with
  // its new level.
  h.stepSeconds(1.1);
  h.step(1);
  EXPECT_EQ(s->iChildIndex, 5);
  EXPECT_EQ(s->pLvNowLabel->text(), "LV2");
  EXPECT_EQ(s->pPlusLabel->text(), "+3");
  // Level 2 costs 5000 x 1 coins and 10 x 2 of each material.
  EXPECT_EQ(shownNumber(s, kCoinPrice), 5000);
  for (int tag : kMaterialPrices) EXPECT_EQ(shownNumber(s, tag), 20);
  EXPECT_EQ(shownNumber(s, 420), 15);
  EXPECT_TRUE(s->pMenu->isEnabled());
  EXPECT_TRUE(s->isTouchEnabled());
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());  // 500 coins do not cover 5000
  EXPECT_TRUE(s->pLackLabel->isVisible());
}

TEST_F(AnimalTest, PricesPastThirtyTwoBitsCannotBePaid) {
  struct Case {
    int level;
    long long coins, materials;
  };
  // At 429497 the price is 5000 x 429496 = 2147480000, which is 3647 below the largest int; one
  // level more is above it. The expected values are 64-bit, so a product that wrapped would not
  // match.
  const Case cases[] = {
      {429497, 2147480000LL, 4294970LL},           // the last coin price inside 32 bits
      {429498, 2147485000LL, 4294980LL},           // 5000 x 429497 > 2^31 - 1
      {214748365, 1073741820000LL, 2147483650LL},  // 10 x level > 2^31 - 1 too
      {kIntMax, 10737418230000LL, 21474836470LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const ChildPrice price = childUpgradePrice(c.level);
    EXPECT_EQ(price.coins, c.coins);
    EXPECT_EQ(price.materials, c.materials);
    // A balance is an int, so kIntMax is the most a player can hold, and a price above it is out
    // of reach.
    EXPECT_EQ(upgrade::canPay(kIntMax, price.coins), c.coins <= kIntMax);
    EXPECT_EQ(upgrade::canPay(kIntMax, price.materials), c.materials <= kIntMax);
  }
  EXPECT_TRUE(upgrade::canPay(kIntMax, kIntMax));
  EXPECT_FALSE(upgrade::canPay(kIntMax, kIntMax + 1LL));
  // A negative balance does not even cover a price of 0.
  EXPECT_FALSE(upgrade::canPay(-5, 0));

  // A companion at the highest level there is: numbers shown without wrapping, nothing paid.
  g_iChildPlayerLevel[0] = kIntMax;
  g_iCoins = kIntMax;
  setMaterials(kIntMax);
  AnimalScene* s = open();
  // The next level is one more than an int holds, so the sum has to be made in 64 bits to show it.
  EXPECT_EQ(s->pPlusLabel->text(), "+2147483648");
  EXPECT_EQ(s->pLvNextLabel->text(), "LV2147483648");
  EXPECT_EQ(dumpGameState().at("companions").at("prices").at("coins"), 10737418230000LL);
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());
  // Calls the handler directly, past the disabled button: it must refuse by itself and leave level
  // and coins alone.
  s->backCallBack(s->pUpgradeButton);
  EXPECT_EQ(g_iChildPlayerLevel[0], kIntMax);
  EXPECT_EQ(g_iCoins, kIntMax);
}

TEST_F(AnimalTest, TheTopLevelTheProfileKeepsTakesNoFurtherUpgrade) {
  // One level below the top leaves room for exactly one upgrade.
  g_iChildPlayerLevel[0] = kMaxCompanionLevel - 1;
  g_iCoins = kIntMax;
  setMaterials(kIntMax);
  AnimalScene* s = open();
  ASSERT_TRUE(s->pUpgradeButton->isEnabled());
  tapUpgrade(s);
  // The price depends on the level before the upgrade, kMaxCompanionLevel - 1, hence 5000 x
  // (kMaxCompanionLevel - 2) coins and 10 x (kMaxCompanionLevel - 1) of each material.
  const long long paid = 5000LL * (kMaxCompanionLevel - 2);
  EXPECT_EQ(g_iCoins, kIntMax - paid);  // subtracted in 64 bits, exact
  EXPECT_EQ(g_iToolCount3, kIntMax - 10 * (kMaxCompanionLevel - 1));
  h.stepSeconds(1.2);
  EXPECT_EQ(s->pLvNowLabel->text(), "LV" + std::to_string(kMaxCompanionLevel));
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());
  EXPECT_FALSE(s->pLackLabel->isVisible());  // nothing is lacking; there is no further level
  // Loading the profile again must keep the top level as it was saved.
  h.restartProfile();
  EXPECT_EQ(g_iChildPlayerLevel[0], kMaxCompanionLevel);
}

TEST_F(AnimalTest, StateDumpNamesTheCompanionShown) {
  g_iChildPlayerLevel[1] = 3;
  setMaterials(30);
  g_iCoins = 10000;
  open();
  // Index 1 at level 3 costs 5000 x 2 = 10000 coins and 30 of each material, exactly what is held,
  // so the button is enabled.
  tapNext();
  EXPECT_EQ(dumpGameState().at("companions"), nlohmann::json::parse(R"({"index": 1, "level": 3,
      "prices": {"coins": 10000, "materials": 30, "diamonds": 0}, "button_enabled": true})"));
}

}  // namespace

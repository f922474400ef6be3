// The fighter upgrade screen driven headless: what it shows, when the upgrade button works, and
// an upgrade saved to disk before its slide, then the message and the rebuilt screen.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "UpgradeProbes.h"
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "menus/AirplaneScene.h"
#include "support/game/GameHarness.h"

namespace {

using upgrade_test::placeOf;
using upgrade_test::shownNumber;
using upgrade_test::storeOnDisk;

// Tags of the screen's numbers. The materials owned share the material price's tags and the
// diamond price the coin price's; those four are read by their rows (window fractions).
constexpr int kLevelNow = 300, kLevelNext = 350, kPowerNow = 400, kPowerNext = 450, kRowNow = 500,
              kRowNext = 550, kMaterialTags = 600, kPriceTags = 650, kBadge = 700;
constexpr float kMaterialPriceRow = 0.55f, kMaterialsOwnedRow = 0.36f, kCoinPriceRow = 0.57f,
                kDiamondPriceRow = 0.515f;

// The number under tags `first`.. on the row at `fy` of the window's height; 0 when none is.
int onRow(const engine::Node* s, int first, float fy) {
  return testing_support::shownNumberOnRow(s, first, winSize.height * fy);
}
// Whether any digit under tags `first`.. lies on that row.
bool drawnOnRow(const engine::Node* s, int first, float fy) {
  for (const engine::Node* c : s->children())
    if (c->tag() == first && std::fabs(c->y() - winSize.height * fy) < 0.5f) return true;
  return false;
}

class AirplaneTest : public ::testing::Test {
 protected:
  testing_support::GameHarness h;

  AirplaneScene* open(int type, int level, int coins, int diamonds, int materials) {
    g_iPlayerType = type;
    g_iPlayerLevel[type - 1] = level;
    g_iCoins = coins;
    g_iDiamonds = diamonds;
    g_iToolCount2 = materials;
    return h.runScreen<AirplaneScene>();
  }
  AirplaneScene* running() {
    return dynamic_cast<AirplaneScene*>(h.director().runningScene()->mainLayer());
  }
};

TEST_F(AirplaneTest, ShowsNowAndNextWithThePricesOfTheLevel) {
  AirplaneScene* s = open(1, 3, 100, 7, 44);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(g_iSceneType, kSceneAirplane);
  EXPECT_EQ(shownNumber(s, kLevelNow), 3);
  EXPECT_EQ(shownNumber(s, kLevelNext), 4);
  EXPECT_EQ(shownNumber(s, kPowerNow), 6500);
  EXPECT_EQ(shownNumber(s, kPowerNext), 7000);
  EXPECT_EQ(shownNumber(s, kRowNow), 2);
  EXPECT_EQ(shownNumber(s, kRowNext), 3);
  EXPECT_EQ(onRow(s, kMaterialTags, kMaterialPriceRow), 50);
  EXPECT_EQ(onRow(s, kPriceTags, kCoinPriceRow), 15000);
  EXPECT_EQ(onRow(s, kPriceTags, kDiamondPriceRow), 10);
  EXPECT_EQ(shownNumber(s, kBadge), 3);
  EXPECT_EQ(onRow(s, kMaterialTags, kMaterialsOwnedRow), 44);
  EXPECT_EQ(shownNumber(s, 100), 100);
  EXPECT_EQ(shownNumber(s, 200), 7);
  EXPECT_EQ(s->getChildByTag(kPowerNow)->imageName(), "num_small.png");
  EXPECT_EQ(s->getChildByTag(kPowerNext)->imageName(), "num_levelup.png");
  for (const engine::Node* c : s->children()) {
    if (c->tag() == kMaterialTags &&
        std::fabs(c->y() - winSize.height * kMaterialsOwnedRow) < 0.5f) {
      EXPECT_EQ(c->imageName(), "num_money.png");
    }
  }
  // The other fighters start from 5000.
  EXPECT_EQ(shownNumber(open(2, 3, 0, 0, 0), kPowerNow), 6000);
}

TEST_F(AirplaneTest, TheButtonWorksOnlyWhenEveryBalanceCoversThePrice) {
  struct Case {
    int level, coins, diamonds, materials;
    bool enabled;
  };
  const Case cases[] = {
      {1, 5000, 0, 10, true},     {1, 4999, 0, 10, false},  {1, 5000, 0, 9, false},
      {3, 15000, 10, 50, true},   {3, 15000, 9, 50, false}, {7, 35000, 50, 400, true},
      {7, 34999, 50, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " coins " << c.coins);
    AirplaneScene* s = open(1, c.level, c.coins, c.diamonds, c.materials);
    EXPECT_EQ(s->pUpgradeButton->isEnabled(), c.enabled);
    EXPECT_EQ(s->pLackLabel->isVisible(), !c.enabled);
    EXPECT_EQ(s->pLackLabel->text(), "Lack of material");
    h.tap(placeOf(s->pUpgradeButton).x, placeOf(s->pUpgradeButton).y);
    EXPECT_EQ(g_iPlayerLevel[0], c.enabled ? c.level + 1 : c.level);
  }
}

TEST_F(AirplaneTest, UpgradeIsOnDiskBeforeTheSlideThenTheScreenIsRebuilt) {
  AirplaneScene* s = open(1, 1, 5000, 0, 10);
  h.tap(placeOf(s->pUpgradeButton).x, placeOf(s->pUpgradeButton).y);
  // Nothing of the animation has run yet: a process killed now keeps the upgrade.
  ASSERT_NE(s->pLevelupMove, nullptr);
  const float slideStart = s->pLevelupMove->y();
  const nlohmann::json disk = storeOnDisk(h.dataDir());
  EXPECT_EQ(disk.value("CoinS", -1), 0);
  EXPECT_EQ(disk.value("Diamonds", -1), 0);
  EXPECT_EQ(disk.value("Tool2Count", -1), 0);
  EXPECT_EQ(disk.value("Player1Level", -1), 2);
  EXPECT_EQ(g_iCoins, 0);
  EXPECT_EQ(g_iToolCount2, 0);
  EXPECT_FALSE(s->pMenu->isEnabled());

  h.stepSeconds(1.0);
  EXPECT_EQ(s->pMsgBox, nullptr);
  h.stepSeconds(1.0);  // the 2 s slide, 92 design units down
  ASSERT_NE(s->pMsgBox, nullptr);
  EXPECT_FALSE(s->pLevelupMove->isVisible());
  EXPECT_NEAR(slideStart - s->pLevelupMove->y(), 92 * fScaleY, 0.01);
  EXPECT_FALSE(s->pMenu->isEnabled());
  EXPECT_EQ(running(), s);
  ASSERT_EQ(s->pMsgBox->children().size(), 1u);
  auto* text = dynamic_cast<engine::Label*>(s->pMsgBox->children().front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Fighter upgrade is complete!");

  h.stepSeconds(0.75);  // half of the box's fade; its text does not fade
  EXPECT_NEAR(s->pMsgBox->opacity(), 128, 5);
  EXPECT_EQ(text->opacity(), 255);
  h.stepSeconds(0.75);  // the message fades, then the new screen replaces this one at once
  h.step(1);
  AirplaneScene* next = running();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, s);
  EXPECT_EQ(shownNumber(next, kLevelNow), 2);
  EXPECT_EQ(onRow(next, kPriceTags, kCoinPriceRow), 10000);
  EXPECT_EQ(shownNumber(next, 100), 0);
  EXPECT_TRUE(next->pMenu->isEnabled());
  EXPECT_FALSE(next->pUpgradeButton->isEnabled());
}

TEST_F(AirplaneTest, UpgradingFighterThreeWritesOnlyItsOwnLevel) {
  AirplaneScene* s = open(3, 2, 10000, 0, 20);
  s->backCallBack(s->pUpgradeButton);
  const nlohmann::json disk = storeOnDisk(h.dataDir());
  EXPECT_EQ(disk.value("Player3Level", -1), 3);
  for (const char* other : {"Player1Level", "Player2Level", "Player4Level"})
    EXPECT_FALSE(disk.contains(other)) << other;
  h.restartProfile();
  EXPECT_EQ(g_iPlayerLevel[2], 3);
  EXPECT_EQ(g_iPlayerLevel[0], 1);
}

// The next power and the third row's next value are drawn at every level; the next level and the
// prices only below the top, where the price tables have entries.
TEST_F(AirplaneTest, TopLevelHasNoNextLevelNoPricesAndNoUpgrade) {
  AirplaneScene* s = open(2, 8, 1000000, 1000, 1000);
  EXPECT_EQ(shownNumber(s, kLevelNow), 8);
  EXPECT_EQ(s->getChildByTag(kLevelNext), nullptr);
  EXPECT_EQ(shownNumber(s, kPowerNow), 8500);
  EXPECT_EQ(shownNumber(s, kPowerNext), 9000);
  EXPECT_EQ(shownNumber(s, kRowNow), 7);
  EXPECT_EQ(shownNumber(s, kRowNext), 8);
  EXPECT_FALSE(drawnOnRow(s, kMaterialTags, kMaterialPriceRow));
  EXPECT_FALSE(drawnOnRow(s, kPriceTags, kCoinPriceRow));
  EXPECT_FALSE(drawnOnRow(s, kPriceTags, kDiamondPriceRow));
  EXPECT_EQ(onRow(s, kMaterialTags, kMaterialsOwnedRow), 1000);
  EXPECT_FALSE(s->pUpgradeButton->isEnabled());
  EXPECT_FALSE(s->pLackLabel->isVisible());
  h.tap(placeOf(s->pUpgradeButton).x, placeOf(s->pUpgradeButton).y);
  s->backCallBack(s->pUpgradeButton);  // even a direct call pays nothing
  EXPECT_EQ(g_iPlayerLevel[1], 8);
  EXPECT_EQ(g_iCoins, 1000000);
  EXPECT_FALSE(storeOnDisk(h.dataDir()).contains("Player2Level"));
}

TEST_F(AirplaneTest, BackGoesToTheMainMenuByName) {
  struct Menu : engine::Layer {};
  registerSceneFactory("menu", [] {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createObject<Menu>());
    return scene;
  });
  AirplaneScene* s = open(1, 1, 0, 0, 0);
  engine::Node* back = nullptr;
  for (engine::MenuItemImage* item : s->pMenu->items())
    if (item->tag() == 3) back = item;
  ASSERT_NE(back, nullptr);
  h.tap(placeOf(back).x, placeOf(back).y);
  EXPECT_TRUE(h.director().isTransitioning());
  h.stepSeconds(0.4);
  EXPECT_NE(dynamic_cast<Menu*>(h.director().runningScene()->mainLayer()), nullptr);
  // The back key does the same from a fresh screen.
  open(1, 1, 0, 0, 0);
  h.director().keyPressed(engine::Key::Back);
  EXPECT_TRUE(h.director().isTransitioning());
  h.stepSeconds(0.4);
  EXPECT_NE(dynamic_cast<Menu*>(h.director().runningScene()->mainLayer()), nullptr);
}

TEST_F(AirplaneTest, StateDumpNamesLevelPowerPricesAndButton) {
  open(1, 2, 10000, 0, 19);
  EXPECT_EQ(dumpGameState().at("fighter"), nlohmann::json::parse(R"({"type": 1, "level": 2,
      "power": 6000, "prices": {"coins": 10000, "diamonds": 0, "materials": 20},
      "button_enabled": false})"));
  open(4, 8, 0, 0, 0);
  EXPECT_EQ(dumpGameState().at("fighter"), nlohmann::json::parse(R"({"type": 4, "level": 8,
      "power": 8500, "prices": null, "button_enabled": false})"));
}

}  // namespace

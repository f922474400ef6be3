// The Underworld screen: what a locked and an unlocked level show, the unlock with its price and
// its light, the start through the equipment shop, the way back, and the shop over the screen.
#include <climits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "bossworld/BossSettingScene.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"
#include "support/game/StandInShop.h"

namespace {

using testing_support::findLabel;
using testing_support::menuItem;
using testing_support::shownNumber;

// Stands in for a screen of a higher layer, under that screen's registered name.
struct MarkerLayer : engine::Layer {
  explicit MarkerLayer(std::string n) : name(std::move(n)) {}
  std::string name;
};

class UnderworldTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  testing_support::StandInShop shop;

  // The lambda copies the pointer to a string literal, so it stays valid when the factory runs
  // long after this loop has ended.
  void SetUp() override {
    for (const char* name : {"equip", "menu"}) {
      registerSceneFactory(name, [name] {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::createObject<MarkerLayer>(name));
        return scene;
      });
    }
  }
  // Registering nullptr takes a factory away again, so the markers do not outlast the test that
  // uses them.
  void TearDown() override {
    registerSceneFactory("equip", nullptr);
    registerSceneFactory("menu", nullptr);
  }

  // The globals must be set before runScreen, because the screen takes its level, balances and
  // lock state from them as it is built.
  BossSettingScene* screen(int level, bool unlocked, int keys, int coins) {
    g_iBossWorldLevel = level;
    g_bBossWorldFlag = unlocked;
    g_iToolCount1 = keys;
    g_iCoins = coins;
    return harness.runScreen<BossSettingScene>();
  }
  // Lets a cross-fade finish and names the screen that then runs.
  std::string screenAfterFade() {
    // Half a second covers the whole fade. If no scene change was started, the old screen is still
    // running, so the same call also proves that nothing happened.
    harness.stepSeconds(0.5);
    engine::Layer* main = harness.director().runningScene()->mainLayer();
    // A marker answers with its registered name; a real screen is no MarkerLayer and answers with
    // its class name, such as "BossSettingScene".
    auto* marker = dynamic_cast<MarkerLayer*>(main);
    return marker ? marker->name : main->className();
  }
  // The default of -1 tells a key that was never written from a stored 0, which the unlock test
  // expects.
  static int storedInt(const char* key) { return engine::Settings::instance().getInt(key, -1); }
};

TEST_F(UnderworldTest, LockedLevelShowsItsPriceKeysAndTheUnlockButton) {
  g_iPlayerType = 3;
  BossSettingScene* s = screen(2, false, 7, 2500);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(g_iSceneType, kSceneBossSetting);
  EXPECT_NE(findLabel(s, "Underworld Level 2"), nullptr);
  // The price is 10 keys per level and 1000 coins for each level plus 1000: level 2 costs 20 keys
  // and 3000 coins.
  ASSERT_NE(findLabel(s, "Need Golden Key for Unlocking : 20, Coin : 3000"), nullptr);
  EXPECT_EQ(s->pPriceLabel, findLabel(s, "Need Golden Key for Unlocking : 20, Coin : 3000"));
  EXPECT_EQ(s->pAmountLabel, findLabel(s, "Current Amount : 7"));
  // Tag 300 holds the key count and tag 100 the coins; shownNumber gives -1 when no number is
  // there.
  EXPECT_EQ(shownNumber(s, 300), 7);
  EXPECT_EQ(shownNumber(s, 100), 2500);
  EXPECT_TRUE(s->pKeyIcon->isVisible());
  EXPECT_EQ(s->pKeyIcon->imageName(), "got_tool0.png");

  std::vector<int> tags;
  for (engine::MenuItemImage* item : s->pMenu->items()) tags.push_back(item->tag());
  // The tags are compared in menu order, not sorted. Here 1 opens the shop, 3 goes back, 4 unlocks
  // and 5 starts.
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 5, 4, 3}));
  EXPECT_TRUE(s->pLockItem->isVisible());
  EXPECT_FALSE(s->pStartItem->isVisible());
  // 7 keys and 2500 coins do not pay 20 keys and 3000 coins.
  EXPECT_FALSE(s->pLockItem->isEnabled());
  EXPECT_EQ(s->pLockItem->disabledImage()->imageName(), "btn_lock_no.png");
  EXPECT_EQ(s->pLackLabel, findLabel(s, "Lack of material"));
  ASSERT_NE(s->pLackLabel, nullptr);
  EXPECT_EQ(s->pLackLabel->color(), (engine::Color3B{255, 0, 0}));
  bool pilot = false;
  // Player type 3, set before the screen was built, must show this pilot image; any child may
  // carry it.
  for (engine::Node* child : s->children()) pilot |= child->imageName() == "driver_s2.png";
  EXPECT_TRUE(pilot);
}

TEST_F(UnderworldTest, ExactlyThePriceUnlocksAndLeavesNothing) {
  struct Case {
    int level, keys, coins;
  };
  for (Case c : {Case{1, 10, 2000}, Case{3, 30, 4000}}) {
    SCOPED_TRACE(c.level);
    BossSettingScene* s = screen(c.level, false, c.keys, c.coins);
    // Balances equal to the price are enough, so the comparison must include equality.
    ASSERT_TRUE(s->pLockItem->isEnabled());
    EXPECT_EQ(s->pLackLabel, nullptr);
    // Start and unlock share one place; only the visible unlock takes the tap.
    const engine::Vec2 at = testing_support::worldCentre(s->pLockItem);
    harness.tap(at.x, at.y);
    EXPECT_EQ(g_iCoins, 0);
    EXPECT_EQ(g_iToolCount1, 0);
    EXPECT_TRUE(g_bBossWorldFlag);
    // The settings are checked besides the globals, since an unlock that changed only memory would
    // be lost on the next run.
    EXPECT_EQ(storedInt("CoinS"), 0);
    EXPECT_EQ(storedInt("Tool1Count"), 0);
    EXPECT_TRUE(engine::Settings::instance().getBool("BossWorldFlag", false));
    EXPECT_FALSE(g_bNextSceneFlag);  // the start did not run
    EXPECT_EQ(shownNumber(s, 100), 0);
    EXPECT_EQ(s->getChildByTag(101), nullptr);
    EXPECT_EQ(shownNumber(s, 300), -1);  // the key count is gone
    EXPECT_TRUE(s->pStartItem->isVisible());
    EXPECT_FALSE(s->pLockItem->isVisible());
    EXPECT_FALSE(s->pPriceLabel->isVisible());
    EXPECT_FALSE(s->pAmountLabel->isVisible());
    EXPECT_FALSE(s->pKeyIcon->isVisible());
  }
}

TEST_F(UnderworldTest, ButtonsAnswerAgainOnlyAfterTheLightHasTurnedAndFaded) {
  BossSettingScene* s = screen(1, false, 10, 2000);
  menuItem(s->pMenu, 4)->activate();
  EXPECT_FALSE(s->pMenu->isEnabled());
  // The harness steps 60 times a second: 63 steps make 1.05 s and 67 make about 1.117 s, so the
  // menu must come back between the two.
  harness.step(63);  // 1.05 s: the light has turned but not yet faded
  EXPECT_FALSE(s->pMenu->isEnabled());
  // A tap on the start button during the light does nothing.
  const engine::Vec2 at = testing_support::worldCentre(s->pStartItem);
  // The start button is already visible here, so it is the disabled menu that has to swallow the
  // tap.
  harness.tap(at.x, at.y);
  EXPECT_FALSE(g_bNextSceneFlag);
  harness.step(4);  // 1.116 s
  EXPECT_TRUE(s->pMenu->isEnabled());
}

TEST_F(UnderworldTest, UnlockedLevelShowsStartAndStillSaysWhenItsPriceIsShort) {
  // Level 4 costs 40 keys and 5000 coins. The shortage label depends on the balances alone, even
  // when the level is already unlocked.
  BossSettingScene* s = screen(4, true, 0, 100);
  EXPECT_TRUE(s->pStartItem->isVisible());
  EXPECT_FALSE(s->pLockItem->isVisible());
  EXPECT_FALSE(s->pPriceLabel->isVisible());
  EXPECT_FALSE(s->pAmountLabel->isVisible());
  EXPECT_FALSE(s->pKeyIcon->isVisible());
  EXPECT_EQ(shownNumber(s, 300), -1);
  EXPECT_NE(s->pLackLabel, nullptr);
  EXPECT_TRUE(s->pLackLabel->isVisible());
}

TEST_F(UnderworldTest, StartGoesThroughTheEquipmentShopWithTheFlagStored) {
  BossSettingScene* s = screen(1, true, 0, 0);
  menuItem(s->pMenu, 5)->activate();
  EXPECT_TRUE(g_bNextSceneFlag);
  EXPECT_TRUE(engine::Settings::instance().getBool("NextSceneFlag", false));
  EXPECT_EQ(screenAfterFade(), "equip");
}

TEST_F(UnderworldTest, StartWithoutAnEquipmentShopLeavesTheFlagClear) {
  registerSceneFactory("equip", nullptr);
  BossSettingScene* s = screen(1, true, 0, 0);
  menuItem(s->pMenu, 5)->activate();
  EXPECT_FALSE(g_bNextSceneFlag);
  // With a default of true, reading false proves that false was really stored and not merely
  // missing.
  EXPECT_FALSE(engine::Settings::instance().getBool("NextSceneFlag", true));
  EXPECT_EQ(screenAfterFade(), "BossSettingScene");
}

TEST_F(UnderworldTest, BackGoesToTheMainMenu) {
  BossSettingScene* s = screen(1, false, 0, 0);
  menuItem(s->pMenu, 3)->activate();
  EXPECT_EQ(screenAfterFade(), "menu");
}

// Escape or a pad's B: the back button as tapped, but never through the open shop overlay.
TEST_F(UnderworldTest, BackKeyPressesTheBackButtonUnlessTheShopIsOpen) {
  BossSettingScene* s = screen(1, false, 0, 0);
  menuItem(s->pMenu, 1)->activate();
  ASSERT_NE(s->pShopLayer, nullptr);
  harness.director().keyPressed(engine::Key::Back);
  // The wait would let a wrongly started fade finish, so still being here shows that the key was
  // ignored.
  EXPECT_EQ(screenAfterFade(), "BossSettingScene");
  shop.host->setInputEnabled(true);  // the overlay closes
  harness.director().keyPressed(engine::Key::Back);
  EXPECT_EQ(screenAfterFade(), "menu");
}

TEST_F(UnderworldTest, CoinsBoughtInTheShopShowButDoNotEnableTheUnlock) {
  // The keys suffice for level 1 but 500 coins fall short of 2000, so the unlock starts out
  // disabled.
  BossSettingScene* s = screen(1, false, 10, 500);
  menuItem(s->pMenu, 1)->activate();
  ASSERT_NE(s->pShopLayer, nullptr);
  EXPECT_FALSE(s->pMenu->isEnabled());
  g_iCoins = 9000;  // a coin pack bought in the overlay
  shop.host->redrawBalances();
  shop.host->setInputEnabled(true);  // the overlay closes
  EXPECT_EQ(shownNumber(s, 100), 9000);
  EXPECT_TRUE(s->pMenu->isEnabled());
  // 9000 coins would now pay the price, yet closing the overlay redraws only the balance: the
  // unlock button and the shortage label keep the state they were built with.
  EXPECT_FALSE(s->pLockItem->isEnabled());
  EXPECT_NE(s->pLackLabel, nullptr);
}

TEST_F(UnderworldTest, PriceOfAVeryHighLevelDoesNotOverflow) {
  // Level 3,000,000 costs 3,000,001,000 coins, more than an int holds.
  BossSettingScene* s = screen(3000000, false, INT_MAX, INT_MAX);
  EXPECT_NE(findLabel(s, "Need Golden Key for Unlocking : 30000000, Coin : 3000001000"), nullptr);
  // In 32 bits the coin price would wrap to -1294966296, which any balance could pay. Kept wide,
  // it exceeds INT_MAX, so even the largest balance falls short.
  EXPECT_FALSE(s->pLockItem->isEnabled());
  menuItem(s->pMenu, 4)->activate();  // even if reached, nothing is taken
  EXPECT_EQ(g_iCoins, INT_MAX);
  EXPECT_FALSE(g_bBossWorldFlag);
}

TEST_F(UnderworldTest, StateDumpNamesLevelPriceAndButtons) {
  screen(3, false, 30, 4000);
  nlohmann::json u = dumpGameState().at("underworld");
  EXPECT_EQ(u.at("level"), 3);
  EXPECT_EQ(u.at("unlocked"), false);
  EXPECT_EQ(u.at("priceKeys"), 30);
  EXPECT_EQ(u.at("priceCoins"), 4000);
  EXPECT_EQ(u.at("unlockShown"), true);
  EXPECT_EQ(u.at("unlockEnabled"), true);
  EXPECT_EQ(u.at("startShown"), false);
  EXPECT_EQ(u.at("lackOfMaterial"), false);
  EXPECT_EQ(u.at("menuEnabled"), true);
  BossSettingScene* s =
      dynamic_cast<BossSettingScene*>(harness.director().runningScene()->mainLayer());
  menuItem(s->pMenu, 4)->activate();
  // The first dump is a snapshot, so the state has to be dumped again after the unlock.
  u = dumpGameState().at("underworld");
  EXPECT_EQ(u.at("unlocked"), true);
  EXPECT_EQ(u.at("startShown"), true);
  // No step has run since the unlock, so its light is still playing and holds the menu disabled.
  EXPECT_EQ(u.at("menuEnabled"), false);
}

}  // namespace

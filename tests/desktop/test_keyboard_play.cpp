// Playing without a mouse: the focus order on every menu screen and panel, and a path from the
// title into a battle and back out of it with the keys alone.
#include <functional>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "bossworld/BossBattleScene.h"
#include "menus/EquipShopScene.h"
#include "menus/MainMenuScene.h"
#include "menus/SplashScene.h"
#include "support/game/ScreenFixture.h"

namespace {

using engine::Key;

class KeyboardPlay : public testing_support::BattleFixture {
 protected:
  void key(Key k) { h->director().keyPressed(k); }
  // The focused target's name, or "-" when the focus is hidden.
  std::string focused() {
    auto& d = h->director();
    auto t = d.focus().current(d.runningScene(), d.winSize());
    return t ? t->name : "-";
  }
  void show(const char* screen) {
    h->director().replaceScene(createSceneByName(screen));
    frames(2);
  }
  // Enough of everything for every upgrade, unlock and purchase button to be live.
  static void rich() {
    g_iCoins = 1000000;
    g_iDiamonds = 1000;
    for (int* m : {&g_iToolCount1, &g_iToolCount2, &g_iToolCount3, &g_iToolCount4, &g_iToolCount5,
                   &g_iToolCount6})
      *m = 1000;
  }
  // Presses `k` until the focus rests on `target`, at most `limit` times; false if it never does.
  bool moveTo(Key k, const std::string& target, int limit = 12) {
    for (int i = 0; i < limit && focused() != target; ++i) key(k);
    return focused() == target;
  }
};

// A name ending in '*' stands for any name that begins with the rest (an animated image).
bool sameName(const std::string& expected, const std::string& actual) {
  if (!expected.empty() && expected.back() == '*')
    return actual.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
  return expected == actual;
}

TEST_F(KeyboardPlay, NextWalksEveryScreenTopToBottomLeftToRightAndWraps) {
  const std::vector<std::string> header = {"coin_add.png", "diamond_add.png"};
  auto withHeader = [&](std::vector<std::string> rest) {
    rest.insert(rest.begin(), header.begin(), header.end());
    return rest;
  };
  struct Case {
    const char* screen;
    std::function<void()> reach;  // brings the screen into the state walked
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"title", [&] { show("title"); }, {"press"}},
      {"menu", [&] { show("menu"); },
       withHeader({"select_rank.png", "select_store.png", "btn_fb.png", "btn_rank.png", "previous",
                   "next", "select_dice.png", "p0_*", "underworld", "equip", "companions"})},
      {"equip", [&] { show("equip"); }, withHeader({"buy1", "buy2", "buy3", "buy4", "start"})},
      {"fighter",
       [&] {
         rich();
         show("fighter");
       },
       withHeader({"btn_strang_yes.png", "btn_back.png"})},
      {"companions",
       [&] {
         rich();
         show("companions");
       },
       withHeader({"previous", "next", "btn_strang_yes.png", "btn_back.png"})},
      {"underworld",
       [&] {
         rich();
         show("underworld");
       },
       withHeader({"btn_lock_yes.png", "btn_back.png"})},
      {"shop overlay over the menu",
       [&] {
         show("menu");
         tapTag(1);
       },
       {"charge_back.png", "charge_barbg.png", "charge_barbg.png", "charge_barbg.png",
        "charge_barbg.png", "charge_barbg.png", "charge_barbg.png", "charge_next.png"}},
      // The tool buttons stay live under the pause panel; the walk starts on its resume.
      {"battle, pause panel",
       [&] {
         start();
         quiet();
         b->showPauseMenu();
       },
       {"resume", "leave", "btn_tool1.png", "btn_tool2.png", "btn_tool0.png"}},
      {"battle, buy dialog",
       [&] {
         g_iEquip2 = 0;
         start();
         quiet();
         tapDesign(49, 392);  // the first tool, none left: the offer
       },
       {"yes", "no"}},
      {"battle, game over",
       [&] {
         start();
         quiet();
         b->onShowGameOver(0);
       },
       {"btn_saveme.png", "btn_gameend.png"}},
      // Page 2 leaves the game-over buttons uncovered: they are no targets while the shop is up.
      {"battle, shop's page 2 over the game over",
       [&] {
         g_iDiamonds = 0;
         start();
         quiet();
         b->onShowGameOver(0);
         tapDesign(172, 418);  // save-me, short of diamonds: the shop
         tapTag(20);           // its next page
       },
       {"charge_back.png", "charge_barbg.png", "charge_barbg.png", "charge_upper.png"}},
      {"battle, result",
       [&] {
         start();
         quiet();
         b->onShowGameOver(0);
         tapDesign(327, 418);  // end the game: the result
       },
       {"got_btngo.png"}},
      {"boss battle, pause panel",
       [&] {
         b = h->runScreen<BossBattleScene>();
         quiet();
         b->showPauseMenu();
       },
       {"resume", "leave", "btn_tool1.png", "btn_tool2.png", "btn_tool0.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    h.reset();
    h = std::make_unique<testing_support::GameHarness>();
    c.reach();
    frames(1);
    std::vector<std::string> walked;
    for (size_t i = 0; i < c.order.size(); ++i) {
      key(Key::Next);  // the first shows the focus on the first target
      walked.push_back(focused());
    }
    ASSERT_EQ(walked.size(), c.order.size());
    for (size_t i = 0; i < walked.size(); ++i)
      EXPECT_TRUE(sameName(c.order[i], walked[i])) << i << ": " << walked[i];
    key(Key::Next);
    EXPECT_EQ(focused(), walked.front());  // wrapped
    key(Key::Previous);
    EXPECT_EQ(focused(), walked.back());
  }
}

// The fighter is a button whose image changes with its idle loop (two frames, 0.15 s each): the
// focus on it must outlive every frame of the loop, whatever the moment Tab comes.
TEST_F(KeyboardPlay, TabReachesEveryMainMenuStopWhateverTheFramesBetweenPresses) {
  const std::vector<std::string> order = {"coin_add.png",    "diamond_add.png",
                                          "select_rank.png", "select_store.png",
                                          "btn_fb.png",      "btn_rank.png",
                                          "previous",        "next",
                                          "select_dice.png", "p0_*",
                                          "underworld",      "equip",
                                          "companions"};
  const struct {
    int offset, gap;  // frames before the first Tab, frames between two Tabs
  } timings[] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 6}, {5, 9}, {7, 13}, {8, 31}};
  for (const auto& t : timings) {
    SCOPED_TRACE("offset " + std::to_string(t.offset) + ", gap " + std::to_string(t.gap));
    h.reset();
    h = std::make_unique<testing_support::GameHarness>();
    show("menu");
    frames(t.offset);
    std::vector<std::string> walked;
    for (size_t i = 0; i <= order.size(); ++i) {  // the last one wraps
      key(Key::Next);
      frames(t.gap);
      walked.push_back(focused());
    }
    for (size_t i = 0; i < order.size(); ++i)
      EXPECT_TRUE(sameName(order[i], walked[i])) << i << ": " << walked[i];
    EXPECT_EQ(walked.back(), walked.front());
  }
  // Resting on the fighter through several loops, the press still opens its upgrade.
  h.reset();
  h = std::make_unique<testing_support::GameHarness>();
  show("menu");
  ASSERT_TRUE(moveTo(Key::Next, "p0_2.png") || focused() == "p0_3.png");
  frames(40);
  EXPECT_TRUE(sameName("p0_*", focused())) << focused();
  key(Key::Press);
  frames(30);
  EXPECT_EQ(std::string(h->director().runningScene()->mainLayer()->className()), "AirplaneScene");
}

// The strike button stays live under the pause panel, dimmed: the first focus key must not rest
// there, or the press meant to resume spends a strike. Paused with the focus hidden, and paused
// again with the focus left on the strike button by the pause before.
TEST_F(KeyboardPlay, ThePausePanelsFocusStartsOnResumeNotOnTheStrikeBehindIt) {
  for (const bool focusOnStrikeFirst : {false, true}) {
    SCOPED_TRACE(focusOnStrikeFirst ? "focus on the strike before the pause" : "no focus");
    h.reset();
    h = std::make_unique<testing_support::GameHarness>();
    g_iEquip2 = 3;
    start();
    quiet();
    frames(1);
    if (focusOnStrikeFirst) {
      key(Key::Pause);
      ASSERT_TRUE(moveTo(Key::Next, "btn_tool0.png"));
      key(Key::Pause);  // resumes; the highlight stays on the strike button in play
      frames(2);
      ASSERT_FALSE(b->record().bPaused);
      ASSERT_EQ(focused(), "btn_tool0.png");
    }
    key(Key::Pause);
    frames(2);
    ASSERT_TRUE(b->record().bPaused);
    key(Key::Next);
    EXPECT_EQ(focused(), "resume");
    key(Key::Press);
    frames(2);
    EXPECT_FALSE(b->record().bPaused);
    EXPECT_EQ(g_iEquip2, 3);  // no strike spent
  }
}

TEST_F(KeyboardPlay, TitleToMenuToEquipmentToBattleAndBackWithTheKeysAlone) {
  auto scene = [&] { return h->director().runningScene()->mainLayer(); };
  show("title");
  key(Key::Press);  // shows the focus on the prompt
  ASSERT_EQ(focused(), "press");
  key(Key::Press);
  frames(30);
  ASSERT_NE(dynamic_cast<MainMenuScene*>(scene()), nullptr);
  EXPECT_EQ(focused(), "-");  // a new screen starts without a focus

  // Main menu: the next fighter with the arrows, then down to the start area.
  const int fighter = g_iPlayerType;
  key(Key::Down);
  ASSERT_TRUE(moveTo(Key::Down, "previous"));
  key(Key::Right);
  ASSERT_TRUE(moveTo(Key::Right, "next"));
  key(Key::Press);
  EXPECT_EQ(g_iPlayerType, fighter % 4 + 1);
  ASSERT_TRUE(moveTo(Key::Down, "equip"));
  key(Key::Press);
  frames(30);
  ASSERT_NE(dynamic_cast<EquipShopScene*>(scene()), nullptr);

  // Equipment: one thunder rush for 10 diamonds, then the start area.
  const int diamonds = g_iDiamonds, rush = g_iEquip3;
  ASSERT_GE(diamonds, 10);
  key(Key::Next);
  ASSERT_TRUE(moveTo(Key::Down, "buy3"));
  key(Key::Press);
  EXPECT_EQ(g_iDiamonds, diamonds - 10);
  EXPECT_EQ(g_iEquip3, rush + 1);
  ASSERT_TRUE(moveTo(Key::Down, "start"));
  key(Key::Press);
  frames(30);
  b = dynamic_cast<BattleScene*>(scene());
  ASSERT_NE(b, nullptr);

  // The pause panel (the pause key's business) answered with the keys: leave the run.
  b->showPauseMenu();
  key(Key::Next);
  ASSERT_TRUE(moveTo(Key::Next, "resume"));
  key(Key::Right);
  EXPECT_EQ(focused(), "leave");
  key(Key::Press);
  frames(30);
  EXPECT_NE(dynamic_cast<MainMenuScene*>(scene()), nullptr);
}

}  // namespace

// The desktop leaderboard: the top ten kept in the data directory, a damaged file moved aside,
// and the overlay the ranking call shows until any tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/GameProfile.h"
#include "app/ScreenKit.h"
#include "engine/Engine.h"
#include "platform/AdsManager.h"
#include "platform/DesktopPlatform.h"
#include "platform/LocalLeaderboard.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

namespace {

class LeaderboardTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  std::string file() const { return harness.dataDir() + "/" + LocalLeaderboard::kFileName; }
  void write(const std::string& text) { std::ofstream(file()) << text; }
};

TEST_F(LeaderboardTest, KeepsTheTenBestScoresBestFirstAcrossRestarts) {
  {
    LocalLeaderboard board(harness.dataDir());
    EXPECT_TRUE(board.scores().empty());
    for (int s : {500, 100, 900, 300, 700, 200, 1000, 400, 800, 600}) EXPECT_TRUE(board.submit(s));
    EXPECT_FALSE(board.submit(100));  // equal to the tenth: ranks below it, so out
    EXPECT_FALSE(board.submit(50));
    EXPECT_FALSE(board.submit(0));
    EXPECT_FALSE(board.submit(-5));
    EXPECT_TRUE(board.submit(650));
  }
  LocalLeaderboard again(harness.dataDir());
  EXPECT_EQ(again.scores(), (std::vector<int>{1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
  EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(LeaderboardTest, AFileThatCannotBeReadIsMovedAsideAndTheBoardStartsEmpty) {
  for (const char* text :
       {"{\"scores\": [5, \"x\"]}", "not json", "[1, 2]", "{\"scores\": [-4]}"}) {
    SCOPED_TRACE(text);
    write(text);
    testing_support::LogCapture log;
    LocalLeaderboard board(harness.dataDir());
    EXPECT_TRUE(board.scores().empty());
    EXPECT_TRUE(log.contains("cannot be read"));
    std::ifstream aside(file() + ".damaged");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
    EXPECT_FALSE(std::filesystem::exists(file()));
  }
  write("{\"scores\": [3, 90, 12]}");
  EXPECT_EQ(LocalLeaderboard(harness.dataDir()).scores(), (std::vector<int>{90, 12, 3}));
}

TEST_F(LeaderboardTest, WithoutADataDirectoryTheBoardIsKeptInMemoryOnly) {
  LocalLeaderboard board("");
  EXPECT_TRUE(board.submit(70));
  EXPECT_EQ(board.scores(), (std::vector<int>{70}));
  EXPECT_FALSE(std::filesystem::exists("/leaderboard.json"));
}

// A screen with one button, to show that the board's taps do not reach the screen beneath.
class ButtonScreen : public Screen<ButtonScreen, MenuScreen> {
 public:
  bool init() override {
    setMenu({button("select_dice.png", 5, 0.5f, 0.5f, true)});
    onButton(5, [this](engine::Node*) { ++iPresses; });
    return true;
  }
  int iPresses = 0;
};

// The board is a panel with a visible close button in its corner; a tap there closes it too, and
// reaches nothing beneath.
TEST_F(LeaderboardTest, TheBoardIsAPanelWithACloseButton) {
  ButtonScreen* screen = harness.runScreen<ButtonScreen>();
  DesktopPlatform* side = installDesktopPlatform({});
  AdsManager::showLeaderboards();
  engine::Layer* board = side->leaderboardOverlay();
  ASSERT_NE(board, nullptr);
  const engine::Node* panel = nullptr;
  const engine::Node* close = nullptr;
  std::function<void(const engine::Node*)> visit = [&](const engine::Node* n) {
    if (n->imageName() == "leaderboard_bg.png") panel = n;
    if (n->imageName() == "charge_back.png") close = n;
    for (const engine::Node* c : n->children()) visit(c);
  };
  visit(board);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(close, nullptr);
  const engine::Vec2 at = testing_support::worldCentre(close);
  EXPECT_TRUE(panel->boundingBox().containsPoint(at));  // in the panel's corner
  harness.tap(at.x, at.y);
  EXPECT_EQ(side->leaderboardOverlay(), nullptr);
  EXPECT_EQ(screen->iPresses, 0);
  uninstallDesktopPlatform();
}

TEST_F(LeaderboardTest, TheRankingCallSubmitsAndShowsTheBoardUntilAnyTap) {
  ButtonScreen* screen = harness.runScreen<ButtonScreen>();
  DesktopPlatform* side = installDesktopPlatform({});
  g_iBestScore = 18250;
  AdsManager::showRanking();
  engine::Layer* board = side->leaderboardOverlay();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->parent(), harness.director().runningScene());
  EXPECT_NE(testing_support::findLabel(board, "18250"), nullptr);
  EXPECT_NE(testing_support::findLabel(board, "1"), nullptr);
  EXPECT_EQ(side->leaderboard().scores(), (std::vector<int>{18250}));

  harness.tap(256, 384);  // on the screen's button, under the board
  EXPECT_EQ(screen->iPresses, 0);
  EXPECT_EQ(side->leaderboardOverlay(), nullptr);
  harness.tap(256, 384);
  EXPECT_EQ(screen->iPresses, 1);

  g_iBestScore = 0;  // nothing submitted: the board shows what it has
  AdsManager::showRanking();
  EXPECT_EQ(side->leaderboard().scores(), (std::vector<int>{18250}));
  ASSERT_NE(side->leaderboardOverlay(), nullptr);
  uninstallDesktopPlatform();
}

TEST_F(LeaderboardTest, AnEmptyBoardSaysSo) {
  harness.runScreen<ButtonScreen>();
  DesktopPlatform* side = installDesktopPlatform({});
  AdsManager::showLeaderboards();
  ASSERT_NE(side->leaderboardOverlay(), nullptr);
  EXPECT_NE(testing_support::findLabel(side->leaderboardOverlay(), "No scores yet"), nullptr);
  uninstallDesktopPlatform();
}

}  // namespace

// The run's result: stars, coins, best score and the four materials, paid and on disk before the
// panel shows; the panel's numbers and icons, zeros and all with no line of text; the game-over
// buttons off beneath it; saturation.
#include <cerrno>
#include <climits>
#include <string>

#include "BattleFixture.h"

namespace battle_test {
namespace {

class ResultTest : public BattleTest {
 protected:
  int count(const std::string& image) const {
    int n = 0;
    for (engine::Node* c : b->children()) n += c->imageName() == image ? 1 : 0;
    return n;
  }
  // Text labels on the battle layer.
  int labels() const {
    int n = 0;
    for (engine::Node* c : b->children()) n += dynamic_cast<engine::Label*>(c) ? 1 : 0;
    return n;
  }
  // A battle ended with `score` in stage `stage`.
  void endRun(int score, int stage) {
    start();
    quiet();
    b->record().iScore = score;
    g_iLevel = stage;
    labelsBeforeResult = labels();
    b->onGameEnd(nullptr);
  }
  int labelsBeforeResult = 0;
};

TEST_F(ResultTest, StarsFollowTheScore) {
  const struct {
    int score, stars;
  } cases[] = {{0, 1}, {4999, 1}, {5000, 2}, {19999, 4}, {20000, 5}, {1000000, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(BattleScene::starsFor(c.score), c.stars);
    endRun(c.score, 0);
    EXPECT_EQ(count("planestar.png"), c.stars);
  }
}

TEST_F(ResultTest, MaterialsGrowWithTheStageAndHoldAtTheTopOfTheRange) {
  const struct {
    int stage, m;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {10, 55}, {65535, 2147450880}, {70000, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(BattleScene::materialsFor(c.stage), c.m) << c.stage;

  endRun(250, 2);
  EXPECT_EQ(g_iToolCount1, 3);
  EXPECT_EQ(g_iToolCount2, 3);
  EXPECT_EQ(g_iToolCount3 + g_iToolCount4, 3);
  EXPECT_EQ(g_iToolCount5 + g_iToolCount6, 3);
  EXPECT_EQ(shownNumber(2000, "num_money.png"), 3);
  EXPECT_EQ(count("num_money.png"), 4);     // one digit beside each icon
  EXPECT_EQ(labels(), labelsBeforeResult);  // the panel adds digits and icons, no text
}

TEST_F(ResultTest, ARunInTheFirstStagePaysNoMaterialAndShowsZeroBesideEachIcon) {
  endRun(1000, 0);
  for (int* tool : {&g_iToolCount1, &g_iToolCount2, &g_iToolCount3, &g_iToolCount4, &g_iToolCount5,
                    &g_iToolCount6})
    EXPECT_EQ(*tool, 0);
  EXPECT_EQ(count("num_money.png"), 4);
  EXPECT_EQ(shownNumber(2000, "num_money.png"), 0);
  // The zeros alone: no line of text comes with them.
  EXPECT_EQ(labels(), labelsBeforeResult);
}

TEST_F(ResultTest, CoinsAreTheScoreOverAHundredShownAsPaid) {
  g_iCoins = 7;
  endRun(250, 0);
  EXPECT_EQ(g_iCoins, 9);
  EXPECT_EQ(engine::Settings::instance().getInt("CoinS", -1), 9);
}

TEST_F(ResultTest, ABestScoreIsWrittenOnlyWhenBeaten) {
  const struct {
    int best, score, after;
    bool written;
  } cases[] = {{5000, 5000, 5000, false}, {5000, 4000, 5000, false}, {5000, 6000, 6000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    engine::Settings::instance().setInt("BestScore", -7);  // a marker no payment writes
    g_iBestScore = c.best;
    endRun(c.score, 0);
    EXPECT_EQ(g_iBestScore, c.after);
    EXPECT_EQ(engine::Settings::instance().getInt("BestScore", 0), c.written ? c.after : -7);
  }
}

TEST_F(ResultTest, TheTwoRandomSlotsAreChosenIndependently) {
  // Seeds whose first two draws are (even, odd), (odd, odd), (odd, even), (even, even).
  const struct {
    long seed;
    const char* third;
    const char* fourth;
  } cases[] = {{1, "got_tool2.png", "got_tool5.png"},
               {2, "got_tool3.png", "got_tool5.png"},
               {3, "got_tool3.png", "got_tool4.png"},
               {4, "got_tool2.png", "got_tool4.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    for (int* tool : {&g_iToolCount3, &g_iToolCount4, &g_iToolCount5, &g_iToolCount6}) *tool = 0;
    start();
    quiet();
    g_iLevel = 1;
    srand48(c.seed);
    b->onGameEnd(nullptr);
    EXPECT_EQ(count(c.third), 1);
    EXPECT_EQ(count(c.fourth), 1);
    EXPECT_EQ(count("got_tool2.png") + count("got_tool3.png"), 1);
    EXPECT_EQ(count("got_tool4.png") + count("got_tool5.png"), 1);
    const bool tool4 = std::string(c.third) == "got_tool3.png";
    const bool tool6 = std::string(c.fourth) == "got_tool5.png";
    EXPECT_EQ(g_iToolCount4, tool4 ? 1 : 0);
    EXPECT_EQ(g_iToolCount3, tool4 ? 0 : 1);
    EXPECT_EQ(g_iToolCount6, tool6 ? 1 : 0);
    EXPECT_EQ(g_iToolCount5, tool6 ? 0 : 1);
  }
}

TEST_F(ResultTest, EverythingIsOnDiskWhenThePanelShows) {
  g_iCoins = 10;
  endRun(12345, 3);
  ASSERT_NE(b->record().pResultPanel, nullptr);
  const int coins = g_iCoins, best = g_iBestScore, tool1 = g_iToolCount1;
  h->restartProfile();  // what a new process reads after a kill right now
  EXPECT_EQ(g_iCoins, coins);
  EXPECT_EQ(g_iBestScore, best);
  EXPECT_EQ(g_iToolCount1, tool1);
  EXPECT_EQ(tool1, 6);
}

// A process killed right after the first save of the result it makes: every later rename fails.
class DiesAfterOneSave : public engine::StoreFiles {
 public:
  int rename(const std::string& from, const std::string& to) override {
    if (dead) {
      errno = EIO;
      return -1;
    }
    const int r = StoreFiles::rename(from, to);
    if (r == 0 && to.ends_with("/settings.json")) dead = true;
    return r;
  }
  bool dead = false;
};

// Best score, coins and materials are one save: a kill after the first save cannot keep the
// best score and lose the coins or the materials.
TEST_F(ResultTest, TheWholeResultIsOneSave) {
  start();
  quiet();
  DiesAfterOneSave files;
  engine::Settings::instance().setFilesForTesting(&files);
  const int flushes = engine::Settings::instance().flushCount();
  b->record().iScore = 12345;
  g_iLevel = 3;
  b->onGameEnd(nullptr);
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);
  engine::Settings::instance().setFilesForTesting(nullptr);
  h->restartProfile();
  EXPECT_EQ(g_iBestScore, 12345);
  EXPECT_EQ(g_iCoins, 123);
  EXPECT_EQ(g_iToolCount1, 6);
  EXPECT_EQ(g_iToolCount2, 6);
  EXPECT_EQ(g_iToolCount3 + g_iToolCount4, 6);
  EXPECT_EQ(g_iToolCount5 + g_iToolCount6, 6);
}

TEST_F(ResultTest, TheGameOverButtonsBeneathThePanelTakeNoMoreTaps) {
  g_iDiamonds = 1000;
  endRun(5000, 1);
  const int coins = g_iCoins, tool1 = g_iToolCount1;
  EXPECT_FALSE(b->record().pSaveMeMenu->isEnabled());
  b->record().pSaveMeMenu->setVisible(true);  // as the game over left it
  tapDesign(327, 418);                        // end game again
  tapDesign(172, 418);                        // save me
  EXPECT_EQ(g_iCoins, coins);
  EXPECT_EQ(g_iToolCount1, tool1);
  EXPECT_EQ(g_iDiamonds, 1000);
  nlohmann::json dump;
  b->dumpState(dump);
  EXPECT_EQ(dump["battle"]["panel"], "result");
}

TEST_F(ResultTest, RewardsHoldAtTheTopOfTheRange) {
  g_iCoins = INT_MAX - 1;
  g_iToolCount1 = INT_MAX - 5;
  endRun(1000, 70000);
  EXPECT_EQ(g_iCoins, INT_MAX);
  EXPECT_EQ(g_iToolCount1, INT_MAX);
  EXPECT_EQ(g_iToolCount2, INT_MAX);
}

}  // namespace
}  // namespace battle_test

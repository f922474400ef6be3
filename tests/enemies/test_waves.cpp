// Wave timeline: the draws of a wave call and the formations they pick, the stage period, the boss
// calls in their order with the warning, and the stage change after a boss.
#include <algorithm>
#include <map>
#include <set>

#include "EnemyFixture.h"
#include "battle/PartTimers.h"
#include "support/engine/EngineHarness.h"

namespace {

// Column heights in multiples of H, by group size and formation (x of column i = W / (n + 1) * i).
const std::map<std::pair<int, int>, std::vector<float>> kFormations = {
    {{3, 1}, {1.5f, 1.5f, 1.5f}},
    {{3, 2}, {1.5f, 1.6f, 1.5f}},
    {{3, 3}, {1.6f, 1.5f, 1.6f}},
    {{4, 1}, {1.5f, 1.5f, 1.5f, 1.5f}},
    {{4, 2}, {1.6f, 1.6f, 1.5f, 1.5f}},
    {{4, 3}, {1.5f, 1.5f, 1.6f, 1.6f}},
    {{5, 1}, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
    {{5, 2}, {1.7f, 1.6f, 1.5f, 1.6f, 1.7f}},
    {{5, 3}, {1.5f, 1.6f, 1.7f, 1.6f, 1.5f}},
    {{6, 1}, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
    {{6, 2}, {1.5f, 1.6f, 1.7f, 1.8f, 1.7f, 1.6f}},
    {{6, 3}, {1.6f, 1.7f, 1.8f, 1.7f, 1.6f, 1.5f}},
};

std::vector<engine::Vec2> expectedPositions(int n, int f, float W, float H) {
  std::vector<engine::Vec2> out;
  if (n == 5 && f == 4) {
    const float d[5][2] = {{0.25f, 1.6f}, {0.5f, 1.7f}, {0.5f, 1.6f}, {0.5f, 1.5f}, {0.75f, 1.6f}};
    for (auto& p : d) out.push_back({W * p[0], H * p[1]});
    return out;
  }
  const std::vector<float>& heights = kFormations.at({n, f});
  for (int i = 1; i <= n; ++i)
    out.push_back({W / static_cast<float>(n + 1) * static_cast<float>(i), H * heights[i - 1]});
  return out;
}

}  // namespace

// What a wave call makes from a seed: type, size, formation and flight kind, then one fire kind
// per plane (1 none, 2 twin fan, 3 aimed). The seeds reach every formation, the diamond (5, 4)
// and the swerve (kind 4) of both sizes it is allowed for.
struct WaveRow {
  long seed;
  int type, size, formation, kind;
  const char* fire;
};
const WaveRow kWaves[] = {
    {1, 4, 4, 3, 2, "3211"},   {2, 1, 4, 2, 3, "2323"},    {3, 1, 5, 3, 2, "12332"},
    {4, 2, 5, 1, 2, "23321"},  {5, 2, 6, 3, 4, "222233"},  {6, 3, 6, 2, 1, "332123"},
    {7, 3, 3, 2, 2, "221"},    {8, 4, 3, 1, 2, "232"},     {9, 4, 5, 2, 2, "32321"},
    {48, 0, 3, 3, 1, "222"},   {54, 3, 6, 1, 1, "322123"}, {58, 1, 4, 1, 3, "2232"},
    {133, 4, 4, 2, 4, "2212"}, {141, 4, 5, 4, 3, "22333"},
};

TEST_F(EnemyFixture, WaveCallDrawsTypeSizeFormationKindInOrder) {
  for (const WaveRow& w : kWaves) {
    SCOPED_TRACE("seed " + std::to_string(w.seed));
    clearEnemies();
    battle->record().iWaveCount = 0;
    srand48(w.seed);
    battle->waves().onTimerEnemyAppear(0.1f);
    ASSERT_EQ(battle->record().iWaveCount, 1);
    ASSERT_EQ(battle->record().arrEnemy->size(), static_cast<size_t>(w.size));
    const std::vector<engine::Vec2> at = expectedPositions(w.size, w.formation, W(), H());
    for (int i = 0; i < w.size; ++i) {
      const EnemyPlane* p = battle->record().arrEnemy->at(static_cast<size_t>(i));
      EXPECT_EQ(p->iEnemyType, w.type);
      EXPECT_EQ(p->iFlyingType, w.kind);
      EXPECT_EQ(p->iShootingType, w.fire[i] - '0') << "plane " << i;
      EXPECT_EQ(p->parent(), battle);
      EXPECT_NEAR(p->planePosition().x, at[i].x, 1e-3) << "plane " << i;
      EXPECT_NEAR(p->planePosition().y, at[i].y, 1e-3) << "plane " << i;
    }
    // The wave took its four draws and one per plane: none extra, none skipped.
    const long next = lrand48();
    srand48(w.seed);
    for (int i = 0; i < 4 + w.size; ++i) lrand48();
    EXPECT_EQ(lrand48(), next);
  }
}

class StagePeriod : public EnemyFixture,
                    public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StagePeriod, WaveTimerFollowsTheStage) {
  const auto [level, frames] = GetParam();
  g_iLevel = level;
  battle->record().iWaveCount = 0;
  battle->waves().onBackgroundChange();
  EXPECT_EQ(battle->record().iWaveCount, 1);  // the first wave comes at once
  char name[40];
  std::snprintf(name, sizeof name, "img_bg_level_%d.png", level % 4);
  ASSERT_EQ(battle->record().arrBackground->size(), 2u);
  EXPECT_EQ(battle->record().arrBackground->at(0)->imageName(), name);
  EXPECT_FLOAT_EQ(
      battle->record().arrBackground->at(1)->y() - battle->record().arrBackground->at(0)->y(), H());
  h->step(frames - 1);
  EXPECT_EQ(battle->record().iWaveCount, 1);
  h->step(1);
  EXPECT_EQ(battle->record().iWaveCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, StagePeriod,
                         ::testing::Values(std::pair{0, 360}, std::pair{1, 330}, std::pair{2, 300},
                                           std::pair{3, 270}, std::pair{4, 240}, std::pair{5, 210},
                                           std::pair{6, 180}, std::pair{7, 180},
                                           std::pair{11, 180}));

TEST_F(EnemyFixture, BossCallsComeInOrderWithTheWarning) {
  const std::pair<int, int> calls[] = {{10, 6}, {20, 7}, {30, 8}, {40, 9}, {50, 6}};
  for (auto [call, type] : calls) {
    SCOPED_TRACE("call " + std::to_string(call));
    clearEnemies();
    battle->record().pWarning->stopAllActions();
    battle::scheduleOn(*battle, battle->waves(), &battle::BattleWaves::onTimerEnemyAppear, 6.0);
    battle->record().iWaveCount = call - 1;
    battle->record().bEquip2Active = true;
    battle->record().bBossAppeared = false;
    testing_support::LogCapture log;
    battle->waves().onTimerEnemyAppear(6.0f);
    ASSERT_EQ(battle->record().arrEnemy->size(), 1u);
    const EnemyPlane* boss = battle->record().arrEnemy->at(0);
    EXPECT_EQ(boss->iEnemyType, type);
    EXPECT_EQ(boss->iFlyingType, 3);
    EXPECT_EQ(boss->planePosition(), engine::Vec2(W() * 0.5f, H() * 1.5f));
    EXPECT_TRUE(battle->record().bBossAppeared);
    EXPECT_FALSE(battle->record().bEquip2Active);
    EXPECT_FALSE(battle->waves().isRunning());
    EXPECT_TRUE(battle->record().pWarning->isVisible());
    EXPECT_EQ(battle->record().pWarning->position(), engine::Vec2(W() * 0.5f, H() * 0.6f));
    EXPECT_EQ(log.contains("Boss 4 Appear"), type == 9);
  }
  // The banner blinks for 1 s, then leaves through the top in 2 s and stays there.
  h->step(181);
  EXPECT_NEAR(battle->record().pWarning->y(), H() * 1.6f, 1e-2);
}

TEST_F(EnemyFixture, LevelUpFadesIntoTheNextStage) {
  g_iLevel = 2;
  battle->record().bBossAppeared = true;
  battle->record().iWaveCount = 30;
  std::vector<engine::Sprite*> old = battle->record().arrBackground->snapshot();
  for (engine::Sprite* s : old) s->retain();
  battle->onLevelUp();
  EXPECT_EQ(g_iLevel, 3);
  EXPECT_FALSE(battle->record().bBossAppeared);
  h->step(58);
  EXPECT_EQ(battle->record().iWaveCount, 30);  // still fading out
  EXPECT_GT(old[1]->opacity(), 0);
  h->step(3);
  EXPECT_EQ(battle->record().iWaveCount, 31);  // the first wave of stage 3
  EXPECT_TRUE(battle->waves().isRunning());
  ASSERT_EQ(battle->record().arrBackground->size(), 2u);
  EXPECT_EQ(battle->record().arrBackground->at(0)->imageName(), "img_bg_level_3.png");
  EXPECT_LT(battle->record().arrBackground->at(0)->opacity(), 255);  // fading in
  for (engine::Sprite* s : old) {
    EXPECT_EQ(s->parent(), nullptr);  // the faded pair has left the layer
    s->release();
  }
  h->step(60);
  EXPECT_EQ(battle->record().arrBackground->at(1)->opacity(), 255);
}

// The stage's background leaves the texture cache once the next one shows; the new one is the
// cache's and draws.
TEST_F(EnemyFixture, LevelUpFreesThePreviousStagesBackground) {
  const std::string before = battle->record().arrBackground->at(0)->imageName();
  battle->onLevelUp();
  h->step(62);  // faded out, swapped, and the frame after
  const std::string after = battle->record().arrBackground->at(0)->imageName();
  ASSERT_NE(after, before);
  engine::TextureCache& cache = engine::TextureCache::instance();
  EXPECT_EQ(cache.get(before), nullptr);
  ASSERT_NE(cache.get(after), nullptr);
  EXPECT_EQ(battle->record().arrBackground->at(0)->texture(), cache.get(after));
}

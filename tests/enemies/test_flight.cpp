// Enemy flight: the straight, dive and swerve paths with their turn lines and the rush factor, the
// off-screen retirement at each edge, and the bosses' entry descent and patrols.
#include "EnemyFixture.h"

namespace {

// Flight ticks called directly: each is one 1/30 s step of the plane's own timer.
std::vector<engine::Vec2> tickSteps(EnemyPlane* p, int ticks) {
  std::vector<engine::Vec2> steps;
  for (int i = 0; i < ticks; ++i) {
    const engine::Vec2 before = p->planePosition();
    p->onTimerEnemyFlying(1.0f / 30);
    steps.push_back(p->planePosition() - before);
  }
  return steps;
}

}  // namespace

TEST_F(EnemyFixture, StraightFlightAndTheRush) {
  EnemyPlane* p = spawn(2, {100, H() * 1.5f}, 1);  // stage 0: 4 points per tick
  for (engine::Vec2 s : tickSteps(p, 10)) EXPECT_EQ(s, engine::Vec2(0, -4));
  battle->record().bEquip2Active = true;
  for (engine::Vec2 s : tickSteps(p, 10)) EXPECT_EQ(s, engine::Vec2(0, -20));
  // 150 points per second at speed 5, on the plane's own 1/30 s timer.
  battle->record().bEquip2Active = false;
  p->iSpeed = 5;
  const float y0 = p->planePosition().y;
  h->step(60);
  EXPECT_FLOAT_EQ(y0 - p->planePosition().y, 150);
}

TEST_F(EnemyFixture, DiveTriplesBelowHalfHeightAndStays) {
  EnemyPlane* p = spawn(0, {300, H() * 1.5f}, 2);
  bool turned = false;
  int turnTick = -1;
  for (int i = 0; i < 400 && p->parent(); ++i) {
    const float yBefore = p->planePosition().y;
    if (!turned && yBefore < H() * 0.5f) {
      turned = true;
      turnTick = i;
    }
    p->onTimerEnemyFlying(1.0f / 30);
    if (!p->parent()) break;
    EXPECT_EQ(p->bTurned, turned) << "tick " << i;
    EXPECT_FLOAT_EQ(p->planePosition().y - yBefore, turned ? -12.0f : -4.0f) << "tick " << i;
  }
  EXPECT_GT(turnTick, 0);
}

TEST_F(EnemyFixture, SwerveBelowTwoThirdsTowardsTheOtherSide) {
  struct Case {
    float fx;
    float dx;
  } cases[] = {{0.25f, 2}, {0.75f, -2}};
  for (const Case& c : cases) {
    EnemyPlane* p = spawn(1, {W() * c.fx, H() * 1.5f}, 4);
    while (p->planePosition().y >= (H() + H()) / 3) {
      const engine::Vec2 s = tickSteps(p, 1)[0];
      ASSERT_EQ(s, engine::Vec2(0, -4));
      ASSERT_FALSE(p->bTurned);
    }
    EXPECT_EQ(tickSteps(p, 1)[0], engine::Vec2(c.dx, -4));
    EXPECT_TRUE(p->bTurned);
    battle->record().bEquip2Active = true;  // the sideways part is not rushed
    EXPECT_EQ(tickSteps(p, 1)[0], engine::Vec2(c.dx, -20));
    battle->record().bEquip2Active = false;
  }
}

TEST_F(EnemyFixture, RetiredPastEachEdge) {
  EnemyPlane* probe = EnemyPlane::initEnemyPlane(0, {0, 0}, battle);
  const engine::Size b = probe->pPlaneSprite->boundingBox().size;
  ASSERT_GT(b.width, 0);
  struct Case {
    const char* edge;
    engine::Vec2 at;
    bool retired;
  } cases[] = {
      {"bottom", {W() / 2, -b.height - 0.5f}, true},
      {"left", {-b.width - 0.5f, H() / 2}, true},
      {"right", {W() + b.width + 0.5f, H() / 2}, true},
      {"bottom, still touching", {W() / 2, -b.height + 0.5f}, false},
      {"left, still touching", {-b.width + 0.5f, H() / 2}, false},
      {"right, still touching", {W() + b.width - 0.5f, H() / 2}, false},
      {"far above the top", {W() / 2, H() * 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    clearEnemies();
    EnemyPlane* p = spawn(0, c.at, 1);
    p->retain();
    p->onTimerEnemyFlying(1.0f / 30);
    EXPECT_EQ(battle->record().arrEnemy->contains(p), !c.retired);
    EXPECT_EQ(p->parent() == battle, !c.retired);
    EXPECT_EQ(p->isScheduled(&EnemyPlane::onTimerEnemyShooting), !c.retired);
    EXPECT_EQ(p->isScheduled(&EnemyPlane::onTimerEnemyFlying), !c.retired);
    p->release();
  }
}

TEST_F(EnemyFixture, BossDescendsToTwoThirdsThenPatrols) {
  struct Case {
    int type;
    engine::Vec2 after1s, after2s, after4s;  // patrol offsets from the rest point
  } cases[] = {
      {6, {0, 0}, {0, 0}, {0, 0}},
      {7, {W() * 110 / 512, H() * 30 / 768}, {0, H() * 60 / 768}, {0, 0}},
      {8, {W() * 110 / 512, 0}, {0, 0}, {0, 0}},
      {9, {W() * 110 / 512, H() * 30 / 768}, {0, H() * 60 / 768}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("boss " + std::to_string(c.type));
    clearEnemies();
    EnemyPlane* boss = spawn(c.type, {W() * 0.5f, H() * 1.5f}, 3);
    int ticks = 0;
    while (!boss->bBossArrived) {
      ASSERT_FALSE(boss->bBossPatrol);
      boss->onTimerEnemyFlying(1.0f / 30);
      ASSERT_LT(++ticks, 1000);
    }
    // 640 points at 4 per tick; the patrol starts in the tick of the arrival.
    EXPECT_EQ(ticks, 160);
    EXPECT_TRUE(boss->bBossPatrol);
    const engine::Vec2 rest = boss->planePosition();
    EXPECT_FLOAT_EQ(rest.y, H() * 2 / 3);
    EXPECT_EQ(boss->numberOfRunningActions(), c.type == 6 ? 0 : 1);
    boss->onTimerEnemyFlying(1.0f / 30);  // after the patrol started, a tick does not move it
    EXPECT_EQ(boss->planePosition(), rest);
    const engine::Vec2 expected[] = {c.after1s, c.after2s, c.after4s};
    const int frames[] = {60, 60, 120};
    for (int i = 0; i < 3; ++i) {
      h->step(frames[i]);
      EXPECT_NEAR(boss->planePosition().x - rest.x, expected[i].x, 1e-2) << "leg " << i;
      EXPECT_NEAR(boss->planePosition().y - rest.y, expected[i].y, 1e-2) << "leg " << i;
    }
  }
}

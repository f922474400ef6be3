// Touch steering: the squadron follows the finger's displacement, the main plane stays inside the
// window, the body banks while the finger moves sideways and levels out when it rests.
#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

class DragTest : public BattleTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(DragTest, Dragging50PointsRightMovesThePlane50PointsWhereverTheFingerStarted) {
  start();
  quiet();
  const Vec2 from = GetParam();
  const Vec2 before = P();
  h->touchDown(from.x, from.y);
  EXPECT_TRUE(b->record().bTouching);
  h->touchMove(from.x + 50, from.y);
  EXPECT_FLOAT_EQ(P().x, before.x + 50);
  EXPECT_FLOAT_EQ(P().y, before.y);
  EXPECT_EQ(b->record().ptTouch, Vec2(from.x + 50, from.y));
  h->touchUp(from.x + 50, from.y);
  EXPECT_FALSE(b->record().bTouching);
}

INSTANTIATE_TEST_SUITE_P(StartPoints, DragTest,
                         ::testing::Values(Vec2(256, 150), Vec2(150, 600), Vec2(300, 400)));

// Where a drag far past an edge leaves the plane's centre: half the body's box from that edge.
struct EdgeCase {
  const char* name;
  Vec2 drag;  // finger displacement, points
};

class ClampTest : public BattleTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ClampTest, PlaneStopsWithItsEdgeOnTheWindowEdgeAndFurtherDragDoesNothing) {
  start();
  quiet();
  const EdgeCase c = GetParam();
  const engine::Size box = plane()->pBody->boundingBox().size;
  const Vec2 before = P();
  h->touchDown(256, 400);
  h->touchMove(256 + c.drag.x, 400 + c.drag.y);
  Vec2 p = P();
  if (c.drag.x < 0) {
    EXPECT_FLOAT_EQ(p.x, box.width / 2);
  }
  if (c.drag.x > 0) {
    EXPECT_FLOAT_EQ(p.x, 512 - box.width / 2);
  }
  if (c.drag.y < 0) {
    EXPECT_FLOAT_EQ(p.y, box.height / 2);
  }
  if (c.drag.y > 0) {
    EXPECT_FLOAT_EQ(p.y, 768 - box.height / 2);
  }
  if (c.drag.x == 0) {
    EXPECT_FLOAT_EQ(p.x, before.x);
  }
  if (c.drag.y == 0) {
    EXPECT_FLOAT_EQ(p.y, before.y);
  }

  // Further out: still on the edge.
  h->touchMove(256 + 2 * c.drag.x, 400 + 2 * c.drag.y);
  EXPECT_EQ(P(), p);
  // Coming back 10 points moves it back 10 points at once.
  Vec2 back = Vec2(c.drag.x < 0 ? 10.f : (c.drag.x > 0 ? -10.f : 0.f),
                   c.drag.y < 0 ? 10.f : (c.drag.y > 0 ? -10.f : 0.f));
  h->touchMove(256 + 2 * c.drag.x + back.x, 400 + 2 * c.drag.y + back.y);
  EXPECT_FLOAT_EQ(P().x, p.x + back.x);
  EXPECT_FLOAT_EQ(P().y, p.y + back.y);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClampTest,
                         ::testing::Values(EdgeCase{"left", {-900, 0}}, EdgeCase{"right", {900, 0}},
                                           EdgeCase{"bottom", {0, -900}},
                                           EdgeCase{"top", {0, 1500}}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string animationName(const char* kind) {
  return "MyPlane" + std::to_string(g_iPlayerType) + " " + kind + " Animation";
}

TEST_F(BattleTest, BanksWithSidewaysMotionSwitchesDirectlyAndIgnoresVerticalMoves) {
  start();
  quiet();
  engine::Sprite* body = plane()->pBody;
  h->step(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Stop")));

  h->touchDown(256, 300);
  h->touchMove(256, 340);  // straight up
  EXPECT_EQ(b->record().iTiltDir, 0);

  h->touchMove(270, 340);
  EXPECT_EQ(b->record().iTiltDir, 1);
  h->step(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Right")));
  EXPECT_EQ(body->numberOfRunningActions(), 1);

  h->touchMove(260, 340);  // reversal in one move
  EXPECT_EQ(b->record().iTiltDir, -1);
  h->step(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Left")));
  EXPECT_EQ(body->numberOfRunningActions(), 1);
}

TEST_F(BattleTest, LevelsOutWithinHalfASecondAfterTheFingerStops) {
  start();
  quiet();
  engine::Sprite* body = plane()->pBody;
  h->touchDown(256, 300);
  h->touchMove(300, 300);
  ASSERT_EQ(b->record().iTiltDir, 1);
  // Keep moving for a while so that several ticks see movement.
  for (int i = 0; i < 20; ++i) {
    h->touchMove(300 + i, 300);
    h->step(1);
  }
  EXPECT_EQ(b->record().iTiltDir, 1);
  h->step(5);  // no tick can have seen a whole interval of rest yet
  EXPECT_EQ(b->record().iTiltDir, 1);
  h->step(25);  // 0.5 s of rest in all
  EXPECT_EQ(b->record().iTiltDir, 0);
  h->step(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Stop")));
}

TEST_F(BattleTest, ATouchThatBeganWhileDeadNeverSteers) {
  start();
  quiet();
  b->record().bMyPlaneDead = true;
  h->touchDown(256, 300);
  EXPECT_FALSE(b->record().bTouching);
  EXPECT_EQ(b->record().ptTouch, Vec2(256, 300));  // recorded even while dead
  b->record().bMyPlaneDead = false;                // as after a revival
  const Vec2 before = P();
  h->touchMove(300, 300);
  EXPECT_EQ(P(), before);
  EXPECT_EQ(b->record().ptTouch, Vec2(256, 300));

  // Dying during a drag stops it at the next move.
  h->touchUp(300, 300);
  h->touchDown(256, 300);
  ASSERT_TRUE(b->record().bTouching);
  b->record().bMyPlaneDead = true;
  h->touchMove(280, 300);
  EXPECT_FALSE(b->record().bTouching);
  EXPECT_EQ(P(), before);
}

}  // namespace
}  // namespace battle_test

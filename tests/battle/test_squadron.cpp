// The squadron: fighter statistics by type and level, companion damage by level, the ring's turn
// and the ring following the squadron layer.
#include <cmath>

#include "BattleFixture.h"

namespace battle_test {
namespace {

struct FighterCase {
  int type, level;
  int hp, damage;
};

class FighterStatsTest : public BattleTest, public ::testing::WithParamInterface<FighterCase> {};

TEST_P(FighterStatsTest, HitPointsAndBulletDamageFollowTypeAndLevel) {
  const FighterCase c = GetParam();
  g_iPlayerType = c.type;
  // Types count from 1 but the level array from 0, hence the - 1; the image name below shifts in
  // the same way, so type 1 uses "p0_2.png". Both globals are set before start() builds the plane
  // from them.
  g_iPlayerLevel[c.type - 1] = c.level;
  start();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(plane()->iFighterType, c.type);
  EXPECT_EQ(plane()->iFighterLevel, c.level);
  EXPECT_EQ(plane()->iMaxHP, c.hp);
  EXPECT_EQ(plane()->iHP, c.hp);
  EXPECT_EQ(plane()->iDamage, c.damage);
  EXPECT_EQ(plane()->iPowerLevel, 1);
  EXPECT_EQ(b->record().iLastHP, c.hp);
  EXPECT_EQ(b->record().pHPLabel->text(), std::to_string(c.hp));
  EXPECT_EQ(plane()->pBody->imageName(), "p" + std::to_string(c.type - 1) + "_2.png");

  // Its bullets carry that damage.
  quiet();
  // Bullets already in flight are removed and the timer's handler is called by hand, so the two
  // bullets counted come from this single volley. A bullet carries its damage in its tag.
  clearSprites(b->record().arrMainBullet);
  b->onTimerMainShooting(0.25f);
  ASSERT_EQ(b->record().arrMainBullet->size(), 2u);
  for (engine::Sprite* bullet : *b->record().arrMainBullet) EXPECT_EQ(bullet->tag(), c.damage);
}

// The cases fit 60 hit points at level 1 plus 30 per further level, with damage equal to the
// level. Type 1 has 30 hit points and 1 damage more: at level 8 that is 90 + 7 * 30 = 300 and 9.
INSTANTIATE_TEST_SUITE_P(Table, FighterStatsTest,
                         ::testing::Values(FighterCase{1, 1, 90, 2}, FighterCase{1, 8, 300, 9},
                                           FighterCase{2, 1, 60, 1}, FighterCase{3, 4, 150, 4},
                                           FighterCase{4, 8, 270, 8}));

TEST_F(BattleTest, CompanionDamageIsItsLevelWhateverItsNumber) {
  // Companions 2 and 5 share level 3, so equal damage from both shows that the number plays no
  // part.
  const int levels[6] = {1, 3, 2, 5, 3, 8};
  for (int i = 0; i < 6; ++i) g_iChildPlayerLevel[i] = levels[i];
  start();
  for (int i = 0; i < 6; ++i) {
    ChildPlane* child = b->record().pMyPlane->arrChildPlane[i];
    EXPECT_EQ(child->iIndex, i + 1);
    EXPECT_EQ(child->iLevel, levels[i]);
    EXPECT_EQ(child->iDamage, levels[i]);
    EXPECT_EQ(child->pBody->imageName(), "anim_s" + std::to_string(i) + ".png");
  }
}

TEST_F(BattleTest, RingStartsWithCompanionOneLeftOfThePlaneAndTurnsAQuarterIn30Frames) {
  start();
  MyPlane* squadron = b->record().pMyPlane;
  const float r = getX(100);
  const engine::Vec2 c = squadron->ptCenter;
  EXPECT_FLOAT_EQ(c.x, 256.0f);
  EXPECT_FLOAT_EQ(c.y, 0.2f * 768.0f);
  EXPECT_EQ(plane()->pBody->position(), c);

  const int before = squadron->iFrameCount;
  // The starting place can only be checked while no frame has been counted, because each frame
  // turns the ring.
  if (before == 0) {
    engine::Vec2 first = squadron->arrChildPlane[0]->pBody->position();
    EXPECT_NEAR(first.x, c.x - r, 1e-3);
    EXPECT_NEAR(first.y, c.y, 1e-3);
  }
  // The turn is measured from these recorded offsets, so it holds whatever angle the ring had
  // reached by now.
  engine::Vec2 offsets[6];
  for (int i = 0; i < 6; ++i) offsets[i] = squadron->arrChildPlane[i]->pBody->position() - c;

  h->step(30);
  EXPECT_EQ(squadron->iFrameCount, before + 30);
  for (int i = 0; i < 6; ++i) {
    // A quarter turn counter-clockwise maps the offset (x, y) to (-y, x).
    engine::Vec2 now = squadron->arrChildPlane[i]->pBody->position() - c;
    // Companion one, starting at offset (-r, 0), ends at (0, -r), straight below the plane.
    EXPECT_NEAR(now.x, -offsets[i].y, 1e-3) << "companion " << i + 1;
    EXPECT_NEAR(now.y, offsets[i].x, 1e-3) << "companion " << i + 1;
    EXPECT_NEAR(std::hypot(now.x, now.y), r, 1e-3);
  }
}

TEST_F(BattleTest, RingCentreStaysOnTheMainPlaneWhenTheSquadronMoves) {
  start();
  b->record().pMyPlane->setPosition(40, -25);
  // Seven frames leave the ring partway through a quarter turn, so the distance is tested away
  // from the starting angles.
  h->step(7);
  const engine::Vec2 p = P();
  EXPECT_FLOAT_EQ(p.x, 256.0f + 40);
  for (ChildPlane* child : b->record().pMyPlane->arrChildPlane) {
    // Body positions are relative to the squadron layer, so the layer's own position is added
    // before comparing with P().
    engine::Vec2 world = b->record().pMyPlane->position() + child->pBody->position();
    EXPECT_NEAR(std::hypot(world.x - p.x, world.y - p.y), getX(100), 1e-3);
  }
}

}  // namespace
}  // namespace battle_test

// Player fire: the main plane's volley by power level (count, image, offsets, damage tags), the
// companions' volley, the firing rate, the damage flash and the power-down rule.
#include <vector>

#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

struct VolleyCase {
  int powerLevel;
  const char* image;
  int tag;                    // with the plane's iDamage set to 3
  std::vector<Vec2> offsets;  // points from ptCenter, in creation order
};

// Offsets in design units turned into points: dx on the width scale, dy on the height scale.
Vec2 design(int dx, int dy) {
  return {getX(dx), getY(768 - dy)};
}

std::vector<VolleyCase> volleyCases() {
  // getX/getY need the scale globals, which the harness sets; built inside the test.
  return {
      {1, "player_bullet_0.png", 3, {design(-10, 30), design(10, 30)}},
      {2, "player_bullet_1.png", 3, {design(-10, 30), design(10, 30), Vec2(getX(0), getX(60))}},
      {3,
       "player_bullet_2.png",
       3,
       {design(-20, 30), design(-10, 40), design(0, 60), design(10, 40), design(20, 30)}},
      {4,
       "player_bullet_2.png",
       3,
       {design(-35, 30), design(-25, 40), design(-10, 50), design(0, 70), design(10, 50),
        design(25, 40), design(35, 30)}},
      {6,
       "player_bullet_4.png",
       9,
       {design(-35, 30), design(-25, 40), design(-10, 50), design(0, 70), design(10, 50),
        design(25, 40), design(35, 30)}},
  };
}

class VolleyTest : public BattleTest, public ::testing::WithParamInterface<int> {};

TEST_P(VolleyTest, MainVolleyHasTheLevelsBulletsImagesOffsetsAndTags) {
  start();
  quiet();
  const VolleyCase c = volleyCases()[GetParam()];
  b->record().pMyPlane->setPosition(-30, 45);  // anywhere: offsets follow the squadron
  plane()->iPowerLevel = c.powerLevel;
  plane()->iDamage = 3;
  clearSprites(b->record().arrMainBullet);

  b->onTimerMainShooting(0.25f);

  ASSERT_EQ(b->record().arrMainBullet->size(), c.offsets.size()) << "power level " << c.powerLevel;
  const Vec2 origin = b->record().pMyPlane->ptCenter + b->record().pMyPlane->position();
  for (size_t i = 0; i < c.offsets.size(); ++i) {
    engine::Sprite* bullet = b->record().arrMainBullet->at(i);
    EXPECT_EQ(bullet->imageName(), c.image);
    EXPECT_EQ(bullet->tag(), c.tag);
    EXPECT_EQ(bullet->parent(), b);
    EXPECT_EQ(bullet->zOrder(), 40);
    EXPECT_FLOAT_EQ(bullet->scaleX(), fScaleN * fScaleRetina);
    EXPECT_NEAR(bullet->x(), origin.x + c.offsets[i].x, 1e-3) << "bullet " << i;
    EXPECT_NEAR(bullet->y(), origin.y + c.offsets[i].y, 1e-3) << "bullet " << i;
    EXPECT_EQ(bullet->numberOfRunningActions(), 1);
  }
}

std::string volleyName(const ::testing::TestParamInfo<int>& info) {
  return "Level" + std::to_string(volleyCases()[info.param].powerLevel);
}
INSTANTIATE_TEST_SUITE_P(PowerLevels, VolleyTest, ::testing::Values(0, 1, 2, 3, 4), volleyName);

TEST_F(BattleTest, LevelOneFiresTwoBulletsEveryQuarterSecondThatRiseTwoWindowHeightsIn2s) {
  start();
  quiet();
  clearSprites(b->record().arrMainBullet);
  h->step(30);
  EXPECT_EQ(b->record().arrMainBullet->size(), 4u);

  clearSprites(b->record().arrMainBullet);
  b->onTimerMainShooting(0.25f);
  engine::Sprite* bullet = b->record().arrMainBullet->at(0);
  bullet->retain();
  const float y0 = bullet->y();
  h->step(30);
  EXPECT_NEAR(bullet->y(), y0 + 384, 1e-2);  // half a window height in 0.5 s: two in 2 s
  h->step(30);                               // now above the window
  EXPECT_EQ(b->record().arrMainBullet->indexOf(bullet), -1);  // left the window: culled
  EXPECT_EQ(bullet->parent(), nullptr);
  bullet->release();
}

TEST_F(BattleTest, CompanionVolleyIsOneBulletPerCompanionWithItsImageAndDamage) {
  const int levels[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) g_iChildPlayerLevel[i] = levels[i];
  start();
  quiet();
  b->record().pMyPlane->setPosition(12, -8);
  clearSprites(b->record().arrChildBullet);
  b->onTimerChildShooting(1 / 6.0f);
  ASSERT_EQ(b->record().arrChildBullet->size(), 6u);
  for (int i = 0; i < 6; ++i) {
    engine::Sprite* bullet = b->record().arrChildBullet->at(i);
    ChildPlane* child = b->record().pMyPlane->arrChildPlane[i];
    Vec2 expected = child->pBody->position() + Vec2(0, getX(20)) + b->record().pMyPlane->position();
    EXPECT_EQ(bullet->imageName(), "anim_blt" + std::to_string(i) + ".png");
    EXPECT_EQ(bullet->tag(), levels[i]);
    EXPECT_EQ(bullet->zOrder(), 40);
    EXPECT_NEAR(bullet->x(), expected.x, 1e-3);
    EXPECT_NEAR(bullet->y(), expected.y, 1e-3);
  }
  // 36 companion bullets per second: 6 per 1/6 s.
  clearSprites(b->record().arrChildBullet);
  h->step(30);
  EXPECT_EQ(b->record().arrChildBullet->size(), 18u);
}

TEST_F(BattleTest, NeitherVolleyFiresWhileDeadOrDuringTheThunderRush) {
  start();
  quiet();
  for (bool dead : {true, false}) {
    b->record().bMyPlaneDead = dead;
    b->record().bEquip2Active = !dead;
    clearSprites(b->record().arrMainBullet);
    clearSprites(b->record().arrChildBullet);
    b->onTimerMainShooting(0.25f);
    b->onTimerChildShooting(1 / 6.0f);
    EXPECT_TRUE(b->record().arrMainBullet->empty());
    EXPECT_TRUE(b->record().arrChildBullet->empty());
  }
  // Nor does the plane level out during the rush: the check rides on the main tick.
  b->record().bMyPlaneDead = false;
  b->record().bEquip2Active = true;
  b->record().iTiltDir = 1;
  b->record().ptLastTouch = b->record().ptTouch;
  b->onTimerMainShooting(0.25f);
  EXPECT_EQ(b->record().iTiltDir, 1);
  b->record().bEquip2Active = false;
  b->onTimerMainShooting(0.25f);
  EXPECT_EQ(b->record().iTiltDir, 0);
}

struct FlashCase {
  int powerLevel;
  int hpChange;  // between two ticks
  bool flash;
  int powerAfter;
};

class FlashTest : public BattleTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTest, FlashShowsAfterAnHPChangeAndALossAbove5CostsAPowerLevel) {
  start();
  quiet();
  const FlashCase c = GetParam();
  plane()->iPowerLevel = c.powerLevel;
  b->onTimerMainShooting(0.25f);  // settles iLastHP on the current HP
  ASSERT_FALSE(b->record().pDamageFlash->isVisible());
  plane()->iHP += c.hpChange;
  b->onTimerMainShooting(0.25f);
  EXPECT_EQ(b->record().pDamageFlash->isVisible(), c.flash);
  EXPECT_EQ(plane()->iPowerLevel, c.powerAfter);
  EXPECT_EQ(b->record().iLastHP, plane()->iHP);
  // The flash lasts one tick when nothing changes afterwards.
  b->onTimerMainShooting(0.25f);
  EXPECT_FALSE(b->record().pDamageFlash->isVisible());
  EXPECT_EQ(plane()->iPowerLevel, c.powerAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, FlashTest,
                         ::testing::Values(FlashCase{5, 0, false, 5}, FlashCase{5, -5, true, 5},
                                           FlashCase{5, -6, true, 4}, FlashCase{1, -6, true, 1},
                                           FlashCase{8, -40, true, 7}, FlashCase{3, 30, true, 3}));

TEST_F(BattleTest, SmallHitsWithinOneTickIntervalAddUpForThePowerDown) {
  start();
  quiet();
  dropShield();
  b->unschedule(&BattleScene::onTimerMainShooting);  // the test makes the ticks itself
  plane()->iPowerLevel = 5;
  b->onTimerMainShooting(0.25f);
  // Two enemy bullets of 3 within the same interval, taken by the frame update.
  for (int i = 0; i < 2; ++i) {
    place(b->record().arrEnemyBullet, "anim_blt0.png", P(), 3);
    h->step(1);
  }
  ASSERT_EQ(plane()->iHP, plane()->iMaxHP - 6);
  b->onTimerMainShooting(0.25f);
  EXPECT_EQ(plane()->iPowerLevel, 4);
}

}  // namespace
}  // namespace battle_test

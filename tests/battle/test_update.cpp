// The frame update: culling, enemy bullets and rams against the main plane with and without the
// shield, the falling items, diamonds, the score redraw and the death sequence.
#include <algorithm>

#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

enum class List { Main, Child, Enemy };

// Each case places one bullet at pos and steps a single frame; culled is the answer expected of
// both the array and the layer.
struct CullCase {
  List list;
  Vec2 pos;
  bool culled;
};

class CullTest : public BattleTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, BulletsOutsideTheWindowLeaveTheLayerAndTheirArrayTheSameFrame) {
  start();
  quiet();
  const CullCase c = GetParam();
  engine::Array<engine::Sprite>* list = c.list == List::Main    ? b->record().arrMainBullet
                                        : c.list == List::Child ? b->record().arrChildBullet
                                                                : b->record().arrEnemyBullet;
  // Both shooting timers stop before the arrays are emptied, otherwise a volley fired during the
  // stepped frame could add bullets beside the one under test.
  b->unschedule(&BattleScene::onTimerMainShooting);
  b->unschedule(&BattleScene::onTimerChildShooting);
  clearSprites(b->record().arrMainBullet);
  clearSprites(b->record().arrChildBullet);
  engine::Sprite* bullet = place(list, "anim_blt1.png", c.pos, 1, 40);
  // The extra reference keeps the bullet alive if the layer and the array both let go of it, so
  // parent() can still be read; the release at the end balances it.
  bullet->retain();
  h->step(1);
  EXPECT_EQ(list->indexOf(bullet) < 0, c.culled);
  EXPECT_EQ(bullet->parent() == nullptr, c.culled);
  bullet->release();
}

// The window is 512 by 768, so 513, 769 and -1 lie one unit outside. The bottom edge differs by
// list: a main bullet at y -20 stays, while an enemy bullet at y -1 goes.
INSTANTIATE_TEST_SUITE_P(
    Edges, CullTest,
    ::testing::Values(
        CullCase{List::Main, {256, 769}, true}, CullCase{List::Main, {513, 400}, true},
        CullCase{List::Main, {-1, 400}, true}, CullCase{List::Main, {256, 767}, false},
        CullCase{List::Main, {256, -20}, false},  // below: still rising
        CullCase{List::Child, {256, 769}, true}, CullCase{List::Child, {-1, 400}, true},
        CullCase{List::Child, {400, 700}, false}, CullCase{List::Enemy, {256, -1}, true},
        CullCase{List::Enemy, {256, 769}, true}, CullCase{List::Enemy, {513, 400}, true},
        CullCase{List::Enemy, {-1, 400}, true}, CullCase{List::Enemy, {450, 600}, false}));

TEST_F(BattleTest, WithTheShieldEnemyBulletsPassThroughAndStayInPlay) {
  start();
  quiet();
  // The test relies on the shield being up after the start; without it the bullet would cost HP
  // and the failure would point at the wrong cause.
  ASSERT_TRUE(b->record().bShieldActive);
  engine::Sprite* bullet = place(b->record().arrEnemyBullet, "anim_blt2.png", P(), 7);
  h->step(3);
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP);
  EXPECT_EQ(b->record().arrEnemyBullet->indexOf(bullet), 0);
}

TEST_F(BattleTest, WithoutTheShieldAnEnemyBulletCostsItsTagAndIsRemoved) {
  start();
  quiet();
  dropShield();
  // The tag is the damage, here 7. The second bullet carries the same tag but touches nothing,
  // which shows that a hit removes only the bullet that landed.
  place(b->record().arrEnemyBullet, "anim_blt2.png", P(), 7);
  place(b->record().arrEnemyBullet, "anim_blt2.png", P() + Vec2(200, 300), 7);  // far away: stays
  h->step(1);
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP - 7);
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 1u);
  EXPECT_EQ(b->record().pHPLabel->text(), std::to_string(plane()->iMaxHP - 7));
  // The cast comes before the division because both HP values are integers: with a maximum of 100,
  // 93 / 100 would give 0 instead of 93 percent.
  EXPECT_FLOAT_EQ(b->record().pHPBar->percentage(),
                  static_cast<float>(plane()->iMaxHP - 7) / plane()->iMaxHP * 100.0f);
}

TEST_F(BattleTest, DuringTheThunderRushEnemyBulletsDoNoHarmButRamsDo) {
  start();
  quiet();
  dropShield();
  // The flag is raised with the shield already down, so only the rush can be what stops the
  // bullet. Bullet and enemy share the plane's position, and one frame must tell them apart.
  b->record().bEquip2Active = true;
  place(b->record().arrEnemyBullet, "anim_blt2.png", P(), 7);
  EnemyPlane* e = enemyAt(0, P());
  // Read before the step, because the ram takes the enemy out of play and the pointer should not
  // be followed afterwards.
  const int crash = e->iCrashDamage;
  h->step(1);
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP - crash);
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 1u);
  EXPECT_TRUE(b->record().arrEnemy->empty());
  EXPECT_TRUE(b->record().pThunder->isVisible());
}

class RamTest : public BattleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RamTest, RammingDestroysAnOrdinaryEnemyAndCostsCrashDamageOnlyWithoutTheShield) {
  start();
  quiet();
  const bool shield = GetParam();
  if (!shield) dropShield();
  EnemyPlane* e = enemyAt(2, P());
  const int crash = e->iCrashDamage;
  // With a crash damage of 0 the shielded and unshielded runs would expect the same HP, and the
  // test would prove nothing about the shield.
  ASSERT_GT(crash, 0);
  h->step(1);
  EXPECT_TRUE(b->record().arrEnemy->empty());
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP - (shield ? 0 : crash));
  EXPECT_GT(b->record().iScore, 0);  // destroyed through hitEvent, which pays
}

INSTANTIATE_TEST_SUITE_P(Shield, RamTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(BattleTest, ABossInContactHurtsEveryFrameAndIsNotHarmed) {
  start();
  quiet();
  dropShield();
  // HP is set high enough for the plane to outlive three contacts, since a dead plane would stop
  // taking the damage that is counted below.
  plane()->iHP = 1000;
  EnemyPlane* boss = enemyAt(6, P());
  // Its body is anchored at the bottom centre: put the box centre on the plane.
  const float up = boss->pPlaneSprite->boundingBox().size.height / 2;
  const int life = boss->iLife;
  for (int frame = 0; frame < 3; ++frame) {
    // The boss is put back before every step, so its own movement cannot end the contact between
    // frames.
    boss->setPosition(0, -up);
    h->step(1);
  }
  // Damage is due once per frame of contact, not once per ram: a crash damage of 50 would leave
  // 850.
  EXPECT_EQ(plane()->iHP, 1000 - 3 * boss->iCrashDamage);
  EXPECT_EQ(b->record().arrEnemy->indexOf(boss), 0);
  EXPECT_EQ(boss->iLife, life);
}

// --- falling items -----------------------------------------------------------------------------

struct Slot {
  // The members point into the live battle record, so writing through a Slot changes the battle
  // itself, and a Slot must not outlive its scene. State 1 means falling and 0 means free.
  int* state;
  engine::Sprite* sprite;
  // Horizontal movement per frame, signed: negative goes left.
  float* speed;
};
// Maps the test parameter to an item: 0 is the heart, 1 the power-up, and any other value the
// shield.
Slot slot(BattleScene* b, int which) {
  switch (which) {
    case 0:
      return {&b->record().iHeartItemState, b->record().pHeartItem, &b->record().fHeartItemSpeedX};
    case 1:
      return {&b->record().iPowerUpItemState, b->record().pPowerUpItem,
              &b->record().fPowerUpItemSpeedX};
    default:
      return {&b->record().iShieldItemState, b->record().pShieldItem,
              &b->record().fShieldItemSpeedX};
  }
}

class ItemTest : public BattleTest, public ::testing::WithParamInterface<int> {};

TEST_P(ItemTest, FallsOneDesignUnitPerFrameAndBouncesOffBothSides) {
  start();
  quiet();
  Slot s = slot(b, GetParam());
  const float w = s.sprite->boundingBox().size.width;
  *s.state = 1;
  s.sprite->setVisible(true);

  // The centre stands 1.5 units further in than where the item would touch the left edge. The x
  // expected below includes the whole step left, so the bounce turns the speed after the move and
  // shows in the position only on the next frame.
  s.sprite->setPosition(w / 2 + 1.5f, 600);
  *s.speed = -getX(1);
  h->step(1);
  // getY measures down from the top, so row 767 lies one design unit above the bottom and
  // getY(767) is the fall of one frame.
  EXPECT_FLOAT_EQ(s.sprite->y(), 600 - getY(767));
  EXPECT_FLOAT_EQ(s.sprite->x(), w / 2 + 1.5f - getX(1));
  EXPECT_FLOAT_EQ(*s.speed, getX(1));  // turned back from the left edge

  // The mirror case: for an item 40 wide the centre starts at 490.5, with its right side at 510.5
  // of 512.
  s.sprite->setPosition(512 - w / 2 - 1.5f, 600);
  *s.speed = getX(1);
  h->step(1);
  EXPECT_FLOAT_EQ(*s.speed, -getX(1));  // and from the right edge

  // The speed is left as the right edge turned it, so this part depends on the one before.
  s.sprite->setPosition(300, 600);
  h->step(1);
  EXPECT_FLOAT_EQ(*s.speed, -getX(1));  // unchanged in between
  EXPECT_EQ(*s.state, 1);
  EXPECT_TRUE(s.sprite->isVisible());
}

TEST_P(ItemTest, AnItemThatFallsBelowTheWindowIsHiddenAndFreed) {
  start();
  quiet();
  Slot s = slot(b, GetParam());
  const float h2 = s.sprite->boundingBox().size.height / 2;
  *s.state = 1;
  s.sprite->setVisible(true);
  // Only the top half unit still shows. With a half height of 20 the centre starts at -19.5, and
  // one frame's fall takes the whole item out of the window.
  s.sprite->setPosition(400, -h2 + 0.5f);
  h->step(1);
  EXPECT_EQ(*s.state, 0);
  EXPECT_FALSE(s.sprite->isVisible());
  // A second frame must leave y alone, which shows that state 0 stops the fall and does not merely
  // hide the sprite.
  const float y = s.sprite->y();
  h->step(1);
  EXPECT_FLOAT_EQ(s.sprite->y(), y);  // no longer moved
}

// The names follow the order used by slot(), and the parameter indexes them unchecked, so a new
// parameter value needs a name here too.
std::string itemName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Heart", "PowerUp", "Shield"};
  return kNames[info.param];
}
INSTANTIATE_TEST_SUITE_P(Items, ItemTest, ::testing::Values(0, 1, 2), itemName);

// Puts an item where the next frame's fall brings it onto the plane at `p`.
void dropOnPlane(Slot s, Vec2 p) {
  *s.state = 1;
  *s.speed = 0;
  s.sprite->setVisible(true);
  // Starting one frame's fall above p lands the item exactly on p after the step; the zero speed
  // keeps x from drifting.
  s.sprite->setPosition(p.x, p.y + getY(767));
}

TEST_F(BattleTest, HeartAddsThirtyHPAboveTheMaximumAndTheBarStaysFull) {
  start();
  quiet();
  // Cleared after the start, so that the catch sound found below can only come from this pickup.
  engine::Audio::instance().clearHistory();
  dropOnPlane(slot(b, 0), P());
  h->step(1);
  // Healing is not capped at the maximum: a plane with 100 of 100 goes to 130, and the label shows
  // 130 while the bar merely stays full.
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP + 30);
  EXPECT_EQ(b->record().pHPLabel->text(), std::to_string(plane()->iMaxHP + 30));
  EXPECT_GE(b->record().pHPBar->percentage(), 100.0f);
  EXPECT_EQ(b->record().iHeartItemState, 0);
  EXPECT_FALSE(b->record().pHeartItem->isVisible());
  const auto& history = engine::Audio::instance().history();
  EXPECT_NE(std::find(history.begin(), history.end(), "playEffect sound/toolcatch.mp3"),
            history.end());
}

TEST_F(BattleTest, PowerUpRaisesThePowerLevelUpTo8) {
  start();
  quiet();
  // Level 3 rises to 4 and level 8 stays at 8. The item is used up in both passes, even when it
  // brings nothing.
  for (int level : {3, 8}) {
    plane()->iPowerLevel = level;
    dropOnPlane(slot(b, 1), P());
    h->step(1);
    EXPECT_EQ(plane()->iPowerLevel, std::min(8, level + 1));
    EXPECT_EQ(b->record().iPowerUpItemState, 0);
  }
}

TEST_F(BattleTest, ItemsAndDiamondsAreNotCollectedByADeadPlane) {
  start();
  quiet();
  // Only the flag is set, without a real death, so HP is still full and any healing would show.
  b->record().bMyPlaneDead = true;
  dropOnPlane(slot(b, 0), P());
  place(b->record().arrDiamond, "diamend0_0.png", P(), engine::Node::kNoTag, 10);
  h->step(1);
  EXPECT_EQ(plane()->iHP, plane()->iMaxHP);
  EXPECT_EQ(b->record().iHeartItemState, 1);
  EXPECT_EQ(b->record().iScore, 0);
  EXPECT_EQ(b->record().arrDiamond->size(), 1u);
}

// --- diamonds and score ------------------------------------------------------------------------

TEST_F(BattleTest, TwoDiamondsOnThePlaneAreCollectedOnTwoFramesForThirtyPointsEach) {
  start();
  quiet();
  b->record().iScore = 0;
  place(b->record().arrDiamond, "diamend0_0.png", P(), engine::Node::kNoTag, 10);
  place(b->record().arrDiamond, "diamend1_0.png", P(), engine::Node::kNoTag, 10);
  // Both diamonds overlap the plane, but a frame collects just one: the score goes 0, 30, 60.
  h->step(1);
  EXPECT_EQ(b->record().iScore, 30);
  EXPECT_EQ(b->record().arrDiamond->size(), 1u);
  h->step(1);
  EXPECT_EQ(b->record().iScore, 60);
  EXPECT_TRUE(b->record().arrDiamond->empty());
}

TEST_F(BattleTest, ADiamondThatFallsBelowTheWindowIsLostWithoutPoints) {
  start();
  quiet();
  engine::Sprite* d = place(b->record().arrDiamond, "diamend0_0.png", Vec2(400, -0.5f), -1, 10);
  d->retain();
  h->step(1);
  EXPECT_EQ(b->record().iScore, 0);
  EXPECT_TRUE(b->record().arrDiamond->empty());
  EXPECT_EQ(d->parent(), nullptr);
  d->release();
}

TEST_F(BattleTest, ADiamondInTheLowerHalfIsPulledDownAndTowardsThePlane) {
  start();
  quiet();
  // Height 300 is below the middle of the window at 384; the second diamond, at 600, is above it
  // and must get no pull at all.
  engine::Sprite* d = place(b->record().arrDiamond, "diamend0_0.png", Vec2(450, 300), -1, 10);
  const Vec2 start = d->position();
  h->step(10);
  EXPECT_LT(d->y(), start.y);
  EXPECT_LT(d->x(), start.x);                  // the plane is to its left
  // Ten frames with one move each could not exceed 10, so the count also shows that the moves
  // overlap.
  EXPECT_GT(d->numberOfRunningActions(), 10);  // two more moves every frame in the lower half
  engine::Sprite* high = place(b->record().arrDiamond, "diamend0_0.png", Vec2(450, 600), -1, 10);
  h->step(1);
  EXPECT_EQ(high->numberOfRunningActions(), 0);
}

TEST_F(BattleTest, TheScoreStartsAt260AndIsRedrawnAt240) {
  start();
  quiet();
  engine::Texture* strip = engine::TextureCache::instance().get("score.png");
  ASSERT_NE(strip, nullptr);
  // The strip holds ten digits side by side, so a tenth of its scaled width is one digit: 200 wide
  // at scale 1 gives 20.
  const float d = strip->contentSize().width * fScaleX / 10;
  engine::Node* zero = b->getChildByTag(100);
  ASSERT_NE(zero, nullptr);
  EXPECT_FLOAT_EQ(zero->x(), getX(260) + d);
  EXPECT_FLOAT_EQ(zero->y(), getY(18));
  EXPECT_EQ(zero->zOrder(), 50);
  EXPECT_EQ(b->getChildByTag(101), nullptr);

  place(b->record().arrDiamond, "diamend0_0.png", P(), -1, 10);
  h->step(1);
  ASSERT_EQ(b->record().iScore, 30);
  // Tags count from the units leftwards: in 30 the 0 has tag 100 and the 3 has tag 101.
  engine::Node* tens = b->getChildByTag(101);
  engine::Node* units = b->getChildByTag(100);
  ASSERT_NE(tens, nullptr);
  ASSERT_NE(units, nullptr);
  EXPECT_FLOAT_EQ(tens->x(), getX(240) + d);
  // The second digit sits one digit width and a gap of 1 further right: with d at 20 the offsets
  // are 20 and 41.
  EXPECT_FLOAT_EQ(units->x(), getX(240) + 2 * d + 1);
  EXPECT_FLOAT_EQ(units->y(), getY(18));
  // Looking up a tag yields a single node, so a leftover digit would go unnoticed; walking all the
  // children counts duplicates.
  int digitsAt100 = 0;
  for (engine::Node* child : b->children())
    if (child->tag() == 100) ++digitsAt100;
  EXPECT_EQ(digitsAt100, 1);  // the starting "0" is gone
}

TEST_F(BattleTest, AScoreRedrawRemovesOnlyDigitsNotABulletWithTheSameTag) {
  start();
  quiet();
  // Late in a run a heavy enemy shot carries damage 100, the first score digit's tag.
  engine::Sprite* shot = place(b->record().arrEnemyBullet, "bullet_2.png", Vec2(450, 700), 100);
  // Collecting this diamond changes the score and so forces the redraw that the shot has to
  // survive.
  place(b->record().arrDiamond, "diamend0_0.png", P(), -1, 10);
  h->step(1);
  ASSERT_EQ(b->record().iScore, 30);
  EXPECT_EQ(shot->parent(), b);
  EXPECT_TRUE(b->record().arrEnemyBullet->contains(shot));
  int digitsAt100 = 0;
  // The shot shares tag 100, so the image name is needed to count digits alone.
  for (engine::Node* child : b->children())
    if (child->tag() == 100 && child->imageName() == "score.png") ++digitsAt100;
  EXPECT_EQ(digitsAt100, 1);
}

// --- death -------------------------------------------------------------------------------------

engine::Node* explosionOf(BattleScene* b) {
  // Image and z order must both match; the first such child is returned, or null when there is
  // none.
  for (engine::Node* child : b->children())
    if (child->imageName() == "explosion0_0.png" && child->zOrder() == 20) return child;
  return nullptr;
}

// Compares whole history entries, including the playEffect prefix. Clear the history first, or an
// earlier sound may answer.
bool played(const std::string& entry) {
  const auto& history = engine::Audio::instance().history();
  return std::find(history.begin(), history.end(), entry) != history.end();
}

TEST_F(BattleTest, DeathByBulletExplodesHidesTheSquadronAndSchedulesGameOver) {
  start();
  quiet();
  dropShield();
  engine::Audio::instance().clearHistory();
  plane()->iHP = 4;
  // Taken before the step, since the explosion is expected where the plane was when it was hit.
  const Vec2 p = P();
  place(b->record().arrEnemyBullet, "anim_blt2.png", p, 5);
  place(b->record().arrEnemyBullet, "anim_blt2.png", p, 5);  // left alone once the plane is dead
  h->step(1);
  EXPECT_TRUE(b->record().bMyPlaneDead);
  EXPECT_FALSE(b->record().pMyPlane->isVisible());
  // HP is stored unclamped, 4 - 5 = -1, while the label stops at 0.
  EXPECT_EQ(plane()->iHP, -1);
  EXPECT_EQ(b->record().pHPLabel->text(), "0");
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 1u);
  EXPECT_TRUE(played("playEffect sound/explode4.mp3"));
  EXPECT_TRUE(b->isScheduled(&BattleScene::onShowGameOver));
  engine::Node* boom = explosionOf(b);
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->position(), p);
  EXPECT_TRUE(boom->isVisible());

  // The volleys stop; the explosion hides itself at the end of its animation.
  clearSprites(b->record().arrMainBullet);
  // Seventy frames are a little over a second at sixty per second. The array was emptied just
  // before, so any main bullet found now would come from a volley fired after death.
  h->step(70);
  EXPECT_TRUE(b->record().arrMainBullet->empty());
  EXPECT_FALSE(boom->isVisible());
}

TEST_F(BattleTest, DeathByRammingPlaysNoSoundOfItsOwn) {
  start();
  quiet();
  dropShield();
  engine::Audio::instance().clearHistory();
  // With 1 HP the ram is fatal. Explosion and game over must follow as for a bullet, and only the
  // sound differs.
  plane()->iHP = 1;
  enemyAt(0, P());
  h->step(1);
  EXPECT_TRUE(b->record().bMyPlaneDead);
  EXPECT_FALSE(played("playEffect sound/explode4.mp3"));
  EXPECT_NE(explosionOf(b), nullptr);
  EXPECT_TRUE(b->isScheduled(&BattleScene::onShowGameOver));
}

}  // namespace
}  // namespace battle_test

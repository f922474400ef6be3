// The shield timer: seven seconds of shield and three of blinking at the start of every battle,
// and the Shield pick-up re-arming it under the timer rule (pending release or during the blink).
#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

void catchShield(BattleScene* b, Vec2 p) {
  b->record().iShieldItemState = 1;
  b->record().fShieldItemSpeedX = 0;
  b->record().pShieldItem->setVisible(true);
  b->record().pShieldItem->setPosition(
      p.x, p.y + getY(767));  // the next frame's fall lands it on the plane
}

TEST_F(BattleTest, EveryBattleStartsWithSevenSecondsOfShieldThenThreeOfBlinking) {
  start();
  quiet();
  EXPECT_TRUE(b->record().bShieldActive);
  h->step(1);
  EXPECT_TRUE(b->record().pShield->isVisible());
  EXPECT_EQ(b->record().pShield->position(), P());

  h->step(7 * 60 - 3);  // just before 7 s
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_EQ(b->record().pShieldEndAction, nullptr);
  EXPECT_EQ(b->record().pShield->opacity(), 255);

  h->step(5);  // just after 7 s: blinking, still protecting
  EXPECT_NE(b->record().pShieldEndAction, nullptr);
  EXPECT_FALSE(b->isScheduled(&BattleScene::onReleaseShield));
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_LT(b->record().pShield->opacity(), 255);

  h->step(3 * 60 - 10);  // just before 10 s
  EXPECT_TRUE(b->record().bShieldActive);
  h->step(12);  // just after
  EXPECT_FALSE(b->record().bShieldActive);
  EXPECT_EQ(b->record().pShieldEndAction, nullptr);
  h->step(1);
  EXPECT_FALSE(b->record().pShield->isVisible());
}

TEST_F(BattleTest, APickUpWhileTheReleaseIsPendingOnlyShortensItsIntervalToSixSeconds) {
  start();
  quiet();
  h->step(2 * 60);
  catchShield(b, P());
  h->step(1);
  ASSERT_EQ(b->record().iShieldItemState, 0);
  EXPECT_TRUE(b->record().bShieldActive);
  // Blinking starts 6 s after the first arming, not 6 s after the pick-up.
  h->step(6 * 60 - 2 * 60 - 4);
  EXPECT_EQ(b->record().pShieldEndAction, nullptr);
  h->step(8);
  EXPECT_NE(b->record().pShieldEndAction, nullptr);
}

TEST_F(BattleTest, APickUpMoreThanSixSecondsIntoAPendingReleaseStartsTheBlinkAtOnce) {
  start();
  quiet();
  h->step(6 * 60 + 30);  // 6.5 s armed, release still pending at 7 s
  ASSERT_EQ(b->record().pShieldEndAction, nullptr);
  catchShield(b, P());
  // The pick-up shortens the interval below the time already run; timers run after the frame
  // update, so the release fires in the pick-up's own frame, half a second early.
  h->step(1);
  ASSERT_EQ(b->record().iShieldItemState, 0);
  EXPECT_NE(b->record().pShieldEndAction, nullptr);
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_FALSE(b->isScheduled(&BattleScene::onReleaseShield));
}

TEST_F(BattleTest, APickUpDuringTheBlinkRestoresASteadyShieldForSixMoreSeconds) {
  start();
  quiet();
  h->step(8 * 60);  // one second into the blinking
  ASSERT_NE(b->record().pShieldEndAction, nullptr);
  catchShield(b, P());
  h->step(1);
  EXPECT_EQ(b->record().pShield->opacity(), 255);
  EXPECT_EQ(b->record().pShield->numberOfRunningActions(), 0);
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_TRUE(b->isScheduled(&BattleScene::onReleaseShield));

  // Past the old blink's end: still on and steady.
  h->step(3 * 60);
  EXPECT_TRUE(b->record().bShieldActive);
  EXPECT_EQ(b->record().pShield->opacity(), 255);
  // The new release comes 6 s after the pick-up, then 3 s of blinking.
  h->step(3 * 60 + 5);
  EXPECT_LT(b->record().pShield->opacity(), 255);
  EXPECT_TRUE(b->record().bShieldActive);
  h->step(3 * 60);
  EXPECT_FALSE(b->record().bShieldActive);
}

}  // namespace
}  // namespace battle_test

// Touches built from raw down/move/up events: previous and start locations, and the events of a
// touch that is not down.
#include <gtest/gtest.h>

#include "engine/TouchTracker.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

void expectTouch(const std::optional<engine::Touch>& t, int id, Vec2 at, Vec2 previous,
                 Vec2 start) {
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->id, id);
  EXPECT_EQ(t->location, at);
  EXPECT_EQ(t->previousLocation, previous);
  EXPECT_EQ(t->startLocation, start);
}

TEST(TouchTracker, MovesAndTheEndCarryThePreviousAndTheStartLocationOfTheirOwnTouch) {
  engine::TouchTracker tracker;
  expectTouch(tracker.track(TouchPhase::Began, 0, {10, 20}), 0, {10, 20}, {10, 20}, {10, 20});
  expectTouch(tracker.track(TouchPhase::Began, 3, {100, 200}), 3, {100, 200}, {100, 200},
              {100, 200});
  expectTouch(tracker.track(TouchPhase::Moved, 0, {15, 25}), 0, {15, 25}, {10, 20}, {10, 20});
  expectTouch(tracker.track(TouchPhase::Moved, 3, {90, 210}), 3, {90, 210}, {100, 200}, {100, 200});
  expectTouch(tracker.track(TouchPhase::Ended, 0, {18, 30}), 0, {18, 30}, {15, 25}, {10, 20});
  expectTouch(tracker.track(TouchPhase::Moved, 3, {80, 220}), 3, {80, 220}, {90, 210}, {100, 200});
}

TEST(TouchTracker, AMoveOrEndOfATouchThatIsNotDownIsDropped) {
  engine::TouchTracker tracker;
  EXPECT_FALSE(tracker.track(TouchPhase::Moved, 0, {1, 1}));
  EXPECT_FALSE(tracker.track(TouchPhase::Ended, 0, {1, 1}));
  ASSERT_TRUE(tracker.track(TouchPhase::Began, 0, {5, 5}));
  ASSERT_TRUE(tracker.track(TouchPhase::Ended, 0, {6, 6}));
  // Ended touches are forgotten: the same id must begin again.
  EXPECT_FALSE(tracker.track(TouchPhase::Moved, 0, {7, 7}));
  expectTouch(tracker.track(TouchPhase::Began, 0, {8, 8}), 0, {8, 8}, {8, 8}, {8, 8});
}

}  // namespace

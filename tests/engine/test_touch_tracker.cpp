// Touches built from raw down/move/up events: previous and start locations, the events of a
// touch that is not down, and a flood of new touches.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/TouchTracker.h"
#include "support/engine/EngineHarness.h"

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
  // So are cancelled ones, which still carry their locations.
  expectTouch(tracker.track(TouchPhase::Cancelled, 0, {9, 9}), 0, {9, 9}, {8, 8}, {8, 8});
  EXPECT_FALSE(tracker.track(TouchPhase::Ended, 0, {9, 9}));
  EXPECT_EQ(tracker.touchesDown(), 0u);
}

TEST(TouchTracker, AFloodOfNewTouchesIsCappedWithOneLogLineAndTheTouchesDownStillWork) {
  engine::setLogQuiet(true);
  testing_support::LogCapture log;
  engine::TouchTracker tracker;
  const int cap = static_cast<int>(engine::TouchTracker::kMaxTouchesDown);
  for (int id = 0; id < 1000; ++id)
    EXPECT_EQ(tracker.track(TouchPhase::Began, id, {1, 1}).has_value(), id < cap) << id;
  EXPECT_EQ(tracker.touchesDown(), engine::TouchTracker::kMaxTouchesDown);
  int said = 0;
  for (const auto& line : log.lines())
    said += line.find("touches are down already") != std::string::npos;
  EXPECT_EQ(said, 1);
  // A touch that is down moves and ends as usual; a dropped one never began.
  EXPECT_TRUE(tracker.track(TouchPhase::Moved, 3, {2, 2}));
  EXPECT_FALSE(tracker.track(TouchPhase::Ended, cap + 5, {2, 2}));
  EXPECT_TRUE(tracker.track(TouchPhase::Began, 3, {4, 4}));  // begins again: no new slot
  ASSERT_TRUE(tracker.track(TouchPhase::Ended, 0, {2, 2}));
  EXPECT_TRUE(tracker.track(TouchPhase::Began, 500, {3, 3}));  // a slot is free again
  engine::setLogQuiet(false);
}

}  // namespace

// The hosts' one frame (FrameLoop: input, step, draw, present; frames counted in the background;
// a paused screen redrawn slowly) and fixed-step pacing against host clocks of any rate
// (FramePacer, driven by synthetic animation-frame timestamps).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Frame.h"
#include "test_node_probes.h"

using engine::FrameLoop;
using engine::FrameLoopConfig;
using engine::FramePacer;
using engine::kFrameSeconds;

namespace {

// Ticks a pacer like a display at `hz` for `seconds`, with a timestamp jitter of up to
// `jitterMs` (a fixed pseudo-random sequence); the steps of every tick.
std::vector<int> tickAt(double hz, double seconds, double jitterMs = 0, double start = 12.5) {
  FramePacer pacer;
  std::vector<int> steps;
  uint32_t seed = 12345;
  const int ticks = static_cast<int>(std::lround(hz * seconds));
  for (int i = 0; i <= ticks; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double jitter = jitterMs * ((seed >> 8) / double(1 << 24) * 2 - 1) / 1000;
    steps.push_back(pacer.stepsDue(start + i / hz + (i > 0 ? jitter : 0)));
  }
  return steps;
}

int total(const std::vector<int>& v) {
  int n = 0;
  for (int s : v) n += s;
  return n;
}

}  // namespace

// The game runs at 60 steps a second of the host's clock whatever the display's rate, never
// faster, and a tick runs no more steps than it is owed.
TEST(FramePacer, SixtyStepsASecondAtAnyDisplayRate) {
  struct Case {
    double hz, jitterMs;
  };
  for (const Case c :
       {Case{60, 0}, Case{60, 1.5}, Case{59.94, 0}, Case{75, 0}, Case{90, 0.5}, Case{120, 0},
        Case{120, 1}, Case{144, 0.3}, Case{240, 0}, Case{30, 0}, Case{24, 2}, Case{20, 0}}) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitterMs << " ms");
    const double seconds = 10;
    const std::vector<int> steps = tickAt(c.hz, seconds, c.jitterMs);
    // The first tick runs one step at once; the clock then owes one per 1/60 s.
    EXPECT_NEAR(total(steps), 1 + seconds * 60, 1.0);
    // Never ahead of the clock: after any tick, at most one step more than the time elapsed.
    int run = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      run += steps[i];
      const double elapsed = static_cast<double>(i) / c.hz + c.jitterMs / 1000;
      EXPECT_LE(run, 2 + static_cast<int>(elapsed / kFrameSeconds)) << "tick " << i;
      EXPECT_LE(steps[i], FramePacer::kMaxStepsPerTick);
    }
  }
}

// The shape of the steps per tick: a 120 Hz display steps every other tick, a 60 Hz one every
// tick even with jitter, a 30 Hz one twice a tick (one drawn frame of two dropped).
TEST(FramePacer, StepsPerTickFollowTheDisplay) {
  const std::vector<int> at120 = tickAt(120, 1);
  for (size_t i = 1; i < at120.size(); ++i) EXPECT_EQ(at120[i], i % 2 == 0 ? 1 : 0) << i;
  const std::vector<int> at60 = tickAt(60, 2, 2.0);  // +-2 ms, an eighth of a frame
  for (size_t i = 0; i < at60.size(); ++i) EXPECT_EQ(at60[i], 1) << i;
  const std::vector<int> at30 = tickAt(30, 1);
  for (size_t i = 1; i < at30.size(); ++i) EXPECT_EQ(at30[i], 2) << i;
}

// After a stall (a hidden page, a debugger) the time is dropped, not raced through: one tick
// runs at most kMaxStepsPerTick, and the next ticks are back to one a frame. restart() forgets
// the gap altogether. A clock that goes back runs nothing.
TEST(FramePacer, AStallDropsTimeAndRestartForgetsIt) {
  FramePacer pacer;
  double t = 100;
  EXPECT_EQ(pacer.stepsDue(t), 1);
  EXPECT_EQ(pacer.stepsDue(t += kFrameSeconds), 1);
  EXPECT_EQ(pacer.stepsDue(t += 3.0), FramePacer::kMaxStepsPerTick);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pacer.stepsDue(t += kFrameSeconds), 1);
  EXPECT_EQ(pacer.stepsDue(t - 1.0), 0);
  t -= 1.0;
  EXPECT_EQ(pacer.stepsDue(t += kFrameSeconds), 1);

  pacer.restart();
  EXPECT_EQ(pacer.stepsDue(t += 60.0), 1);
  EXPECT_EQ(pacer.stepsDue(t += kFrameSeconds / 2), 0);
  EXPECT_NEAR(pacer.nextDue(), t + kFrameSeconds / 2, 1e-9);
  EXPECT_EQ(pacer.stepsDue(t += kFrameSeconds / 2), 1);
}

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = probes::sceneWith(&layer);
    h.director().runWithScene(scene);
    config.present = [this] { ++presented; };
    config.deliverInput = [this](int64_t frame) {
      inputFrames.push_back(frame);
      stepsBeforeInput.push_back(h.director().frameCount());
      return frame == inputAt;
    };
  }
  testing_support::EngineHarness h;
  engine::Scene* scene = nullptr;
  probes::ProbeLayer* layer = nullptr;
  FrameLoopConfig config;
  int presented = 0;
  int64_t inputAt = -1;  // the frame whose recorded input "arrives"
  std::vector<int64_t> inputFrames;
  std::vector<uint64_t> stepsBeforeInput;  // the director's steps when frame N's input came
};

}  // namespace

// Frame N's input comes before its step, in every grouping of frames per tick: input recorded
// at frame N reaches the same game state whether the host runs one frame a tick or several.
// Several frames in one tick are all stepped and drawn once.
TEST_F(FrameLoopTest, RecordedInputLandsOnItsFrameAndATickDrawsOnce) {
  FrameLoop loop(config);
  const uint64_t steps0 = h.director().frameCount();
  EXPECT_TRUE(loop.runFrame());
  EXPECT_TRUE(loop.runFrames(3, 0));
  EXPECT_FALSE(loop.runFrames(0, 0));
  EXPECT_TRUE(loop.runFrames(2, 0));
  EXPECT_EQ(loop.frame(), 6);
  EXPECT_EQ(h.director().frameCount(), steps0 + 6);
  EXPECT_EQ(inputFrames, (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
  for (size_t i = 0; i < stepsBeforeInput.size(); ++i)
    EXPECT_EQ(stepsBeforeInput[i], steps0 + i) << "frame " << i;
  EXPECT_EQ(presented, 3);
  EXPECT_EQ(loop.framesDrawn(), 3);
}

// In the background (the director stopped) frames still count, so that recorded input keeps its
// frame numbers, but nothing is stepped or drawn.
TEST_F(FrameLoopTest, BackgroundFramesCountWithoutStepOrDraw) {
  FrameLoop loop(config);
  h.director().stopAnimation();
  const uint64_t steps0 = h.director().frameCount();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(loop.runFrame());
  EXPECT_FALSE(loop.runFrames(3, 0));
  EXPECT_EQ(loop.frame(), 7);
  EXPECT_EQ(inputFrames.size(), 7u);
  EXPECT_EQ(h.director().frameCount(), steps0);
  EXPECT_EQ(presented, 0);
  h.director().startAnimation();
  EXPECT_TRUE(loop.runFrame());
  EXPECT_EQ(h.director().frameCount(), steps0 + 1);
}

// A paused screen is stepped every frame (its timers do not run) but redrawn only every
// kPausedRedrawSeconds of the host's clock, and at once after input, the host's or recorded;
// headless hosts draw every frame.
TEST_F(FrameLoopTest, APausedScreenIsRedrawnSlowlyUnlessInputArrives) {
  FrameLoop loop(config);
  h.director().pause();
  double t = 50;
  int drawn = 0;
  for (int i = 0; i < 60; ++i, t += kFrameSeconds) drawn += loop.runFrame(t);  // one second
  EXPECT_EQ(drawn, 4);
  // The fourth redraw came in the last quarter second: the next is due a quarter after it.
  EXPECT_GT(loop.pausedRedrawDue(), 50 + 0.75 + FrameLoop::kPausedRedrawSeconds - 1e-9);
  EXPECT_LE(loop.pausedRedrawDue(), t + FrameLoop::kPausedRedrawSeconds);
  EXPECT_TRUE(loop.runFrame(t, true));
  inputAt = loop.frame();
  EXPECT_TRUE(loop.runFrame(t));  // the recorded input of this frame
  EXPECT_FALSE(loop.runFrame(t));
  h.director().resume();
  EXPECT_TRUE(loop.runFrame(t));

  config.drawEveryFrame = true;
  FrameLoop headless(config);
  h.director().pause();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(headless.runFrame(t));
  h.director().resume();
}

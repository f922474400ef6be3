// Timers and per-frame updates: intervals summed over 1/60 s frames, repeats, delays, the
// re-schedule rule, pausing, and callbacks that unschedule themselves or remove their node.
#include <gtest/gtest.h>

#include "test_node_probes.h"

using probes::Probe;

namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    h.director().runWithScene(scene);
    node = Probe::create();
    scene->addChild(node);
  }
  // Frame numbers relative to the moment the test scheduled its timers.
  std::vector<uint64_t> relative(const std::vector<uint64_t>& frames) const {
    std::vector<uint64_t> out;
    for (auto f : frames) out.push_back(f - base);
    return out;
  }
  testing_support::EngineHarness h;
  engine::Scene* scene = nullptr;
  Probe* node = nullptr;
  uint64_t base = 0;
};

struct IntervalCase {
  const char* name;
  double interval;                  // seconds
  std::vector<uint64_t> firstRuns;  // frames after scheduling
};

TEST_F(SchedulerTest, TimerRunsEachTimeItsIntervalHasElapsed) {
  const IntervalCase cases[] = {
      {"0.1 s is six frames", 0.1, {6, 12, 18}},
      {"1.0 s is sixty frames", 1.0, {60, 120, 180}},
      {"a float literal 0.1f", double(0.1f), {6, 12, 18}},
      {"0.25 s", 0.25, {15, 30, 45}},
      {"one frame", 1.0 / 60.0, {1, 2, 3}},
      {"interval 0 is every frame", 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->ticks.clear();
    base = node->frame();
    node->schedule(&Probe::tick, c.interval);
    h.step(180);
    node->unschedule(&Probe::tick);
    ASSERT_GE(node->ticks.size(), 3u);
    auto got = relative(node->ticks);
    got.resize(3);
    EXPECT_EQ(got, c.firstRuns);
  }
}

TEST_F(SchedulerTest, TimerDoesNotDriftWhenTheIntervalIsNotAWholeNumberOfFrames) {
  // 0.125 s is 7.5 frames: runs alternate 8 and 7 frames apart, 80 runs in 10 s. Resetting the
  // elapsed time after a run instead of subtracting the interval would give 75.
  node->schedule(&Probe::tick, 0.125);
  h.step(600);
  EXPECT_EQ(node->ticks.size(), 80u);
  // And a long run of 0.1 s timers stays on the sixth frame.
  node->schedule(&Probe::tock, 0.1);
  base = node->frame();
  h.step(6000);
  ASSERT_EQ(node->tocks.size(), 1000u);
  EXPECT_EQ(node->tocks.back() - base, 6000u);
}

struct RepeatCase {
  const char* name;
  double interval, delay;  // seconds
  unsigned repeat;
  std::vector<uint64_t> runs;  // every run within 3 s, frames after scheduling
};

TEST_F(SchedulerTest, RepeatCountMeansThatManyRunsAfterTheFirstAndDelayPostponesTheFirst) {
  const RepeatCase cases[] = {
      {"repeat 0 runs once", 0.1, 0, 0, {6}},
      {"repeat 2 runs three times", 0.1, 0, 2, {6, 12, 18}},
      {"delay then interval", 0.1, 0.5, 2, {30, 36, 42}},
      {"every frame, three runs", 0, 0, 2, {1, 2, 3}},
      {"once after a delay", 0, 0.5, 0, {30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->ticks.clear();
    base = node->frame();
    node->schedule(&Probe::tick, c.interval, c.repeat, c.delay);
    h.step(180);
    EXPECT_EQ(relative(node->ticks), c.runs);
    EXPECT_FALSE(node->isScheduled(&Probe::tick));
  }
  node->ticks.clear();
  base = node->frame();
  node->scheduleOnce(&Probe::tick, 0.5);
  h.step(120);
  EXPECT_EQ(relative(node->ticks), (std::vector<uint64_t>{30}));
}

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
  // Two runs of 0.5 s; after 20 frames (1/3 s) the interval becomes 0.4 s. The elapsed time
  // (20 frames) and the runs left (two) stay; the new repeat count and delay are ignored.
  node->schedule(&Probe::tick, 0.5, 1);
  h.step(20);
  node->schedule(&Probe::tick, 0.4, 50, 3.0);
  h.step(200);
  EXPECT_EQ(relative(node->ticks), (std::vector<uint64_t>{24, 48}));
}

TEST_F(SchedulerTest, ALongStepRunsATimerSeveralTimesButStopsWhenItUnschedulesItself) {
  node->schedule(&Probe::tick, 0.1);
  h.director().step(1.0);
  EXPECT_EQ(node->ticks.size(), 10u);
  for (float dt : node->tickDts) EXPECT_FLOAT_EQ(dt, 0.1f);

  node->ticks.clear();
  node->onTick = [](Probe* p) { p->unschedule(&Probe::tick); };
  h.director().step(1.0);
  EXPECT_EQ(node->ticks.size(), 1u);
  EXPECT_FALSE(node->isScheduled(&Probe::tick));
  h.step(60);
  EXPECT_EQ(node->ticks.size(), 1u);
}

TEST_F(SchedulerTest, ACallbackThatReschedulesItselfToEveryFrameEndsTheStep) {
  // Owed several runs by a long step, the timer turns itself into an every-frame one on its
  // first run: the step ends there, and from then on it runs once a frame.
  node->schedule(&Probe::tick, 0.1);
  node->onTick = [](Probe* p) { p->schedule(&Probe::tick, 0); };
  h.director().step(1.0);
  EXPECT_EQ(node->ticks.size(), 1u);
  h.step(5);
  EXPECT_EQ(node->ticks.size(), 6u);
}

TEST_F(SchedulerTest, ACallbackThatRemovesItsOwnNodeStopsThatNodeAndNothingElse) {
  auto* other = Probe::create();
  scene->addChild(other);
  int aliveBefore = probes::g_alive;
  node->onTick = [](Probe* p) { p->removeFromParent(true); };
  node->schedule(&Probe::tick, 0.1);
  node->schedule(&Probe::tock, 0.1);  // same frame, after tick: must not run on a removed node
  other->schedule(&Probe::tick, 0.1);
  h.step(6);
  EXPECT_EQ(probes::g_alive, aliveBefore - 1);  // freed once the callback returned
  ASSERT_EQ(other->ticks.size(), 1u);
  h.step(12);
  EXPECT_EQ(other->ticks.size(), 3u);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunBeforeTimersEachInSchedulingOrder) {
  std::vector<std::string> order;
  auto* b = Probe::create();
  scene->addChild(b);
  node->onUpdate = [&](Probe*) { order.push_back("a.update"); };
  b->onUpdate = [&](Probe*) { order.push_back("b.update"); };
  b->onTick = [&](Probe*) { order.push_back("b.tick"); };
  node->onTick = [&](Probe*) { order.push_back("a.tick"); };
  b->schedule(&Probe::tick, 0);
  node->schedule(&Probe::tick, 0);
  node->scheduleUpdate();
  b->scheduleUpdate();
  h.step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a.update", "b.update", "b.tick", "a.tick"}));
}

TEST_F(SchedulerTest, ATimerScheduledDuringAStepStartsCountingAtTheNextStep) {
  node->onUpdate = [](Probe* p) {
    if (!p->isScheduled(&Probe::tick)) p->schedule(&Probe::tick, 0.1, 0);
  };
  base = node->frame();
  node->scheduleUpdate();
  h.step(10);
  EXPECT_EQ(relative(node->ticks), (std::vector<uint64_t>{7}));
}

TEST_F(SchedulerTest, APausedNodeKeepsItsTimersAndUpdateWhereTheyWere) {
  node->schedule(&Probe::tick, 0.1);
  node->scheduleUpdate();
  base = node->frame();
  h.step(3);  // half way to the first run
  node->pause();
  EXPECT_TRUE(node->isPaused());
  h.step(30);
  EXPECT_TRUE(node->ticks.empty());
  EXPECT_EQ(node->updates.size(), 3u);
  node->resume();
  h.step(3);
  EXPECT_EQ(relative(node->ticks), (std::vector<uint64_t>{36}));
  EXPECT_EQ(node->updates.size(), 6u);
}

TEST_F(SchedulerTest, RemovingWithoutCleanUpKeepsTimersRunningAndWithCleanUpStopsTheSubtree) {
  auto* child = Probe::create();
  node->addChild(child);
  node->schedule(&Probe::tick, 0);
  child->schedule(&Probe::tick, 0);
  node->retain();
  scene->removeChild(node, false);
  h.step(2);
  EXPECT_EQ(node->ticks.size(), 2u);  // detached, still running
  EXPECT_EQ(child->ticks.size(), 2u);
  scene->addChild(node);
  node->release();
  node->removeFromParent(true);  // frees node and child
  h.step(2);
  EXPECT_EQ(h.director().scheduler().timerCount(), 0u);
}

}  // namespace

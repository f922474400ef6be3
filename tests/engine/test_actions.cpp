// Actions: stacking moves, fades from the current opacity, blink, sequences with carried-over
// time, repeat-forever, call-backs (also ones that remove their node), animate, the manager.
#include <gtest/gtest.h>

#include "test_node_probes.h"

using namespace engine;
using probes::Probe;

namespace {

// Checks engine actions by running them on a node and reading its position, opacity, visibility,
// rotation or image after a counted number of frames. SetUp puts a new probe node into a running
// scene, a test starts actions on it, and h.step(n) then moves the director on by n frames. One
// frame is 1/60 s, so durations turn into exact frame counts: a one-second move by 60 has gone 30
// after h.step(30). Expectations therefore depend on the order of runAction, step and any direct
// change to the node in between.
class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.director().runWithScene(scene);
    node = Probe::create();
    scene->addChild(node);
  }
  testing_support::EngineHarness h;
  Scene* scene = nullptr;
  Probe* node = nullptr;
};

// A move has to add its share of each frame to the current position rather than write start plus
// progress, or the two moves and the nudge would overwrite each other. In x: 100 + 30 = 130,
// nudged to 135, then + 30 = 165. In y: 100 + 30 = 130, nudged to 125, where it stays because the
// shorter move has ended.
TEST_F(ActionsTest, ConcurrentMoveBysAddUpAndKeepOtherPositionChanges) {
  node->setPosition(100, 100);
  node->runAction(MoveBy::create(1.0, {60, 0}));
  node->runAction(MoveBy::create(0.5, {0, 30}));
  h.step(30);
  EXPECT_NEAR(node->x(), 130, 1e-3);
  EXPECT_NEAR(node->y(), 130, 1e-3);
  node->setPosition(node->position() + Vec2{5, -5});  // e.g. the game nudging the node
  h.step(30);
  EXPECT_NEAR(node->x(), 165, 1e-3);
  EXPECT_NEAR(node->y(), 125, 1e-3);
  EXPECT_EQ(node->numberOfRunningActions(), 0);
  // Further frames must add nothing once both moves are finished.
  h.step(10);
  EXPECT_NEAR(node->x(), 165, 1e-3);
}

struct FadeCase {
  const char* name;
  uint8_t startOpacity;
  int kind;  // 0 fade-out, 1 fade-in, 2 fade-to 200
  // Opacity after 30 and after 60 frames of a one-second fade. Halves round up: from 100 to 255
  // the midpoint is 177.5, expected as 178.
  int half, end;
};

TEST_F(ActionsTest, FadesRunFromTheOpacityTheNodeHasWhenTheyStart) {
  const FadeCase cases[] = {
      {"fade-out from 100", 100, 0, 50, 0},
      {"fade-in from 100", 100, 1, 178, 255},
      {"fade-to 200 from 100", 100, 2, 150, 200},
      {"fade-out from 255", 255, 0, 128, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->setOpacity(c.startOpacity);
    // The branches create different classes, so the casts give the conditional one common pointer
    // type.
    IntervalAction* fade = c.kind == 0   ? static_cast<IntervalAction*>(FadeOut::create(1.0))
                           : c.kind == 1 ? static_cast<IntervalAction*>(FadeIn::create(1.0))
                                         : FadeTo::create(1.0, 200);
    node->runAction(fade);
    h.step(30);
    EXPECT_EQ(node->opacity(), c.half);
    h.step(30);
    EXPECT_EQ(node->opacity(), c.end);
  }
}

// The fade must read its start opacity when the delay ends at frame 30, not when the sequence is
// created or started. At frame 45 it is halfway down from 80, which gives 40.
TEST_F(ActionsTest, AFadeInsideASequenceStartsFromTheOpacityReachedWhenItsTurnComes) {
  node->runAction(Sequence::create({Delay::create(0.5), FadeOut::create(0.5)}));
  h.step(10);
  node->setOpacity(80);
  h.step(35);  // 0.25 s into the fade
  EXPECT_EQ(node->opacity(), 40);
  h.step(15);
  EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionsTest, BlinkTogglesAndLeavesVisibilityAsItWas) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "starts visible" : "starts hidden");
    node->setVisible(visible);
    node->runAction(Blink::create(1.0, 5));
    int toggledFrames = 0, changes = 0;
    bool last = visible;
    // Stops one frame short of the end, so the last return to the starting visibility is checked
    // separately below.
    for (int f = 0; f < 59; ++f) {
      h.step(1);
      toggledFrames += node->isVisible() != visible;
      changes += node->isVisible() != last;
      last = node->isVisible();
    }
    EXPECT_GE(toggledFrames, 25);  // about half of the time
    EXPECT_GE(changes, 9);         // five blinks: out and back, the last return at the end
    h.step(1);
    EXPECT_EQ(node->isVisible(), visible);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
  }
  // Stopped in the middle, it restores the visibility too.
  node->setVisible(true);
  // A single blink spends its first part in the toggled state, so after 10 of 60 frames the node
  // is hidden and the stop has something to restore.
  Action* blink = node->runAction(Blink::create(1.0, 1));
  h.step(10);
  ASSERT_FALSE(node->isVisible());
  node->stopAction(blink);
  EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
  std::vector<uint64_t> calls;
  auto record = [&] { calls.push_back(h.director().frameCount()); };
  uint64_t base = h.director().frameCount();
  // Four delays of 7.5 frames: 30 frames with the leftover carried, 32 without.
  node->runAction(
      Sequence::create({Delay::create(0.125), Delay::create(0.125), Delay::create(0.125),
                        Delay::create(0.125), CallBack::create(record)}));
  // A call-back right after a move runs on the frame the move ends.
  node->runAction(Sequence::create({MoveBy::create(0.1, {10, 0}), CallBack::create(record)}));
  h.step(40);
  ASSERT_EQ(calls.size(), 2u);
  // The move's call-back comes first although its sequence was started second: 0.1 s is 6 frames,
  // against 30 for the delays.
  EXPECT_EQ(calls[0] - base, 6u);
  EXPECT_EQ(calls[1] - base, 30u);
}

TEST_F(ActionsTest, DurationsGivenAsFloatsEndOnTheFrameTheyName) {
  // 0.1f and 0.2f lie a little above 0.1 s and 0.2 s; six and twelve frames still make them.
  struct Case {
    float seconds;
    uint64_t frames;
  };
  // Widened to double, 0.1f slightly exceeds six frames of 1/60 s, so a strict comparison would
  // end the move on frame 7.
  const Case cases[] = {{0.1f, 6}, {0.2f, 12}, {0.7f, 42}, {1.0f / 3, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Stays 0 if the call-back never runs, which fails the comparison. The 50 frames stepped below
    // outlast the longest case, 42, so the call-back runs while the locals it captures still
    // exist.
    uint64_t endedAt = 0;
    const uint64_t base = h.director().frameCount();
    node->runAction(Sequence::create({MoveBy::create(c.seconds, {10, 0}), CallBack::create([&] {
                                        endedAt = h.director().frameCount() - base;
                                      })}));
    h.step(50);
    EXPECT_EQ(endedAt, c.frames);
  }
}

// 150 frames are 2.5 s: 25 rounds of 0.1 s, and 2.5 turns of 90 degrees make 225. Each new round
// of the rotation continues from the angle already reached.
TEST_F(ActionsTest, RepeatForeverRestartsItsActionWithoutLosingTime) {
  int calls = 0;
  node->runAction(RepeatForever::create(
      Sequence::create({Delay::create(0.1), CallBack::create([&] { ++calls; })})));
  node->runAction(RepeatForever::create(RotateBy::create(1.0, 90)));
  h.step(150);
  EXPECT_EQ(calls, 25);
  EXPECT_NEAR(node->rotation(), 225, 1e-2);
  EXPECT_EQ(node->numberOfRunningActions(), 2);
}

TEST_F(ActionsTest, CallBackNodeReceivesTheNodeAndMayRemoveIt) {
  Node* seen = nullptr;
  int aliveBefore = probes::g_alive;
  // The call-back removes its own node with clean-up; the rest of the sequence must not run.
  node->runAction(Sequence::create({Delay::create(0.1), CallBackNode::create([&](Node* n) {
                                      seen = n;
                                      n->removeFromParent(true);
                                    }),
                                    MoveBy::create(1.0, {100, 0})}));
  // Kept for comparing addresses only, as the node is destroyed during the step that follows.
  Node* expected = node;
  h.step(6);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(probes::g_alive, aliveBefore - 1);
  EXPECT_EQ(scene->children().size(), 0u);
  // Gives a wrongly surviving sequence the frames in which its move would touch the destroyed
  // node.
  h.step(10);
}

TEST_F(ActionsTest, ActionsStopOneByOneOrAllAtOnce) {
  Action* move = node->runAction(MoveBy::create(1.0, {60, 0}));
  node->runAction(RotateBy::create(1.0, 90));
  node->runAction(FadeOut::create(0.5));
  EXPECT_EQ(node->numberOfRunningActions(), 3);
  EXPECT_TRUE(h.director().actionManager().isRunning(move));
  h.step(30);
  EXPECT_EQ(node->numberOfRunningActions(), 2);  // the fade ended
  node->stopAction(move);
  EXPECT_FALSE(h.director().actionManager().isRunning(move));
  EXPECT_EQ(node->numberOfRunningActions(), 1);
  // Exact equality is right here: a stopped move leaves the node where it was and nothing else
  // writes x.
  float x = node->x();
  h.step(10);
  EXPECT_EQ(node->x(), x);
  node->stopAllActions();
  EXPECT_EQ(node->numberOfRunningActions(), 0);
  float r = node->rotation();
  h.step(10);
  EXPECT_EQ(node->rotation(), r);
}

// The 30 paused frames do not count towards the duration, so the one-second move needs 90 stepped
// frames to finish.
TEST_F(ActionsTest, APausedNodesActionsWaitAndResumeWhereTheyWere) {
  node->runAction(MoveBy::create(1.0, {60, 0}));
  h.step(30);
  node->pause();
  h.step(30);
  EXPECT_NEAR(node->x(), 30, 1e-3);
  node->resume();
  h.step(30);
  EXPECT_NEAR(node->x(), 60, 1e-3);
  EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, ActionsRunOnANodeThatIsNotInTheTree) {
  auto* loose = Probe::create();
  // No parent holds this node, so the test keeps its own reference across the frames and gives it
  // back at the end.
  loose->retain();
  loose->runAction(MoveBy::create(0.5, {20, 0}));
  h.step(30);
  EXPECT_NEAR(loose->x(), 20, 1e-3);
  loose->release();
}

TEST_F(ActionsTest, AnimateShowsEachFrameForItsDelayAndCanRestoreTheOriginalImage) {
  auto* sprite = probes::solidSprite(8, 8, 10, 10, 10, "original");
  scene->addChild(sprite);
  SpriteFrame* original = sprite->frame();
  ASSERT_NE(original, nullptr);
  original->retain();  // the test compares with it after the sprite let it go
  auto* animation = Animation::create();
  animation->retain();  // reused after the first animate has released it
  for (int i = 0; i < 3; ++i) animation->addFrame(probes::solidSprite(4, 4)->frame());
  animation->setDelayPerUnit(0.1);
  const auto& frames = animation->frames();
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "restore" : "keep last");
    sprite->setFrame(original);
    animation->setRestoreOriginalFrame(restore);
    sprite->runAction(Animate::create(animation));
    // The first image shows as soon as the action starts, before any frame is stepped.
    EXPECT_EQ(sprite->frame(), frames[0]);
    // Each image lasts 6 frames. Sampling at frames 3, 9 and 15 hits the middle of each slot, away
    // from the changeovers.
    h.step(3);
    EXPECT_EQ(sprite->frame(), frames[0]);
    h.step(6);
    EXPECT_EQ(sprite->frame(), frames[1]);
    h.step(6);
    EXPECT_EQ(sprite->frame(), frames[2]);
    h.step(3);  // 0.3 s: the end
    EXPECT_EQ(sprite->frame(), restore ? original : frames[2]);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
  }
  animation->release();
  original->release();
}

}  // namespace

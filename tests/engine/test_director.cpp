// The director: scene replacement (at once, cross-fade, fade through a colour), pause, the
// frame counter, the content scale factor, shutdown, and callbacks that replace the scene.
#include <gtest/gtest.h>

#include "engine/Frame.h"
#include "test_node_probes.h"

using namespace engine;
using probes::Probe;
using probes::ProbeLayer;

namespace {

// A screen like the game's: a scene with one touch layer and a probe running a timer.
struct Screen {
  Scene* scene;
  ProbeLayer* layer;
  Probe* probe;
};
Screen makeScreen() {
  Screen s;
  s.scene = probes::sceneWith(&s.layer);
  s.probe = Probe::create();
  s.layer->addChild(s.probe);
  s.probe->schedule(&Probe::tick, 0);  // set up before the scene is shown
  return s;
}

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = makeScreen();
    h.director().runWithScene(first.scene);
  }
  testing_support::EngineHarness h;
  Screen first;
};

TEST_F(DirectorTest, RunWithSceneShowsItAtOnceAndEveryStepCountsAFrame) {
  EXPECT_EQ(h.director().runningScene(), first.scene);
  uint64_t f = h.director().frameCount();
  h.step(5);
  EXPECT_EQ(h.director().frameCount(), f + 5);
  EXPECT_EQ(first.probe->ticks.size(), 5u);
  EXPECT_EQ(first.probe->draws.size(), 5u);
}

TEST_F(DirectorTest, WhilePausedNothingRunsButTheSceneIsDrawnAndTouchesArrive) {
  first.probe->runAction(MoveBy::create(1.0, {60, 0}));
  first.probe->scheduleUpdate();
  h.step(1);
  h.director().pause();
  EXPECT_TRUE(h.director().isPaused());
  size_t draws = first.probe->draws.size();
  h.step(30);
  EXPECT_EQ(first.probe->ticks.size(), 1u);
  EXPECT_EQ(first.probe->updates.size(), 1u);
  EXPECT_NEAR(first.probe->x(), 1, 1e-3);
  EXPECT_EQ(first.probe->draws.size(), draws + 30);
  h.tap(50, 60);
  EXPECT_EQ(first.layer->events, (std::vector<std::string>{"began 0:(50,60)", "ended 0:(50,60)"}));
  h.director().resume();
  h.step(59);
  EXPECT_NEAR(first.probe->x(), 60, 1e-3);
  EXPECT_EQ(first.probe->ticks.size(), 60u);
}

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextStepAndReleasesTheOldScene) {
  Screen second = makeScreen();
  int alive = probes::g_alive;
  h.director().replaceScene(second.scene);
  EXPECT_EQ(h.director().runningScene(), first.scene);
  h.step(1);
  EXPECT_EQ(h.director().runningScene(), second.scene);
  EXPECT_EQ(probes::g_alive, alive - 2);  // the old layer and probe are gone
  EXPECT_EQ(second.probe->ticks.size(), 1u);
  h.tap(5, 5);
  EXPECT_EQ(second.layer->events.size(), 2u);
}

struct TransitionCase {
  const char* name;
  bool throughColor;
};

TEST_F(DirectorTest, TransitionsPauseTheOldSceneIgnoreInputAndReleaseTheOldSceneAtTheEnd) {
  for (const TransitionCase& c :
       {TransitionCase{"cross-fade", false}, TransitionCase{"fade", true}}) {
    SCOPED_TRACE(c.name);
    Screen from = h.director().runningScene() == first.scene ? first : Screen{};
    if (!from.scene) {
      from = makeScreen();
      h.director().replaceScene(from.scene);
      h.step(1);
    }
    Screen to = makeScreen();
    size_t fromTicks = from.probe->ticks.size();
    int alive = probes::g_alive;
    if (c.throughColor)
      h.director().replaceSceneFade(to.scene, 0.5, Color3B{255, 0, 0});
    else
      h.director().replaceSceneCrossFade(to.scene, 0.5);
    EXPECT_TRUE(h.director().isTransitioning());
    h.step(1);
    EXPECT_EQ(h.director().runningScene(), to.scene);  // the new scene runs at once...
    h.step(14);
    EXPECT_EQ(to.probe->ticks.size(), 15u);
    EXPECT_EQ(from.probe->ticks.size(), fromTicks);  // ...the old one is paused
    EXPECT_FALSE(from.probe->draws.empty());         // but still drawn
    h.tap(10, 10);                                   // ignored by both
    h.touchDown(20, 20, 3);
    EXPECT_TRUE(to.layer->events.empty());
    EXPECT_TRUE(from.layer->events.empty());
    EXPECT_EQ(probes::g_alive, alive);  // the old scene lives until the end
    h.step(15);
    EXPECT_FALSE(h.director().isTransitioning());
    EXPECT_EQ(probes::g_alive, alive - 2);
    h.touchUp(20, 20, 3);  // the rest of a touch begun during the transition stays ignored
    EXPECT_TRUE(to.layer->events.empty());
    h.tap(30, 40);
    EXPECT_EQ(to.layer->events, (std::vector<std::string>{"began 0:(30,40)", "ended 0:(30,40)"}));
  }
}

// A layer whose timer builds the next screen, replaces the scene with it, unschedules itself
// and removes itself from the tree, all in one call.
class Leaver : public Layer {
 public:
  static Leaver* create() { return createObject<Leaver>(); }
  Screen next{};
  void leave(float) {
    next = makeScreen();
    Director::instance().replaceScene(next.scene);
    unschedule(&Leaver::leave);
    removeFromParent(true);
  }
};

TEST_F(DirectorTest, ACallbackMayReplaceTheSceneUnscheduleItselfAndRemoveItsNode) {
  auto* scene = Scene::create();
  auto* leaver = Leaver::create();
  leaver->retain();  // to read what it built after it left the tree
  scene->addChild(leaver);
  leaver->schedule(&Leaver::leave, 0.1);
  h.director().replaceScene(scene);
  h.step(1);
  ASSERT_EQ(h.director().runningScene(), scene);
  h.step(5);
  ASSERT_NE(leaver->next.scene, nullptr);
  EXPECT_EQ(leaver->parent(), nullptr);
  h.step(3);
  EXPECT_EQ(h.director().runningScene(), leaver->next.scene);
  EXPECT_EQ(leaver->next.probe->ticks.size(), 3u);
  EXPECT_FALSE(leaver->isScheduled(&Leaver::leave));
  leaver->release();
}

TEST_F(DirectorTest, ShutdownReleasesEveryNodeAndCanBeFollowedByANewStart) {
  first.probe->runAction(MoveBy::create(5, {1, 1}));
  Screen pending = makeScreen();
  h.director().replaceSceneCrossFade(pending.scene, 1.0);
  h.step(3);
  h.director().shutdown();
  EXPECT_EQ(probes::g_alive, 0);
  EXPECT_EQ(h.director().scheduler().timerCount(), 0u);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
  EXPECT_EQ(h.director().runningScene(), nullptr);
  EXPECT_TRUE(h.director().init({512, 768}, {512, 768}));
  Screen again = makeScreen();
  h.director().runWithScene(again.scene);
  h.step(2);
  EXPECT_EQ(again.probe->ticks.size(), 2u);
}

TEST_F(DirectorTest, ContentScaleFactorIsPixelsPerPointAndSizesTexturesInPoints) {
  EXPECT_FLOAT_EQ(h.director().contentScaleFactor(), 1.0f);  // the offscreen window
  Size points = h.director().winSize(), pixels = h.director().winSizeInPixels();
  // A high-density window: two pixels per point.
  h.director().init({512, 768}, {1024, 1536});
  EXPECT_FLOAT_EQ(h.director().contentScaleFactor(), 2.0f);
  EXPECT_EQ(h.director().winSize(), Size(512, 768));
  std::vector<uint8_t> rgba(64 * 32 * 4, 255);
  Texture* tex = Texture::createFromPixels(rgba.data(), 64, 32, "hidpi");
  EXPECT_EQ(tex->contentSize(), Size(32, 16));
  h.director().init(points, pixels);
}

TEST_F(DirectorTest, KeysReachTheLayersThatTakeThem) {
  h.director().keyPressed(Key::Back);
  EXPECT_TRUE(first.layer->events.empty());
  first.layer->setKeypadEnabled(true);
  h.director().keyPressed(Key::Back);
  h.director().keyPressed(Key::Menu);
  EXPECT_EQ(first.layer->events, (std::vector<std::string>{"back", "menu"}));
}

}  // namespace

namespace {

TEST_F(DirectorTest, TheStatsOverlayDrawsOnlyWhenAskedFor) {
  h.step(2);
  const int plain = h.director().renderer().quadsLastFrame();
  h.director().setDisplayStats(true);
  h.step(2);
  EXPECT_GE(h.director().renderer().quadsLastFrame(), plain + 2);  // a plate and the text
  h.director().setDisplayStats(false);
  h.step(2);
  EXPECT_EQ(h.director().renderer().quadsLastFrame(), plain);
}

}  // namespace

namespace {

TEST_F(DirectorTest, FrameHooksRunEveryStepPausedOrNotBeforeTheSceneSwapAndCanRemoveThemselves) {
  std::vector<std::string> seen;
  Screen second = makeScreen();
  int selfRemoving = 0;
  const int a = h.director().addFrameHook([&](double dt) {
    seen.push_back(h.director().runningScene() == first.scene ? "first" : "second");
    EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
  });
  selfRemoving = h.director().addFrameHook([&](double) {
    seen.push_back("once");
    h.director().removeFrameHook(selfRemoving);
  });
  h.director().replaceScene(second.scene);
  h.director().pause();
  h.step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "once", "second"}));
  h.director().resume();
  h.director().removeFrameHook(a);
  h.step(1);
  EXPECT_EQ(seen.size(), 3u);
}

// A host tick that runs several steps (a slow device, a replay played fast) shows only the last:
// every step advances the game and counts its frame, only the drawn one costs a draw.
TEST_F(DirectorTest, AFrameLoopTickOfSeveralStepsDrawsOnlyItsLast) {
  FrameLoop loop(FrameLoopConfig{});
  const size_t draws = first.probe->draws.size();
  loop.runFrames(4, 0);
  EXPECT_EQ(loop.frame(), 4);
  EXPECT_EQ(first.probe->ticks.size(), 4u);
  EXPECT_EQ(first.probe->draws.size(), draws + 1);
  EXPECT_EQ(loop.framesDrawn(), 1);
}

}  // namespace

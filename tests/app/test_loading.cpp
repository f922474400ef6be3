// The loading screen: splash, profile, g_iLevel, the named animations once the splash has been
// drawn, and the hand-over that happens once, one second after the set-up.
#include <gtest/gtest.h>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "support/game/GameHarness.h"
#include "support/game/TestImages.h"

namespace {

using testing_support::GameHarness;

// One expected cache entry. The order of the frames matters, since they are compared index by
// index with the registered animation.
struct NamedAnimation {
  std::string name;
  std::vector<std::string> frames;
  double delay;  // seconds per frame
};

std::vector<NamedAnimation> expectedAnimations() {
  std::vector<NamedAnimation> all;
  // Animation names count fighters from 1 but their image files count from 0: n = 4 gives
  // "MyPlane4 Left Animation" with p3_0.png and p3_1.png.
  for (int n = 1; n <= 4; ++n) {
    const std::string p = "p" + std::to_string(n - 1) + "_";
    const std::string m = "MyPlane" + std::to_string(n);
    all.push_back({m + " Left Animation", {p + "0.png", p + "1.png"}, 0.15});
    all.push_back({m + " Stop Animation", {p + "2.png", p + "3.png"}, 0.15});
    all.push_back({m + " Right Animation", {p + "4.png", p + "5.png"}, 0.15});
  }
  // Numbers the files from 0, so seq("thunder_", 2) gives thunder_0.png and thunder_1.png.
  auto seq = [](const std::string& stem, int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back(stem + std::to_string(i) + ".png");
    return v;
  };
  all.push_back({"Enemy Plane Explosion", seq("explosion1_", 7), 0.05});
  all.push_back({"My Plane Explosion", seq("explosion0_", 7), 0.05});
  all.push_back({"Diamond Animation0", seq("diamend0_", 4), 0.1});
  all.push_back({"Diamond Animation1", seq("diamend1_", 4), 0.1});
  all.push_back({"PowerUp Item", seq("powerup0_", 2), 0.1});
  all.push_back({"Shield Item", seq("powerup1_", 2), 0.1});
  all.push_back({"Heart Item", seq("powerup2_", 2), 0.1});
  all.push_back({"Equip2 Animation", seq("thunder_", 2), 0.1});
  // Four fighters with three tilts each make 12 entries, and the eight above bring the list to 20.
  // Tests compare the size of the whole cache with this list, so an animation added to the loading
  // screen needs an entry here too.
  return all;
}

// A stand-in next screen that counts how often it was built, and the named animations it found.
class ProbeLayer : public engine::Layer {
 public:
  // Static because the scene factory is a plain function, called before any layer of this class
  // exists.
  static int built;
  static size_t animationsFound;
  static engine::Scene* scene() {
    ++built;
    // Read at the moment of the hand-over, so it shows what the next screen would find in the
    // cache when it is built.
    animationsFound = engine::AnimationCache::instance().names().size();
    auto* s = engine::Scene::create();
    s->addChild(engine::createObject<ProbeLayer>());
    return s;
  }
};
int ProbeLayer::built = 0;
size_t ProbeLayer::animationsFound = 0;

class HandOver : public ::testing::Test {
 protected:
  // The count is static and outlives each test, so it starts again from zero here. The old
  // hand-over target is kept for TearDown to put back, so that later tests do not land on the
  // probe.
  void SetUp() override {
    ProbeLayer::built = 0;
    registerSceneFactory("probe", &ProbeLayer::scene);
    previous = handOverScene();
    setHandOverScene("probe");
  }
  void TearDown() override { setHandOverScene(previous); }
  std::string previous;
  GameHarness h;
};

TEST_F(HandOver, HappensOnceOneSecondAfterSetUp) {
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  // 59 frames are about 0.983 s, just short of the one-second delay.
  h.step(59);
  EXPECT_EQ(ProbeLayer::built, 0);
  EXPECT_EQ(h.director().runningScene()->mainLayer()->className(), "LoadingLayer");
  h.step(1);  // 60 frames of 1/60 s: exactly 1.0 s
  EXPECT_EQ(ProbeLayer::built, 1);
  EXPECT_TRUE(h.director().isTransitioning());  // a 0.3 s cross-fade
  // The 0.3 s fade takes 18 frames at 1/60 s; the 19th leaves one to spare.
  h.step(19);
  EXPECT_FALSE(h.director().isTransitioning());
  EXPECT_EQ(h.director().runningScene()->mainLayer()->className(), "ProbeLayer");
  // Three more seconds, in which a timer still repeating every second would build the probe again.
  h.step(180);
  EXPECT_EQ(ProbeLayer::built, 1);
}

TEST_F(HandOver, NeverRunsTwiceEvenWhenFramesAreLong) {
  // Emptied first, so the count the probe takes can only come from this run of the loading screen.
  engine::AnimationCache::instance().clear();
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  auto& d = h.director();
  d.step(0.5);
  EXPECT_EQ(ProbeLayer::built, 0);
  // Brings the total to 4.0 s, by which a one-second timer has come due four times; still only one
  // build is allowed.
  d.step(3.5);  // one long frame spans several intervals
  EXPECT_EQ(ProbeLayer::built, 1);
  // Stepped but never drawn: the animations were registered for the next screen all the same.
  EXPECT_EQ(ProbeLayer::animationsFound, expectedAnimations().size());
  for (int i = 0; i < 5; ++i) d.step(2.0);
  EXPECT_EQ(ProbeLayer::built, 1);
}

TEST_F(HandOver, UnknownTargetStaysOnTheLoadingScreen) {
  // Replaces the "probe" target that SetUp chose; TearDown restores the earlier one all the same.
  setHandOverScene("no-such-screen");
  testing_support::LogCapture log;
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  // Two seconds, twice the hand-over delay, so the failed attempt has certainly been made. The log
  // capture was started before the screen ran, so its message is caught.
  h.step(120);
  EXPECT_EQ(h.director().runningScene()->mainLayer()->className(), "LoadingLayer");
  EXPECT_TRUE(log.contains("no-such-screen"));
}

TEST(LoadingLayer, SetUpShowsTheSplashAndResetsTheStage) {
  GameHarness h(640, 1136);
  testing_support::TempResourceDir res;
  ASSERT_TRUE(res.add("splash_bg.png", 64, 96));
  // Starts from a value other than zero, so the check below proves that the set-up resets it.
  g_iLevel = 4;
  LoadingLayer* layer = h.runScreen<LoadingLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(g_iLevel, 0);
  ASSERT_EQ(layer->children().size(), 1u);
  auto* splash = dynamic_cast<engine::Sprite*>(layer->children()[0]);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->imageName(), "splash_bg.png");
  // The middle of the 640 x 1136 frame: 640 / 2 and 1136 / 2.
  EXPECT_FLOAT_EQ(splash->x(), 320);
  EXPECT_FLOAT_EQ(splash->y(), 568);
  EXPECT_FLOAT_EQ(splash->scaleX(), fScaleX * fScaleRetina);
  EXPECT_FLOAT_EQ(splash->scaleY(), fScaleY * fScaleRetina);
  EXPECT_TRUE(layer->isScheduled(&LoadingLayer::NextScene));
}

TEST(LoadingLayer, RegistersEveryNamedAnimation) {
  GameHarness h;
  testing_support::TempResourceDir res;
  const auto expected = expectedAnimations();
  // Each expected frame needs an image on disk, because a missing one is left out and shortens its
  // animation, which would fail the size checks below.
  for (const auto& a : expected)
    for (const auto& f : a.frames) ASSERT_TRUE(res.add(f, 8, 8));
  // Both caches outlive a single test, so they are emptied to make the animations and textures
  // come from this run.
  engine::AnimationCache::instance().clear();
  engine::TextureCache::instance().clear();
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);

  // The first frame shows the splash alone; the frame after it registers the animations.
  auto& cache = engine::AnimationCache::instance();
  h.step(1);
  EXPECT_TRUE(cache.names().empty());
  h.step(1);
  EXPECT_EQ(cache.names().size(), expected.size());
  for (const auto& a : expected) {
    SCOPED_TRACE(a.name);
    engine::Animation* anim = cache.get(a.name);
    ASSERT_NE(anim, nullptr);
    EXPECT_DOUBLE_EQ(anim->delayPerUnit(), a.delay);
    EXPECT_TRUE(anim->restoreOriginalFrame());
    ASSERT_EQ(anim->frames().size(), a.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i)
      EXPECT_EQ(anim->frames()[i]->texture()->fileName(), a.frames[i]);
  }
  // The right tilt of fighter 4, spelled out.
  engine::Animation* right4 = cache.get("MyPlane4 Right Animation");
  // Compared with literal names, so a mistake in how expectedAnimations() builds its names cannot
  // hide here.
  ASSERT_NE(right4, nullptr);
  ASSERT_EQ(right4->frames().size(), 2u);
  EXPECT_EQ(right4->frames()[0]->texture()->fileName(), "p3_4.png");
  EXPECT_EQ(right4->frames()[1]->texture()->fileName(), "p3_5.png");
}

TEST(LoadingLayer, MissingFramesLeaveShorterAnimations) {
  GameHarness h;
  testing_support::TempResourceDir res;  // holds only one frame of the thunder
  // Only the second of the two frames exists, so this also shows that a gap at the start does not
  // stop the later frame from being used.
  ASSERT_TRUE(res.add("thunder_1.png", 8, 8));
  engine::AnimationCache::instance().clear();
  engine::TextureCache::instance().clear();
  // Called directly, with no screen running and no frame stepped: registration needs no layer.
  LoadingLayer::registerAnimations();
  engine::Animation* thunder = engine::AnimationCache::instance().get("Equip2 Animation");
  ASSERT_NE(thunder, nullptr);
  ASSERT_EQ(thunder->frames().size(), 1u);
  EXPECT_EQ(thunder->frames()[0]->texture()->fileName(), "thunder_1.png");
}

}  // namespace

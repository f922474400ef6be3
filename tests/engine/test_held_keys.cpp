// Held keys and the pad stick at the director: key releases reach the layers, steering from held
// direction keys (diagonals of length 1) or the stick, forgotten on a scene swap and in the
// background, and a stick pushed in a menu pressing one direction key.
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine/EngineHarness.h"

using namespace engine;

namespace {

const char* nameOf(Key k) {
  static const char* const names[] = {"back", "menu", "up",    "down",  "left", "right",
                                      "next", "prev", "press", "pause", "sound"};
  return names[static_cast<int>(k)];
}

class KeyLayer : public Layer {
 public:
  static KeyLayer* create() { return createObject<KeyLayer>(); }
  bool init() override {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
  }
  void keyPressed(Key k) override { events.push_back(std::string("+") + nameOf(k)); }
  void keyReleased(Key k) override { events.push_back(std::string("-") + nameOf(k)); }
  bool steersWithKeys() const override { return steers; }
  std::vector<std::string> events;
  bool steers = false;
};

class HeldKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.director().runWithScene(newScene(&layer));
    h.step(1);
  }
  static Scene* newScene(KeyLayer** out) {
    Scene* scene = Scene::create();
    *out = KeyLayer::create();
    scene->addChild(*out);
    return scene;
  }
  Vec2 steering() { return h.director().steering(); }
  testing_support::EngineHarness h;
  KeyLayer* layer = nullptr;
};

TEST_F(HeldKeysTest, PressesAndReleasesReachTheLayers) {
  h.keyDown(Key::Right);
  h.keyUp(Key::Right);
  h.director().keyReleased(Key::Pause);
  EXPECT_EQ(layer->events, (std::vector<std::string>{"+right", "-right", "-pause"}));
}

TEST_F(HeldKeysTest, HeldDirectionKeysSteerWithDiagonalsOfLengthOne) {
  const float d = std::sqrt(0.5f);
  const struct {
    std::vector<Key> held;
    Vec2 expected;
  } cases[] = {
      {{}, {0, 0}},
      {{Key::Right}, {1, 0}},
      {{Key::Left}, {-1, 0}},
      {{Key::Up}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::Up, Key::Left}, {-d, d}},
      {{Key::Down, Key::Right}, {d, -d}},
      {{Key::Left, Key::Right}, {0, 0}},
      {{Key::Left, Key::Right, Key::Up}, {0, 1}},
      {{Key::Press, Key::Pause, Key::Next}, {0, 0}},  // not direction keys
  };
  for (const auto& c : cases) {
    for (Key k : c.held) h.keyDown(k);
    EXPECT_NEAR(steering().x, c.expected.x, 1e-6);
    EXPECT_NEAR(steering().y, c.expected.y, 1e-6);
    for (Key k : c.held) h.keyUp(k);
    EXPECT_EQ(steering(), Vec2(0, 0));
  }
}

TEST_F(HeldKeysTest, TheStickWinsOverHeldKeysWhileOffCentre) {
  h.keyDown(Key::Left);
  h.stick(0.3f, -0.8f);
  EXPECT_EQ(steering(), Vec2(0.3f, -0.8f));
  h.stick(0, 0);
  EXPECT_EQ(steering(), Vec2(-1, 0));
}

TEST_F(HeldKeysTest, ASceneSwapAndTheBackgroundForgetWhatWasHeld) {
  h.keyDown(Key::Up);
  h.stick(0.5f, 0);
  KeyLayer* second = nullptr;
  h.director().replaceScene(newScene(&second));
  h.step(1);
  EXPECT_EQ(steering(), Vec2(0, 0));
  h.keyDown(Key::Up);
  h.director().stopAnimation();
  EXPECT_EQ(steering(), Vec2(0, 0));
  h.director().startAnimation();
  // The release of a forgotten key still reaches the layers and harms nothing.
  h.keyUp(Key::Up);
  EXPECT_EQ(second->events, (std::vector<std::string>{"+up", "-up"}));
  EXPECT_EQ(steering(), Vec2(0, 0));
}

TEST_F(HeldKeysTest, AKeyPressedDuringATransitionDoesNotSteer) {
  KeyLayer* second = nullptr;
  h.director().replaceSceneCrossFade(newScene(&second), 0.5);
  h.step(1);
  ASSERT_TRUE(h.director().isTransitioning());
  h.keyDown(Key::Right);
  EXPECT_EQ(steering(), Vec2(0, 0));
}

// In a menu the stick pushed past half way is one press of the direction it points to, released
// when it comes back under 0.3; while a layer steers, it only steers.
TEST_F(HeldKeysTest, InAMenuTheStickPressesOneDirectionKey) {
  const struct {
    Vec2 stick;
    std::vector<std::string> events;  // what this move adds
  } steps[] = {
      {{0.4f, 0}, {}},
      {{0.6f, 0.1f}, {"+right"}},
      {{1.0f, 0.2f}, {}},  // further: no second press
      {{0.4f, 0}, {}},     // between the two thresholds: still held
      {{0.2f, 0}, {"-right"}},
      {{0.1f, 0.55f}, {"+up"}},
      {{-0.7f, 0.2f}, {"-up", "+left"}},  // straight to another direction
      {{0, -0.9f}, {"-left", "+down"}},
      {{0, 0}, {"-down"}},
  };
  std::vector<std::string> expected;
  for (const auto& s : steps) {
    h.stick(s.stick.x, s.stick.y);
    expected.insert(expected.end(), s.events.begin(), s.events.end());
    EXPECT_EQ(layer->events, expected);
  }
  layer->steers = true;
  h.stick(1, 0);
  h.stick(0, 0);
  EXPECT_EQ(layer->events, expected);
}

}  // namespace

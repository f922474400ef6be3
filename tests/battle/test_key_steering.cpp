// Keys and the pad stick in the battle: held direction keys steer as a finger dragged at 10 design
// units per frame, through the same clamp, banking and level-out; the pause and sound keys do what
// their buttons do.
#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Key;
using engine::Vec2;

constexpr float kUnitsPerFrame = 10;  // design units per frame at full deflection

struct HeldCase {
  const char* name;
  std::vector<Key> keys;
  Vec2 perFrame;  // design units, y up
};

class HeldKeysTest : public BattleTest,
                     public ::testing::WithParamInterface<std::tuple<HeldCase, engine::Size>> {
 protected:
  HeldKeysTest()
      : BattleTest(20261222, static_cast<int>(std::get<1>(GetParam()).width),
                   static_cast<int>(std::get<1>(GetParam()).height)) {}
};

TEST_P(HeldKeysTest, MoveThePlaneBySteadyStepsScaledToTheWindow) {
  const HeldCase& c = std::get<0>(GetParam());
  start();
  quiet();
  for (Key k : c.keys) h->keyDown(k);
  const Vec2 before = P();
  frames(3);
  EXPECT_NEAR(P().x, before.x + 3 * c.perFrame.x * fScaleX, 1e-3);
  EXPECT_NEAR(P().y, before.y + 3 * c.perFrame.y * fScaleY, 1e-3);
  for (Key k : c.keys) h->keyUp(k);
  const Vec2 released = P();
  frames(2);
  EXPECT_EQ(P(), released);
}

constexpr float kDiagonal = kUnitsPerFrame * 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeysTest,
    ::testing::Combine(
        ::testing::Values(HeldCase{"right", {Key::Right}, {kUnitsPerFrame, 0}},
                          HeldCase{"left", {Key::Left}, {-kUnitsPerFrame, 0}},
                          HeldCase{"up", {Key::Up}, {0, kUnitsPerFrame}},
                          HeldCase{"down", {Key::Down}, {0, -kUnitsPerFrame}},
                          HeldCase{"upright", {Key::Up, Key::Right}, {kDiagonal, kDiagonal}},
                          HeldCase{"downleft", {Key::Down, Key::Left}, {-kDiagonal, -kDiagonal}},
                          HeldCase{"opposite", {Key::Left, Key::Right}, {0, 0}}),
        ::testing::Values(engine::Size{512, 768}, engine::Size{640, 1136})),
    [](const auto& info) {
      const engine::Size s = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) + "_" +
             std::to_string(static_cast<int>(s.width));
    });

TEST_F(BattleTest, ThePlaneStopsAtEachWindowEdgeWhileTheKeyIsHeld) {
  start();
  quiet();
  const engine::Size box = plane()->pBody->boundingBox().size;
  const struct {
    Key key;
    float Vec2::*axis;
    float edge;
  } cases[] = {
      {Key::Left, &Vec2::x, box.width / 2},
      {Key::Up, &Vec2::y, 768 - box.height / 2},
      {Key::Right, &Vec2::x, 512 - box.width / 2},
      {Key::Down, &Vec2::y, box.height / 2},
  };
  for (const auto& c : cases) {
    h->keyDown(c.key);
    frames(90);  // 900 design units: past any edge from anywhere
    EXPECT_FLOAT_EQ(P().*c.axis, c.edge);
    h->keyUp(c.key);
  }
}

std::string animationName(const char* kind) {
  return "MyPlane" + std::to_string(g_iPlayerType) + " " + kind + " Animation";
}

TEST_F(BattleTest, KeysBankLikeAFingerAndTheReleaseLevelsOutLikeALiftedFinger) {
  start();
  quiet();
  engine::Sprite* body = plane()->pBody;
  h->keyDown(Key::Up);
  frames(2);
  EXPECT_EQ(b->record().iTiltDir, 0);  // straight up: no bank
  h->keyDown(Key::Right);
  frames(1);
  EXPECT_EQ(b->record().iTiltDir, 1);
  frames(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Right")));
  h->keyUp(Key::Right);
  h->keyDown(Key::Left);
  frames(1);
  EXPECT_EQ(b->record().iTiltDir, -1);
  frames(60);  // held a whole second: still banking
  EXPECT_EQ(b->record().iTiltDir, -1);
  h->keyUp(Key::Left);
  h->keyUp(Key::Up);
  frames(5);  // no tick can have seen a whole interval of rest yet
  EXPECT_EQ(b->record().iTiltDir, -1);
  frames(25);  // 0.5 s after the release
  EXPECT_EQ(b->record().iTiltDir, 0);
  frames(1);
  EXPECT_TRUE(showsFrameOf(body, animationName("Stop")));
}

TEST_F(BattleTest, TheStickSteersByItsDeflection) {
  start();
  quiet();
  h->keyDown(Key::Left);  // the stick, when off centre, wins over held keys
  h->stick(0.5f, -0.25f);
  const Vec2 before = P();
  frames(2);
  EXPECT_NEAR(P().x, before.x + 2 * 0.5f * kUnitsPerFrame * fScaleX, 1e-3);
  EXPECT_NEAR(P().y, before.y - 2 * 0.25f * kUnitsPerFrame * fScaleY, 1e-3);
  EXPECT_EQ(b->record().iTiltDir, 1);
  h->stick(0, 0);
  const Vec2 centred = P();
  frames(1);
  EXPECT_NEAR(P().x, centred.x - kUnitsPerFrame * fScaleX, 1e-3);  // back to the held key
}

// When the keys do not steer: the plane does not move and the direction keys are the menus'.
TEST_F(BattleTest, KeysSteerOnlyWhileTheBattleIsInPlayAndNoFingerSteers) {
  start();
  quiet();
  EXPECT_TRUE(b->steersWithKeys());
  const struct {
    const char* name;
    std::function<void()> enter, leave;
  } cases[] = {
      {"finger down", [&] { h->touchDown(100, 100); }, [&] { h->touchUp(100, 100); }},
      {"paused", [&] { h->pressKey(Key::Pause); }, [&] { h->pressKey(Key::Pause); }},
      {"dead", [&] { b->record().bMyPlaneDead = true; }, [&] { b->record().bMyPlaneDead = false; }},
      {"buy dialog", [&] { b->record().iPendingTool = 1; }, [&] { b->record().iPendingTool = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.enter();
    h->keyDown(Key::Right);
    const Vec2 before = P();
    frames(3);
    EXPECT_EQ(P(), before);
    h->keyUp(Key::Right);
    c.leave();
  }
  EXPECT_TRUE(b->steersWithKeys());
  b->record().bMyPlaneDead = true;
  EXPECT_FALSE(b->steersWithKeys());
}

TEST_F(BattleTest, ThePauseKeyPausesAndASecondPressResumes) {
  start();
  h->pressKey(Key::Pause);
  EXPECT_TRUE(b->record().bPaused);
  EXPECT_TRUE(h->director().isPaused());
  EXPECT_TRUE(b->record().pPauseTitle->isVisible());
  EXPECT_FALSE(b->steersWithKeys());
  h->pressKey(Key::Pause);
  EXPECT_FALSE(b->record().bPaused);
  EXPECT_FALSE(h->director().isPaused());
  EXPECT_FALSE(b->record().pPauseTitle->isVisible() || b->record().pDimLayer->isVisible());
  EXPECT_TRUE(b->record().pPauseMenu->isEnabled());
}

TEST_F(BattleTest, TheSoundKeySwitchesLikeTheButtonAndNotUnderAPanel) {
  bOptionMusic = true;
  start();
  h->pressKey(Key::Sound);
  EXPECT_FALSE(bOptionMusic);
  EXPECT_EQ(b->record().pSoundItem->imageName(), "btn_nosound.png");
  EXPECT_FALSE(engine::Settings::instance().getBool("MusicOption", true));
  h->pressKey(Key::Pause);
  h->pressKey(Key::Sound);  // the button takes no tap under the pause panel either
  EXPECT_FALSE(bOptionMusic);
  h->pressKey(Key::Pause);
  h->pressKey(Key::Sound);
  EXPECT_TRUE(bOptionMusic);
  EXPECT_EQ(b->record().pSoundItem->imageName(), "btn_sound.png");
}

}  // namespace
}  // namespace battle_test

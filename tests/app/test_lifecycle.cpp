// GameApplication: launch as the platform runs it, and the background/foreground pause flag.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommonUtiles.h"
#include "app/GameApplication.h"
#include "app/GameProfile.h"
#include "support/game/GameHarness.h"

namespace {

using testing_support::GameHarness;

// Looks for one exact call name anywhere in the recorded audio history, so it tells neither order
// nor how often the call was made. The history has to be cleared just before the action under
// test, or an earlier call would also match.
bool asked(const std::string& call) {
  const auto& h = engine::Audio::instance().history();
  return std::find(h.begin(), h.end(), call) != h.end();
}

TEST(GameApplication, LaunchRunsTheLoadingScreenWithTheScaleGlobals) {
  GameHarness h(640, 1136);
  // The profile and scale globals are wiped and the music option stored before the launch, so the
  // values checked below have to be set by the launch itself.
  clearProfileGlobals();
  setupScaleGlobals({0, 0}, {0, 0});
  engine::Settings::instance().setBool("MusicOption", false);
  GameApplication app;
  EXPECT_TRUE(app.applicationDidFinishLaunching());
  auto& d = h.director();
  EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
  EXPECT_FALSE(d.displayStats());
  EXPECT_FLOAT_EQ(fScaleX, 1.25f);
  EXPECT_FLOAT_EQ(fScaleN, 1.25f);
  EXPECT_EQ(winSize, engine::Size(640, 1136));
  EXPECT_FALSE(bOptionMusic);
  ASSERT_NE(d.runningScene(), nullptr);
  EXPECT_EQ(d.runningScene()->mainLayer()->className(), "LoadingLayer");
  EXPECT_EQ(g_iDiamonds, 20);  // the loading screen's set-up already read the profile
}

struct LifecycleCase {
  bool battleRunning;
  bool music;
};

TEST(GameApplication, ForegroundRaisesThePauseFlagOnlyDuringABattle) {
  const LifecycleCase cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "battle " << c.battleRunning << ", music " << c.music);
    GameHarness h;
    GameApplication app;
    app.applicationDidFinishLaunching();
    h.step(1);
    // Set after the launch and its first frame, so that nothing those do can overwrite the values
    // of this case.
    bOptionMusic = c.music;
    g_bBattleSceneFlag = c.battleRunning;
    g_bPauseflag = false;
    engine::Audio::instance().clearHistory();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(h.director().isAnimating());
    EXPECT_EQ(asked("pauseMusic"), c.music);
    EXPECT_EQ(asked("pauseAllEffects"), c.music);
    EXPECT_FALSE(g_bPauseflag);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(h.director().isAnimating());
    // The flag follows the battle alone: with a battle running and music off it still has to rise,
    // though no music call is made.
    EXPECT_EQ(g_bPauseflag, c.battleRunning);
    EXPECT_EQ(asked("resumeMusic"), c.music);
    EXPECT_FALSE(h.director().isPaused());  // nothing is paused by the return itself
  }
}

}  // namespace

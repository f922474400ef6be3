// The title screen: its music with the sound option on and off, the cloud band and its wrap rule
// under long frames, and any lifted finger leading to the main menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "menus/SplashScene.h"
#include "support/game/GameHarness.h"

namespace {

using testing_support::GameHarness;

class SplashTest : public ::testing::Test {
 protected:
  GameHarness harness;
};

TEST_F(SplashTest, PlaysTheTitleMusicAndPausesItAtOnceWhenSoundIsOff) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    bOptionMusic = sound;
    auto& audio = engine::Audio::instance();
    audio.clearHistory();
    ASSERT_NE(harness.runScreen<SplashScene>(), nullptr);
    std::vector<std::string> expected = {"playMusic sound/titlemusic.mp3 loop"};
    if (!sound) expected.push_back("pauseMusic");
    std::vector<std::string> music;
    for (const auto& line : audio.history())
      if (line.find("Music") != std::string::npos && line.rfind("setMusicVolume", 0) != 0)
        music.push_back(line);
    EXPECT_EQ(music, expected);
  }
}

TEST_F(SplashTest, CloudsStartOneScreenApartAndDriftDownFortyDesignUnitsPerSecond) {
  SplashScene* s = harness.runScreen<SplashScene>();
  ASSERT_EQ(s->arrClouds->count(), 2);
  engine::Sprite* first = s->arrClouds->at(0);
  engine::Sprite* second = s->arrClouds->at(1);
  EXPECT_FLOAT_EQ(first->y(), winSize.height * 0.5f);
  EXPECT_FLOAT_EQ(second->y(), winSize.height * 1.5f);
  EXPECT_EQ(first->opacity(), 120);
  const float y0 = first->y();
  s->OnTimerBackground(0.5f);
  EXPECT_NEAR(first->y(), y0 - fScaleY * 20, 1e-3);
  EXPECT_NEAR(second->y() - first->y(), winSize.height, 1e-3);
}

TEST_F(SplashTest, ACloudThatLeftTheBottomGoesUpExactlyTwoScreensWhateverTheStep) {
  SplashScene* s = harness.runScreen<SplashScene>();
  engine::Sprite* cloud = s->arrClouds->at(0);
  const float half = cloud->contentSize().height / 2 * fScaleY;
  struct Case {
    float dt;  // seconds, up to a frame of a stalled second
  };
  for (Case c : {Case{1.0f / 60}, Case{3.0f}, Case{25.0f}}) {
    SCOPED_TRACE(c.dt);
    const float below = -half - 1;  // its top just under the bottom edge
    cloud->setPosition(cloud->x(), below);
    s->OnTimerBackground(c.dt);
    EXPECT_NEAR(cloud->y(), below + 2 * winSize.height - fScaleY * 40 * c.dt, 1e-2);
    // Right on the edge is not yet gone: it only moves down.
    cloud->setPosition(cloud->x(), -half);
    s->OnTimerBackground(c.dt);
    EXPECT_NEAR(cloud->y(), -half - fScaleY * 40 * c.dt, 1e-2);
  }
}

TEST_F(SplashTest, TheBandStaysEndlessOverAMinuteOfFrames) {
  SplashScene* s = harness.runScreen<SplashScene>();
  // A minute of 1/60 s frames (the scroll alone; drawing adds nothing to it): the band moves
  // three screens, so each cloud wraps, and the window's centre line is always under a cloud.
  for (int frame = 0; frame < 3600; ++frame) {
    s->OnTimerBackground(1.0f / 60);
    const float lo = std::min(s->arrClouds->at(0)->y(), s->arrClouds->at(1)->y());
    const float hi = std::max(s->arrClouds->at(0)->y(), s->arrClouds->at(1)->y());
    ASSERT_NEAR(hi - lo, winSize.height, 0.1) << "frame " << frame;
    ASSERT_LE(lo, winSize.height * 0.5f + 0.1f) << "frame " << frame;
  }
}

TEST_F(SplashTest, AnyLiftedFingerCrossFadesToTheMainMenu) {
  SplashScene* s = harness.runScreen<SplashScene>();
  ASSERT_NE(s, nullptr);
  harness.touchDown(256, getY(550));  // on the logo
  harness.step(1);
  EXPECT_FALSE(harness.director().isTransitioning());
  harness.touchUp(256, getY(550));
  EXPECT_TRUE(harness.director().isTransitioning());
  harness.stepSeconds(0.5);
  EXPECT_EQ(harness.director().runningScene()->mainLayer()->className(), "MainMenuScene");
}

}  // namespace

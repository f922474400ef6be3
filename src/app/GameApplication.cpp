// GameApplication: launch, entering the background and returning to the foreground.
#include "app/GameApplication.h"

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Settings.h"

GameApplication::~GameApplication() {
  engine::Audio::instance().shutdown();
}

bool GameApplication::applicationDidFinishLaunching() {
  auto& director = engine::Director::instance();
  // The host has already attached the director to its window; no statistics overlay.
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);
  setupScaleGlobals(director.winSize(), director.winSizeInPixels());
  bOptionMusic = engine::Settings::instance().getBool("MusicOption", true);
  // Building the scene runs the loading screen's set-up, which reads the whole profile.
  director.runWithScene(LoadingLayer::scene());
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  // A phone may end a process in the background without a word: what was written without a
  // flush (the sound option) goes to disk now.
  engine::Settings::instance().flushIfUnsaved();
  engine::Director::instance().stopAnimation();
  if (bOptionMusic) {
    engine::Audio::instance().pauseMusic();
    engine::Audio::instance().pauseAllEffects();
  }
}

void GameApplication::applicationWillEnterForeground() {
  // A battle that was running shows its pause menu on its next frame.
  g_bPauseflag = g_bBattleSceneFlag;
  engine::Director::instance().startAnimation();
  if (bOptionMusic) engine::Audio::instance().resumeMusic();
}

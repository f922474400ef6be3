// Death, game over, save-me, the run's way out, pause and sound of the battle. The game-over
// panel, revival, the run result and the pause menu are built by later work.
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "battle/BattleScene.h"

namespace {
constexpr double kContinueFadeSeconds = 0.3;
}

// Not built yet: will open the game-over choices 1 s after the main plane's death.
void BattleScene::onShowGameOver(float dt) {
  (void)dt;
}

// Not built yet: revival for diamonds.
void BattleScene::onSaveMe(engine::Node* item) {
  (void)item;
}

// Not built yet: ends the run and shows the result panel.
void BattleScene::onGameEnd(engine::Node* item) {
  (void)item;
}

// The result panel's go button: back to the main menu, reached by its registered name.
void BattleScene::onContinue(engine::Node* item) {
  (void)item;
  leaveTo("menu", kContinueFadeSeconds);
}

void BattleScene::leaveTo(const std::string& name, double crossFadeSeconds,
                          double blackFadeSeconds) {
  engine::Director& director = engine::Director::instance();
  const bool wasPaused = director.isPaused();
  const bool wasRunning = g_bBattleSceneFlag;
  g_bBattleSceneFlag = true;
  director.resume();
  engine::Scene* next = createSceneByName(name);
  if (!next) {  // no such screen (the registry logs it): the battle stays as it was
    g_bBattleSceneFlag = wasRunning;
    if (wasPaused) director.pause();
    return;
  }
  if (crossFadeSeconds > 0)
    director.replaceSceneCrossFade(next, crossFadeSeconds);
  else
    director.replaceSceneFade(next, blackFadeSeconds, engine::Color3B{0, 0, 0});
}

// Not built yet: the pause button.
void BattleScene::onPause(engine::Node* item) {
  (void)item;
}

// Not built yet: the sound button.
void BattleScene::onSound(engine::Node* item) {
  (void)item;
}

// Not built yet: the pause menu the frame update opens after a return from the background.
void BattleScene::showPauseMenu() {}

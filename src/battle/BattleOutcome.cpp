// Death, game over, save-me, pause and sound of the battle. Only their targets exist so far: the
// game-over panel, revival, the run result and the pause menu are built by later work.
#include "battle/BattleScene.h"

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

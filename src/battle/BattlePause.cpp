// Pause and sound of the battle: the pause panel (from its button or after a return from the
// background), its resume and leave areas, and the sound switch with its images.
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"

namespace {
constexpr double kLeaveFadeSeconds = 0.1;  // through black
}

void BattleScene::onPause(engine::Node* item) {
  (void)item;
  showPauseMenu();
}

void BattleScene::showPauseMenu() {
  panels_.showPause();
  prefetchWayOut(false);
}

// Resume first, then leave; a touch outside both keeps the battle paused.
void BattleScene::answerPause(engine::Vec2 at) {
  if (battle::pauseResumeArea().containsPoint(at)) resumeFromPause();
  // Nothing of the run is paid: score, coins and materials are lost, tools and diamonds spent
  // stay spent.
  if (battle::pauseLeaveArea().containsPoint(at)) leaveTo(pauseLeaveTarget(), 0, kLeaveFadeSeconds);
}

void BattleScene::resumeFromPause() {
  panels_.hidePause();
  releaseWayOut();
}

void BattleScene::onSound(engine::Node* item) {
  (void)item;
  CommonUtiles::toggleSound();
  const char* image = bOptionMusic ? "btn_sound.png" : "btn_nosound.png";
  pSoundItem->setNormalImage(engine::Sprite::create(image));
  pSoundItem->setSelectedImage(engine::Sprite::create(image));
}

// The pause and sound keys do what their buttons do, when the buttons would take a tap; a second
// pause key while the panel shows is its resume.
void BattleScene::keyPressed(engine::Key key) {
  if (key == engine::Key::Pause) {
    if (bPaused)
      resumeFromPause();
    else if (pPauseMenu->isEnabled() && pPauseMenu->isVisible())
      onPause(pPauseItem);
  } else if (key == engine::Key::Sound && pPauseMenu->isEnabled() && pPauseMenu->isVisible()) {
    onSound(pSoundItem);
  }
}

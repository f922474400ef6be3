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

// The tool buttons stay live under the panel; the pause and sound buttons do not.
void BattleScene::showPauseMenu() {
  pDimLayer->setVisible(true);
  pPauseTitle->setVisible(true);
  freezeBattle();
  bPaused = true;
  pPauseMenu->setEnabled(false);
}

// Resume first, then leave; a touch outside both keeps the battle paused.
void BattleScene::answerPause(engine::Vec2 at) {
  if (battle::pauseResumeArea().containsPoint(at)) {
    bPaused = false;
    pPauseTitle->setVisible(false);
    // A buy dialog opened under the panel keeps the battle frozen until it is answered.
    if (iPendingTool == 0) {
      pDimLayer->setVisible(false);
      pPauseMenu->setEnabled(true);
      thawBattle();
    }
  }
  // Nothing of the run is paid: score, coins and materials are lost, tools and diamonds spent
  // stay spent.
  if (battle::pauseLeaveArea().containsPoint(at)) leaveTo(pauseLeaveTarget(), 0, kLeaveFadeSeconds);
}

void BattleScene::onSound(engine::Node* item) {
  (void)item;
  engine::Audio& audio = engine::Audio::instance();
  bOptionMusic = !bOptionMusic;
  const char* image = bOptionMusic ? "btn_sound.png" : "btn_nosound.png";
  pSoundItem->setNormalImage(engine::Sprite::create(image));
  pSoundItem->setSelectedImage(engine::Sprite::create(image));
  if (bOptionMusic) {
    audio.resumeMusic();
  } else {
    audio.stopAllEffects();
    audio.pauseMusic();
  }
  engine::Settings::instance().setBool("MusicOption", bOptionMusic);
}

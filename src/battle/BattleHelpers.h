// Helpers shared by the battle's source files: the shared node helpers, the main plane's screen
// position, effects under the sound option, the table of the three tools and the panels' answer
// areas.
#pragma once

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "battle/BattleToolBar.h"
#include "battle/MyPlane.h"
#include "engine/Engine.h"

namespace battle {

// The shared node helpers, under the names the battle's files use.
using ::animateNamed;
using ::format;
using ::loopAnimation;
using ::removeDigits;

// The main plane's screen position: squadron layer position + body position (points).
inline engine::Vec2 mainPlanePosition(const MyPlane* squadron) {
  return squadron->position() + squadron->pMainPlane->pBody->position();
}

// An effect, played only while the sound option is on.
inline void playEffect(const char* file) {
  if (bOptionMusic) CommonUtiles::playEffectSound(file, false);
}

// The answers of the pause panel and of the buy dialog (window points, from the design frame):
// the touch handlers test them and the focus offers them.
engine::Rect pauseResumeArea();
engine::Rect pauseLeaveArea();
engine::Rect buyYesArea();
engine::Rect buyNoArea();

}  // namespace battle

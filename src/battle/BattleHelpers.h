// Helpers shared by the battle's source files: the shared node helpers and the main plane's
// screen position.
#pragma once

#include "app/NodeHelpers.h"
#include "battle/BattleScene.h"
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

}  // namespace battle

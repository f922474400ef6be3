// Helpers shared by the battle's source files: the shared node helpers, the main plane's screen
// position, effects under the sound option and the table of the three tools.
#pragma once

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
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

// An effect, played only while the sound option is on.
inline void playEffect(const char* file) {
  if (bOptionMusic) CommonUtiles::playEffectSound(file, false);
}

// One tool button of the battle, by its buy-dialog kind (iPendingTool): 3 the strike, 2 the
// thunder rush, 1 full power. Counts are drawn left-aligned in "num_small.png" at z 50.
struct BattleTool {
  int kind;
  const char* image;  // the button, and the dialog's icon
  void (BattleScene::*callback)(engine::Node*);
  int x, y;            // the button (design units)
  int* count;          // the profile count it uses
  PKey key;            // the count's profile key
  int countX, countY;  // the count's digits (design units)
  int tagBase;         // first digit tag
  int price;           // diamonds for one unit in the dialog
};
// Top to bottom: the strike, the rush, full power.
extern const BattleTool kBattleTools[3];
const BattleTool& battleTool(int kind);

// The answers of the pause panel and of the buy dialog (window points, from the design frame):
// the touch handlers test them and the focus offers them.
engine::Rect pauseResumeArea();
engine::Rect pauseLeaveArea();
engine::Rect buyYesArea();
engine::Rect buyNoArea();

}  // namespace battle

// Steering: the squadron moves by the finger's displacement, or as such a finger would for held
// direction keys and the pad stick; the main plane stays inside the window, and its body banks
// while it moves sideways (levelling out is in BattleFire.cpp); the panels' answer areas, for the
// touches and for the focus.
#include <cstring>

#include "app/CommonUtiles.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"

using engine::Vec2;

namespace battle {
engine::Rect pauseResumeArea() {
  return {getX(96), getY(467), getX(146), getY(694)};
}
engine::Rect pauseLeaveArea() {
  return {getX(264), getY(467), getX(146), getY(694)};
}
engine::Rect buyYesArea() {
  return {getX(73), getY(471), getX(121), getY(722)};
}
engine::Rect buyNoArea() {
  return {getX(288), getY(471), getX(121), getY(722)};
}
}  // namespace battle

namespace {
// Key and stick steering at full deflection, design units per frame: 10 (600 per second) crosses
// the 512 wide window in under a second, a brisk drag.
constexpr float kKeySteerSpeed = 10.0f;
}  // namespace

void BattleScene::touchesBegan(const engine::TouchSet& touches) {
  if (touches.empty()) return;
  Vec2 t = touches.front().location;  // any one touch of the set steers
  if (!bMyPlaneDead) bTouching = true;
  ptTouch = t;
}

void BattleScene::touchesMoved(const engine::TouchSet& touches) {
  if (touches.empty()) return;
  Vec2 t = touches.front().location;
  if (bMyPlaneDead) bTouching = false;
  if (!bTouching) return;
  // Follow the finger by its displacement, so the plane keeps its offset from the fingertip.
  steerBy(t - ptTouch);
  ptTouch = t;  // exactly the finger, whatever the rounding of ptTouch + (t - ptTouch)
}

void BattleScene::steerBy(Vec2 delta) {
  pMyPlane->setPosition(pMyPlane->position() + delta);

  // Keep the whole main plane inside the window; the companions may leave it.
  MainPlane* plane = pMyPlane->pMainPlane;
  const Vec2 body = plane->pBody->position();
  const Vec2 p = pMyPlane->position() + body;
  const engine::Size size = plane->pBody->boundingBox().size;
  const float halfW = size.width / 2, halfH = size.height / 2;
  if (p.x < halfW) pMyPlane->setPosition(halfW - body.x, pMyPlane->y());
  if (p.x > winSize.width - halfW)
    pMyPlane->setPosition(winSize.width - halfW - body.x, pMyPlane->y());
  if (p.y < halfH) pMyPlane->setPosition(pMyPlane->x(), halfH - body.y);
  if (p.y > winSize.height - halfH)
    pMyPlane->setPosition(pMyPlane->x(), winSize.height - halfH - body.y);

  // Bank towards the sideways motion; a purely vertical move keeps the current image.
  if (delta.x > 0 && iTiltDir != 1) {
    battle::loopAnimation(plane->pBody,
                          battle::format("MyPlane%d Right Animation", plane->iFighterType));
    iTiltDir = 1;
  } else if (delta.x < 0 && iTiltDir != -1) {
    battle::loopAnimation(plane->pBody,
                          battle::format("MyPlane%d Left Animation", plane->iFighterType));
    iTiltDir = -1;
  }
  // The level-out check of the main plane's volley compares this with its last look.
  ptTouch = ptTouch + delta;
}

bool BattleScene::steersWithKeys() const {
  return panels_.letsSteer();
}

// Held direction keys or the stick steer like a finger dragged at kKeySteerSpeed, unless a finger
// is steering already (then it alone moves the plane, so its next move is not a jump).
void BattleScene::steerWithKeys() {
  const Vec2 v = engine::Director::instance().steering();
  if ((v.x == 0 && v.y == 0) || bTouching || !steersWithKeys()) return;
  steerBy(Vec2(v.x * kKeySteerSpeed * fScaleX, v.y * kKeySteerSpeed * fScaleY));
}

// A finished touch ends steering, then goes to the pause panel's areas and to the buy dialog's;
// each test is independent of the others.
void BattleScene::touchesEnded(const engine::TouchSet& touches) {
  bTouching = false;
  if (touches.empty()) return;
  const Vec2 at = touches.front().location;  // any one touch of the set
  if (bPaused) answerPause(at);
  if (iPendingTool != 0) tools_.answerBuyDialog(at);
}

// A touch taken back ends steering and answers no panel.
void BattleScene::touchesCancelled(const engine::TouchSet& /*touches*/) {
  bTouching = false;
}

std::vector<engine::FocusArea> BattleScene::focusAreas() const {
  return panels_.answerAreas();
}

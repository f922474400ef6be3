// The shield timer: when the armed time is up the shield blinks for 3 s (still protecting), then
// drops. Arming (battle start, Shield pick-up) schedules onReleaseShield.
#include "battle/BattleScene.h"

namespace {
constexpr double kBlinkHalfSeconds = 0.5;  // each fade of the 3 s blink
}

void BattleScene::onReleaseShield(float dt) {
  (void)dt;
  unschedule(&BattleScene::onReleaseShield);
  std::vector<engine::IntervalAction*> steps;
  for (int i = 0; i < 3; ++i) {
    steps.push_back(engine::FadeOut::create(kBlinkHalfSeconds));
    steps.push_back(engine::FadeIn::create(kBlinkHalfSeconds));
  }
  steps.push_back(engine::CallBack::create([this] { onEndShield(); }));
  // The record keeps its own reference, so a pick-up may stop the sequence after it has ended.
  if (pShieldEndAction) pShieldEndAction->release();
  pShieldEndAction = pShield->runAction(engine::Sequence::create(steps));
  pShieldEndAction->retain();
}

void BattleScene::onEndShield() {
  bShieldActive = false;
  if (pShieldEndAction) pShieldEndAction->release();
  pShieldEndAction = nullptr;
}

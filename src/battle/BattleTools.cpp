// The three battle tools and their buy dialog. The buttons exist; their effects (strike, thunder
// rush, full power) are built by later work. The rush's end and the message box's hiding are here.
#include "battle/BattleScene.h"

// Not built yet: full power (third button).
void BattleScene::onEquip1(engine::Node* item) {
  (void)item;
}

// Not built yet: thunder rush (second button).
void BattleScene::onEquip2(engine::Node* item) {
  (void)item;
}

// Not built yet: screen-clearing strike (first button).
void BattleScene::onEquip3(engine::Node* item) {
  (void)item;
}

// Not built yet: one explosion of the strike.
void BattleScene::onEquip3Event(float dt) {
  (void)dt;
}

// Not built yet: resolution of the strike.
void BattleScene::onEndEquip3(float dt) {
  (void)dt;
}

// The thunder rush's 5 s are up.
void BattleScene::onReleaseEquip2(float dt) {
  (void)dt;
  unschedule(&BattleScene::onReleaseEquip2);
  bEquip2Active = false;
}

// End of the message box's fade.
void BattleScene::showMsg() {
  pMsgBox->setVisible(false);
  pMsgLabel->setVisible(false);
}

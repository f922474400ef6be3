// The battle's side of its enemies: where their bullets, explosions and diamonds go, what a kill
// pays, the item slots they drop into, and what they may know of the player.
#include "app/CommonUtiles.h"
#include "app/SaturatingMath.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"

void BattleScene::addEnemyBullet(engine::Sprite* bullet) {
  addChild(bullet);
  arrEnemyBullet->push(bullet);
}

void BattleScene::addDiamond(engine::Sprite* diamond) {
  addChild(diamond, 10);
  arrDiamond->push(diamond);
}

// The digits erased are as many as the new score less one has, never fewer than the score drawn
// before had.
void BattleScene::payKill(int killScore) {
  addScore(killScore, digitCount(sat::add(iScore, killScore) - 1));
}

bool BattleScene::isItemFalling(ItemKind kind) const {
  return items_.isFalling(kind);
}

void BattleScene::dropItem(ItemKind kind, engine::Vec2 at, const char* animation, float speedX) {
  items_.drop(kind, at, animation, speedX);
}

engine::Vec2 BattleScene::myPlanePosition() const {
  if (!pMyPlane || !pMyPlane->pMainPlane || !pMyPlane->pMainPlane->pBody) return {0, 0};
  return battle::mainPlanePosition(pMyPlane);
}

bool BattleScene::isMyPlaneHurt() const {
  const MainPlane* main = pMyPlane ? pMyPlane->pMainPlane : nullptr;
  return main && main->iHP < (int64_t{2} * main->iMaxHP) / 3;  // 64 bits: HP may be huge
}

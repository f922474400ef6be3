// The battle's side of its enemies: where their bullets, explosions and diamonds go, what a kill
// pays, the items they drop, what they may know of the player, and the strike's blow to one.
#include "app/CommonUtiles.h"
#include "app/SaturatingMath.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

namespace {
constexpr int kStrikeBossDamage = 500;
}  // namespace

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

void BattleScene::strikeEnemy(EnemyPlane& enemy) {
  if (enemy.isBoss())
    enemy.iLife -= kStrikeBossDamage;
  else
    enemy.iLife = 0;
  enemy.hitEvent();
}

engine::Vec2 BattleScene::myPlanePosition() const {
  if (!pMyPlane || !pMyPlane->pMainPlane || !pMyPlane->pMainPlane->pBody) return {0, 0};
  return battle::mainPlanePosition(pMyPlane);
}

bool BattleScene::isMyPlaneHurt() const {
  const MainPlane* main = pMyPlane ? pMyPlane->pMainPlane : nullptr;
  return main && main->iHP < (int64_t{2} * main->iMaxHP) / 3;  // 64 bits: HP may be huge
}

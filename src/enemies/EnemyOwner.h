// EnemyOwner: what an enemy plane asks of the battle layer that owns it, in either world. The
// normal battle and the boss battle implement it; flight, fire and damage are written once here.
#pragma once

#include "engine/Engine.h"

class EnemyPlane;

// The owner's three falling items; one of each kind falls at a time.
enum class ItemKind { PowerUp, Shield, Heart };

class EnemyOwner {
 public:
  virtual ~EnemyOwner() = default;

  // The layer that holds the planes, their bullets, explosions and diamonds.
  virtual engine::Node* enemyLayer() = 0;
  // The owner's arrEnemy: every plane alive on screen.
  virtual engine::Array<EnemyPlane>* enemyList() = 0;
  // A new enemy bullet: added to the layer at the default z and listed in arrEnemyBullet.
  virtual void addEnemyBullet(engine::Sprite* bullet) = 0;
  // A new diamond pick-up: added to the layer at z 10 and listed in arrDiamond.
  virtual void addDiamond(engine::Sprite* diamond) = 0;
  // A plane destroyed: its kill score is added to iScore and the score is redrawn.
  virtual void payKill(int killScore) = 0;
  // An item of `kind` is falling now.
  virtual bool isItemFalling(ItemKind kind) const = 0;
  // Drops the item of `kind` at `at` (points), looping the named animation and stepping
  // `speedX` points a frame sideways; nothing when the owner has no item of that kind.
  virtual void dropItem(ItemKind kind, engine::Vec2 at, const char* animation, float speedX) = 0;

  virtual bool isMyPlaneDead() const = 0;
  // The thunder rush (bEquip2Active) is running.
  virtual bool isRushing() const = 0;
  // The main plane's screen position (points); (0, 0) while the owner has no squadron.
  virtual engine::Vec2 myPlanePosition() const = 0;
  // The main plane's HP is below two thirds of its maximum (integer division); false without one.
  virtual bool isMyPlaneHurt() const = 0;

  // A boss was destroyed: the stage ends (normal world) or the level is won (boss world).
  virtual void onLevelUp() = 0;
};

namespace enemies {

// The screen diagonal D in points: computed in double precision, stored as float. Every enemy
// bullet and diamond travels exactly D, so it always ends outside the screen.
float screenDiagonal();

}  // namespace enemies

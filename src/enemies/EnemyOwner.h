// Owner dispatch for enemy planes: runs game code against whichever battle layer owns the plane,
// so that flight, fire and damage are written once for both worlds.
#pragma once

#include "battle/BattleScene.h"
#include "enemies/EnemyPlane.h"

namespace enemies {

// Calls fn(owner) with the plane's owning layer and returns true, or returns false without a
// call when the plane has no owner it can reach. The boss-world layer (iParentType 2) is not
// part of the game yet: such a plane keeps its record but does nothing that needs its owner.
// The owner layers share their field names, so `fn` is a generic lambda written once.
template <class Fn>
bool withOwner(const EnemyPlane& plane, Fn&& fn) {
  if (plane.iParentType == 1 && plane.pBattleScene != nullptr) {
    fn(*plane.pBattleScene);
    return true;
  }
  return false;
}

// The screen diagonal D in points: computed in double precision, stored as float. Every enemy
// bullet and diamond travels exactly D, so it always ends outside the screen.
float screenDiagonal();

}  // namespace enemies

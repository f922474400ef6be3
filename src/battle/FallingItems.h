// FallingItems: the battle's three pick-ups (Heart, Shield, PowerUp) that a destroyed enemy may
// drop: their sprites, the drop, the fall with its bounce off the side edges, and the catch.
#pragma once

#include <functional>

#include "battle/BattleRecord.h"
#include "enemies/EnemyOwner.h"
#include "engine/Engine.h"

namespace battle {

class FallingItems {
 public:
  // The items live on `layer` and keep their state in `record` (i...ItemState, f...SpeedX,
  // p...Item).
  FallingItems(engine::Node& layer, BattleRecord& record) : layer_(layer), r_(record) {}

  // The three sprites, hidden, at z 10.
  void build();
  bool isFalling(ItemKind kind) const;
  // The item of `kind` starts falling from `at` (points), `speedX` points a frame sideways.
  void drop(ItemKind kind, engine::Vec2 at, const char* animation, float speedX);
  // One frame: each falling item one design unit down, turned back at the side edges, lost
  // below the window; one that `touchesPlane` is caught: hidden and handed to `caught`. Nothing
  // is caught while the main plane is dead.
  void fall(const std::function<bool(engine::Sprite*)>& touchesPlane,
            const std::function<void(ItemKind)>& caught);

 private:
  struct Slot {
    int* state;
    engine::Sprite* sprite;
    float* speedX;
  };
  Slot slot(ItemKind kind) const;

  engine::Node& layer_;
  BattleRecord& r_;
};

}  // namespace battle

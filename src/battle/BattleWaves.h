// BattleWaves: the battle's timeline of enemies: the wave timer with its draws and formation
// tables, the boss call of every tenth call with its warning banner, and the stages (the ground
// pair, and after a stage's boss the next ground with a faster timer).
#pragma once

#include <string>

#include "battle/BattleRecord.h"
#include "enemies/EnemyOwner.h"
#include "engine/Engine.h"

namespace battle {

// Its timer runs on the layer, keyed by its own member (battle/PartTimers.h).
class BattleWaves {
 public:
  // The enemies are made for `owner` on `layer` and listed in the record's arrEnemy; the waves
  // keep iWaveCount, bBossAppeared, pWarning and arrBackground there.
  BattleWaves(engine::Node& layer, BattleRecord& record, EnemyOwner& owner)
      : layer_(layer), r_(record), owner_(owner) {}

  // The ground, twice, one window height apart (the frame update scrolls and wraps them).
  void addGround(const std::string& image);
  // The warning banner (pWarning, z 11), hidden.
  void addWarning();

  // The first wave now, then a call every stage period: 6 s at stage 0, half a second less a
  // stage, 3 s at least.
  void start();
  void stop();  // no further calls
  bool isRunning() const;

  // One call of the wave timer: a wave, or on every tenth call the stage's boss (and no wave
  // while it lives).
  void onTimerEnemyAppear(float dt);

  // The boss call of either world: the warning banner, the boss flag (which ends a running rush),
  // and a boss of `type` made by `make` at (0.5, 1.5) of the window, added to the layer on its
  // entry flight (kind 3) and to arrEnemy. Returns the boss.
  using BossMaker = EnemyPlane* (*)(int type, engine::Vec2 position, EnemyOwner* owner);
  EnemyPlane* sendInBoss(int type, BossMaker make);

  // The stage's boss is down: the next stage, with its first wave, once the ground has faded
  // out (1 s).
  void onLevelUp();
  // The next stage's ground fades in; its first wave comes at once, then the faster timer.
  void onBackgroundChange();

 private:
  engine::Node& layer_;
  BattleRecord& r_;
  EnemyOwner& owner_;
};

}  // namespace battle

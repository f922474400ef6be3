// EnemyPlane: every hostile plane, fighters (types 0..5) and bosses (types 6..9), for both battle
// worlds: its stats from the type table, body and life bar, and its flight and fire timers.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Engine.h"

class EnemyOwner;

// The node itself shows no image: it is the moving parent of the body sprite. The node starts at
// (0, 0) and the body sits at the spawn point; the flight step moves the node, never the body, so
// the plane's screen position is node position + body position (points).
class EnemyPlane : public engine::Sprite {
 public:
  // Allocates a plane and runs `init`; autoreleased, null when `init` fails.
  static EnemyPlane* create();
  ~EnemyPlane() override;
  // Clears every field, sets the boss descent and places the node at (0, 0).
  bool init() override;

  // Builds a plane owned by the normal-world battle. The caller adds it to its layer at the
  // default z, calls runFlyingAction and appends it to arrEnemy.
  static EnemyPlane* initEnemyPlane(int type, engine::Vec2 position, EnemyOwner* scene);
  // The same for the boss world: only types 6..9 get stats; others get all stats 0.
  static EnemyPlane* initEnemyPlane1(int type, engine::Vec2 position, EnemyOwner* scene);

  // Selects the flight kind (1 straight, 2 dive, 3 boss entry, 4 swerve); kind 4 also fixes the
  // swerve direction from the side of the screen the plane starts on.
  void runFlyingAction(int kind);
  void hideLifeBar(float dt);              // one-shot, 3 s after the last hit
  void hideExplosion(engine::Node* node);  // end of an explosion animation
  void onTimerEnemyFlying(float dt);       // every 1/30 s
  void onTimerEnemyShooting(float dt);     // every H / iSpeed / 120 s
  // Called after the caller has lowered iLife: life bar, flash, and at 0 or less destruction,
  // score and drops.
  void hitEvent();

  // Every integer and boolean field by name, plus "x", "y" = plane position (points, 3 decimals).
  void dumpState(nlohmann::json& out) const;

  // Node position + body position, in the owner layer's points.
  engine::Vec2 planePosition() const;
  bool isBoss() const { return iEnemyType >= 6; }
  // The owner iParentType names (pBattleScene for 1, pBossBattleScene for 2), else null: a plane
  // without an owner does nothing that needs one.
  EnemyOwner* owner() const;

  // --- record, in declaration order (names are the game's vocabulary: tests and dumps use them)
  // ---
  EnemyOwner* pBattleScene = nullptr;      // owner in the normal world, not owned
  EnemyOwner* pBossBattleScene = nullptr;  // owner in the boss world, not owned
  int32_t iParentType = 0;   // 1 normal world, 2 boss world, 0 before set-up; others: no owner
  int32_t iEnemyType = 0;    // 0..5 fighters, 6..9 bosses
  int32_t iEnemyLevel = 0;   // g_iLevel at creation
  int32_t iBulletSpeed = 0;  // a bullet crosses the diagonal in diagonal / (iBulletSpeed * 30) s
  int32_t iMaxLife = 0;
  int32_t iLife = 0;
  int32_t iSpeed = 0;        // points per flight tick; also sets the fire interval
  int32_t iCrashDamage = 0;  // HP taken from the main plane on contact
  int32_t iKillScore = 0;
  int32_t iBulletPower = 0;                  // damage of each bullet (its node tag)
  engine::Sprite* pPlaneSprite = nullptr;    // the visible body, child of the node
  engine::Sprite* pLifeFrame = nullptr;      // "enemylife_frame.png", child of the body at z 1
  engine::Sprite* pLifeBarSprite = nullptr;  // "enemylife_bar.png", drawn by pLifeBar
  engine::ProgressBar* pLifeBar = nullptr;   // child of the frame at z 2, percent of iMaxLife
  int32_t iFlyingType = 0;                   // 1..4
  int32_t iShootingType = 0;                 // 1 none, 2 twin fan, 3 aimed (fighters only)
  bool bBossPatrol = false;                  // the endless patrol action has started
  bool bBossArrived = false;                 // the entry descent is over
  bool bTurned = false;                      // kinds 2 and 4 have passed their turn line
  int32_t iTurnDirection = 0;                // kind 4: +1 swerve right, -1 left
  float fBossDescent = 0;                    // points still to descend on entry

 private:
  // Shared set-up of both owners after the owner fields are set; `withStats` false gives all
  // stats 0 (boss-world planes of a fighter type).
  void setUpPlane(int type, engine::Vec2 position, bool withStats);

  // Body image of this plane's type: "enemy_<type>_<frame>.png" for fighters, "boss_<type - 5>_
  // <frame>.png" for bosses and for every type in the boss world.
  std::string bodyImageName(int frame) const;

  // Destruction helpers (EnemyDamage.cpp), written once for either owner layer.
  void destroy(EnemyOwner& owner);
  void spawnExplosion(EnemyOwner& owner, engine::Vec2 at);
  void spawnDiamond(EnemyOwner& owner, int colour, engine::Vec2 at);
  void dropLoot(EnemyOwner& owner, engine::Vec2 at);
};

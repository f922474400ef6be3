// BossBattleScene: the battle of one Underworld level. It is the normal battle with the boss
// world's differences overridden and nothing else, so every fix to the battle reaches both.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/ScreenKit.h"
#include "battle/BattleScene.h"
#include "battle/ResultPanel.h"

class BossBattleScene : public Screen<BossBattleScene, BattleScene> {
 public:
  // --- the boss world's differences ---
  void initVariable() override;                  // scene code 7, iBossScore 0
  std::string groundImage() const override;      // black ground
  void startEnemies() override;                  // the boss alone, once, 0.5 s in (no waves)
  void onLevelUp() override;                     // the level is won (there are no stages)
  void strikeEnemy(EnemyPlane& enemy) override;  // the strike: 500 from every enemy on screen
  void onGameEnd(engine::Node* item) override;   // no result: back to the Underworld
  void onContinue(engine::Node* item) override;  // the result's go: back to the Underworld
  const char* pauseLeaveTarget() const override { return "underworld"; }
  bool resultAfterGameOver() const override { return false; }

  // 0.5 s after the start: sends in the boss of the level.
  void onTimerEnemyAppear(float dt);
  // 2 s after the win: freezes the battle and shows the result.
  void onShowWin(float dt);

  // The battle record under "battle", with iBossScore.
  void dumpState(nlohmann::json& out) const override;

  // Boss type of Underworld level `level`: 6, 7, 8, 9, 6, ... from level 1.
  static int bossTypeOf(int level);

  int iBossScore = 0;  // the boss's kill score, shown as the result's score

 private:
  int iLevelWon = 0;  // the Underworld level of this battle, once its boss is destroyed
  battle::MaterialRewards winRewards;  // paid and saved at the win; the result shows them
};

// BattleHud: what the battle shows of the run while it plays: the life bar with its HP label, the
// score and the three tool counts, all drawn as digit strips on the battle layer.
#pragma once

#include "battle/BattleRecord.h"
#include "engine/Engine.h"

namespace battle {

struct BattleTool;

class BattleHud {
 public:
  BattleHud(engine::Node& layer, BattleRecord& record) : layer_(layer), r_(record) {}

  // The "HP" title, the bar frame and the bar (pHPBarFrame, pHPBar, pHPBarImage), at z 50.
  void addLifeBar();
  // The HP figure over the bar (pHPLabel), showing `hp`.
  void addHPLabel(int hp);
  // The score as the battle starts, at (260, 18) in design units.
  void drawStartScore();
  // Bar and label after an HP change of the main plane (HP out of maxHP; the label never
  // shows less than 0).
  void showHP(int hp, int maxHP);
  // A fresh squadron: the bar full and `hp` on the label.
  void showFullHP(int hp);
  // Adds `points` to iScore, removes the score digits tagged 100 .. 99 + `eraseDigits` and draws
  // the new score at (240, 18).
  void addScore(int points, int eraseDigits);
  // A tool's count as the battle starts, and redrawn after a change from `shown`.
  void drawToolCount(const BattleTool& tool);
  void redrawToolCount(const BattleTool& tool, int shown);

  // Digit strip of the battle: `pos` in points, one sprite per digit tagged tagBase + i, gap 1
  // point. type 1 "score.png", 3 "num_xxbig.png", 4 "num_small.png", 5 "num_money.png".
  void drawNum(int value, engine::Vec2 pos, bool leftAligned, int z, int tagBase, int type);

 private:
  engine::Node& layer_;
  BattleRecord& r_;
};

}  // namespace battle

// BattlePanels: the battle's modal panels (pause, buy dialog, game over, result): their nodes,
// which one is up, the freeze they share, and what they let through (steering, answer areas).
#pragma once

#include <vector>

#include "battle/BattleRecord.h"
#include "engine/Engine.h"
#include "engine/Focus.h"

namespace battle {

struct BattleTool;

class BattlePanels {
 public:
  BattlePanels(engine::Node& layer, BattleRecord& record) : layer_(layer), r_(record) {}

  // The dim layer (z 60), the game-over title and the save-me price (z 61), hidden.
  void addGameOver();
  // The pause title and the buy dialog's background (z 61), hidden.
  void addPauseAndDialog();

  // The panel showing: "none", "dialog", "gameover", "result" or "pause" (the topmost when
  // several are open).
  const char* shown() const;
  // No panel and no shop overlay is up: the battle takes steering.
  bool letsSteer() const;
  // The answers a finished touch can give now: the pause panel's "resume" and "leave" while it
  // shows, the buy dialog's "yes" and "no" while one is open.
  std::vector<engine::FocusArea> answerAreas() const;

  // A modal panel opens: the battle flag down, the director paused, the music paused (with the
  // sound on). thaw undoes the three.
  static void freeze();
  static void thaw();

  // The pause panel over the frozen battle; the tool buttons stay live, pause and sound do not.
  void showPause();
  // The pause panel goes; a buy dialog opened under it keeps the battle frozen until answered.
  void hidePause();

  // The buy dialog for `tool` (its icon and price) over the frozen battle.
  void openDialog(const BattleTool& tool);
  // The dialog goes; the battle stays frozen while the pause panel still shows.
  void closeDialog();

  // The game-over panel over the frozen battle, the next save-me costing `price` diamonds.
  void showGameOver(int price);
  // The game-over panel goes and the battle runs again (a save-me).
  void hideGameOver();

 private:
  engine::Node& layer_;
  BattleRecord& r_;
};

}  // namespace battle

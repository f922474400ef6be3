// The result panel over a finished battle: background, go button, turning light, stars, the three
// numbers and the four material rewards, which it also pays. Shared by both worlds' results.
#pragma once

class BattleScene;

namespace battle {

// What the panel shows. Paying coins and keeping the best score are the caller's part.
struct ResultFigures {
  int stars;      // 1..5, centred on the window's middle
  int score;      // big digits under the light
  int coins;      // coins earned
  int bestScore;  // best score shown
  int materials;  // m: paid into each of the four material slots shown
  // A small line under the rewards, or none.
  const char* hint = nullptr;
};

// Builds the panel on `scene` (pResultPanel is its background; the go button calls the scene's
// onContinue) and pays `materials` into Tool1Count, Tool2Count, one of Tool3/Tool4Count and one of
// Tool5/Tool6Count (one lrand48 draw each, an odd draw picking the higher slot), saturating, then
// stores all six counts and flushes.
void showResultPanel(BattleScene& scene, const ResultFigures& figures);

}  // namespace battle

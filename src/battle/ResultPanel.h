// The result panel over a finished battle: background, go button, turning light, stars, the three
// numbers and the four material rewards. Shared by both worlds' results; the rewards are paid and
// saved by the caller before the panel shows them.
#pragma once

#include <string>
#include <vector>

class BattleScene;

namespace battle {

// The materials of one result: `amount` into Tool1Count and Tool2Count, and into one of
// Tool3/Tool4Count and one of Tool5/Tool6Count.
struct MaterialRewards {
  int amount = 0;
  bool fourth = false;  // the third slot paid Tool4Count (else Tool3Count)
  bool sixth = false;   // the fourth slot paid Tool6Count (else Tool5Count)
};

// Picks the two paid slots (one lrand48 draw each, an odd draw picking the higher slot) and adds
// `amount` to the four counts, saturating. Saves nothing: the caller saves the six counts in the
// same flush as the rest of the result.
MaterialRewards payMaterials(int amount);

// What the panel shows.
struct ResultFigures {
  int stars;                  // 1..5, centred on the window's middle
  int score;                  // big digits under the light
  int coins;                  // coins earned
  int bestScore;              // best score shown
  MaterialRewards materials;  // as paid
};

// Builds the panel on `scene` (pResultPanel is its background; the go button calls the scene's
// onContinue). It shows what was paid and changes nothing in the profile.
void showResultPanel(BattleScene& scene, const ResultFigures& figures);

// Every image the panel may show (the material slots of both choices among them), so that the
// scene can have them decoded ahead while the game-over panel or the won boss's banner is up.
const std::vector<std::string>& resultPanelImages();

}  // namespace battle

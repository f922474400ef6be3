// The run's result: best score, coins and the four materials paid and saved in one flush, then
// the shared result panel showing them over the frozen battle.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "battle/BattleScene.h"
#include "battle/ResultPanel.h"

namespace {

constexpr int kPointsPerStar = 5000;
constexpr int kMaxStars = 5;
constexpr int kPointsPerCoin = 100;

}  // namespace

int BattleScene::starsFor(int score) {
  return std::min(kMaxStars, score / kPointsPerStar + 1);
}

int BattleScene::materialsFor(int stage) {
  const int64_t s = stage < 0 ? 0 : stage;
  return sat::clamp(s * (s + 1) / 2);
}

// The end-game button: all is on disk by the time the panel is first drawn.
void BattleScene::onGameEnd(engine::Node* item) {
  (void)item;
  if (pResultPanel) return;  // one result per run
  // The game-over buttons lie under the panel: a second end-game would pay again and a save-me
  // would revive a run already paid.
  pSaveMeMenu->setEnabled(false);
  // The whole result in one save: a kill between separate saves would keep a part of it.
  std::vector<PKey> keys = {PKey::CoinS,      PKey::Tool1Count, PKey::Tool2Count, PKey::Tool3Count,
                            PKey::Tool4Count, PKey::Tool5Count, PKey::Tool6Count};
  if (iScore > g_iBestScore) {
    g_iBestScore = iScore;
    keys.insert(keys.begin(), PKey::BestScore);  // written only when beaten
  }
  const int coins = iScore / kPointsPerCoin;
  sat::addTo(g_iCoins, coins);
  const battle::MaterialRewards paid = battle::payMaterials(materialsFor(g_iLevel));
  saveProfile(keys);
  battle::showResultPanel(*this, {starsFor(iScore), iScore, coins, g_iBestScore, paid});
}

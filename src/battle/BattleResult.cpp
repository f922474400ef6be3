// The run's result: best score and coins paid and flushed, then the shared result panel, which
// pays and flushes the four materials as it lays them out, over the frozen battle.
#include <algorithm>
#include <cstdint>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "battle/BattleScene.h"
#include "battle/ResultPanel.h"

namespace {

constexpr int kPointsPerStar = 5000;
constexpr int kMaxStars = 5;
constexpr int kPointsPerCoin = 100;
constexpr const char* kNoMaterialHint = "Destroy a stage boss to earn rewards";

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
  if (iScore > g_iBestScore) {
    g_iBestScore = iScore;
    writeProfileKey("BestScore");
    engine::Settings::instance().flush();
  }
  const int coins = iScore / kPointsPerCoin;
  sat::addTo(g_iCoins, coins);
  writeProfileKey("CoinS");
  engine::Settings::instance().flush();
  const int m = materialsFor(g_iLevel);
  // Four zeros alone would read as a fault: materials come with the stage bosses destroyed.
  battle::showResultPanel(*this, {starsFor(iScore), iScore, coins, g_iBestScore, m,
                                  m == 0 ? kNoMaterialHint : nullptr});
}

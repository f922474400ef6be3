// The boss battle's own operations: its ground and single boss, the win with its banner and
// result, the strike against the boss, and every way out leading back to the Underworld.
#include "bossworld/BossBattleScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SaturatingMath.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

namespace {

constexpr double kBossDelaySeconds = 0.5;  // the boss comes this long after the start
constexpr double kWinSeconds = 2.0;        // from the win banner to the result
constexpr double kLeaveSeconds = 0.3;      // cross-fade to the Underworld screen
constexpr int kStrikeDamage = 500;
constexpr int kWinStars = 5;
constexpr int kMaterialsPerLevel = 5;
constexpr int kBannerZ = 61;

}  // namespace

int BossBattleScene::bossTypeOf(int level) {
  return ((level - 1) % 4 + 4) % 4 + 6;  // a boss type even for a level below 1
}

void BossBattleScene::initVariable() {
  BattleScene::initVariable();
  g_iSceneType = kSceneBossBattle;
  iBossScore = 0;
}

std::string BossBattleScene::groundImage() const {
  return "black_bg.png";
}

void BossBattleScene::startEnemies() {
  scheduleOnce(&BossBattleScene::onTimerEnemyAppear, kBossDelaySeconds);
}

void BossBattleScene::onTimerEnemyAppear(float) {
  EnemyPlane* boss =
      waves().sendInBoss(bossTypeOf(g_iBossWorldLevel), &EnemyPlane::initEnemyPlane1);
  iBossScore = boss->iKillScore;
}

void BossBattleScene::onLevelUp() {
  iLevelWon = g_iBossWorldLevel;
  g_bBossWorldFlag = false;
  // At the top level the store would cut a higher one back on the next start: the level stays
  // and is locked again.
  if (g_iBossWorldLevel < kMaxBossWorldLevel) g_iBossWorldLevel += 1;
  // The materials are 5 x the level just won, paid now with the level in one save: the level
  // alone on disk would be a won level that can never be played again for its reward, and the
  // two seconds until the result may end in a pause-and-leave, a quit or a kill.
  winRewards = battle::payMaterials(sat::mul(kMaterialsPerLevel, iLevelWon));
  saveProfile({PKey::BossWorldLevel, PKey::BossWorldFlag, PKey::Tool1Count, PKey::Tool2Count,
               PKey::Tool3Count, PKey::Tool4Count, PKey::Tool5Count, PKey::Tool6Count});

  pDimLayer->setVisible(true);
  engine::Sprite* banner = engine::Sprite::create("font_gamewin.png");
  CommonUtiles::setNormalScale(banner);
  banner->setPosition(winSize.width * 0.5f, winSize.height * 2 / 3);
  addChild(banner, kBannerZ);

  bMyPlaneDead = true;  // the squadron no longer steers, fires, picks up or gets hit
  // Shot down in the second before a bullet still in flight destroyed the boss: the level is won
  // and stored above, so the pending game over is called off and the run ends as a win only.
  unschedule(&BattleScene::onShowGameOver);
  scheduleOnce(&BossBattleScene::onShowWin, kWinSeconds);
  prefetchWayOut(true);  // the result, then the Underworld
}

void BossBattleScene::onShowWin(float) {
  pause();
  if (pMyPlane) {
    removeChild(pMyPlane, true);
    pMyPlane = nullptr;
  }
  g_bBattleSceneFlag = false;
  engine::Director::instance().pause();
  if (bOptionMusic) engine::Audio::instance().pauseMusic();

  // What the win paid. No coins, and the best score is shown as it stands.
  battle::showResultPanel(*this, {kWinStars, iBossScore, 0, g_iBestScore, winRewards});
}

void BossBattleScene::strikeEnemy(EnemyPlane& enemy) {
  enemy.iLife = sat::sub(enemy.iLife, kStrikeDamage);
  enemy.hitEvent();
}

void BossBattleScene::onGameEnd(engine::Node*) {
  leaveTo("underworld", kLeaveSeconds);
}

void BossBattleScene::onContinue(engine::Node*) {
  leaveTo("underworld", kLeaveSeconds);
}

void BossBattleScene::dumpState(nlohmann::json& out) const {
  BattleScene::dumpState(out);
  out["battle"]["iBossScore"] = iBossScore;
}

// Death, game over and save-me of the battle, the modal freeze its panels share, the shop over the
// battle, and the run's way out by screen name.
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "app/SceneRegistry.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "battle/ResultPanel.h"
#include "enemies/EnemyPlane.h"
#include "platform/AdsManager.h"

namespace {
constexpr double kContinueFadeSeconds = 0.3;
constexpr int kSaveMePriceStep = 20;  // diamonds more for every game over of the run
constexpr double kSaveMeShieldSeconds = 7.0;
constexpr int kShopZ = 1000;
constexpr int kDiamondShop = 2;
}  // namespace

void BattleScene::freezeBattle() {
  battle::BattlePanels::freeze();
}

void BattleScene::thawBattle() {
  battle::BattlePanels::thaw();
}

void BattleScene::openShopOverBattle() {
  setInputEnabled(false);
  pShopLayer = openShopOverlay(this, this, kDiamondShop, kShopZ);
  if (pShopLayer) {
    pShopLayer->setPosition(0, 0);
  } else {
    setInputEnabled(true);  // no overlay to close: the panel beneath must still take answers
  }
}

void BattleScene::setInputEnabled(bool on) {
  setTouchEnabled(on);
  // The shop's second page leaves the game-over buttons uncovered; nothing beneath the overlay
  // may take a tap. (The tool and pause buttons are already off under the panels that open it.)
  pSaveMeMenu->setEnabled(on);
  if (on) pShopLayer = nullptr;  // the overlay has closed (and left the tree)
}

// The adverts of a game over, then the battle and its enemies frozen under the game-over panel
// with the price of the next save-me.
void BattleScene::onShowGameOver(float dt) {
  (void)dt;
  AdsManager::showGameOverAds();
  pause();
  if (pMyPlane) {
    pMyPlane->removeFromParent(true);  // the squadron is discarded; a save-me makes a new one
    pMyPlane = nullptr;
  }
  for (EnemyPlane* enemy : *arrEnemy) enemy->pause();
  iSaveMeCount += 1;
  panels_.showGameOver(sat::mul(iSaveMeCount, kSaveMePriceStep));
  prefetchWayOut(resultAfterGameOver());
}

void BattleScene::prefetchWayOut(bool result) {
  if (result) engine::TextureCache::instance().prefetchAll(battle::resultPanelImages());
  prefetchScene(pauseLeaveTarget());
}

void BattleScene::releaseWayOut() {
  // Only what nothing on screen holds goes (the boss battle's ground is also the Underworld's).
  engine::TextureCache& cache = engine::TextureCache::instance();
  for (const std::string& image : battle::resultPanelImages()) cache.release(image);
  if (const ScenePreload* preload = scenePreload(pauseLeaveTarget()))
    for (const std::string& image : preload->images) cache.release(image);
}

// Revival for iSaveMeCount x 20 diamonds: a fresh squadron under a new 7 s shield; score, stage,
// enemies and their bullets stay as they were.
void BattleScene::onSaveMe(engine::Node* item) {
  (void)item;
  const int price = sat::mul(iSaveMeCount, kSaveMePriceStep);
  if (g_iDiamonds < price) {
    openShopOverBattle();
    return;
  }
  g_iDiamonds -= price;
  saveProfile({PKey::Diamonds});

  panels_.hideGameOver();
  releaseWayOut();

  addSquadron();
  MainPlane* plane = pMyPlane->pMainPlane;
  resume();
  // A whole new shield: a release still pending from before the death, or a blink under way,
  // would otherwise cut it short.
  unschedule(&BattleScene::onReleaseShield);
  if (pShieldEndAction) {
    pShield->stopAction(pShieldEndAction);
    pShieldEndAction->release();
    pShieldEndAction = nullptr;
  }
  pShield->setOpacity(255);
  bShieldActive = true;
  schedule(&BattleScene::onReleaseShield, kSaveMeShieldSeconds);
  for (EnemyPlane* enemy : *arrEnemy) enemy->resume();
  bMyPlaneDead = false;
  hud_.showFullHP(plane->iHP);
}

// The result panel's go button: back to the main menu, reached by its registered name.
void BattleScene::onContinue(engine::Node* item) {
  (void)item;
  leaveTo("menu", kContinueFadeSeconds);
}

void BattleScene::leaveTo(const std::string& name, double crossFadeSeconds,
                          double blackFadeSeconds) {
  engine::Director& director = engine::Director::instance();
  const bool wasPaused = director.isPaused();
  const bool wasRunning = g_bBattleSceneFlag;
  g_bBattleSceneFlag = true;
  director.resume();
  engine::Scene* next = createSceneByName(name);
  if (!next) {  // no such screen (the registry logs it): the battle stays as it was
    g_bBattleSceneFlag = wasRunning;
    if (wasPaused) director.pause();
    return;
  }
  if (crossFadeSeconds > 0)
    director.replaceSceneCrossFade(next, crossFadeSeconds);
  else
    director.replaceSceneFade(next, blackFadeSeconds, engine::Color3B{0, 0, 0});
}

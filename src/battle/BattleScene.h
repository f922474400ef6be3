// BattleScene: the layer of a normal-world battle. Its record (fields in their fixed order), the
// set-up, the frame update, steering, fire, the shield timer and the hooks later screens fill in.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "app/StateDump.h"
#include "engine/Engine.h"

class MyPlane;
class EnemyPlane;
class ShopLayer;  // the currency shop overlay; not built yet, so the pointer stays null

class BattleScene : public engine::Layer, public StateDumpable {
 public:
  static engine::Scene* scene();
  static BattleScene* create() { return engine::createObject<BattleScene>(); }

  BattleScene();            // preloads the battle's sounds
  ~BattleScene() override;  // unloads them and lets go of the six arrays
  void update(float dt) override;
  bool init() override;
  void touchesBegan(const engine::TouchSet& touches) override;
  void touchesMoved(const engine::TouchSet& touches) override;
  void touchesEnded(const engine::TouchSet& touches) override;

  // --- set-up, always in this order (BattleScene.cpp) ---
  void initVariable();
  void initLoadImage();
  void initBackground();
  void initMenu();

  // Digit strip of the battle: `pos` in points, one sprite per digit tagged tagBase + i, gap 1
  // point. type 1 "score.png", 3 "num_xxbig.png", 4 "num_small.png", 5 "num_money.png".
  void DrawNum(int value, engine::Vec2 pos, bool leftAligned, int z, int tagBase, int type);

  // --- fire (BattleFire.cpp) ---
  void onTimerMainShooting(float dt);   // every 0.25 s
  void onTimerChildShooting(float dt);  // every 1/6 s

  // --- shield (BattleShield.cpp) ---
  void onReleaseShield(float dt);  // the shield's 7 s (or 6 s) are up: start blinking
  void onEndShield();              // end of the 3 s blink sequence

  // --- waves and stages (BattleWaves.cpp) ---
  void onTimerEnemyAppear(float dt);
  void onBackgroundChange();
  void onLevelUp();

  // --- collision tests (BattleCollision.cpp) ---
  bool isEnemyCollision(engine::Sprite* bullet, EnemyPlane* enemy, bool pixel);
  bool isMyPlaneCollision(engine::Sprite* other, engine::Sprite* body, bool unused);
  bool isMyPlaneCollision1(EnemyPlane* enemy, engine::Sprite* body, bool unused);

  // --- frame update helpers (BattleUpdate.cpp) ---
  void hideMyPlaneExplosion(engine::Node* node);
  void refreshHPDisplay();  // bar percentage and label after any HP change
  void runMyPlaneDeath();   // explosion, hide the squadron, game over in 1 s

  // --- death, outcome, pause and tools: filled in by later work, present so the timers and
  // buttons have their targets ---
  void onShowGameOver(float dt);
  void onSaveMe(engine::Node* item);
  void onGameEnd(engine::Node* item);
  void onPause(engine::Node* item);
  void onSound(engine::Node* item);
  void showPauseMenu();
  void onEquip1(engine::Node* item);
  void onEquip2(engine::Node* item);
  void onEquip3(engine::Node* item);
  void onEquip3Event(float dt);
  void onEndEquip3(float dt);
  void onReleaseEquip2(float dt);
  void showMsg();

  // --- state dump (BattleDump.cpp) ---
  void dumpState(nlohmann::json& out) const override;

  // --- the battle record, in declaration order ---
  MyPlane* pMyPlane = nullptr;
  engine::Array<EnemyPlane>* arrEnemy = nullptr;
  engine::Array<engine::Sprite>* arrMainBullet = nullptr;
  engine::Array<engine::Sprite>* arrChildBullet = nullptr;
  engine::Array<engine::Sprite>* arrEnemyBullet = nullptr;
  engine::Array<engine::Sprite>* arrDiamond = nullptr;
  engine::Vec2 ptTouch;
  int iTiltDir = 0;
  int iScore = 0;
  bool bMyPlaneDead = false;
  bool bTouching = false;
  int iSaveMeCount = 0;
  int iLastHP = 0;
  int iHeartItemState = 0;
  float fHeartItemSpeedX = 0;
  int iShieldItemState = 0;
  float fShieldItemSpeedX = 0;
  int iPowerUpItemState = 0;
  float fPowerUpItemSpeedX = 0;
  engine::Sprite* pHeartItem = nullptr;
  engine::Sprite* pShieldItem = nullptr;
  engine::Sprite* pPowerUpItem = nullptr;
  engine::Sprite* pPauseTitle = nullptr;
  engine::Sprite* pWarning = nullptr;
  ShopLayer* pShopLayer = nullptr;
  bool bBossAppeared = false;
  bool bEquip2Active = false;
  engine::Vec2 ptLastTouch;
  engine::RenderTexture* pRenderTexture = nullptr;
  engine::ProgressBar* pHPBar = nullptr;
  engine::Array<engine::Sprite>* arrBackground = nullptr;
  engine::Sprite* pHPBarFrame = nullptr;
  engine::Sprite* pHPBarImage = nullptr;
  engine::Sprite* pDimLayer = nullptr;
  engine::Sprite* pGameOverTitle = nullptr;
  engine::Sprite* pResultPanel = nullptr;
  engine::Sprite* pDamageFlash = nullptr;
  engine::Sprite* pShield = nullptr;
  engine::Sprite* pDialogBg = nullptr;
  engine::Sprite* pMsgBox = nullptr;
  engine::Sprite* pThunder = nullptr;
  engine::Action* pShieldEndAction = nullptr;
  engine::Label* pSaveMeCostLabel = nullptr;
  engine::Label* pHPLabel = nullptr;
  engine::Label* pMsgLabel = nullptr;
  engine::Menu* pSaveMeMenu = nullptr;
  engine::Menu* pPauseMenu = nullptr;
  engine::Menu* pToolMenu = nullptr;
  engine::MenuItemImage* pSoundItem = nullptr;
  engine::MenuItemImage* pPauseItem = nullptr;
  bool bShieldActive = true;
  bool bPaused = false;
  int iPendingTool = 0;
  int iWaveCount = 0;
};

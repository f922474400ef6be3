// BattleRecord: the battle's state under the names every test and dump uses, in its fixed order.
// Plain data: the battle's parts (HUD, panels, falling items, tool bar, waves) read and write it.
#pragma once

#include "engine/Engine.h"

class MyPlane;
class EnemyPlane;

// Node pointers are the layer's children (owned by the node tree) or null; the six arrays and
// pShieldEndAction are retained by the battle and released when it goes.
struct BattleRecord {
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
  engine::Layer* pShopLayer = nullptr;  // the open shop overlay (owned by the node tree), or null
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

// EnemyPlane model and set-up: the type table, the body sprite and life bar, the fire-kind draw,
// the two timers, the flight-kind choice and the state dump.
#include "enemies/EnemyPlane.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "enemies/EnemyOwner.h"

namespace {

// One row of the type table. Fighters grow every stage (level L), bosses every fourth (Q = L / 4).
// life = lifeStep * level + lifeBase, crash damage and kill score likewise.
struct EnemyTypeRow {
  int lifeBase, lifeStep;
  int crashBase, crashStep;
  int scoreBase, scoreStep;
};

constexpr EnemyTypeRow kEnemyTypes[10] = {
    {20, 40, 5, 2, 100, 20},          // 0
    {40, 40, 8, 2, 70, 20},           // 1
    {40, 40, 7, 2, 90, 20},           // 2
    {60, 40, 6, 2, 110, 20},          // 3
    {70, 40, 5, 2, 120, 20},          // 4
    {80, 40, 10, 2, 130, 20},         // 5
    {2500, 1000, 10, 5, 1000, 2000},  // 6: the only boss whose score grows by 2000
    {4000, 1000, 12, 5, 1500, 1000},  // 7
    {6000, 1000, 14, 5, 3000, 1000},  // 8
    {8000, 1000, 15, 5, 4500, 1000},  // 9
};

// Dumps carry 3 decimals, kept as double so that the JSON text is short and stable.
double rounded3(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

}  // namespace

namespace enemies {

float screenDiagonal() {
  double w = winSize.width, h = winSize.height;
  return static_cast<float>(std::sqrt(w * w + h * h));
}

}  // namespace enemies

EnemyPlane* EnemyPlane::create() {
  return engine::createObject<EnemyPlane>();
}

EnemyPlane::~EnemyPlane() = default;

bool EnemyPlane::init() {
  if (!engine::Sprite::init()) return false;
  pBattleScene = nullptr;
  pBossBattleScene = nullptr;
  iParentType = iEnemyType = iEnemyLevel = iBulletSpeed = iMaxLife = iLife = 0;
  iSpeed = iCrashDamage = iKillScore = iBulletPower = 0;
  pPlaneSprite = pLifeFrame = pLifeBarSprite = nullptr;
  pLifeBar = nullptr;
  iFlyingType = iShootingType = iTurnDirection = 0;
  bBossPatrol = bBossArrived = bTurned = false;
  fBossDescent = winSize.height * 5 / 6;
  setPosition(0, 0);
  return true;
}

EnemyPlane* EnemyPlane::initEnemyPlane(int type, engine::Vec2 position, EnemyOwner* scene) {
  EnemyPlane* plane = create();
  if (!plane) return nullptr;
  plane->pBattleScene = scene;
  plane->iParentType = 1;
  plane->setUpPlane(type, position, type >= 0 && type <= 9);
  return plane;
}

EnemyPlane* EnemyPlane::initEnemyPlane1(int type, engine::Vec2 position, EnemyOwner* scene) {
  EnemyPlane* plane = create();
  if (!plane) return nullptr;
  plane->pBossBattleScene = scene;
  plane->iParentType = 2;
  plane->setUpPlane(type, position, type >= 6 && type <= 9);
  return plane;
}

void EnemyPlane::setUpPlane(int type, engine::Vec2 position, bool withStats) {
  const float H = winSize.height;
  iEnemyType = type;
  iEnemyLevel = g_iLevel;
  bBossPatrol = bBossArrived = bTurned = false;
  iTurnDirection = 0;
  fBossDescent = H * 5 / 6;
  iBulletPower = g_iLevel + 2;

  if (withStats) {
    const EnemyTypeRow& row = kEnemyTypes[type];
    const int L = iEnemyLevel, Q = iEnemyLevel / 4;
    if (type <= 5) {
      iMaxLife = row.lifeStep * L + row.lifeBase;
      iCrashDamage = row.crashStep * L + row.crashBase;
      iKillScore = row.scoreStep * L + row.scoreBase;
      iBulletSpeed = static_cast<int32_t>(getX(2 * (L + 3)));
      iSpeed = static_cast<int32_t>(getX(L + 4));
    } else {
      iMaxLife = row.lifeStep * Q + row.lifeBase;
      iCrashDamage = row.crashStep * Q + row.crashBase;
      iKillScore = row.scoreStep * Q + row.scoreBase;
      iBulletSpeed = static_cast<int32_t>(getX(Q + 6));
      iSpeed = static_cast<int32_t>(getX(Q + 4));
    }
  } else {
    iMaxLife = iCrashDamage = iKillScore = iBulletSpeed = iSpeed = 0;
  }
  iLife = iMaxLife;

  // Body: bosses stand on their bottom centre, fighters on their centre.
  pPlaneSprite = engine::Sprite::create(bodyImageName(0));
  if (type >= 6) pPlaneSprite->setAnchorPoint({0.5f, 0.0f});
  CommonUtiles::setAdjustScale(pPlaneSprite);
  pPlaneSprite->setPosition(position);
  addChild(pPlaneSprite);

  // Life-bar frame, centred just under the body, as wide as the body (body coordinates).
  const engine::Size body = pPlaneSprite->contentSize();
  pLifeFrame = engine::Sprite::create("enemylife_frame.png");
  const engine::Size frame = pLifeFrame->contentSize();
  if (frame.width > 0) pLifeFrame->setScaleX(body.width / frame.width);
  pLifeFrame->setPosition(body.width * 0.5f, body.height * -0.1f);
  pPlaneSprite->addChild(pLifeFrame, 1);

  // Life bar: fills from the left, empties from the right.
  pLifeBarSprite = engine::Sprite::create("enemylife_bar.png");
  const float barWidth = pLifeBarSprite->boundingBox().size.width;
  if (barWidth > 0) pLifeBarSprite->setScaleX(pPlaneSprite->boundingBox().size.width / barWidth);
  pLifeBar = engine::ProgressBar::create(pLifeBarSprite);
  pLifeBar->setType(engine::ProgressBar::Type::Bar);
  pLifeBar->setMidpoint({0, 0});
  pLifeBar->setBarChangeRate({1, 0});
  pLifeBar->setPercentage(100);
  pLifeBar->setPosition(frame.width * 0.5f, frame.height * 0.5f);
  pLifeFrame->addChild(pLifeBar, 2);
  pLifeFrame->setVisible(false);

  // Fire kind: 20 % none, 50 % twin fan, 30 % aimed. Bosses draw it too and ignore it, so that
  // every plane takes the same number of draws.
  const long r = lrand48() % 10;
  iShootingType = r <= 1 ? 1 : (r <= 6 ? 2 : 3);

  // The first volley comes one fire interval after creation. A plane without speed (a boss-world
  // plane of a type without stats) would have an infinite interval: it simply never fires.
  if (iSpeed > 0) schedule(&EnemyPlane::onTimerEnemyShooting, H / static_cast<float>(iSpeed) / 120);
  schedule(&EnemyPlane::onTimerEnemyFlying, 1.0 / 30.0);
}

EnemyOwner* EnemyPlane::owner() const {
  if (iParentType == 1) return pBattleScene;
  if (iParentType == 2) return pBossBattleScene;
  return nullptr;
}

engine::Vec2 EnemyPlane::planePosition() const {
  return pPlaneSprite ? position() + pPlaneSprite->position() : position();
}

void EnemyPlane::runFlyingAction(int kind) {
  iFlyingType = kind;
  // A plane that starts in the left half swerves right, one in the right half (or on the middle
  // line) swerves left.
  if (kind == 4) iTurnDirection = planePosition().x < winSize.width * 0.5f ? 1 : -1;
}

void EnemyPlane::hideLifeBar(float) {
  if (pLifeFrame) pLifeFrame->setVisible(false);
}

void EnemyPlane::hideExplosion(engine::Node* node) {
  // Hidden and detached: nothing refers to a finished explosion, and a long battle would
  // otherwise pile hundreds of dead sprites into the layer.
  if (!node) return;
  node->setVisible(false);
  node->removeFromParent(true);
}

void EnemyPlane::dumpState(nlohmann::json& out) const {
  const engine::Vec2 p = planePosition();
  out["iParentType"] = iParentType;
  out["iEnemyType"] = iEnemyType;
  out["iEnemyLevel"] = iEnemyLevel;
  out["iBulletSpeed"] = iBulletSpeed;
  out["iMaxLife"] = iMaxLife;
  out["iLife"] = iLife;
  out["iSpeed"] = iSpeed;
  out["iCrashDamage"] = iCrashDamage;
  out["iKillScore"] = iKillScore;
  out["iBulletPower"] = iBulletPower;
  out["iFlyingType"] = iFlyingType;
  out["iShootingType"] = iShootingType;
  out["bBossPatrol"] = bBossPatrol;
  out["bBossArrived"] = bBossArrived;
  out["bTurned"] = bTurned;
  out["iTurnDirection"] = iTurnDirection;
  out["fBossDescent"] = rounded3(fBossDescent);
  out["bLifeBarShown"] = pLifeFrame != nullptr && pLifeFrame->isVisible();
  out["x"] = rounded3(p.x);
  out["y"] = rounded3(p.y);
}

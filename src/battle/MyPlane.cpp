// The player's squadron: the fighter's statistics by type and level, the main plane's body, and
// the six companions turning on their ring around it, 3 degrees per frame.
#include "battle/MyPlane.h"

#include <cmath>
#include <cstdio>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "engine/Maths.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRingTurnDegreesPerFrame = 3;

// Fighter statistics: bullet damage = level + damageBonus; HP = baseHP + 30 per level above 1.
struct FighterStats {
  int damageBonus;
  int baseHP;
};
constexpr FighterStats kFighterStats[4] = {
    {1, 90},  // fighter 1: the sturdy one
    {0, 60},
    {0, 60},
    {0, 60},
};
constexpr int kHPPerLevel = 30;

engine::Vec2 mainPlaneHome() {
  return {0.5f * winSize.width, 0.2f * winSize.height};
}

}  // namespace

// --- MainPlane ---------------------------------------------------------------------------------

MainPlane::~MainPlane() = default;

bool MainPlane::init() {
  if (!engine::Sprite::init()) return false;
  iPowerLevel = 1;
  iFighterType = g_iPlayerType;
  // The profile keeps the type within 1..4; clamp anyway so a damaged store cannot index outside.
  int t = iFighterType < 1 ? 1 : (iFighterType > 4 ? 4 : iFighterType);
  iFighterLevel = g_iPlayerLevel[t - 1];

  char name[32];
  std::snprintf(name, sizeof name, "p%d_2.png", t - 1);  // level-flight image
  pBody = engine::Sprite::create(name);
  CommonUtiles::setAdjustScale(pBody);
  pBody->setPosition(mainPlaneHome());
  addChild(pBody);

  const FighterStats& s = kFighterStats[t - 1];
  // In 64 bits and clamped: the profile keeps levels in 1..8, but a stat must never wrap.
  iDamage = sat::clamp(int64_t{iFighterLevel} + s.damageBonus);
  iMaxHP = sat::clamp(s.baseHP + int64_t{kHPPerLevel} * (int64_t{iFighterLevel} - 1));
  iHP = iMaxHP;
  return true;
}

// --- ChildPlane --------------------------------------------------------------------------------

ChildPlane::~ChildPlane() = default;

bool ChildPlane::init() {
  if (!engine::Sprite::init()) return false;
  iIndex = 1;
  iLevel = 1;
  iDamage = 2;
  return true;
}

ChildPlane* ChildPlane::initChild(int index, int level, engine::Vec2 position) {
  ChildPlane* child = create();
  if (!child) return nullptr;
  child->iIndex = index;
  child->iLevel = level;
  child->iDamage = level;
  char name[32];
  std::snprintf(name, sizeof name, "anim_s%d.png", index - 1);
  child->pBody = engine::Sprite::create(name);
  child->pBody->setPosition(position);
  CommonUtiles::setAdjustScale(child->pBody);
  child->addChild(child->pBody);
  return child;
}

// --- MyPlane -----------------------------------------------------------------------------------

engine::Scene* MyPlane::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (MyPlane* layer = create()) scene->addChild(layer);
  return scene;
}

MyPlane::~MyPlane() = default;

float MyPlane::ringRadius() {
  return getX(100);
}

engine::Vec2 MyPlane::ringPosition(int i, int frame) const {
  // 60 degrees between companions, plus the ring's turn so far (one turn every 120 frames).
  float a = static_cast<float>(i) * kPi / 3.0f +
            (static_cast<float>(frame * kRingTurnDegreesPerFrame) / 360.0f) * 2.0f * kPi;
  float r = ringRadius();
  return {ptCenter.x - r * engine::maths::cos(a), ptCenter.y - r * engine::maths::sin(a)};
}

bool MyPlane::init() {
  if (!engine::Layer::init()) return false;
  initVariable();

  pMainPlane = MainPlane::create();
  if (!pMainPlane) return false;
  addChild(pMainPlane, 0);

  ptCenter = mainPlaneHome();
  for (int i = 0; i < 6; ++i) {
    ChildPlane* child = ChildPlane::initChild(i + 1, g_iChildPlayerLevel[i], ringPosition(i, 0));
    if (!child) return false;
    arrChildPlane[i] = child;
    addChild(child, 0);
  }
  scheduleUpdate();
  return true;
}

void MyPlane::initVariable() {
  iFrameCount = 0;
}

void MyPlane::update(float dt) {
  (void)dt;  // the ring turns per displayed frame, not per second
  iFrameCount += 1;
  for (int i = 0; i < 6; ++i) arrChildPlane[i]->pBody->setPosition(ringPosition(i, iFrameCount));
}

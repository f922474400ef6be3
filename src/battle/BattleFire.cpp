// The squadron's fire: the main plane's volley by power level every 0.25 s (with the level-out
// check, the red damage flash and the power-down rule) and the companions' volley every 1/6 s.
#include <algorithm>
#include <vector>

#include "app/CommonUtiles.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"

using engine::Vec2;

namespace {

// One bullet of a volley: offset from the main plane's centre in design units (dx to the side, dy
// above). `dyOnWidthScale` raises it by getX(dy) instead (the centre bullet of level 2).
struct BulletOffset {
  int dx, dy;
  bool dyOnWidthScale = false;
};

const std::vector<BulletOffset> kLevel1 = {{-10, 30}, {10, 30}};
const std::vector<BulletOffset> kLevel2 = {{-10, 30}, {10, 30}, {0, 60, true}};
const std::vector<BulletOffset> kLevel3 = {{-20, 30}, {-10, 40}, {0, 60}, {10, 40}, {20, 30}};
const std::vector<BulletOffset> kLevel4 = {{-35, 30}, {-25, 40}, {-10, 50}, {0, 70},
                                           {10, 50},  {25, 40},  {35, 30}};

// Volley by power level 1..8: image number of "player_bullet_%d.png", the offsets, and whether the
// power level is added to the plane's damage.
struct Volley {
  int image;
  const std::vector<BulletOffset>* offsets;
  bool powerBonus;
};
const Volley kVolleys[8] = {
    {0, &kLevel1, false}, {1, &kLevel2, false}, {2, &kLevel3, false}, {2, &kLevel4, false},
    {3, &kLevel4, true},  {4, &kLevel4, true},  {5, &kLevel4, true},  {6, &kLevel4, true},
};

constexpr double kBulletFlightSeconds = 2.0;  // to two window heights above the start
constexpr int kBulletZ = 40;
constexpr int kPowerDownLoss = 5;  // HP lost within one tick beyond this costs a power level

// A bullet at `pos` (points) tagged with its damage, flying straight up; listed in `list`.
void fireBullet(BattleScene* layer, engine::Array<engine::Sprite>* list, const std::string& image,
                Vec2 pos, int damage) {
  engine::Sprite* bullet = engine::Sprite::create(image);
  CommonUtiles::setAdjustScale(bullet);
  bullet->setPosition(pos);
  layer->addChild(bullet, kBulletZ, damage);
  bullet->runAction(engine::MoveBy::create(kBulletFlightSeconds, Vec2(0, 2 * winSize.height)));
  list->push(bullet);
}

}  // namespace

void BattleScene::onTimerMainShooting(float dt) {
  (void)dt;
  if (bMyPlaneDead || bEquip2Active) return;
  MainPlane* plane = pMyPlane->pMainPlane;

  // 1. The volley.
  int level = std::clamp(plane->iPowerLevel, 1, 8);
  const Volley& volley = kVolleys[level - 1];
  const std::string image = battle::format("player_bullet_%d.png", volley.image);
  const int damage = plane->iDamage + (volley.powerBonus ? plane->iPowerLevel : 0);
  const Vec2 origin = pMyPlane->ptCenter + pMyPlane->position();
  for (const BulletOffset& o : *volley.offsets) {
    float up = o.dyOnWidthScale ? getX(o.dy) : getY(768 - o.dy);
    fireBullet(this, arrMainBullet, image, origin + Vec2(getX(o.dx), up), damage);
  }

  // 2. Level out when the finger has not moved since the last tick.
  if (ptLastTouch == ptTouch && iTiltDir != 0) {
    battle::loopAnimation(plane->pBody,
                          battle::format("MyPlane%d Stop Animation", plane->iFighterType));
    iTiltDir = 0;
  }
  ptLastTouch = ptTouch;

  // 3. Flash while HP changes; a heavy loss within one tick costs a power level.
  if (iLastHP == plane->iHP) {
    pDamageFlash->setVisible(false);
  } else {
    pDamageFlash->setVisible(true);
    if (iLastHP - plane->iHP > kPowerDownLoss)
      plane->iPowerLevel = std::max(1, plane->iPowerLevel - 1);
  }
  // 4.
  iLastHP = plane->iHP;
}

void BattleScene::onTimerChildShooting(float dt) {
  (void)dt;
  if (bMyPlaneDead || bEquip2Active) return;
  const Vec2 squadron = pMyPlane->position();
  for (int i = 0; i < 6; ++i) {
    ChildPlane* child = pMyPlane->arrChildPlane[i];
    Vec2 pos = child->pBody->position() + Vec2(0, getX(20)) + squadron;
    fireBullet(this, arrChildBullet, battle::format("anim_blt%d.png", i), pos, child->iDamage);
  }
}

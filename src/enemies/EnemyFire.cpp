// Enemy fire: the volley tick, the fighters' three fire kinds and the four bosses' volleys as
// tables of rows (image, muzzle, direction, stream speed), with the extra rows above level 3.
#include <cmath>
#include <vector>

#include "app/CommonUtiles.h"
#include "enemies/EnemyOwner.h"
#include "enemies/EnemyPlane.h"
#include "engine/Maths.h"

namespace {

enum class Aim {
  Fan,    // fan vector of angle theta (degrees; 90 right, 180 straight down)
  Aimed,  // at the main plane, from the row's own muzzle, at the moment of firing
  Fixed,  // a fixed unit vector (vx, vy)
};

// `count` bullets from one muzzle (mx x-units, my y-units above the plane position). Fans step
// theta by 15 degrees; aimed streams slow each bullet by lowering the speed factor k by 2, so the
// bullets leave together and string out along one line. Duration D / (iBulletSpeed * k) seconds.
struct VolleyRow {
  const char* image;
  int mx, my;
  Aim aim;
  float theta;
  double vx, vy;
  int count;
  int k;          // speed factor of the first bullet (30 gives the ordinary flight time)
  int kStep;      // decrease of k per bullet of the row
  int tagFactor;  // bullet damage = tagFactor * iBulletPower
  bool extra;     // fired only when iEnemyLevel > 3
};

// 20 degrees to each side of straight down.
constexpr double kFanSin20 = 0.34202013378349166, kFanCos20 = 0.9396926242589767;

const std::vector<VolleyRow> kFighterTwin = {
    {"bullet_1.png", 0, 0, Aim::Fixed, 0, kFanSin20, -kFanCos20, 1, 30, 0, 1, false},
    {"bullet_1.png", 0, 0, Aim::Fixed, 0, -kFanSin20, -kFanCos20, 1, 30, 0, 1, false},
};
const std::vector<VolleyRow> kFighterAimed = {
    {"bullet_0.png", 0, 0, Aim::Aimed, 0, 0, 0, 1, 30, 0, 1, false},
};

const std::vector<VolleyRow> kBoss6 = {
    {"bullet_1.png", 0, 0, Aim::Fan, 90, 0, 0, 12, 30, 0, 1, false},
    {"bullet_0.png", -47, 58, Aim::Aimed, 0, 0, 0, 1, 30, 0, 1, false},
    {"bullet_0.png", 47, 58, Aim::Aimed, 0, 0, 0, 1, 30, 0, 1, false},
    {"bullet_1.png", -68, 76, Aim::Fan, 180, 0, 0, 1, 30, 0, 1, true},
    {"bullet_1.png", 68, 76, Aim::Fan, 180, 0, 0, 1, 30, 0, 1, true},
};
const std::vector<VolleyRow> kBoss7 = {
    {"bullet_0.png", -61, 23, Aim::Aimed, 0, 0, 0, 5, 30, 2, 1, false},
    {"bullet_0.png", 61, 23, Aim::Aimed, 0, 0, 0, 5, 30, 2, 1, false},
    {"bullet_1.png", -33, -126, Aim::Fan, 180, 0, 0, 1, 30, 0, 1, false},
    {"bullet_1.png", 33, -126, Aim::Fan, 180, 0, 0, 1, 30, 0, 1, false},
    {"bullet_2.png", 0, 0, Aim::Fan, 180, 0, 0, 1, 30, 0, 5, true},
};
const std::vector<VolleyRow> kBoss8 = {
    {"bullet_0.png", -48, 66, Aim::Aimed, 0, 0, 0, 1, 30, 0, 1, false},
    {"bullet_0.png", 48, 66, Aim::Aimed, 0, 0, 0, 1, 30, 0, 1, false},
    {"bullet_1.png", -37, 126, Aim::Fixed, 0, 0.5000000401463156, -0.8660253806059512, 1, 30, 0, 1,
     false},
    {"bullet_1.png", 37, 126, Aim::Fixed, 0, 0.5000000401463156, -0.8660253806059512, 1, 30, 0, 1,
     false},
    {"bullet_1.png", -21, 139, Aim::Fixed, 0, -0.49999998509046656, -0.8660254123924617, 1, 30, 0,
     1, false},
    {"bullet_1.png", 21, 139, Aim::Fixed, 0, -0.49999998509046656, -0.8660254123924617, 1, 30, 0, 1,
     false},
};
const std::vector<VolleyRow> kBoss9 = {
    {"bullet_1.png", -78, 82, Aim::Fan, 90, 0, 0, 12, 30, 0, 1, false},
    {"bullet_1.png", 78, 82, Aim::Fan, 90, 0, 0, 12, 30, 0, 1, false},
};

const std::vector<VolleyRow>* volleyOf(const EnemyPlane& plane) {
  switch (plane.iEnemyType) {
    case 6:
      return &kBoss6;
    case 7:
      return &kBoss7;
    case 8:
      return &kBoss8;
    case 9:
      return &kBoss9;
    default:
      break;
  }
  if (plane.iEnemyType < 0 || plane.iEnemyType > 5) return nullptr;
  if (plane.iShootingType == 2) return &kFighterTwin;
  if (plane.iShootingType == 3) return &kFighterAimed;
  return nullptr;  // kind 1 never fires
}

// Angles in single precision, sine and cosine in double, products rounded to float.
constexpr float kDegToRad = 0.017453292f;

engine::Vec2 fanVector(float D, float thetaDegrees) {
  const float r = thetaDegrees * kDegToRad;
  return {static_cast<float>(D * engine::maths::sin(static_cast<double>(r))),
          static_cast<float>(D * engine::maths::cos(static_cast<double>(r)))};
}

engine::Vec2 aimedVector(float D, engine::Vec2 from, engine::Vec2 target) {
  const int a = getDegreeTwoPoints(from, target);
  const float r = static_cast<float>(a) * kDegToRad;
  return {static_cast<float>(D * engine::maths::cos(static_cast<double>(r))),
          static_cast<float>(D * engine::maths::sin(static_cast<double>(r)))};
}

}  // namespace

void EnemyPlane::onTimerEnemyShooting(float) {
  EnemyOwner* owner = this->owner();
  if (!owner || owner->isMyPlaneDead()) return;
  const std::vector<VolleyRow>* volley = volleyOf(*this);
  if (!volley) return;

  const float D = enemies::screenDiagonal();
  const engine::Vec2 P = planePosition();
  const engine::Vec2 target = owner->myPlanePosition();

  for (const VolleyRow& row : *volley) {
    if (row.extra && iEnemyLevel <= 3) continue;
    const engine::Vec2 muzzle = P + engine::Vec2(getX(row.mx), getY(768 - row.my));
    for (int i = 0; i < row.count; ++i) {
      engine::Vec2 v;
      switch (row.aim) {
        case Aim::Fan:
          v = fanVector(D, row.theta + 15.0f * static_cast<float>(i));
          break;
        case Aim::Aimed:
          v = aimedVector(D, muzzle, target);
          break;
        case Aim::Fixed:
          v = {static_cast<float>(D * row.vx), static_cast<float>(D * row.vy)};
          break;
      }
      const int k = row.k - row.kStep * i;
      const float seconds = D / static_cast<float>(iBulletSpeed * k);

      engine::Sprite* bullet = engine::Sprite::create(row.image);
      CommonUtiles::setAdjustScale(bullet);
      bullet->setPosition(muzzle);
      bullet->setTag(row.tagFactor * iBulletPower);
      owner->addEnemyBullet(bullet);
      bullet->runAction(engine::MoveBy::create(seconds, v));
    }
  }
}

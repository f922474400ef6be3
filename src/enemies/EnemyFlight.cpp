// Enemy flight: the 1/30 s flight tick with its off-screen retirement, the four flight kinds with
// the rush factor of equipment 2, and the bosses' entry descent and patrol table.
#include <vector>

#include "app/CommonUtiles.h"
#include "enemies/EnemyOwner.h"
#include "enemies/EnemyPlane.h"

namespace {

// One leg of a boss patrol: a move by (dx x-units, dy y-units) in `seconds`. An x-unit is
// W / 512 points, a y-unit H / 768 points.
struct PatrolLeg {
  int dx, dy;
  double seconds;
};

struct BossPatrol {
  int type;
  std::vector<PatrolLeg> legs;  // repeated forever; empty: the boss stays where it stopped
};

const BossPatrol kBossPatrols[] = {
    {6, {}},
    {7, {{110, 30, 1}, {-110, 30, 1}, {-110, -30, 1}, {110, -30, 1}}},  // diamond loop, 4 s
    {8, {{110, 0, 1}, {-220, 0, 2}, {110, 0, 1}}},                      // side sweep, 4 s
    {9, {{110, 30, 1}, {-110, 30, 1}, {-110, -30, 1}, {110, -30, 1}}},
};

void startPatrol(EnemyPlane& plane) {
  for (const BossPatrol& patrol : kBossPatrols) {
    if (patrol.type != plane.iEnemyType || patrol.legs.empty()) continue;
    std::vector<engine::IntervalAction*> moves;
    for (const PatrolLeg& leg : patrol.legs)
      moves.push_back(engine::MoveBy::create(leg.seconds, {getX(leg.dx), getY(768 - leg.dy)}));
    plane.runAction(engine::RepeatForever::create(engine::Sequence::create(moves)));
  }
}

}  // namespace

void EnemyPlane::onTimerEnemyFlying(float) {
  EnemyOwner* owner = this->owner();
  if (!owner) return;
  const float W = winSize.width, H = winSize.height;
  const engine::Vec2 p = planePosition();
  const engine::Size b = pPlaneSprite->boundingBox().size;

  // Retirement: below the bottom or past a side by a whole body. Planes are born above the top
  // edge, so there is no test there.
  if (p.y < -b.height || p.x < -b.width || p.x > W + b.width) {
    retain();  // the array and the layer may hold the last references
    owner->enemyList()->remove(this);
    unschedule(&EnemyPlane::onTimerEnemyShooting);
    removeFromParent(true);
    autorelease();
    return;
  }

  const int R = owner->isRushing() ? 5 : 1;  // equipment 2 rushes every vertical step
  const int s = iSpeed;                      // points per tick
  engine::Vec2 step(0, static_cast<float>(-R * s));
  switch (iFlyingType) {
    case 1:  // straight
      break;
    case 2:  // dive: triple speed from the first tick seen below half height
      if (!bTurned && p.y < H * 0.5f) bTurned = true;
      if (bTurned) step.y = static_cast<float>(-3 * R * s);
      break;
    case 4:  // swerve below two thirds of the height; the sideways part is not rushed
      if (!bTurned && p.y < (H + H) / 3) bTurned = true;
      if (bTurned) step.x = static_cast<float>((iTurnDirection == 1 ? 1 : -1) * (s / 2));
      break;
    case 3:  // boss entry, then the patrol; afterwards only the retirement test runs
      if (bBossPatrol) return;
      if (!bBossArrived) {
        setPosition(position() + step);
        fBossDescent -= static_cast<float>(R * s);
        if (fBossDescent <= 0) bBossArrived = true;
      }
      if (bBossArrived && !bBossPatrol) {
        bBossPatrol = true;
        startPatrol(*this);
      }
      return;
    default:  // no kind chosen yet: stay put
      return;
  }
  setPosition(position() + step);
}

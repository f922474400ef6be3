// Enemy damage: hitEvent (life bar, hit flash, destruction), the score and its redraw, the drop of
// a diamond or an item, and a boss's three explosions, diamond shower and stage end.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "enemies/EnemyOwner.h"
#include "enemies/EnemyPlane.h"

namespace {

// Keeps a reference alive for as long as the call-back that holds it: an explosion's end
// call-back names the plane, which has already left the battle.
struct Keep {
  explicit Keep(engine::Ref* r) : ref(r) { ref->retain(); }
  ~Keep() { ref->release(); }
  engine::Ref* ref;
};

// "enemy_<type>_<frame>.png" for fighters, "boss_<type - 5>_<frame>.png" for bosses.
std::string flashImageName(int type, int frame) {
  char name[64];
  if (type >= 0 && type <= 5)
    std::snprintf(name, sizeof name, "enemy_%d_%d.png", type, frame);
  else
    std::snprintf(name, sizeof name, "boss_%d_%d.png", type - 5, frame);
  return name;
}

engine::Animation* namedAnimation(const char* name) {
  return engine::AnimationCache::instance().get(name);
}

}  // namespace

void EnemyPlane::hitEvent() {
  // 1-2. Life bar for 3 s after the latest hit.
  pLifeFrame->setVisible(true);
  scheduleOnce(&EnemyPlane::hideLifeBar, 3.0);
  pLifeBar->setPercentage(static_cast<float>(iLife) / static_cast<float>(iMaxLife) * 100);

  // 3. Hit flash: the two frames of the plane's type, 0.25 s each, then its normal image again.
  // The frames go by type alone, in either world (a boss-world body may carry another image).
  // Hits overlap (a volley every 1/6 s), so a flash may start while another shows its bright
  // frame: it ends on the body's own image, never on the image it found, which would leave the
  // plane bright after the last hit.
  engine::Animation* flash = engine::Animation::create();
  flash->addFrameWithFile(flashImageName(iEnemyType, 0));
  flash->addFrameWithFile(flashImageName(iEnemyType, 1));
  flash->setDelayPerUnit(0.25);
  flash->setRestoreOriginalFrame(false);
  std::vector<engine::IntervalAction*> steps{engine::Animate::create(flash)};
  if (engine::SpriteFrame* normal = engine::SpriteFrame::createFromFile(bodyImageName(0))) {
    auto keep = std::make_shared<Keep>(normal);
    steps.push_back(engine::CallBackNode::create([normal, keep](engine::Node* body) {
      static_cast<engine::Sprite*>(body)->setFrame(normal);
    }));
  }
  pPlaneSprite->runAction(engine::Sequence::create(steps));

  if (iLife > 0) return;
  if (EnemyOwner* o = owner()) destroy(*o);
}

void EnemyPlane::destroy(EnemyOwner& owner) {
  retain();  // leaving arrEnemy and the layer may drop the last references
  const engine::Vec2 P = planePosition();
  const float W = winSize.width, H = winSize.height;
  const bool boss = isBoss();

  if (bOptionMusic)
    CommonUtiles::playEffectSound(boss ? "sound/explode4.mp3" : "sound/explode6.mp3", false);
  // A boss explodes three times: on itself, then a fifth of the width to each side, a little up.
  spawnExplosion(owner, P);
  if (boss) {
    spawnExplosion(owner, P + engine::Vec2(-W / 5, H / 15));
    spawnExplosion(owner, P + engine::Vec2(W / 5, H / 15));
  }

  // Leave the battle: no more ticks, no more hits. Then pay and redraw the score.
  setVisible(false);
  removeFromParent(true);
  owner.enemyList()->remove(this);
  owner.payKill(iKillScore);

  if (boss) {
    // A row of diamonds across the screen, centred on the boss, each 10 y-units up, level or
    // down.
    const int n = iEnemyLevel * 5 + 10;
    for (int d = 0; d < n; ++d) {
      const int m = static_cast<int>(lrand48() % 2);
      const float x = static_cast<float>(d - n / 2) * W / static_cast<float>(n);
      const float y = getY(758) * static_cast<float>(lrand48() % 3 - 1);
      spawnDiamond(owner, m, P + engine::Vec2(x, y));
    }
    owner.onLevelUp();
  } else {
    dropLoot(owner, P);
  }
  autorelease();
}

std::string EnemyPlane::bodyImageName(int frame) const {
  char name[64];
  // The boss world only knows boss images: any type it is given is drawn as boss type - 5.
  if (iEnemyType >= 0 && iEnemyType <= 5 && iParentType != 2)
    std::snprintf(name, sizeof name, "enemy_%d_%d.png", iEnemyType, frame);
  else
    std::snprintf(name, sizeof name, "boss_%d_%d.png", iEnemyType - 5, frame);
  return name;
}

void EnemyPlane::spawnExplosion(EnemyOwner& owner, engine::Vec2 at) {
  engine::Sprite* explosion = engine::Sprite::create("explosion1_0.png");
  CommonUtiles::setAdjustScale(explosion);
  explosion->setPosition(at);
  owner.enemyLayer()->addChild(explosion, 10);
  auto keep = std::make_shared<Keep>(this);
  std::vector<engine::IntervalAction*> steps;
  if (engine::Animation* anim = namedAnimation("Enemy Plane Explosion"))
    steps.push_back(engine::Animate::create(anim));
  steps.push_back(
      engine::CallBackNode::create([this, keep](engine::Node* node) { hideExplosion(node); }));
  explosion->runAction(engine::Sequence::create(steps));
}

void EnemyPlane::spawnDiamond(EnemyOwner& owner, int m, engine::Vec2 at) {
  const float D = enemies::screenDiagonal();
  char name[32];
  std::snprintf(name, sizeof name, "diamend%d_0.png", m);
  engine::Sprite* diamond = engine::Sprite::create(name);
  CommonUtiles::setAdjustScale(diamond);
  diamond->setPosition(at);
  owner.addDiamond(diamond);
  if (engine::Animation* anim =
          namedAnimation(m == 0 ? "Diamond Animation0" : "Diamond Animation1"))
    diamond->runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
  // Falls at 150 x-units per second until it is collected or leaves the screen.
  diamond->runAction(engine::MoveBy::create(D / (getX(5) * 30), {0, -D}));
}

void EnemyPlane::dropLoot(EnemyOwner& owner, engine::Vec2 P) {
  if (lrand48() % 100 <= 49) {
    spawnDiamond(owner, static_cast<int>(lrand48() % 2), P);
    return;
  }
  const bool powerUp = owner.isItemFalling(ItemKind::PowerUp);
  const bool shield = owner.isItemFalling(ItemKind::Shield);
  const bool heart = owner.isItemFalling(ItemKind::Heart);
  if (powerUp && shield && heart) return;
  const long c = lrand48() % 3;
  const bool hurt = owner.isMyPlaneHurt();

  ItemKind kind;
  const char* animation = nullptr;
  if (c == 0 && !powerUp) {
    kind = ItemKind::PowerUp;
    animation = "PowerUp Item";
  } else if (c == 1 && hurt && !shield && !owner.isRushing()) {
    kind = ItemKind::Shield;
    animation = "Shield Item";
  } else if (c == 2 && hurt && !heart) {
    kind = ItemKind::Heart;
    animation = "Heart Item";
  } else {
    return;  // a failed condition drops nothing
  }
  owner.dropItem(kind, P, animation, lrand48() % 2 == 0 ? -getX(1) : getX(1));
}

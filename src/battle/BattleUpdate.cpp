// The battle's frame update in its ten steps: pause request, scrolling ground, culling, player
// hits, enemy hits and rams, diamonds, falling items, shield and thunder; and the death sequence.
#include <cmath>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"
#include "engine/Maths.h"

using engine::Vec2;

namespace {

constexpr int kDiamondScore = 30;
constexpr int kHeartHP = 30;
constexpr int kMaxPowerLevel = 8;
constexpr double kShieldPickupSeconds = 6.0;
constexpr double kGameOverDelaySeconds = 1.0;
constexpr int kThunderRushScrollFactor = 5;

}  // namespace

void BattleScene::refreshHPDisplay() {
  hud_.showHP(pMyPlane->pMainPlane->iHP, pMyPlane->pMainPlane->iMaxHP);
}

void BattleScene::addScore(int points, int shownDigits) {
  hud_.addScore(points, shownDigits);
}

void BattleScene::hideMyPlaneExplosion(engine::Node* node) {
  node->setVisible(false);
}

void BattleScene::runMyPlaneDeath() {
  engine::Sprite* explosion = engine::Sprite::create("explosion0_0.png");
  CommonUtiles::setAdjustScale(explosion);
  explosion->setPosition(battle::mainPlanePosition(pMyPlane));
  addChild(explosion, 20);
  std::vector<engine::IntervalAction*> steps;
  if (engine::Animate* boom = battle::animateNamed("My Plane Explosion")) steps.push_back(boom);
  steps.push_back(
      engine::CallBackNode::create([this](engine::Node* n) { hideMyPlaneExplosion(n); }));
  explosion->runAction(engine::Sequence::create(steps));

  pMyPlane->setVisible(false);
  bMyPlaneDead = true;
  scheduleOnce(&BattleScene::onShowGameOver, kGameOverDelaySeconds);
}

void BattleScene::update(float dt) {
  (void)dt;  // everything here moves per displayed frame
  checkPauseRequest();
  steerWithKeys();  // held keys and the stick, between the pause request and the scrolling
  scrollGround();
  cullBullets();
  hitEnemies();
  hitMyPlane();
  ramMyPlane();
  collectDiamonds();
  moveItems();
  placeShield();
  tools_.placeThunder();
}

// Back from the background during a battle: open the pause menu; the frame still runs.
void BattleScene::checkPauseRequest() {
  if (g_bPauseflag) {
    showPauseMenu();
    g_bPauseflag = false;
  }
}

// Wrap a sprite that has gone half a window below, then one design unit down (five during the
// thunder rush).
void BattleScene::scrollGround() {
  const float H = winSize.height;
  const float groundStep = getY(767) * (bEquip2Active ? kThunderRushScrollFactor : 1);
  for (engine::Sprite* bg : *arrBackground) {
    if (bg->y() < -0.5f * H) bg->setPosition(bg->x(), bg->y() + 2 * H);
    bg->setPosition(bg->x(), bg->y() - groundStep);
  }
}

void BattleScene::cullBullets() {
  const float W = winSize.width, H = winSize.height;
  auto cull = [](engine::Array<engine::Sprite>* list, auto outside) {
    for (size_t i = 0; i < list->size();) {
      engine::Sprite* b = list->at(i);
      if (outside(b)) {
        b->removeFromParent(true);
        list->removeAt(i);
      } else {
        ++i;
      }
    }
  };
  auto playerOut = [W, H](engine::Sprite* b) { return b->y() > H || b->x() > W || b->x() < 0; };
  cull(arrMainBullet, playerOut);
  cull(arrChildBullet, playerOut);
  cull(arrEnemyBullet,
       [W, H](engine::Sprite* b) { return b->y() > H || b->y() < 0 || b->x() > W || b->x() < 0; });
}

// A bullet hits at most the first enemy it overlaps.
void BattleScene::hitEnemies() {
  for (engine::Array<engine::Sprite>* list : {arrMainBullet, arrChildBullet}) {
    for (size_t i = 0; i < list->size();) {
      engine::Sprite* bullet = list->at(i);
      bool hit = false;
      for (size_t j = 0; j < arrEnemy->size(); ++j) {
        EnemyPlane* enemy = arrEnemy->at(j);
        if (!isEnemyCollision(bullet, enemy, true)) continue;
        enemy->iLife = sat::sub(enemy->iLife, bullet->tag());
        enemy->hitEvent();  // may remove the enemy from arrEnemy
        bullet->removeFromParent(true);
        list->removeAt(i);
        hit = true;
        break;
      }
      if (!hit) ++i;
    }
  }
}

// Unless shielded or in the thunder rush.
void BattleScene::hitMyPlane() {
  if (bShieldActive || bEquip2Active) return;
  MainPlane* plane = pMyPlane->pMainPlane;
  for (size_t i = 0; i < arrEnemyBullet->size() && !bMyPlaneDead;) {
    engine::Sprite* bullet = arrEnemyBullet->at(i);
    if (!isMyPlaneCollision(bullet, plane->pBody, true)) {
      ++i;
      continue;
    }
    plane->iHP -= bullet->tag();
    refreshHPDisplay();
    bullet->removeFromParent(true);
    arrEnemyBullet->removeAt(i);
    if (plane->iHP < 1) {
      battle::playEffect("sound/explode4.mp3");
      runMyPlaneDeath();
      break;
    }
  }
}

// Ordinary enemies die of it, bosses keep hurting.
void BattleScene::ramMyPlane() {
  MainPlane* plane = pMyPlane->pMainPlane;
  for (size_t j = 0; j < arrEnemy->size() && !bMyPlaneDead;) {
    EnemyPlane* enemy = arrEnemy->at(j);
    if (!isMyPlaneCollision1(enemy, plane->pBody, true)) {
      ++j;
      continue;
    }
    if (!bShieldActive) {
      plane->iHP -= enemy->iCrashDamage;
      refreshHPDisplay();
    }
    if (enemy->iEnemyType <= 5) {
      enemy->iLife = 0;
      enemy->hitEvent();  // removes it from arrEnemy, so the same index comes next
      if (j < arrEnemy->size() && arrEnemy->at(j) == enemy) ++j;
    } else {
      ++j;
    }
    if (plane->iHP < 1) {
      runMyPlaneDeath();
      break;
    }
  }
}

// Pulled towards the plane in the lower half; one collected or lost per frame.
void BattleScene::collectDiamonds() {
  const float W = winSize.width, H = winSize.height;
  const Vec2 P = battle::mainPlanePosition(pMyPlane);
  engine::Sprite* body = pMyPlane->pMainPlane->pBody;
  for (size_t i = 0; i < arrDiamond->size(); ++i) {
    engine::Sprite* diamond = arrDiamond->at(i);
    if (diamond->y() < 0.5f * H) {
      const float D = std::sqrt(W * W + H * H);
      const int a = getDegreeTwoPoints(diamond->position(), P);
      const double t = D / (15 * getX(1));
      const float kRadiansPerDegree = 3.14159265f / 180.0f;
      diamond->runAction(engine::MoveBy::create(
          t, Vec2(D * engine::maths::cos(static_cast<float>(a) * kRadiansPerDegree), 0)));
      diamond->runAction(engine::MoveBy::create(t, Vec2(0, -D)));
    }
    if (diamond->y() < 0) {
      diamond->removeFromParent(true);
      arrDiamond->removeAt(i);
      break;
    }
    if (!bMyPlaneDead && isMyPlaneCollision(diamond, body, true)) {
      addScore(kDiamondScore, digitCount(sat::add(iScore, kDiamondScore)));
      diamond->removeFromParent(true);
      arrDiamond->removeAt(i);
      break;
    }
  }
}

void BattleScene::moveItems() {
  engine::Sprite* body = pMyPlane->pMainPlane->pBody;
  items_.fall([this, body](engine::Sprite* item) { return isMyPlaneCollision(item, body, true); },
              [this](ItemKind kind) { applyItem(kind); });
}

void BattleScene::applyItem(ItemKind kind) {
  MainPlane* plane = pMyPlane->pMainPlane;
  switch (kind) {
    case ItemKind::Heart:
      battle::playEffect("sound/toolcatch.mp3");
      plane->iHP += kHeartHP;  // may rise above iMaxHP; the bar then stays full
      refreshHPDisplay();
      break;
    case ItemKind::PowerUp:
      battle::playEffect("sound/toolcatch.mp3");
      plane->iPowerLevel = std::min(kMaxPowerLevel, plane->iPowerLevel + 1);
      break;
    case ItemKind::Shield:
      if (pShieldEndAction) {  // caught while blinking: back to a steady shield
        pShield->stopAction(pShieldEndAction);
        pShield->setOpacity(255);
      }
      battle::playEffect("sound/toolcatch.mp3");
      bShieldActive = true;
      // A release still pending keeps its elapsed time; only its interval becomes 6 s.
      schedule(&BattleScene::onReleaseShield, kShieldPickupSeconds);
      break;
  }
}

void BattleScene::placeShield() {
  pShield->setVisible(bShieldActive);
  if (bShieldActive) pShield->setPosition(battle::mainPlanePosition(pMyPlane));
}

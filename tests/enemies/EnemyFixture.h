// Fixture of the enemy suites: a real battle headless, with its wave timer and the squadron's fire
// stopped and no enemies left, so that each test places exactly the planes it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"
#include "support/game/GameHarness.h"

class EnemyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    srand48(1234);
    battle = harness.runScreen<BattleScene>();
    ASSERT_NE(battle, nullptr);
    battle->unschedule(&BattleScene::onTimerEnemyAppear);
    battle->unschedule(&BattleScene::onTimerMainShooting);
    battle->unschedule(&BattleScene::onTimerChildShooting);
    // The opening shield stays up, so that stray enemy fire never ends a test in a game over;
    // tests of damage to the player lower it themselves.
    battle->unschedule(&BattleScene::onReleaseShield);
    clearEnemies();
  }

  void clearEnemies() {
    for (EnemyPlane* e : battle->arrEnemy->snapshot()) e->removeFromParent(true);
    battle->arrEnemy->clear();
    clearEnemyBullets();
  }
  void clearEnemyBullets() {
    for (engine::Sprite* s : battle->arrEnemyBullet->snapshot()) s->removeFromParent(true);
    battle->arrEnemyBullet->clear();
  }

  // A plane made the way the wave timer makes it: on the layer, flight kind set, in arrEnemy.
  EnemyPlane* spawn(int type, engine::Vec2 at, int kind = 1) {
    EnemyPlane* p = EnemyPlane::initEnemyPlane(type, at, battle);
    battle->addChild(p);
    p->runFlyingAction(kind);
    battle->arrEnemy->push(p);
    return p;
  }

  MainPlane* mainPlane() const { return battle->pMyPlane->pMainPlane; }
  engine::Vec2 mainPlanePosition() const {
    return battle->pMyPlane->position() + mainPlane()->pBody->position();
  }
  static float W() { return winSize.width; }
  static float H() { return winSize.height; }

  testing_support::GameHarness harness;
  BattleScene* battle = nullptr;
};

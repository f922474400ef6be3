// Fixture of the enemy suites: the shared battle fixture with the battle already running, its wave
// timer and the squadron's fire stopped and no enemies left, so that each test places exactly the
// planes it needs.
#pragma once

#include <nlohmann/json.hpp>

#include "support/game/ScreenFixture.h"

class EnemyFixture : public testing_support::BattleFixture {
 protected:
  EnemyFixture() : BattleFixture(1234) {}
  void SetUp() override {
    BattleFixture::SetUp();
    battle = start();
    ASSERT_NE(battle, nullptr);
    quiet();
    battle->unschedule(&BattleScene::onTimerMainShooting);
    battle->unschedule(&BattleScene::onTimerChildShooting);
    // The opening shield stays up, so that stray enemy fire never ends a test in a game over;
    // tests of damage to the player lower it themselves.
    battle->unschedule(&BattleScene::onReleaseShield);
  }

  void clearEnemyBullets() { clearSprites(battle->record().arrEnemyBullet); }

  // A plane made the way the wave timer makes it: on the layer, flight kind set, in arrEnemy.
  EnemyPlane* spawn(int type, engine::Vec2 at, int kind = 1) { return enemyAt(type, at, kind); }

  MainPlane* mainPlane() const { return plane(); }
  engine::Vec2 mainPlanePosition() const { return P(); }
  static float W() { return winSize.width; }
  static float H() { return winSize.height; }

  BattleScene* battle = nullptr;  // the running battle (the fixture's b)
};

// Shared fixture of the battle tests: a real BattleScene running headless in a 512 x 768 window,
// with helpers to quieten the enemy waves and to place bullets, items and diamonds by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"
#include "support/game/GameHarness.h"

namespace battle_test {

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    srand48(20261222);
    h = std::make_unique<testing_support::GameHarness>();
  }
  void TearDown() override { h.reset(); }

  // Starts the battle with the globals as the test has set them.
  BattleScene* start() {
    b = h->runScreen<BattleScene>();
    return b;
  }

  // No more waves, no enemies and no enemy bullets: the test places its own.
  void quiet() {
    b->unschedule(&BattleScene::onTimerEnemyAppear);
    for (EnemyPlane* e : b->arrEnemy->snapshot()) e->removeFromParent(true);
    b->arrEnemy->clear();
    clearSprites(b->arrEnemyBullet);
  }
  // Removes every sprite of a list from the layer and empties the list.
  void clearSprites(engine::Array<engine::Sprite>* list) {
    for (engine::Sprite* s : list->snapshot()) s->removeFromParent(true);
    list->clear();
  }
  void dropShield() {
    b->unschedule(&BattleScene::onReleaseShield);
    b->bShieldActive = false;
  }

  MainPlane* plane() const { return b->pMyPlane->pMainPlane; }
  engine::Vec2 P() const { return battle::mainPlanePosition(b->pMyPlane); }

  // A sprite added to the layer at `pos` and listed in `list` (a bullet with its damage as tag).
  engine::Sprite* place(engine::Array<engine::Sprite>* list, const char* image, engine::Vec2 pos,
                        int tag, int z = 0) {
    engine::Sprite* s = engine::Sprite::create(image);
    CommonUtiles::setAdjustScale(s);
    s->setPosition(pos);
    b->addChild(s, z, tag);
    list->push(s);
    return s;
  }

  // An enemy of `type` whose plane position is `pos`, added as the wave timer adds them.
  EnemyPlane* enemyAt(int type, engine::Vec2 pos) {
    EnemyPlane* e = EnemyPlane::initEnemyPlane(type, pos, b);
    b->addChild(e);
    e->runFlyingAction(type >= 6 ? 3 : 1);
    b->arrEnemy->push(e);
    return e;
  }

  // True when the sprite currently shows one of the frames of the named animation.
  static bool showsFrameOf(engine::Sprite* s, const std::string& animation) {
    engine::Animation* a = engine::AnimationCache::instance().get(animation);
    if (!a || !s->frame()) return false;
    for (engine::SpriteFrame* f : a->frames())
      if (f->texture() == s->frame()->texture() && f->rect() == s->frame()->rect()) return true;
    return false;
  }

  std::unique_ptr<testing_support::GameHarness> h;
  BattleScene* b = nullptr;
};

}  // namespace battle_test

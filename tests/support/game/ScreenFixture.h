// The one fixture of the screen and battle suites: the real game headless (512 x 768 points unless
// a test asks for another window), taps by menu-item tag or at a design point, frames to run;
// BattleFixture adds a battle and helpers to quieten its waves and place planes and sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"
#include "support/game/GameHarness.h"

namespace testing_support {

class ScreenFixture : public ::testing::Test {
 protected:
  // lrand48 is seeded before the game boots, so that a test's draws do not depend on the order
  // the tests run in.
  // The game boots with the fixture, so that a test's SetUp may still reshape the window first.
  explicit ScreenFixture(long seed = 20261222, int width = 512, int height = 768) {
    srand48(seed);
    h = std::make_unique<GameHarness>(width, height);
  }
  void TearDown() override { h.reset(); }

  // The visible item tagged `tag` of any visible menu in the running scene, or null.
  engine::MenuItemImage* itemTagged(int tag) const { return findItem(runningScene(), tag); }
  // Taps the centre of that item; false (and no touch) when there is none.
  bool tapTag(int tag) {
    engine::MenuItemImage* item = itemTagged(tag);
    if (!item) return false;
    const engine::Size s = item->contentSize();
    const engine::Vec2 at = item->convertToWorldSpace({s.width / 2, s.height / 2});
    h->tap(at.x, at.y);
    return true;
  }
  // Taps at design units: x of 512 from the left, y of 768 from the top.
  void tapDesign(float x, float y) { h->tap(getX(x), getY(y)); }
  void frames(int n) { h->step(n); }

  engine::Node* runningScene() const { return h->director().runningScene(); }

  std::unique_ptr<GameHarness> h;

 private:
  static engine::MenuItemImage* findItem(engine::Node* node, int tag) {
    if (!node || !node->isVisible()) return nullptr;
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
      for (engine::MenuItemImage* item : menu->items())
        if (item->tag() == tag && item->isVisible()) return item;
    }
    for (engine::Node* child : node->children())
      if (engine::MenuItemImage* item = findItem(child, tag)) return item;
    return nullptr;
  }
};

class BattleFixture : public ScreenFixture {
 protected:
  using ScreenFixture::ScreenFixture;

  // Starts the battle with the globals as the test has set them.
  BattleScene* start() {
    b = h->runScreen<BattleScene>();
    return b;
  }

  // No more waves, no enemies and no enemy bullets: the test places its own.
  void quiet() {
    b->waves().stop();
    clearEnemies();
  }
  void clearEnemies() {
    for (EnemyPlane* e : b->record().arrEnemy->snapshot()) e->removeFromParent(true);
    b->record().arrEnemy->clear();
    clearSprites(b->record().arrEnemyBullet);
  }
  // Removes every sprite of a list from the layer and empties the list.
  void clearSprites(engine::Array<engine::Sprite>* list) {
    for (engine::Sprite* s : list->snapshot()) s->removeFromParent(true);
    list->clear();
  }
  void dropShield() {
    b->unschedule(&BattleScene::onReleaseShield);
    b->record().bShieldActive = false;
  }

  MainPlane* plane() const { return b->record().pMyPlane->pMainPlane; }
  engine::Vec2 P() const { return battle::mainPlanePosition(b->record().pMyPlane); }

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

  // A plane of `type` whose plane position is `pos`, made the way the wave timer makes it: on
  // the layer, flight kind set (by default a boss's entry or straight on), in arrEnemy.
  EnemyPlane* enemyAt(int type, engine::Vec2 pos, int kind = 0) {
    EnemyPlane* e = EnemyPlane::initEnemyPlane(type, pos, b);
    b->addChild(e);
    e->runFlyingAction(kind ? kind : type >= 6 ? 3 : 1);
    b->record().arrEnemy->push(e);
    return e;
  }

  // The number the layer shows in `strip` digits under tags first.. (units at `first`), -1 if none.
  int shownNumber(int first, const std::string& strip) const {
    int value = -1, place = 1;
    for (int tag = first;; ++tag, place *= 10) {
      engine::Sprite* digit = nullptr;
      for (engine::Node* c : b->children())
        if (c->tag() == tag && c->imageName() == strip) digit = dynamic_cast<engine::Sprite*>(c);
      if (!digit) return value;
      const float cell = digit->frame()->texture()->contentSize().width / 10;
      value = (value < 0 ? 0 : value) +
              place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
    }
  }

  // True when the sprite currently shows one of the frames of the named animation.
  static bool showsFrameOf(engine::Sprite* s, const std::string& animation) {
    engine::Animation* a = engine::AnimationCache::instance().get(animation);
    if (!a || !s->frame()) return false;
    for (engine::SpriteFrame* f : a->frames())
      if (f->texture() == s->frame()->texture() && f->rect() == s->frame()->rect()) return true;
    return false;
  }

  BattleScene* b = nullptr;
};

}  // namespace testing_support

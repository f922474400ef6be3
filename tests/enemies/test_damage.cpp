// Enemy damage: the life bar and flash of a hit, destruction at zero life, the score and its redraw
// tags, the diamond-or-item drop with the item conditions, and the boss's explosions and shower.
#include <algorithm>

#include "EnemyFixture.h"

namespace {

int countChildrenTagged(engine::Node* layer, int tag) {
  int n = 0;
  for (engine::Node* c : layer->children()) n += c->tag() == tag ? 1 : 0;
  return n;
}

int countImages(engine::Node* layer, const std::string& prefix) {
  int n = 0;
  for (engine::Node* c : layer->children())
    n += c->imageName().rfind(prefix, 0) == 0 && c->isVisible() ? 1 : 0;
  return n;
}

// Seeds lrand48 so that the next draws are `first` % 100 then `second` % 3 (a search over seeds,
// so the test states the draws it wants rather than magic seeds).
long seedFor(long wantR, long wantC) {
  for (long seed = 1; seed < 100000; ++seed) {
    srand48(seed);
    const long r = lrand48() % 100;
    const long c = lrand48() % 3;
    if ((wantR < 50) == (r < 50) && (wantC < 0 || c == wantC)) return seed;
  }
  return -1;
}

}  // namespace

TEST_F(EnemyFixture, HitShowsLifeBarAndFlashesUntilLifeIsGone) {
  EnemyPlane* p = spawn(1, {100, 600}, 1);  // life 40
  p->iLife = 1;
  p->hitEvent();
  EXPECT_TRUE(battle->arrEnemy->contains(p));
  EXPECT_TRUE(p->pLifeFrame->isVisible());
  EXPECT_FLOAT_EQ(p->pLifeBar->percentage(), 2.5f);
  EXPECT_GT(p->pPlaneSprite->numberOfRunningActions(), 0);  // the hit flash
  harness.step(20);
  EXPECT_EQ(p->pPlaneSprite->imageName(), "enemy_1_1.png");  // second flash frame, 0.25..0.5 s
  harness.step(41);
  EXPECT_EQ(p->pPlaneSprite->imageName(), "enemy_1_0.png");  // back to its own image
  EXPECT_TRUE(p->pLifeFrame->isVisible());
  harness.step(120);
  EXPECT_FALSE(p->pLifeFrame->isVisible());  // 3 s after the hit

  p->retain();
  p->iLife = 0;
  p->hitEvent();
  EXPECT_FALSE(battle->arrEnemy->contains(p));
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_FALSE(p->isScheduled(&EnemyPlane::onTimerEnemyShooting));
  EXPECT_EQ(battle->iScore, 70);
  p->release();
}

TEST_F(EnemyFixture, ScoreRedrawRemovesTheOldDigits) {
  // 99 + 100 = 199: the children tagged 100, 101 and 102 go, then three digits are drawn.
  battle->iScore = 99;
  battle->removeChildByTag(100);
  battle->DrawNum(99, {getX(240), getY(18)}, true, 50, 100, 1);
  // A stale digit under tag 102 goes too; a bullet whose damage happens to be 102 stays.
  engine::Sprite* stray = engine::Sprite::create("score.png", engine::Rect(0, 0, 10, 10));
  battle->addChild(stray, 50, 102);
  engine::Sprite* bullet = engine::Sprite::create("bullet_1.png");
  battle->addChild(bullet, 0, 102);
  EnemyPlane* p = spawn(0, {100, 600}, 1);
  p->iLife = 0;
  p->hitEvent();
  EXPECT_EQ(battle->iScore, 199);
  EXPECT_EQ(stray->parent(), nullptr);
  EXPECT_EQ(bullet->parent(), battle);
  bullet->removeFromParent(true);
  for (int tag = 100; tag <= 102; ++tag) EXPECT_EQ(countChildrenTagged(battle, tag), 1) << tag;
  EXPECT_EQ(countChildrenTagged(battle, 103), 0);
  EXPECT_EQ(battle->getChildByTag(100)->zOrder(), 50);
  EXPECT_NEAR(battle->getChildByTag(100)->y(), getY(18), 1e-4);
}

TEST_F(EnemyFixture, FighterExplodesAndDropsADiamondOrAnItem) {
  struct Case {
    const char* what;
    long r, c;
    int hp;  // main plane HP as a share of maximum, in percent
    bool equip2, powerBusy;
    const char* drop;  // "diamond", "PowerUp", "Shield", "Heart" or "" for nothing
  } cases[] = {
      {"diamond", 10, -1, 100, false, false, "diamond"},
      {"power-up", 60, 0, 100, false, false, "PowerUp"},
      {"power-up slot busy", 60, 0, 10, false, true, ""},
      {"shield at full HP", 60, 1, 100, false, false, ""},
      {"shield when hurt", 60, 1, 50, false, false, "Shield"},
      {"no shield during equipment 2", 60, 1, 50, true, false, ""},
      {"heart at full HP", 60, 2, 100, false, false, ""},
      {"heart when hurt", 60, 2, 50, false, false, "Heart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearEnemies();
    for (engine::Sprite* d : battle->arrDiamond->snapshot()) d->removeFromParent(true);
    battle->arrDiamond->clear();
    battle->iPowerUpItemState = c.powerBusy ? 1 : 0;
    battle->iShieldItemState = battle->iHeartItemState = 0;
    for (engine::Sprite* item : {battle->pPowerUpItem, battle->pShieldItem, battle->pHeartItem})
      item->setVisible(false);
    battle->bEquip2Active = c.equip2;
    mainPlane()->iHP = mainPlane()->iMaxHP * c.hp / 100;

    EnemyPlane* p = spawn(4, {150, 500}, 1);
    const engine::Vec2 P = p->planePosition();
    const long seed = seedFor(c.r, c.c);
    ASSERT_GT(seed, 0);
    srand48(seed);
    engine::Audio::instance().clearHistory();
    p->iLife = 0;
    p->hitEvent();

    EXPECT_EQ(countImages(battle, "explosion1_0"), 1);
    const std::vector<std::string>& sounds = engine::Audio::instance().history();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect sound/explode6.mp3"),
              sounds.end());
    const std::string drop = c.drop;
    EXPECT_EQ(battle->arrDiamond->size(), drop == "diamond" ? 1u : 0u);
    if (drop == "diamond") {
      engine::Sprite* d = battle->arrDiamond->at(0);
      EXPECT_EQ(d->position(), P);
      // It falls 150 x-units per second: 2.5 points a frame at 512 points across.
      harness.step(1);
      const float y1 = d->y();
      harness.step(1);
      EXPECT_NEAR(y1 - d->y(), 2.5f, 1e-3);
    }
    EXPECT_EQ(battle->iPowerUpItemState, drop == "PowerUp" || c.powerBusy ? 1 : 0);
    EXPECT_EQ(battle->iShieldItemState, drop == "Shield" ? 1 : 0);
    EXPECT_EQ(battle->iHeartItemState, drop == "Heart" ? 1 : 0);
    engine::Sprite* item = drop == "PowerUp"  ? battle->pPowerUpItem
                           : drop == "Shield" ? battle->pShieldItem
                           : drop == "Heart"  ? battle->pHeartItem
                                              : nullptr;
    if (item) {
      EXPECT_TRUE(item->isVisible());
      EXPECT_EQ(item->position(), P);
      float speed = drop == "PowerUp"  ? battle->fPowerUpItemSpeedX
                    : drop == "Shield" ? battle->fShieldItemSpeedX
                                       : battle->fHeartItemSpeedX;
      EXPECT_FLOAT_EQ(std::fabs(speed), getX(1));
    }
    // Explosions and diamonds live on the layer at z 10.
    for (engine::Node* child : battle->children())
      if (child->imageName().rfind("explosion1_0", 0) == 0) {
        EXPECT_EQ(child->zOrder(), 10);
      }
    harness.step(120);  // the explosion ends and leaves the layer
    EXPECT_EQ(countImages(battle, "explosion1_0"), 0);
  }
}

TEST_F(EnemyFixture, NothingDropsWhenAllThreeItemsFall) {
  battle->iPowerUpItemState = battle->iShieldItemState = battle->iHeartItemState = 1;
  EnemyPlane* p = spawn(2, {150, 500}, 1);
  const long seed = seedFor(70, -1);
  srand48(seed);
  lrand48();
  const long second = lrand48();
  srand48(seed);
  p->iLife = -5;
  p->hitEvent();
  EXPECT_EQ(battle->arrDiamond->size(), 0u);
  // The full-slots check comes before the item draw: only the drop draw was taken.
  EXPECT_EQ(lrand48(), second);
}

TEST_F(EnemyFixture, BossExplodesThreeTimesShowersDiamondsAndEndsTheStage) {
  struct Case {
    int level;
    int diamonds;
  } cases[] = {{0, 10}, {2, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    clearEnemies();
    for (engine::Sprite* d : battle->arrDiamond->snapshot()) d->removeFromParent(true);
    battle->arrDiamond->clear();
    g_iLevel = c.level;
    battle->iScore = 0;
    EnemyPlane* boss = spawn(6, {W() / 2, 500}, 3);
    boss->unschedule(&EnemyPlane::onTimerEnemyFlying);
    const engine::Vec2 P = boss->planePosition();
    battle->bBossAppeared = true;
    engine::Audio::instance().clearHistory();
    boss->iLife = 0;
    boss->hitEvent();
    const std::vector<std::string>& sounds = engine::Audio::instance().history();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect sound/explode4.mp3"),
              sounds.end());
    EXPECT_EQ(countImages(battle, "explosion1_0"), 3);
    EXPECT_EQ(battle->iScore, 1000);
    ASSERT_EQ(battle->arrDiamond->size(), static_cast<size_t>(c.diamonds));
    for (int k = 0; k < c.diamonds; ++k) {
      const engine::Sprite* d = battle->arrDiamond->at(static_cast<size_t>(k));
      const float x = static_cast<float>(k - c.diamonds / 2) * W() / static_cast<float>(c.diamonds);
      EXPECT_NEAR(d->x() - P.x, x, 1e-3) << k;
      const float dy = d->y() - P.y;
      EXPECT_TRUE(std::fabs(dy) < 1e-3 || std::fabs(std::fabs(dy) - getY(758)) < 1e-3) << dy;
      EXPECT_EQ(d->zOrder(), 10);
    }
    EXPECT_NEAR(battle->arrDiamond->at(0)->x() - P.x, -0.5f * W(), 1e-3);
    // No item from a boss, and the stage ends.
    EXPECT_EQ(battle->iPowerUpItemState + battle->iShieldItemState + battle->iHeartItemState, 0);
    EXPECT_EQ(g_iLevel, c.level + 1);
    EXPECT_FALSE(battle->bBossAppeared);
    harness.step(62);  // the next stage fades in with its first wave
    EXPECT_TRUE(battle->isScheduled(&BattleScene::onTimerEnemyAppear));
    battle->unschedule(&BattleScene::onTimerEnemyAppear);
  }
}

TEST_F(EnemyFixture, RammingDestroysFightersButNotBosses) {
  mainPlane()->iHP = 100;
  battle->bShieldActive = false;
  const engine::Vec2 Q = mainPlanePosition();
  EnemyPlane* fighter = spawn(0, Q, 1);
  fighter->unschedule(&EnemyPlane::onTimerEnemyFlying);
  harness.step(1);
  EXPECT_FALSE(battle->arrEnemy->contains(fighter));
  EXPECT_EQ(mainPlane()->iHP, 95);  // crash damage 5

  EnemyPlane* boss = spawn(6, Q, 3);
  boss->unschedule(&EnemyPlane::onTimerEnemyFlying);
  // A boss stands on its bottom edge: lift it so that its box centre is on the main plane.
  boss->setPosition(0, -boss->pPlaneSprite->boundingBox().size.height / 2);
  harness.step(2);
  EXPECT_TRUE(battle->arrEnemy->contains(boss));
  EXPECT_EQ(boss->iLife, boss->iMaxLife);
  EXPECT_EQ(mainPlane()->iHP, 95 - 2 * 10);  // every frame of contact
}

TEST_F(EnemyFixture, DropsAndShowerTakeExactlyTheirDraws) {
  // The draws of a destruction, replayed from the same seed: the drop (and the diamond colour,
  // or the item and its side), or the boss's colour and height per diamond. The first draw after
  // them must be the game's next draw: none extra, none skipped.
  struct Case {
    const char* what;
    int type, level, hp;  // hp: main plane HP in percent of its maximum
    bool powerBusy, allBusy;
  } cases[] = {
      {"fighter, full HP", 0, 0, 100, false, false},
      {"fighter, hurt", 3, 0, 50, false, false},
      {"fighter, hurt, power-up falling", 5, 2, 50, true, false},
      {"fighter, all items falling", 1, 0, 50, false, true},
      {"boss at stage 0", 6, 0, 100, false, false},
      {"boss at stage 1", 9, 1, 100, false, false},
  };
  int itemsDropped = 0, diamondsDropped = 0, nothingDropped = 0;
  for (const Case& c : cases) {
    for (long seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      clearEnemies();
      for (engine::Sprite* d : battle->arrDiamond->snapshot()) d->removeFromParent(true);
      battle->arrDiamond->clear();
      battle->iPowerUpItemState = c.powerBusy || c.allBusy ? 1 : 0;
      battle->iShieldItemState = battle->iHeartItemState = c.allBusy ? 1 : 0;
      battle->bEquip2Active = false;
      mainPlane()->iHP = mainPlane()->iMaxHP * c.hp / 100;
      g_iLevel = c.level;
      EnemyPlane* p = spawn(c.type, {W() / 2, 500}, c.type >= 6 ? 3 : 1);
      p->unschedule(&EnemyPlane::onTimerEnemyFlying);
      const engine::Vec2 P = p->planePosition();

      srand48(seed);
      std::vector<std::pair<long, long>> diamonds;  // colour, height step (-1, 0, +1)
      int item = -1;                                // 0 PowerUp, 1 Shield, 2 Heart
      float speedX = 0;
      if (c.type >= 6) {
        for (int k = 0; k < c.level * 5 + 10; ++k) {
          const long m = lrand48() % 2;
          diamonds.push_back({m, lrand48() % 3 - 1});
        }
      } else if (lrand48() % 100 <= 49) {
        diamonds.push_back({lrand48() % 2, 0});
      } else if (!c.allBusy) {
        const long pick = lrand48() % 3;
        const bool hurt = mainPlane()->iHP < (2 * mainPlane()->iMaxHP) / 3;
        if ((pick == 0 && !c.powerBusy) || (pick != 0 && hurt)) {
          item = static_cast<int>(pick);
          speedX = lrand48() % 2 == 0 ? -getX(1) : getX(1);
        }
      }
      const long next = lrand48();

      srand48(seed);
      p->iLife = 0;
      p->hitEvent();
      EXPECT_EQ(lrand48(), next) << "a draw too many or too few";

      ASSERT_EQ(battle->arrDiamond->size(), diamonds.size());
      for (size_t k = 0; k < diamonds.size(); ++k) {
        const engine::Sprite* d = battle->arrDiamond->at(k);
        EXPECT_EQ(d->imageName(), "diamend" + std::to_string(diamonds[k].first) + "_0.png") << k;
        EXPECT_NEAR(d->y() - P.y, getY(758) * static_cast<float>(diamonds[k].second), 1e-3) << k;
      }
      const int states[3] = {battle->iPowerUpItemState, battle->iShieldItemState,
                             battle->iHeartItemState};
      const float speeds[3] = {battle->fPowerUpItemSpeedX, battle->fShieldItemSpeedX,
                               battle->fHeartItemSpeedX};
      for (int i = 0; i < 3; ++i) {
        const bool busyBefore = c.allBusy || (i == 0 && c.powerBusy);
        EXPECT_EQ(states[i], busyBefore || i == item ? 1 : 0) << "item " << i;
      }
      if (item >= 0) {
        EXPECT_FLOAT_EQ(speeds[item], speedX);
      }
      if (c.type < 6) {
        itemsDropped += item >= 0;
        diamondsDropped += !diamonds.empty();
        nothingDropped += item < 0 && diamonds.empty();
      }
    }
  }
  // The seeds reach every branch of a fighter's drop.
  EXPECT_GT(itemsDropped, 0);
  EXPECT_GT(diamondsDropped, 0);
  EXPECT_GT(nothingDropped, 0);
}

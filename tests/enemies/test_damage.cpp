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

// Seeds whose first two draws give the drop draw r (% 100) and the item draw c (% 3) a test needs:
// seed 2 draws r 0..49 (a diamond); seeds 3, 1 and 7 draw r 50..99 and c 0, 1 and 2.
constexpr long kSeedDiamond = 2;
constexpr long kSeedItem[3] = {3, 1, 7};

}  // namespace

TEST_F(EnemyFixture, HitShowsLifeBarAndFlashesUntilLifeIsGone) {
  EnemyPlane* p = spawn(1, {100, 600}, 1);  // life 40
  p->iLife = 1;
  p->hitEvent();
  EXPECT_TRUE(battle->record().arrEnemy->contains(p));
  EXPECT_TRUE(p->pLifeFrame->isVisible());
  EXPECT_FLOAT_EQ(p->pLifeBar->percentage(), 2.5f);
  EXPECT_GT(p->pPlaneSprite->numberOfRunningActions(), 0);  // the hit flash
  h->step(20);
  EXPECT_EQ(p->pPlaneSprite->imageName(), "enemy_1_1.png");  // second flash frame, 0.25..0.5 s
  h->step(41);
  EXPECT_EQ(p->pPlaneSprite->imageName(), "enemy_1_0.png");  // back to its own image
  EXPECT_TRUE(p->pLifeFrame->isVisible());
  h->step(120);
  EXPECT_FALSE(p->pLifeFrame->isVisible());  // 3 s after the hit

  p->retain();
  p->iLife = 0;
  p->hitEvent();
  EXPECT_FALSE(battle->record().arrEnemy->contains(p));
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_FALSE(p->isScheduled(&EnemyPlane::onTimerEnemyShooting));
  EXPECT_EQ(battle->record().iScore, 70);
  p->release();
}

// Hits come faster than a flash lasts (a companion volley every 1/6 s): each hit's flash starts
// while another shows its bright frame. Whatever the overlap, the plane ends on its own image, and
// while the hits go on it shows each image part of the time instead of staying bright.
TEST_F(EnemyFixture, OverlappingFlashesEndOnTheNormalImage) {
  struct Case {
    int type;
    int framesBetweenHits;
    int hits;
  };
  const Case cases[] = {{1, 18, 2}, {1, 10, 6}, {0, 25, 3}, {6, 10, 8}};
  for (const Case& c : cases) {
    EnemyPlane* p = spawn(c.type, {200, 500}, 1);
    const std::string normal = p->pPlaneSprite->imageName();
    const std::string bright =
        p->isBoss() ? "boss_1_1.png" : "enemy_" + std::to_string(c.type) + "_1.png";
    int brightFrames = 0, frames = 0;
    for (int k = 0; k < c.hits; ++k) {
      p->iLife = 1000;
      p->hitEvent();
      for (int f = 0; f < c.framesBetweenHits; ++f, ++frames) {
        h->step(1);
        brightFrames += p->pPlaneSprite->imageName() == bright ? 1 : 0;
      }
    }
    h->step(40);  // past the last flash (0.5 s)
    EXPECT_EQ(p->pPlaneSprite->imageName(), normal)
        << "type " << c.type << ", a hit every " << c.framesBetweenHits << " frames";
    EXPECT_LT(brightFrames, frames) << "type " << c.type << " stays bright while hit";
  }
}

TEST_F(EnemyFixture, ScoreRedrawRemovesTheOldDigits) {
  // 99 + 100 = 199: the children tagged 100, 101 and 102 go, then three digits are drawn.
  battle->record().iScore = 99;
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
  EXPECT_EQ(battle->record().iScore, 199);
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
    long seed;
    int hp;  // main plane HP as a share of maximum, in percent
    bool equip2, powerBusy;
    const char* drop;  // "diamond", "PowerUp", "Shield", "Heart" or "" for nothing
  } cases[] = {
      {"diamond", kSeedDiamond, 100, false, false, "diamond"},
      {"power-up", kSeedItem[0], 100, false, false, "PowerUp"},
      {"power-up slot busy", kSeedItem[0], 10, false, true, ""},
      {"shield at full HP", kSeedItem[1], 100, false, false, ""},
      {"shield when hurt", kSeedItem[1], 50, false, false, "Shield"},
      {"no shield during equipment 2", kSeedItem[1], 50, true, false, ""},
      {"heart at full HP", kSeedItem[2], 100, false, false, ""},
      {"heart when hurt", kSeedItem[2], 50, false, false, "Heart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearEnemies();
    for (engine::Sprite* d : battle->record().arrDiamond->snapshot()) d->removeFromParent(true);
    battle->record().arrDiamond->clear();
    battle->record().iPowerUpItemState = c.powerBusy ? 1 : 0;
    battle->record().iShieldItemState = battle->record().iHeartItemState = 0;
    for (engine::Sprite* item :
         {battle->record().pPowerUpItem, battle->record().pShieldItem, battle->record().pHeartItem})
      item->setVisible(false);
    battle->record().bEquip2Active = c.equip2;
    mainPlane()->iHP = mainPlane()->iMaxHP * c.hp / 100;

    EnemyPlane* p = spawn(4, {150, 500}, 1);
    const engine::Vec2 P = p->planePosition();
    srand48(c.seed);
    engine::Audio::instance().clearHistory();
    p->iLife = 0;
    p->hitEvent();

    EXPECT_EQ(countImages(battle, "explosion1_0"), 1);
    const std::vector<std::string>& sounds = engine::Audio::instance().history();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect sound/explode6.mp3"),
              sounds.end());
    const std::string drop = c.drop;
    EXPECT_EQ(battle->record().arrDiamond->size(), drop == "diamond" ? 1u : 0u);
    if (drop == "diamond") {
      engine::Sprite* d = battle->record().arrDiamond->at(0);
      EXPECT_EQ(d->position(), P);
      // It falls 150 x-units per second: 2.5 points a frame at 512 points across.
      h->step(1);
      const float y1 = d->y();
      h->step(1);
      EXPECT_NEAR(y1 - d->y(), 2.5f, 1e-3);
    }
    EXPECT_EQ(battle->record().iPowerUpItemState, drop == "PowerUp" || c.powerBusy ? 1 : 0);
    EXPECT_EQ(battle->record().iShieldItemState, drop == "Shield" ? 1 : 0);
    EXPECT_EQ(battle->record().iHeartItemState, drop == "Heart" ? 1 : 0);
    engine::Sprite* item = drop == "PowerUp"  ? battle->record().pPowerUpItem
                           : drop == "Shield" ? battle->record().pShieldItem
                           : drop == "Heart"  ? battle->record().pHeartItem
                                              : nullptr;
    if (item) {
      EXPECT_TRUE(item->isVisible());
      EXPECT_EQ(item->position(), P);
      float speed = drop == "PowerUp"  ? battle->record().fPowerUpItemSpeedX
                    : drop == "Shield" ? battle->record().fShieldItemSpeedX
                                       : battle->record().fHeartItemSpeedX;
      EXPECT_FLOAT_EQ(std::fabs(speed), getX(1));
    }
    // Explosions and diamonds live on the layer at z 10.
    for (engine::Node* child : battle->children())
      if (child->imageName().rfind("explosion1_0", 0) == 0) {
        EXPECT_EQ(child->zOrder(), 10);
      }
    h->step(120);  // the explosion ends and leaves the layer
    EXPECT_EQ(countImages(battle, "explosion1_0"), 0);
  }
}

TEST_F(EnemyFixture, NothingDropsWhenAllThreeItemsFall) {
  battle->record().iPowerUpItemState = battle->record().iShieldItemState =
      battle->record().iHeartItemState = 1;
  EnemyPlane* p = spawn(2, {150, 500}, 1);
  const long seed = kSeedItem[0];
  srand48(seed);
  lrand48();
  const long second = lrand48();
  srand48(seed);
  p->iLife = -5;
  p->hitEvent();
  EXPECT_EQ(battle->record().arrDiamond->size(), 0u);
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
    for (engine::Sprite* d : battle->record().arrDiamond->snapshot()) d->removeFromParent(true);
    battle->record().arrDiamond->clear();
    g_iLevel = c.level;
    battle->record().iScore = 0;
    EnemyPlane* boss = spawn(6, {W() / 2, 500}, 3);
    boss->unschedule(&EnemyPlane::onTimerEnemyFlying);
    const engine::Vec2 P = boss->planePosition();
    battle->record().bBossAppeared = true;
    engine::Audio::instance().clearHistory();
    boss->iLife = 0;
    boss->hitEvent();
    const std::vector<std::string>& sounds = engine::Audio::instance().history();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playEffect sound/explode4.mp3"),
              sounds.end());
    EXPECT_EQ(countImages(battle, "explosion1_0"), 3);
    EXPECT_EQ(battle->record().iScore, 1000);
    ASSERT_EQ(battle->record().arrDiamond->size(), static_cast<size_t>(c.diamonds));
    for (int k = 0; k < c.diamonds; ++k) {
      const engine::Sprite* d = battle->record().arrDiamond->at(static_cast<size_t>(k));
      const float x = static_cast<float>(k - c.diamonds / 2) * W() / static_cast<float>(c.diamonds);
      EXPECT_NEAR(d->x() - P.x, x, 1e-3) << k;
      const float dy = d->y() - P.y;
      EXPECT_TRUE(std::fabs(dy) < 1e-3 || std::fabs(std::fabs(dy) - getY(758)) < 1e-3) << dy;
      EXPECT_EQ(d->zOrder(), 10);
    }
    EXPECT_NEAR(battle->record().arrDiamond->at(0)->x() - P.x, -0.5f * W(), 1e-3);
    // No item from a boss, and the stage ends.
    EXPECT_EQ(battle->record().iPowerUpItemState + battle->record().iShieldItemState +
                  battle->record().iHeartItemState,
              0);
    EXPECT_EQ(g_iLevel, c.level + 1);
    EXPECT_FALSE(battle->record().bBossAppeared);
    h->step(62);  // the next stage fades in with its first wave
    EXPECT_TRUE(battle->waves().isRunning());
    battle->waves().stop();
  }
}

TEST_F(EnemyFixture, RammingDestroysFightersButNotBosses) {
  mainPlane()->iHP = 100;
  battle->record().bShieldActive = false;
  const engine::Vec2 Q = mainPlanePosition();
  EnemyPlane* fighter = spawn(0, Q, 1);
  fighter->unschedule(&EnemyPlane::onTimerEnemyFlying);
  h->step(1);
  EXPECT_FALSE(battle->record().arrEnemy->contains(fighter));
  EXPECT_EQ(mainPlane()->iHP, 95);  // crash damage 5

  EnemyPlane* boss = spawn(6, Q, 3);
  boss->unschedule(&EnemyPlane::onTimerEnemyFlying);
  // A boss stands on its bottom edge: lift it so that its box centre is on the main plane.
  boss->setPosition(0, -boss->pPlaneSprite->boundingBox().size.height / 2);
  h->step(2);
  EXPECT_TRUE(battle->record().arrEnemy->contains(boss));
  EXPECT_EQ(boss->iLife, boss->iMaxLife);
  EXPECT_EQ(mainPlane()->iHP, 95 - 2 * 10);  // every frame of contact
}

TEST_F(EnemyFixture, DropsAndShowerTakeExactlyTheirDraws) {
  // What a destruction makes from a seed, and how many draws it takes: a fighter's drop ("d" and
  // the diamond colour, or the item P, S or H and the side it drifts to, - or +; "" for nothing),
  // or a boss's row of diamonds (colour, and height step -, 0 or +, per diamond). The draw after
  // them must be the game's next draw: none extra, none skipped.
  struct Case {
    const char* what;
    int type, level, hp;  // hp: main plane HP in percent of its maximum
    bool powerBusy, allBusy;
    long seed;
    const char* drop;     // fighters
    const char* colours;  // bosses
    const char* steps;
    int draws;
  } cases[] = {
      {"fighter, full HP: nothing", 0, 0, 100, false, false, 1, "", "", "", 2},
      {"fighter, full HP: diamond", 0, 0, 100, false, false, 2, "d1", "", "", 2},
      {"fighter, full HP: power-up", 0, 0, 100, false, false, 3, "P-", "", "", 3},
      {"fighter, hurt: shield", 3, 0, 50, false, false, 1, "S+", "", "", 3},
      {"fighter, hurt: power-up", 3, 0, 50, false, false, 3, "P-", "", "", 3},
      {"fighter, hurt: heart", 3, 0, 50, false, false, 7, "H-", "", "", 3},
      {"fighter, hurt, power-up falling: shield", 5, 2, 50, true, false, 1, "S+", "", "", 3},
      {"fighter, hurt, power-up falling: nothing", 5, 2, 50, true, false, 3, "", "", "", 2},
      {"fighter, all items falling: nothing", 1, 0, 50, false, true, 1, "", "", "", 1},
      {"fighter, all items falling: diamond", 1, 0, 50, false, true, 2, "d1", "", "", 2},
      {"boss at stage 0", 6, 0, 100, false, false, 1, "", "0110100001", "00-0+--+-+", 20},
      {"boss at stage 1", 9, 1, 100, false, false, 2, "", "111011010110110", "+0-++0-0+-+-+00", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearEnemies();
    for (engine::Sprite* d : battle->record().arrDiamond->snapshot()) d->removeFromParent(true);
    battle->record().arrDiamond->clear();
    battle->record().iPowerUpItemState = c.powerBusy || c.allBusy ? 1 : 0;
    battle->record().iShieldItemState = battle->record().iHeartItemState = c.allBusy ? 1 : 0;
    battle->record().bEquip2Active = false;
    mainPlane()->iHP = mainPlane()->iMaxHP * c.hp / 100;
    g_iLevel = c.level;
    EnemyPlane* p = spawn(c.type, {W() / 2, 500}, c.type >= 6 ? 3 : 1);
    p->unschedule(&EnemyPlane::onTimerEnemyFlying);
    const engine::Vec2 P = p->planePosition();

    srand48(c.seed);
    p->iLife = 0;
    p->hitEvent();
    const long next = lrand48();
    srand48(c.seed);
    for (int i = 0; i < c.draws; ++i) lrand48();
    EXPECT_EQ(lrand48(), next) << "a draw too many or too few";

    const std::string drop = c.drop;
    const std::string colours = drop.size() == 2 && drop[0] == 'd' ? drop.substr(1) : c.colours;
    ASSERT_EQ(battle->record().arrDiamond->size(), colours.size());
    for (size_t k = 0; k < colours.size(); ++k) {
      const engine::Sprite* d = battle->record().arrDiamond->at(k);
      EXPECT_EQ(d->imageName(), std::string("diamend") + colours[k] + "_0.png") << k;
      const float step =
          c.steps[0] ? static_cast<float>(std::string("-0+").find(c.steps[k])) - 1 : 0.0f;
      EXPECT_NEAR(d->y() - P.y, getY(758) * step, 1e-3) << k;
    }
    const char names[3] = {'P', 'S', 'H'};
    const int states[3] = {battle->record().iPowerUpItemState, battle->record().iShieldItemState,
                           battle->record().iHeartItemState};
    const float speeds[3] = {battle->record().fPowerUpItemSpeedX,
                             battle->record().fShieldItemSpeedX, battle->record().fHeartItemSpeedX};
    for (int i = 0; i < 3; ++i) {
      const bool busyBefore = c.allBusy || (i == 0 && c.powerBusy);
      const bool dropped = !drop.empty() && drop[0] == names[i];
      EXPECT_EQ(states[i], busyBefore || dropped ? 1 : 0) << "item " << i;
      if (dropped) {
        EXPECT_FLOAT_EQ(speeds[i], drop[1] == '-' ? -getX(1) : getX(1));
      }
    }
  }
}

// Enemy plane model: the type table by stage, the body and life bar, the fire-kind draw, the two
// timers and the swerve direction, on real planes of a headless battle (512 x 768 points).
#include "EnemyFixture.h"

namespace {

struct TypeCase {
  int level, type;
  int life, crash, score, bulletSpeed, speed, power;
};

// At 512 points across, an x-unit is one point, so getX(n) = n.
const TypeCase kTypeCases[] = {
    {0, 0, 20, 5, 100, 6, 4, 2},     {0, 1, 40, 8, 70, 6, 4, 2},
    {0, 2, 40, 7, 90, 6, 4, 2},      {0, 3, 60, 6, 110, 6, 4, 2},
    {0, 4, 70, 5, 120, 6, 4, 2},     {0, 5, 80, 10, 130, 6, 4, 2},
    {0, 6, 2500, 10, 1000, 6, 4, 2}, {0, 7, 4000, 12, 1500, 6, 4, 2},
    {0, 8, 6000, 14, 3000, 6, 4, 2}, {0, 9, 8000, 15, 4500, 6, 4, 2},
    {3, 0, 140, 11, 160, 12, 7, 5},  {3, 1, 160, 14, 130, 12, 7, 5},
    {3, 2, 160, 13, 150, 12, 7, 5},  {3, 3, 180, 12, 170, 12, 7, 5},
    {3, 4, 190, 11, 180, 12, 7, 5},  {3, 5, 200, 16, 190, 12, 7, 5},
    {3, 6, 2500, 10, 1000, 6, 4, 5}, {3, 7, 4000, 12, 1500, 6, 4, 5},
    {3, 8, 6000, 14, 3000, 6, 4, 5}, {3, 9, 8000, 15, 4500, 6, 4, 5},
    {4, 6, 3500, 15, 3000, 7, 5, 6}, {4, 7, 5000, 17, 2500, 7, 5, 6},
    {4, 8, 7000, 19, 4000, 7, 5, 6}, {4, 9, 9000, 20, 5500, 7, 5, 6},
};

}  // namespace

TEST_F(EnemyFixture, TypeTableByStage) {
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " type " + std::to_string(c.type));
    g_iLevel = c.level;
    EnemyPlane* p = EnemyPlane::initEnemyPlane(c.type, {W() / 2, H() * 1.5f}, battle);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->iParentType, 1);
    EXPECT_EQ(p->pBattleScene, battle);
    EXPECT_EQ(p->iEnemyType, c.type);
    EXPECT_EQ(p->iEnemyLevel, c.level);
    EXPECT_EQ(p->iMaxLife, c.life);
    EXPECT_EQ(p->iLife, c.life);
    EXPECT_EQ(p->iCrashDamage, c.crash);
    EXPECT_EQ(p->iKillScore, c.score);
    EXPECT_EQ(p->iBulletSpeed, c.bulletSpeed);
    EXPECT_EQ(p->iSpeed, c.speed);
    EXPECT_EQ(p->iBulletPower, c.power);
    EXPECT_FLOAT_EQ(p->fBossDescent, H() * 5 / 6);
    EXPECT_FALSE(p->bBossArrived || p->bBossPatrol || p->bTurned);
  }
}

TEST_F(EnemyFixture, BodyAnchorsAndHiddenLifeBar) {
  const engine::Vec2 at{200, 900};
  EnemyPlane* fighter = EnemyPlane::initEnemyPlane(3, at, battle);
  EnemyPlane* boss = EnemyPlane::initEnemyPlane(7, at, battle);
  EXPECT_EQ(fighter->pPlaneSprite->imageName(), "enemy_3_0.png");
  EXPECT_EQ(boss->pPlaneSprite->imageName(), "boss_2_0.png");
  EXPECT_EQ(fighter->pPlaneSprite->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(boss->pPlaneSprite->anchorPoint(), engine::Vec2(0.5f, 0.0f));
  for (EnemyPlane* p : {fighter, boss}) {
    EXPECT_EQ(p->position(), engine::Vec2(0, 0));  // the node stays home, the body flies
    EXPECT_EQ(p->pPlaneSprite->position(), at);
    EXPECT_EQ(p->planePosition(), at);
    EXPECT_EQ(p->pPlaneSprite->parent(), p);
    EXPECT_EQ(p->pLifeFrame->parent(), p->pPlaneSprite);
    EXPECT_EQ(p->pLifeFrame->zOrder(), 1);
    EXPECT_FALSE(p->pLifeFrame->isVisible());
    EXPECT_EQ(p->pLifeBar->parent(), p->pLifeFrame);
    EXPECT_EQ(p->pLifeBar->zOrder(), 2);
    EXPECT_FLOAT_EQ(p->pLifeBar->percentage(), 100);
    const engine::Size body = p->pPlaneSprite->contentSize();
    EXPECT_FLOAT_EQ(p->pLifeFrame->position().x, body.width * 0.5f);
    EXPECT_FLOAT_EQ(p->pLifeFrame->position().y, body.height * -0.1f);
    EXPECT_NEAR(p->pLifeFrame->contentSize().width * p->pLifeFrame->scaleX(), body.width, 1e-3);
    // The bar: as wide as the body's box, centred in the frame, filling from the left.
    const engine::Size frame = p->pLifeFrame->contentSize();
    EXPECT_EQ(p->pLifeBar->sprite(), p->pLifeBarSprite);
    EXPECT_NEAR(p->pLifeBarSprite->contentSize().width * p->pLifeBarSprite->scaleX(),
                p->pPlaneSprite->boundingBox().size.width, 1e-3);
    EXPECT_EQ(p->pLifeBar->position(), engine::Vec2(frame.width * 0.5f, frame.height * 0.5f));
    EXPECT_EQ(p->pLifeBar->type(), engine::ProgressBar::Type::Bar);
    EXPECT_EQ(p->pLifeBar->midpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(p->pLifeBar->barChangeRate(), engine::Vec2(1, 0));
  }
}

TEST_F(EnemyFixture, FireKindIsOneDrawPerPlane) {
  // 20 % none (r 0..1), 50 % twin fan (r 2..6), 30 % aimed (r 7..9), one draw per plane, bosses
  // too: from seed 77 the first sixteen planes get these kinds.
  const char* const kFromSeed77 = "2322332132223332";
  srand48(77);
  int counts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    EnemyPlane* p = EnemyPlane::initEnemyPlane(i % 10, {100, 1000}, battle);
    if (i < 16) {
      ASSERT_EQ(p->iShootingType, kFromSeed77[i] - '0') << "plane " << i;
    }
    counts[p->iShootingType] += 1;
  }
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], counts[3]);
}

TEST_F(EnemyFixture, TimersStartWithThePlane) {
  // At stage 0 a fighter steps 4 points every 1/30 s and fires every 768 / 4 / 120 = 1.6 s.
  EnemyPlane* p = spawn(0, {W() * 0.25f, H() * 0.9f}, 1);
  p->iShootingType = 2;
  EXPECT_TRUE(p->isScheduled(&EnemyPlane::onTimerEnemyFlying));
  EXPECT_TRUE(p->isScheduled(&EnemyPlane::onTimerEnemyShooting));
  h->step(30);  // 0.5 s: 15 flight ticks
  EXPECT_FLOAT_EQ(p->planePosition().y, H() * 0.9f - 60);
  h->step(65);  // 95 frames: just before the first volley
  EXPECT_EQ(battle->record().arrEnemyBullet->size(), 0u);
  h->step(1);  // 96 frames = 1.6 s
  EXPECT_EQ(battle->record().arrEnemyBullet->size(), 2u);
}

TEST_F(EnemyFixture, SwerveDirectionFromStartingSide) {
  struct Case {
    float fx;
    int kind, direction;
  } cases[] = {{0.25f, 4, 1}, {0.75f, 4, -1}, {0.5f, 4, -1}, {0.25f, 1, 0}, {0.25f, 2, 0}};
  for (const Case& c : cases) {
    EnemyPlane* p = EnemyPlane::initEnemyPlane(1, {W() * c.fx, H() * 1.5f}, battle);
    p->runFlyingAction(c.kind);
    EXPECT_EQ(p->iFlyingType, c.kind);
    EXPECT_EQ(p->iTurnDirection, c.direction) << "x " << c.fx << " kind " << c.kind;
  }
}

TEST_F(EnemyFixture, StateDumpListsFieldsAndPosition) {
  EnemyPlane* p = spawn(5, {123.4567f, 1000.0f}, 2);
  nlohmann::json out;
  p->dumpState(out);
  EXPECT_EQ(out["iEnemyType"], 5);
  EXPECT_EQ(out["iFlyingType"], 2);
  EXPECT_EQ(out["iLife"], p->iLife);
  EXPECT_EQ(out["bTurned"], false);
  EXPECT_DOUBLE_EQ(out["x"].get<double>(), 123.457);
  EXPECT_DOUBLE_EQ(out["y"].get<double>(), 1000.0);
  for (const char* key : {"iParentType", "iEnemyLevel", "iBulletSpeed", "iMaxLife", "iSpeed",
                          "iCrashDamage", "iKillScore", "iBulletPower", "iShootingType",
                          "bBossPatrol", "bBossArrived", "iTurnDirection"})
    EXPECT_TRUE(out.contains(key)) << key;
}

TEST_F(EnemyFixture, BossWorldPlanesActOnTheirOwnerAndPlanesWithoutOneOnNothing) {
  // Any EnemyOwner can own a boss-world plane: the running battle stands in for the boss battle.
  g_iLevel = 0;
  EnemyPlane* boss = EnemyPlane::initEnemyPlane1(8, {256, 900}, battle);
  EXPECT_EQ(boss->iParentType, 2);
  EXPECT_EQ(boss->pBossBattleScene, static_cast<EnemyOwner*>(battle));
  EXPECT_EQ(boss->pBattleScene, nullptr);
  EXPECT_EQ(boss->iMaxLife, 6000);
  EXPECT_EQ(boss->iKillScore, 3000);
  EnemyPlane* other = EnemyPlane::initEnemyPlane1(3, {256, 900}, battle);
  EXPECT_EQ(other->pPlaneSprite->imageName(), "boss_-2_0.png");
  EXPECT_EQ(other->iMaxLife, 0);
  EXPECT_EQ(other->iSpeed, 0);
  EXPECT_EQ(other->iKillScore, 0);

  battle->addChild(boss);
  boss->runFlyingAction(3);
  boss->onTimerEnemyShooting(0);
  EXPECT_GT(battle->record().arrEnemyBullet->size(), 0u);
  clearEnemyBullets();

  // Without an owner the plane keeps its record, and every step that needs one does nothing.
  EnemyPlane* orphan = EnemyPlane::initEnemyPlane1(8, {256, 900}, nullptr);
  battle->addChild(orphan);
  orphan->runFlyingAction(3);
  orphan->onTimerEnemyFlying(0);
  orphan->onTimerEnemyShooting(0);
  EXPECT_EQ(orphan->planePosition(), engine::Vec2(256, 900));
  EXPECT_EQ(battle->record().arrEnemyBullet->size(), 0u);
  const int score = battle->record().iScore;
  orphan->iLife = 0;
  orphan->hitEvent();  // life bar and flash only
  EXPECT_TRUE(orphan->pLifeFrame->isVisible());
  EXPECT_EQ(orphan->parent(), battle);
  EXPECT_EQ(battle->record().iScore, score);

  // The hit flash shows the frames of the plane's type, whatever image its body was given.
  battle->addChild(other);
  other->unschedule(&EnemyPlane::onTimerEnemyFlying);
  other->iLife = 1;
  other->hitEvent();
  h->step(20);  // 0.25..0.5 s: the second frame
  EXPECT_EQ(other->pPlaneSprite->imageName(), "enemy_3_1.png");
}

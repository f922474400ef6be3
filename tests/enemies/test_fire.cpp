// Enemy fire: bullet counts, images, muzzles, tags, first directions and flight times of every fire
// pattern, the extra bullets above stage 3, the type-7 streams, and no fire while the player is
// dead. Directions and times are measured from the bullets' own motion over real frames.
#include <cmath>

#include "EnemyFixture.h"

namespace {

constexpr float kRad = 0.017453292f;

struct Measured {
  engine::Vec2 start;
  engine::Vec2 unit;  // direction of travel
  double seconds;     // time to travel the screen diagonal
};

float diagonal() {
  const double w = winSize.width, h = winSize.height;
  return static_cast<float>(std::sqrt(w * w + h * h));
}

engine::Vec2 fanUnit(float degrees) {
  const float r = degrees * kRad;
  return {static_cast<float>(std::sin(static_cast<double>(r))),
          static_cast<float>(std::cos(static_cast<double>(r)))};
}

engine::Vec2 aimedUnit(engine::Vec2 from, engine::Vec2 to) {
  const float r = static_cast<float>(getDegreeTwoPoints(from, to)) * kRad;
  return {static_cast<float>(std::cos(static_cast<double>(r))),
          static_cast<float>(std::sin(static_cast<double>(r)))};
}

}  // namespace

class FireTest : public EnemyFixture {
 protected:
  // One volley fired directly; each bullet's course measured over two later frames.
  std::vector<Measured> volley(EnemyPlane* p) {
    clearEnemyBullets();
    for (engine::Sprite* b : bullets) b->release();
    p->onTimerEnemyShooting(0);
    bullets = battle->record().arrEnemyBullet->snapshot();
    for (engine::Sprite* b : bullets) b->retain();
    std::vector<Measured> out;
    std::vector<engine::Vec2> starts, mid;
    for (engine::Sprite* b : bullets) starts.push_back(b->position());
    h->step(1);
    for (engine::Sprite* b : bullets) mid.push_back(b->position());
    h->step(1);
    for (size_t i = 0; i < bullets.size(); ++i) {
      const engine::Vec2 v = bullets[i]->position() - mid[i];  // points per frame
      const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
      out.push_back({starts[i],
                     {static_cast<float>(v.x / len), static_cast<float>(v.y / len)},
                     diagonal() / (len * 60.0)});
    }
    return out;
  }
  void TearDown() override {
    for (engine::Sprite* b : bullets) b->release();
    bullets.clear();
  }
  EnemyPlane* plane(int type, int shooting, int level, engine::Vec2 at) {
    g_iLevel = level;
    EnemyPlane* p = spawn(type, at, 1);
    p->iShootingType = shooting;
    p->unschedule(&EnemyPlane::onTimerEnemyFlying);  // keep it where the test put it
    return p;
  }
  std::vector<engine::Sprite*> bullets;
};

TEST_F(FireTest, FighterPatterns) {
  const engine::Vec2 Q = mainPlanePosition();
  const engine::Vec2 at = Q + engine::Vec2(-200, 200);

  EXPECT_TRUE(volley(plane(0, 1, 0, at)).empty());  // kind 1 never fires

  const std::vector<Measured> twin = volley(plane(0, 2, 0, at));
  ASSERT_EQ(twin.size(), 2u);
  const engine::Vec2 twinUnits[] = {{0.34202013f, -0.93969262f}, {-0.34202013f, -0.93969262f}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(bullets[i]->imageName(), "bullet_1.png");
    EXPECT_EQ(bullets[i]->tag(), 2);  // stage 0: power 2
    EXPECT_EQ(twin[i].start, at);
    EXPECT_NEAR(twin[i].unit.x, twinUnits[i].x, 1e-4);
    EXPECT_NEAR(twin[i].unit.y, twinUnits[i].y, 1e-4);
    EXPECT_NEAR(twin[i].seconds, diagonal() / 180.0, 1e-3);  // bullet speed 6: D / 180 s
  }

  // Aimed in the game's own degrees: 313 units towards a target 45 degrees down-right.
  const std::vector<Measured> aimed = volley(plane(3, 3, 0, at));
  ASSERT_EQ(aimed.size(), 1u);
  EXPECT_EQ(bullets[0]->imageName(), "bullet_0.png");
  const float r = 313 * kRad;
  EXPECT_NEAR(aimed[0].unit.x, std::cos(r), 1e-4);
  EXPECT_NEAR(aimed[0].unit.y, std::sin(r), 1e-4);
}

TEST_F(FireTest, NoFireWhileThePlayerIsDead) {
  EnemyPlane* boss = plane(9, 2, 0, {256, 500});
  battle->record().bMyPlaneDead = true;
  EXPECT_TRUE(volley(boss).empty());
}

namespace {

// A row of expectations: bullet index, image, muzzle offset (x-units, y-units above P), direction
// (a fan angle, or aimed when `aimed`), and the speed factor k of its flight time D / (speed * k).
struct ShotCase {
  size_t index;
  const char* image;
  int mx, my;
  bool aimed;
  float theta;
  int k;
  int tagFactor;
};

struct BossCase {
  int type, level;
  size_t count;
  std::vector<ShotCase> shots;
};

const BossCase kBossCases[] = {
    {6,
     3,
     14,
     {{0, "bullet_1.png", 0, 0, false, 90, 30, 1},
      {6, "bullet_1.png", 0, 0, false, 180, 30, 1},
      {11, "bullet_1.png", 0, 0, false, 255, 30, 1},
      {12, "bullet_0.png", -47, 58, true, 0, 30, 1},
      {13, "bullet_0.png", 47, 58, true, 0, 30, 1}}},
    {6,
     4,
     16,
     {{14, "bullet_1.png", -68, 76, false, 180, 30, 1},
      {15, "bullet_1.png", 68, 76, false, 180, 30, 1}}},
    {7,
     3,
     12,
     {{0, "bullet_0.png", -61, 23, true, 0, 30, 1},
      {4, "bullet_0.png", -61, 23, true, 0, 22, 1},
      {5, "bullet_0.png", 61, 23, true, 0, 30, 1},
      {9, "bullet_0.png", 61, 23, true, 0, 22, 1},
      {10, "bullet_1.png", -33, -126, false, 180, 30, 1},
      {11, "bullet_1.png", 33, -126, false, 180, 30, 1}}},
    {7, 4, 13, {{12, "bullet_2.png", 0, 0, false, 180, 30, 5}}},
    {8,
     0,
     6,
     {{0, "bullet_0.png", -48, 66, true, 0, 30, 1},
      {1, "bullet_0.png", 48, 66, true, 0, 30, 1},
      {2, "bullet_1.png", -37, 126, false, 150, 30, 1},
      {3, "bullet_1.png", 37, 126, false, 150, 30, 1},
      {4, "bullet_1.png", -21, 139, false, 210, 30, 1},
      {5, "bullet_1.png", 21, 139, false, 210, 30, 1}}},
    {8, 5, 6, {}},
    {9,
     0,
     24,
     {{0, "bullet_1.png", -78, 82, false, 90, 30, 1},
      {11, "bullet_1.png", -78, 82, false, 255, 30, 1},
      {12, "bullet_1.png", 78, 82, false, 90, 30, 1},
      {23, "bullet_1.png", 78, 82, false, 255, 30, 1}}},
    {9, 6, 24, {}},
};

}  // namespace

TEST_F(FireTest, BossVolleys) {
  for (const BossCase& c : kBossCases) {
    SCOPED_TRACE("boss " + std::to_string(c.type) + " level " + std::to_string(c.level));
    clearEnemies();
    const engine::Vec2 P{300, 450};
    EnemyPlane* boss = plane(c.type, 1, c.level, P);
    const std::vector<Measured> shots = volley(boss);
    ASSERT_EQ(shots.size(), c.count);
    const engine::Vec2 Q = mainPlanePosition();
    for (const ShotCase& s : c.shots) {
      SCOPED_TRACE("bullet " + std::to_string(s.index));
      const Measured& m = shots[s.index];
      const engine::Vec2 muzzle = P + engine::Vec2(getX(s.mx), getY(768 - s.my));
      EXPECT_EQ(bullets[s.index]->imageName(), s.image);
      EXPECT_EQ(bullets[s.index]->tag(), s.tagFactor * (c.level + 2));
      EXPECT_EQ(m.start, muzzle);
      const engine::Vec2 u = s.aimed ? aimedUnit(muzzle, Q) : fanUnit(s.theta);
      EXPECT_NEAR(m.unit.x, u.x, 1e-4);
      EXPECT_NEAR(m.unit.y, u.y, 1e-4);
      EXPECT_NEAR(m.seconds, diagonal() / (boss->iBulletSpeed * s.k), 1e-3);
    }
  }
}

TEST_F(FireTest, TypeSevenStreamsStringOut) {
  EnemyPlane* boss = plane(7, 1, 0, {256, 450});
  boss->iBulletSpeed = 9;
  const std::vector<Measured> shots = volley(boss);
  ASSERT_EQ(shots.size(), 12u);
  const int k[] = {30, 28, 26, 24, 22};
  for (int stream = 0; stream < 2; ++stream)
    for (int i = 0; i < 5; ++i) {
      const Measured& m = shots[static_cast<size_t>(stream * 5 + i)];
      EXPECT_NEAR(m.seconds, diagonal() / (9.0 * k[i]), 1e-3) << stream << "/" << i;
      EXPECT_NEAR(m.unit.x, shots[static_cast<size_t>(stream * 5)].unit.x, 1e-4);  // one line
    }
  EXPECT_NEAR(shots[0].seconds, diagonal() / 270.0, 1e-3);
  EXPECT_NEAR(shots[4].seconds, diagonal() / 198.0, 1e-3);
  EXPECT_NEAR(shots[10].seconds, diagonal() / 270.0, 1e-3);  // the straight pair flies in T
}

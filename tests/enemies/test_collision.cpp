// Collision tests: the box overlap and pixel test of a bullet against an enemy (drawn in the
// battle's render texture), and the centre tests against the main plane, on images made here so
// that every transparent and opaque area is known to the pixel.
#include <functional>

#include "EnemyFixture.h"
#include "app/LoadingLayer.h"
#include "support/engine/EngineHarness.h"

namespace {

// An RGBA image of w x h pixels (top row first), opaque grey where `opaque(x, yFromTop)` holds,
// as a frame of the texture's size in points: w / scale x h / scale at `scale` pixels per point.
// Sprites are scaled by fScaleRetina = scale, so on screen one image pixel is always one point.
engine::SpriteFrame* makeFrame(int w, int h, const std::function<bool(int, int)>& opaque,
                               int scale) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) {
        uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
        p[0] = p[1] = p[2] = 200;
        p[3] = 255;
      }
  engine::Texture* t = engine::Texture::createFromPixels(rgba.data(), w, h, "test-image");
  const float s = static_cast<float>(scale);
  return engine::SpriteFrame::create(t,
                                     {0, 0, static_cast<float>(w) / s, static_cast<float>(h) / s});
}

}  // namespace

class CollisionTest : public EnemyFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The parameter is the content scale: pixels of the window (and of the render texture) per
    // point. At 2 the images below have half their pixel size in points and are scaled up twice
    // (fScaleRetina), so every box in points is the same and only the read-back must scale.
    const int scale = GetParam();
    if (scale != 1) {
      engine::Director& d = h->director();
      const engine::Size points = d.winSize();
      const engine::Size pixels(points.width * scale, points.height * scale);
      d.shutdown();
      d.init(points, pixels);
      setupScaleGlobals(points, pixels);
      LoadingLayer::registerAnimations();
    }
    EnemyFixture::SetUp();
    ASSERT_FLOAT_EQ(h->director().contentScaleFactor(), static_cast<float>(scale));
    ASSERT_EQ(battle->record().pRenderTexture->pixelWidth(), 512 * scale);
    ASSERT_FLOAT_EQ(fScaleN, 1.0f);  // an image pixel is drawn on one point
    // Enemy body 40 x 40 points at (200, 400): the top-right quadrant and the bottom 10 rows are
    // transparent, the rest opaque. Its box spans x 180..220, y 380..420.
    enemy = spawn(0, {200, 400}, 1);
    enemy->unschedule(&EnemyPlane::onTimerEnemyFlying);
    enemy->unschedule(&EnemyPlane::onTimerEnemyShooting);
    enemy->pPlaneSprite->setFrame(
        makeFrame(40, 40, [](int x, int y) { return !(x >= 20 && y < 20) && y < 30; }));
    // Life-bar frame 40 x 16, centred 4 points under the body's bottom edge: its top 4 points
    // cover the body's transparent bottom rows (layer y 380..384).
    enemy->pLifeFrame->setFrame(makeFrame(40, 16, [](int, int) { return true; }));
    enemy->pLifeFrame->setScale(1);
    enemy->pLifeFrame->setPosition(20.0f / static_cast<float>(scale),
                                   -4.0f / static_cast<float>(scale));  // body coordinates
    enemy->pLifeBar->setVisible(false);
    // Main plane body 60 x 48 points.
    mainPlane()->pBody->setFrame(makeFrame(60, 48, [](int, int) { return true; }));
  }

  engine::SpriteFrame* makeFrame(int w, int h, const std::function<bool(int, int)>& opaque) {
    return ::makeFrame(w, h, opaque, GetParam());
  }

  engine::Sprite* bulletAt(engine::Vec2 centre) {
    engine::Sprite* b =
        engine::Sprite::createWithFrame(makeFrame(4, 4, [](int, int) { return true; }));
    CommonUtiles::setAdjustScale(b);  // as the game scales its bullets
    b->setPosition(centre);
    battle->addChild(b, 40);
    return b;
  }

  EnemyPlane* enemy = nullptr;
};

TEST_P(CollisionTest, BulletAgainstEnemy) {
  struct Case {
    const char* what;
    engine::Vec2 bullet;
    bool boxes, pixels;
  } cases[] = {
      {"touching the left edge", {178, 400}, false, false},
      {"touching the top edge", {190, 422}, false, false},
      {"over the opaque body", {190, 400}, true, true},
      {"over the transparent corner", {215, 415}, true, false},
      {"straddling the corner's edge", {199, 410}, true, true},
      {"over the transparent bottom, bar hidden", {200, 382}, true, false},
      {"far away", {400, 100}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Sprite* b = bulletAt(c.bullet);
    engine::Renderer& renderer = h->director().renderer();
    EXPECT_EQ(battle->isEnemyCollision(b, enemy, false), c.boxes);
    const int drawsBefore = renderer.drawCalls();
    EXPECT_EQ(battle->isEnemyCollision(b, enemy, true), c.pixels);
    // Only boxes that overlap go on to the drawing test.
    EXPECT_EQ(renderer.drawCalls() > drawsBefore, c.boxes);
    b->removeFromParent();
  }
}

TEST_P(CollisionTest, VisibleLifeBarIsPartOfTheEnemy) {
  engine::Sprite* b = bulletAt({200, 382});
  EXPECT_FALSE(battle->isEnemyCollision(b, enemy, true));
  enemy->pLifeFrame->setVisible(true);
  EXPECT_TRUE(battle->isEnemyCollision(b, enemy, true));
}

TEST_P(CollisionTest, PixelTestFollowsTheEnemyNode) {
  // The flight moves the node, not the body: the enemy box and the drawing move with it.
  engine::Sprite* b = bulletAt({290, 400});
  EXPECT_FALSE(battle->isEnemyCollision(b, enemy, true));
  enemy->setPosition(100, 0);
  EXPECT_TRUE(battle->isEnemyCollision(b, enemy, true));
  enemy->setPosition(100, -25);  // now the bullet is over the transparent corner
  engine::Sprite* c = bulletAt({315, 415 - 25});
  EXPECT_FALSE(battle->isEnemyCollision(c, enemy, true));
}

TEST_P(CollisionTest, CentreWithinAThirdOfTheMainPlane) {
  const engine::Vec2 Q = mainPlanePosition();  // centre of the 60 x 48 body
  struct Case {
    const char* what;
    engine::Vec2 offset;
    bool hit;
  } cases[] = {
      {"on the centre", {0, 0}, true},
      {"just inside a third to the side", {19.5f, 0}, true},
      {"exactly a third to the side", {20, 0}, false},
      {"exactly a third to the other side", {-20, 0}, false},
      {"just inside a third above", {0, 15.5f}, true},
      {"exactly a third below", {0, -16}, false},
      {"inside on both axes", {19, -15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Sprite* b = bulletAt(Q + c.offset);
    testing_support::LogCapture log;
    EXPECT_EQ(battle->isMyPlaneCollision(b, mainPlane()->pBody, true), c.hit);
    if (c.hit) {
      // Plane first, with the body's box placed by the squadron layer; then the bullet's box.
      ASSERT_EQ(log.lines().size(), 2u);
      const engine::Vec2 m =
          mainPlane()->pBody->boundingBox().origin + battle->record().pMyPlane->position();
      char expected[80];
      std::snprintf(expected, sizeof expected, "Plane  Pos (%f,%f)", m.x, m.y);
      EXPECT_EQ(log.lines()[0], expected);
      std::snprintf(expected, sizeof expected, "Bullet Pos (%f,%f)", b->boundingBox().origin.x,
                    b->boundingBox().origin.y);
      EXPECT_EQ(log.lines()[1], expected);
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
    b->removeFromParent();
  }
}

TEST_P(CollisionTest, RamTestUsesTheEnemyBoxCentre) {
  const engine::Vec2 Q = mainPlanePosition();
  // Move the enemy node so that its 40 x 40 body box is centred at Q + offset.
  const engine::Vec2 body = enemy->pPlaneSprite->position();
  const std::pair<engine::Vec2, bool> cases[] = {
      {{0, 0}, true}, {{19.5f, 0}, true}, {{20, 0}, false}, {{0, 16}, false}, {{0, -15.5f}, true}};
  for (const auto& [offset, hit] : cases) {
    enemy->setPosition(Q + offset - body);
    testing_support::LogCapture log;
    EXPECT_EQ(battle->isMyPlaneCollision1(enemy, mainPlane()->pBody, true), hit)
        << offset.x << "," << offset.y;
    EXPECT_TRUE(log.lines().empty());  // the ram test writes no log
  }
}

INSTANTIATE_TEST_SUITE_P(ContentScale, CollisionTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

// Render textures on real GL: colour-masked drawing and read-back as the pixel collision test
// does it, scissored clears, world transforms of attached nodes, and showing the target.
#include <GLES2/gl2.h>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::Sprite;

class RenderTextureTest : public DrawingTest {};

// Two white squares overlap in a 4x4 region: the first drawn into red only, the second into
// green only. Exactly the overlap has both channels.
TEST_F(RenderTextureTest, ColourMasksSeparateTwoSpritesAndOverlapReadsBoth) {
  writeSolid("w.png", 8, 8, kWhite);
  auto* layer = engine::Node::create();
  layer->setPosition(10, 10);  // read-back must use the full world transform
  Sprite* a = Sprite::create("w.png");
  Sprite* b = Sprite::create("w.png");
  a->setPosition(4, 4);  // world x 10..18
  b->setPosition(8, 8);  // world x 14..22
  layer->addChild(a);
  layer->addChild(b);

  engine::RenderTexture* rt = engine::RenderTexture::create(32, 32);
  ASSERT_NE(rt, nullptr);
  rt->begin({0, 0, 0, 0});
  glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
  rt->drawNode(a);
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
  rt->drawNode(b);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  std::vector<uint8_t> all(32 * 32 * 4);
  rt->readPixels(0, 0, 32, 32, all.data());
  std::vector<uint8_t> overlap(4 * 4 * 4);
  rt->readPixels(14, 14, 4, 4, overlap.data());
  rt->end();

  for (size_t i = 0; i < overlap.size(); i += 4) {
    EXPECT_EQ(overlap[i], 255);
    EXPECT_EQ(overlap[i + 1], 255);
    EXPECT_EQ(overlap[i + 2], 0);
  }
  auto at = [&](int x, int y) { return &all[static_cast<size_t>(y * 32 + x) * 4]; };
  EXPECT_EQ(at(11, 11)[0], 255);  // only a
  EXPECT_EQ(at(11, 11)[1], 0);
  EXPECT_EQ(at(20, 20)[0], 0);  // only b
  EXPECT_EQ(at(20, 20)[1], 255);
  EXPECT_EQ(at(25, 25)[3], 0);  // neither
  int both = 0;
  for (size_t i = 0; i < all.size(); i += 4) both += all[i] != 0 && all[i + 1] != 0;
  EXPECT_EQ(both, 16);
}

TEST_F(RenderTextureTest, TransparentCornerNeverCountsAsOverlap) {
  // The enemy image has a transparent bottom-left quarter; a bullet over only that corner
  // leaves no pixel with both red and green.
  writeImage("enemy.png", 8, 8, [](int x, int y) { return (x < 4 && y >= 4) ? kClear : kWhite; });
  writeSolid("bullet.png", 2, 2, kWhite);
  Sprite* enemy = Sprite::create("enemy.png");
  enemy->setAnchorPoint({0, 0});
  Sprite* bullet = Sprite::create("bullet.png");
  bullet->setAnchorPoint({0, 0});
  engine::RenderTexture* rt = engine::RenderTexture::create(16, 16);
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {{1, 1, false}, {5, 5, true}, {2, 5, true}, {5, 1, true}};
  for (const Case& c : cases) {
    bullet->setPosition(c.x, c.y);
    rt->beginWithClearRect({0, 0, 0, 0}, 0, 0, 16, 16);
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    rt->drawNode(bullet);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    rt->drawNode(enemy);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    std::vector<uint8_t> px(2 * 2 * 4);
    rt->readPixels(static_cast<int>(c.x), static_cast<int>(c.y), 2, 2, px.data());
    rt->end();
    bool hit = false;
    for (size_t i = 0; i < px.size(); i += 4) hit = hit || (px[i] != 0 && px[i + 1] != 0);
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
  }
}

TEST_F(RenderTextureTest, ClearRectClearsOnlyInsideTheRectangle) {
  engine::RenderTexture* rt = engine::RenderTexture::create(16, 16);
  rt->begin({0, 0, 1, 1});
  rt->end();
  rt->beginWithClearRect({1, 0, 0, 1}, 4, 4, 4, 4);
  std::vector<uint8_t> px(16 * 16 * 4);
  rt->readPixels(0, 0, 16, 16, px.data());
  rt->end();
  auto at = [&](int x, int y) { return &px[static_cast<size_t>(y * 16 + x) * 4]; };
  EXPECT_EQ(at(5, 5)[0], 255);
  EXPECT_EQ(at(5, 5)[2], 0);
  EXPECT_EQ(at(8, 8)[2], 255);
  EXPECT_EQ(at(3, 3)[2], 255);
  EXPECT_EQ(at(7, 7)[0], 255);
}

TEST_F(RenderTextureTest, EndRestoresTheScreenAndAVisibleTargetShowsUpright) {
  // Draw an image with a green top half into a target, then show the target in a scene: the
  // screen must show green on top too.
  writeImage("updown.png", 16, 16, [](int, int y) { return y < 8 ? kGreen : kBlue; });
  Sprite* s = Sprite::create("updown.png");
  s->setAnchorPoint({0, 0});
  engine::Renderer& renderer = harness_.director().renderer();
  renderer.setProjection({64, 64});
  GLint viewportBefore[4], viewportAfter[4];
  glViewport(0, 0, 64, 64);
  glGetIntegerv(GL_VIEWPORT, viewportBefore);
  engine::RenderTexture* rt = engine::RenderTexture::create(16, 16);
  rt->begin({0, 0, 0, 0});
  EXPECT_EQ(renderer.projectionSize(), engine::Size(16, 16));
  rt->drawNode(s);
  rt->end();
  glGetIntegerv(GL_VIEWPORT, viewportAfter);
  EXPECT_EQ(renderer.projectionSize(), engine::Size(64, 64));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(viewportAfter[i], viewportBefore[i]);
  GLint fbo = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  EXPECT_EQ(fbo, 0);

  auto* scene = engine::Scene::create();
  rt->setAnchorPoint({0, 0});
  rt->setPosition(0, 0);
  scene->addChild(rt);
  auto* hiddenRt = engine::RenderTexture::create(64, 64);
  hiddenRt->setVisible(false);
  scene->addChild(hiddenRt);
  harness_.director().runWithScene(scene);
  harness_.step(1);  // this frame's count also holds the off-screen drawing above
  harness_.director().step(1.0 / 60.0);
  harness_.director().drawScene();
  EXPECT_EQ(harness_.director().renderer().quadsLastFrame(), 1);
  std::vector<uint8_t> shot;
  ASSERT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, shot));
  auto at = [&](int x, int yFromTop) { return &shot[static_cast<size_t>(yFromTop * 64 + x) * 4]; };
  EXPECT_EQ(at(4, 63 - 12)[1], 255);  // 12 points up: the green half
  EXPECT_EQ(at(4, 63 - 12)[2], 0);
  EXPECT_EQ(at(4, 63 - 3)[2], 255);  // 3 points up: the blue half
  EXPECT_EQ(at(32, 32)[2], 0);       // outside the target: the black clear
}

}  // namespace

// Sprites and textures: missing images, sub-rectangles, run-time image changes, the content
// scale factor, transparent pixels, and frame animations, drawn on real GL and read back.
#include <algorithm>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::Rect;
using engine::Size;
using engine::Sprite;

class SpriteTest : public DrawingTest {};

TEST_F(SpriteTest, MissingImageGivesEmptySpriteOneLogLineAndStillTakesChildren) {
  testing_support::LogCapture capture;
  Sprite* a = Sprite::create("nowhere.png");
  Sprite* b = Sprite::create("nowhere.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->contentSize(), Size(0, 0));
  EXPECT_EQ(a->frame(), nullptr);
  EXPECT_EQ(a->imageName(), "nowhere.png");
  const auto lines =
      std::count_if(capture.lines().begin(), capture.lines().end(), [](const std::string& l) {
        return l.find("Missing image: nowhere.png") != std::string::npos;
      });
  EXPECT_EQ(lines, 1);

  writeSolid("child.png", 4, 4, kRed);
  Sprite* child = Sprite::create("child.png");
  a->addChild(child);
  a->setPosition(10, 10);
  EXPECT_EQ(child->parent(), a);
  // The empty parent draws nothing itself; its child, centred on the parent's origin, does.
  Pixels px = drawAndRead(a, 32, 32);
  EXPECT_EQ(px.covered(0, 0, 32, 32), 16);
  EXPECT_EQ(px.at(8, 8), kRed);
  EXPECT_EQ(px.at(11, 11), kRed);
  EXPECT_EQ(px.at(12, 12), kClear);
  EXPECT_EQ(px.at(7, 7), kClear);
}

TEST_F(SpriteTest, EmptySpriteQueuesNoQuads) {
  auto* scene = engine::Scene::create();
  scene->addChild(Sprite::create("absent.png"));
  scene->addChild(Sprite::create());
  harness_.director().runWithScene(scene);
  harness_.step(1);
  EXPECT_EQ(harness_.director().renderer().quadsLastFrame(), 0);
}

// The image is split into four coloured quadrants; each sub-rectangle (in points from the
// image's top left) must show exactly its quadrant.
TEST_F(SpriteTest, SubRectangleShowsThatPartOfTheImage) {
  writeImage("quads.png", 8, 8, [](int x, int y) {
    if (y < 4) return x < 4 ? kRed : kGreen;  // top row of the file
    return x < 4 ? kBlue : kWhite;
  });
  struct Case {
    Rect rect;
    Rgba expected;
  };
  const Case cases[] = {{Rect(0, 0, 4, 4), kRed},
                        {Rect(4, 0, 4, 4), kGreen},
                        {Rect(0, 4, 4, 4), kBlue},
                        {Rect(4, 4, 4, 4), kWhite}};
  for (const Case& c : cases) {
    Sprite* s = Sprite::create("quads.png", c.rect);
    ASSERT_NE(s->frame(), nullptr);
    EXPECT_EQ(s->contentSize(), Size(4, 4));
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 2);
    Pixels px = drawAndRead(s, 16, 16);
    EXPECT_EQ(px.covered(0, 0, 16, 16), 16) << c.rect.origin.x << "," << c.rect.origin.y;
    for (int y = 2; y < 6; ++y)
      for (int x = 2; x < 6; ++x) EXPECT_EQ(px.at(x, y), c.expected) << x << "," << y;
  }
}

TEST_F(SpriteTest, WholeImageKeepsItsOrientation) {
  // Top half of the file green, bottom half blue: drawn with y up, green must be on top.
  writeImage("updown.png", 4, 8, [](int, int y) { return y < 4 ? kGreen : kBlue; });
  Sprite* s = Sprite::create("updown.png");
  EXPECT_EQ(s->contentSize(), Size(4, 8));
  EXPECT_EQ(s->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  s->setPosition(8, 8);  // centre: covers x 6..10, y 4..12
  Pixels px = drawAndRead(s, 16, 16);
  EXPECT_EQ(px.at(7, 10), kGreen);
  EXPECT_EQ(px.at(7, 5), kBlue);
  EXPECT_EQ(px.covered(0, 0, 16, 16), 32);
}

TEST_F(SpriteTest, SetImageAndSetFrameChangeImageAndSize) {
  writeSolid("small.png", 4, 4, kRed);
  writeSolid("wide.png", 10, 2, kGreen);
  Sprite* s = Sprite::create("small.png");
  EXPECT_EQ(s->contentSize(), Size(4, 4));
  s->setImage("wide.png");
  EXPECT_EQ(s->contentSize(), Size(10, 2));
  EXPECT_EQ(s->imageName(), "wide.png");
  s->setAnchorPoint({0, 0});
  Pixels px = drawAndRead(s, 16, 16);
  EXPECT_EQ(px.covered(0, 0, 16, 16), 20);
  EXPECT_EQ(px.at(9, 1), kGreen);

  s->setFrame(engine::SpriteFrame::createFromFile("small.png"));
  EXPECT_EQ(s->contentSize(), Size(4, 4));
  EXPECT_EQ(s->imageName(), "small.png");

  s->setImage("gone.png");
  EXPECT_EQ(s->contentSize(), Size(0, 0));
  EXPECT_EQ(s->imageName(), "gone.png");
  EXPECT_EQ(drawAndRead(s, 16, 16).covered(0, 0, 16, 16), 0);
}

TEST_F(SpriteTest, TransparentCornerReadsBackZeroAlpha) {
  // Opaque red except a transparent (but coloured) top-left 3x3 corner: premultiplied upload
  // must leave nothing of the hidden colour behind.
  writeImage("corner.png", 8, 8, [](int x, int y) {
    return (x < 3 && y < 3) ? Rgba{0, 255, 0, 0} : kRed;
  });
  Sprite* s = Sprite::create("corner.png");
  s->setAnchorPoint({0, 0});
  Pixels px = drawAndRead(s, 8, 8);
  for (int y = 5; y < 8; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(px.at(x, y), kClear) << x << "," << y;
  EXPECT_EQ(px.at(4, 4), kRed);
  EXPECT_EQ(px.covered(0, 0, 8, 8), 64 - 9);
}

TEST_F(SpriteTest, ColourAndOpacityTintPremultiplied) {
  writeSolid("white.png", 4, 4, kWhite);
  Sprite* s = Sprite::create("white.png");
  s->setAnchorPoint({0, 0});
  s->setColor({255, 0, 255});
  s->setOpacity(128);
  Pixels px = drawAndRead(s, 4, 4);
  const Rgba c = px.at(1, 1);
  EXPECT_NEAR(c.r, 128, 1);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 128, 1);
  EXPECT_NEAR(c.a, 128, 1);
}

// With twice as many pixels as points, a 16x8 pixel image is 8x4 points, and a sub-rectangle
// given in points selects the matching pixels.
TEST_F(SpriteTest, ContentScaleFactorMakesTextureSizeInPoints) {
  harness_.director().init({64, 64}, {128, 128});
  ASSERT_FLOAT_EQ(harness_.director().contentScaleFactor(), 2.0f);
  writeImage("hires.png", 16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; });
  engine::Texture* t = engine::TextureCache::instance().add("hires.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pixelWidth(), 16);
  EXPECT_EQ(t->contentSize(), Size(8, 4));
  Sprite* whole = Sprite::create("hires.png");
  EXPECT_EQ(whole->contentSize(), Size(8, 4));

  Sprite* right = Sprite::create("hires.png", Rect(4, 0, 4, 4));
  right->setAnchorPoint({0, 0});
  Pixels px = drawAndRead(right, 8, 8);  // 16 x 16 pixels
  ASSERT_EQ(px.w, 16);
  EXPECT_EQ(px.covered(0, 0, 16, 16), 64);
  EXPECT_EQ(px.at(0, 0), kBlue);
  EXPECT_EQ(px.at(7, 7), kBlue);
}

TEST_F(SpriteTest, TextureCacheAddsOnceAndForgetsOnClear) {
  writeSolid("once.png", 2, 2, kRed);
  engine::TextureCache& cache = engine::TextureCache::instance();
  EXPECT_EQ(cache.get("once.png"), nullptr);
  engine::Texture* t = cache.add("once.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cache.add("once.png"), t);
  EXPECT_EQ(cache.get("once.png"), t);
  EXPECT_EQ(t->fileName(), "once.png");
  Sprite* s = Sprite::create("once.png");
  s->retain();
  cache.clear();
  EXPECT_EQ(cache.get("once.png"), nullptr);
  // The sprite still holds its texture and can draw it.
  s->setAnchorPoint({0, 0});
  EXPECT_EQ(drawAndRead(s, 4, 4).covered(0, 0, 4, 4), 4);
  s->release();
}

TEST_F(SpriteTest, AnimationSkipsMissingFramesAndCacheReplacesByName) {
  writeSolid("f1.png", 2, 2, kRed);
  writeSolid("f2.png", 2, 2, kGreen);
  testing_support::LogCapture capture;
  engine::Animation* anim = engine::Animation::create();
  anim->addFrameWithFile("f1.png");
  anim->addFrameWithFile("missing-frame.png");
  anim->addFrameWithFile("f2.png");
  anim->setDelayPerUnit(0.25);
  ASSERT_EQ(anim->frames().size(), 2u);
  EXPECT_EQ(anim->frames()[1]->texture()->fileName(), "f2.png");
  EXPECT_DOUBLE_EQ(anim->duration(), 0.5);
  EXPECT_TRUE(capture.contains("Missing image: missing-frame.png"));

  engine::AnimationCache& cache = engine::AnimationCache::instance();
  cache.add(anim, "blink");
  EXPECT_EQ(cache.get("blink"), anim);
  engine::Animation* other = engine::Animation::create();
  cache.add(other, "blink");
  EXPECT_EQ(cache.get("blink"), other);
  EXPECT_EQ(cache.get("unknown"), nullptr);
  EXPECT_EQ(cache.names(), std::vector<std::string>{"blink"});
}

}  // namespace

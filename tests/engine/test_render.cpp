// The renderer: one draw call per run of quads sharing a texture, colour quads, the global
// alpha of transitions, and framebuffer read-back for screenshots.
#include <SDL_image.h>

#include <cstdlib>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::Sprite;

class RenderTest : public DrawingTest {
 protected:
  // The window's pixels, top row first, after a frame showing `sprite` alone.
  std::vector<uint8_t> drawAlone(Sprite* sprite) {
    auto* scene = engine::Scene::create();
    scene->addChild(sprite);
    harness_.director().runWithScene(scene);
    harness_.step(1);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, rgba));
    return rgba;
  }
};

// Each letter is one sprite drawn in order: A and B are two images, '.' an empty sprite; a is A
// at half opacity (blended, unlike the opaque A). With A and B on one atlas page, only the blend
// state splits the runs; with a texture each, every change of image does too.
TEST_F(RenderTest, DrawCallsFollowRunsOfTheSameTexture) {
  writeSolid("a.png", 4, 4, kRed);
  writeSolid("b.png", 4, 4, kGreen);
  struct Case {
    const char* order;
    int ownTextures;  // draw calls when each image has a texture of its own
    int atlas;        // draw calls when both share a page
    int quads;
  };
  const Case cases[] = {
      {"AAAAAAAAAAAAAAAAAAAA", 1, 1, 20},
      {"ABABABAB", 8, 1, 8},
      {"AAAABBBB", 2, 1, 8},
      {"AABBAAB", 4, 1, 7},
      {"A.A.A.A", 1, 1, 4},
      {"", 0, 0, 0},
      {"AaAa", 4, 4, 4},
      {"aaaa", 1, 1, 4},
      {"ABBA", 3, 1, 4},
  };
  engine::TextureCache& cache = engine::TextureCache::instance();
  for (bool atlas : {false, true}) {
    cache.clear();
    cache.setAtlasEnabled(atlas);
    for (const Case& c : cases) {
      auto* scene = engine::Scene::create();
      int i = 0;
      for (const char* p = c.order; *p; ++p, ++i) {
        Sprite* s = *p == 'A' || *p == 'a' ? Sprite::create("a.png")
                    : *p == 'B'            ? Sprite::create("b.png")
                                           : Sprite::create();
        if (*p == 'a') s->setOpacity(128);
        s->setPosition(static_cast<float>(4 + (i % 8) * 6), static_cast<float>(4 + (i / 8) * 6));
        scene->addChild(s);
      }
      harness_.director().runWithScene(scene);
      harness_.step(1);
      EXPECT_EQ(harness_.director().renderer().drawCallsLastFrame(),
                atlas ? c.atlas : c.ownTextures)
          << c.order << (atlas ? " atlas" : " own textures");
      EXPECT_EQ(harness_.director().renderer().quadsLastFrame(), c.quads) << c.order;
    }
  }
  cache.setAtlasEnabled(true);
}

// A dim over the whole window is one colour: the cache keeps no texture for it and the renderer
// draws it as a colour quad, with the pixels the same image drawn from a texture would give,
// tinted, faded or opaque, over a picture that shows through.
TEST_F(RenderTest, ALargeSingleColourImageDrawsAsAColourQuadWithTheSamePixelsAndNoTexture) {
  writeImage("ground.png", 64, 64, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90, 255};
  });
  const struct {
    Rgba colour;
    engine::Color3B tint;
    uint8_t opacity;
  } cases[] = {
      {{0, 0, 8, 158}, {255, 255, 255}, 255},     // the battle's dim
      {{0, 0, 8, 158}, {200, 100, 50}, 255},      // tinted
      {{0, 0, 8, 158}, {255, 255, 255}, 97},      // fading in
      {{30, 60, 90, 255}, {255, 255, 255}, 255},  // opaque: drawn without blending
      {{30, 60, 90, 255}, {10, 200, 90}, 180},   {{250, 251, 252, 3}, {255, 255, 255}, 255},
  };
  engine::TextureCache& cache = engine::TextureCache::instance();
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "dim" + std::to_string(n++) + ".png";
    constexpr int kSide = engine::TextureCache::kAtlasMaxSide + 44;  // too large for a page
    writeSolid(name, kSide, kSide, c.colour);
    const size_t before = cache.residentBytes();
    engine::Texture* solid = cache.add(name);
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->solidColour(nullptr)) << name;
    EXPECT_EQ(solid->glName(), 0u) << name;
    EXPECT_EQ(cache.residentBytes(), before) << name;
    const std::vector<Rgba> pixels(static_cast<size_t>(kSide) * kSide, c.colour);
    engine::Texture* textured =
        engine::Texture::createFromPixels(pixels.data(), kSide, kSide, "twin");
    ASSERT_NE(textured, nullptr);
    ASSERT_FALSE(textured->solidColour(nullptr));
    textured->retain();  // past the frames' autorelease drains
    std::vector<uint8_t> shown[2];
    for (int k = 0; k < 2; ++k) {
      auto* scene = engine::Scene::create();
      Sprite* ground = Sprite::create("ground.png");
      ground->setPosition(32, 32);
      scene->addChild(ground);
      const engine::Rect whole(0, 0, kSide, kSide);
      Sprite* dim = k == 0 ? Sprite::create(name) : Sprite::createWithTexture(textured, whole);
      dim->setPosition(32, 32);
      dim->setColor(c.tint);
      dim->setOpacity(c.opacity);
      scene->addChild(dim);
      harness_.director().runWithScene(scene);
      harness_.step(1);
      ASSERT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, shown[k]));
    }
    textured->release();
    EXPECT_EQ(shown[0], shown[1]) << name;
  }
}

// The software rasteriser keeps a call on its rectangle path only up to 170 quads, so a long run
// of one texture is cut there; the order of drawing, and so every pixel, stays as it was.
TEST_F(RenderTest, ALongRunOfOneTextureIsCutIntoCallsOfAtMost170Quads) {
  writeSolid("a.png", 4, 4, kRed);
  auto& renderer = harness_.director().renderer();
  EXPECT_EQ(renderer.quadsPerCall(), 170);
  const struct { int sprites, calls; } cases[] = {{170, 1}, {171, 2}, {340, 2}, {341, 3}};
  for (const auto& c : cases) {
    auto* scene = engine::Scene::create();
    for (int i = 0; i < c.sprites; ++i) {
      Sprite* s = Sprite::create("a.png");
      s->setPosition(static_cast<float>(4 + (i % 8) * 6), static_cast<float>(4 + (i / 8) % 8 * 6));
      scene->addChild(s);
    }
    harness_.director().runWithScene(scene);
    harness_.step(1);
    EXPECT_EQ(renderer.drawCallsLastFrame(), c.calls) << c.sprites << " sprites";
    EXPECT_EQ(renderer.quadsLastFrame(), c.sprites);
  }
}

TEST_F(RenderTest, HiddenSubtreesAndZeroOpacityQueueNothing) {
  writeSolid("a.png", 4, 4, kRed);
  auto* scene = engine::Scene::create();
  auto* hidden = engine::Node::create();
  hidden->setVisible(false);
  hidden->addChild(Sprite::create("a.png"));
  scene->addChild(hidden);
  Sprite* faded = Sprite::create("a.png");
  faded->setOpacity(0);
  scene->addChild(faded);
  scene->addChild(Sprite::create("a.png"));
  harness_.director().runWithScene(scene);
  harness_.step(1);
  EXPECT_EQ(harness_.director().renderer().quadsLastFrame(), 1);
}

// One 8 x 8 sprite (anchor at the centre) in the 64 x 64 window: the pixels it covers there,
// and whether it is queued at all.
TEST_F(RenderTest, PixelsShadedAreTheCoverageInsideTheWindowAndOutsideQuadsAreDropped) {
  writeSolid("a.png", 8, 8, kRed);
  struct Case {
    const char* what;
    float x, y, rotation, scale;
    double pixels;
    int quads;
  };
  const Case cases[] = {
      {"inside", 32, 32, 0, 1, 64, 1},
      {"rotated inside", 32, 32, 45, 1, 64, 1},
      {"scaled by 2", 32, 32, 0, 2, 256, 1},
      {"half over the left edge", 0, 32, 0, 1, 32, 1},
      {"a quarter over a corner", 64, 64, 0, 1, 16, 1},
      {"rotated over the top edge", 32, 64, 45, 1, 32, 1},
      {"wholly above", 32, 80, 0, 1, 0, 0},
      {"wholly left, rotated", -10, 32, 30, 1, 0, 0},
  };
  for (const Case& c : cases) {
    auto* scene = engine::Scene::create();
    Sprite* s = Sprite::create("a.png");
    s->setPosition(c.x, c.y);
    s->setRotation(c.rotation);
    s->setScale(c.scale);
    scene->addChild(s);
    harness_.director().runWithScene(scene);
    harness_.step(1);
    const engine::Renderer& r = harness_.director().renderer();
    EXPECT_NEAR(r.pixelsShadedLastFrame(), c.pixels, 0.01) << c.what;
    EXPECT_NEAR(r.overdrawLastFrame(), c.pixels / (64 * 64), 1e-5) << c.what;
    EXPECT_EQ(r.quadsLastFrame(), c.quads) << c.what;
  }
}

// A sprite reaching past the window is cut to it before drawing (the rasteriser's own clipping
// would break it into triangles); what shows is the same part of the image as drawn whole, for
// every edge, flipped and tinted, and a turned sprite is left to the rasteriser.
TEST_F(RenderTest, SpritesReachingPastTheWindowShowTheSamePixels) {
  writeImage("grad.png", 24, 24, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 128, 255};
  });
  struct Case {
    const char* what;
    float dx, dy;  // from the centre of the window
    float scaleX, rotation;
    engine::Color3B tint;
  };
  const Case cases[] = {
      {"left edge", -30, 0, 1, 0, {255, 255, 255}},
      {"right edge", 27, 0, 1, 0, {255, 255, 255}},
      {"bottom edge", 0, -25, 1, 0, {255, 255, 255}},
      {"top edge, tinted", 0, 29, 1, 0, {255, 128, 64}},
      {"corner", 28, -26, 1, 0, {255, 255, 255}},
      {"flipped, left edge", -29, 0, -1, 0, {255, 255, 255}},
      {"turned, left edge", -30, 0, 1, 90, {255, 255, 255}},
  };
  auto draw = [this](float x, float y, const Case& c) {
    Sprite* s = Sprite::create("grad.png");
    s->setPosition(x, y);
    s->setScaleX(c.scaleX);
    s->setRotation(c.rotation);
    s->setColor(c.tint);
    return drawAlone(s);
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> whole = draw(32, 32, c), cut = draw(32 + c.dx, 32 + c.dy, c);
    ASSERT_EQ(whole.size(), cut.size());
    int compared = 0, differing = 0;
    const int dx = static_cast<int>(c.dx), dy = static_cast<int>(c.dy);
    for (int y = 0; y < 64; ++y)  // rows top first in both reads
      for (int x = 0; x < 64; ++x) {
        const int wx = x - dx, wy = y + dy;  // the same image pixel in the whole drawing
        if (wx < 20 || wx >= 44 || wy < 20 || wy >= 44) continue;
        for (int k = 0; k < 4; ++k) {
          const int a = cut[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4 + k];
          const int b = whole[(static_cast<size_t>(wy) * 64 + static_cast<size_t>(wx)) * 4 + k];
          differing += std::abs(a - b) > 1;  // the rasteriser may round a level the other way
        }
        ++compared;
      }
    EXPECT_GT(compared, 24 * 2) << c.what;
    EXPECT_EQ(differing, 0) << c.what;
  }
}

// An opaque image drawn texel for pixel lands on whole pixels (the rasteriser copies rows rather
// than filtering between them): off the grid it draws what it draws at the nearest whole
// position. A see-through one keeps its place between pixels, and so does a scaled one.
TEST_F(RenderTest, OpaqueImagesDrawnTexelForPixelLandOnWholePixels) {
  writeImage("ground.png", 24, 24, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 128, 255};
  });
  writeImage("glass.png", 24, 24, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 128, 200};
  });
  auto draw = [this](const char* image, float x, float y, float scale) {
    Sprite* s = Sprite::create(image);
    s->setPosition(x, y);
    s->setScale(scale);
    return drawAlone(s);
  };
  EXPECT_EQ(draw("ground.png", 32.3f, 32.6f, 1), draw("ground.png", 32, 33, 1));
  EXPECT_EQ(draw("ground.png", 31.7f, 32.4f, 1), draw("ground.png", 32, 32, 1));
  EXPECT_NE(draw("glass.png", 32.5f, 32.5f, 1), draw("glass.png", 32, 32, 1));
  EXPECT_NE(draw("ground.png", 32.5f, 32.5f, 1.5f), draw("ground.png", 32, 32, 1.5f));
}

// Layers of full-window images add up to the overdraw factor; a colour quad counts like a sprite.
TEST_F(RenderTest, OverdrawCountsEveryLayerOverTheWindow) {
  writeSolid("full.png", 64, 64, kBlue);
  auto* scene = engine::Scene::create();
  for (int i = 0; i < 3; ++i) {
    Sprite* s = Sprite::create("full.png");
    s->setPosition(32, 32);
    scene->addChild(s);
  }
  harness_.director().runWithScene(scene);
  harness_.step(1);
  EXPECT_NEAR(harness_.director().renderer().overdrawLastFrame(), 3.0, 1e-6);

  engine::Renderer& r = harness_.director().renderer();
  r.beginFrame({64, 64}, engine::Viewport{0, 0, 64, 64}, {0, 0, 0, 1});
  const engine::Vec2 left[4] = {{-8, 0}, {16, 0}, {-8, 64}, {16, 64}};  // 16 x 64 inside
  r.drawColorQuad(left, {0, 255, 0, 255});
  r.endFrame();
  EXPECT_NEAR(r.pixelsShadedLastFrame(), 16 * 64, 0.01);

  // Drawing into a render texture in the frame (the battle's collision tests) is not the
  // window's fill.
  engine::RenderTexture* target = engine::RenderTexture::create(64, 64);
  ASSERT_NE(target, nullptr);
  Sprite* hidden = Sprite::create("full.png");
  hidden->setPosition(32, 32);
  r.beginFrame({64, 64}, engine::Viewport{0, 0, 64, 64}, {0, 0, 0, 1});
  target->begin({0, 0, 0, 0});
  target->drawNode(hidden);
  target->end();
  r.drawColorQuad(left, {0, 255, 0, 255});
  r.endFrame();
  EXPECT_NEAR(r.pixelsShadedLastFrame(), 16 * 64, 0.01);
}

// Only an image without a single see-through pixel, drawn at full opacity, skips blending; tinted
// or not, it covers what lies beneath exactly as the blended drawing did.
TEST_F(RenderTest, OpaqueImagesAtFullOpacityAreDrawnWithoutBlendingAndLookTheSame) {
  writeSolid("solid.png", 8, 8, {200, 100, 50, 255});
  writeImage("hole.png", 8, 8, [](int x, int y) {
    return x == 3 && y == 4 ? Rgba{200, 100, 50, 254} : Rgba{200, 100, 50, 255};
  });
  writeSolid("under.png", 16, 16, kBlue);
  struct Case {
    const char* what;
    const char* image;
    uint8_t opacity;
    engine::Color3B tint;
    bool blended;
    Rgba centre;  // over the opaque blue beneath
  };
  const Case cases[] = {
      {"opaque", "solid.png", 255, {255, 255, 255}, false, {200, 100, 50, 255}},
      {"opaque, tinted", "solid.png", 255, {255, 0, 255}, false, {200, 0, 50, 255}},
      {"opaque, faded", "solid.png", 102, {255, 255, 255}, true, {80, 40, 173, 255}},
      {"one pixel not opaque", "hole.png", 255, {255, 255, 255}, true, {200, 100, 50, 255}},
  };
  EXPECT_TRUE(engine::TextureCache::instance().add("solid.png")->opaque());
  EXPECT_FALSE(engine::TextureCache::instance().add("hole.png")->opaque());
  for (const Case& c : cases) {
    auto* scene = engine::Scene::create();
    Sprite* under = Sprite::create("under.png");
    under->setPosition(32, 32);
    scene->addChild(under);
    Sprite* s = Sprite::create(c.image);
    s->setPosition(32, 32);
    s->setOpacity(c.opacity);
    s->setColor(c.tint);
    scene->addChild(s);
    harness_.director().runWithScene(scene);
    harness_.director().step(1.0 / 60.0);
    harness_.director().drawScene();
    const engine::Renderer& r = harness_.director().renderer();
    EXPECT_NEAR(r.pixelsShadedLastFrame(), 16 * 16 + 8 * 8, 0.01) << c.what;
    EXPECT_NEAR(r.pixelsBlendedLastFrame(), c.blended ? 8 * 8 : 0, 0.01) << c.what;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, rgba));
    const uint8_t* p = &rgba[(static_cast<size_t>(30) * 64 + 30) * 4];  // inside the 8 x 8
    const Rgba got{p[0], p[1], p[2], p[3]};
    EXPECT_NEAR(got.r, c.centre.r, 1) << c.what << " " << got;
    EXPECT_NEAR(got.g, c.centre.g, 1) << c.what << " " << got;
    EXPECT_NEAR(got.b, c.centre.b, 1) << c.what << " " << got;
    EXPECT_EQ(got.a, 255) << c.what;
  }
}

// A letterboxed window: the scene's whole frame lands in the director's viewport, scaled to it,
// and the rest of the window is cleared to opaque black.
TEST_F(RenderTest, TheSceneFillsTheViewportAndTheBarsAreBlack) {
  writeSolid("w.png", 64, 64, kWhite);
  writeSolid("r.png", 8, 8, kRed);
  auto* scene = engine::Scene::create();
  for (const char* image : {"w.png", "r.png"}) {
    Sprite* s = Sprite::create(image);
    s->setAnchorPoint({0, 1});
    s->setPosition(0, 64);  // from the frame's top-left corner
    scene->addChild(s);
  }
  harness_.director().runWithScene(scene);
  harness_.director().step(1.0 / 60.0);
  harness_.director().setViewport({16, 8, 32, 32});  // half size, nearer the bottom
  harness_.director().drawScene();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, rgba));
  auto at = [&](int x, int yFromTop) {
    const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * 64 + static_cast<size_t>(x)) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255};
  // The frame covers x 16..47 and, from the top, y 24..55; the red square its top-left 4 x 4.
  EXPECT_EQ(at(17, 25), red);
  EXPECT_EQ(at(21, 25), white);
  EXPECT_EQ(at(46, 54), white);
  for (auto [x, y] : {std::pair{15, 40}, {48, 40}, {30, 23}, {30, 56}, {0, 0}, {63, 63}})
    EXPECT_EQ(at(x, y), black) << x << "," << y;
}

TEST_F(RenderTest, ColourQuadsAndGlobalAlphaArePremultiplied) {
  engine::Renderer& renderer = harness_.director().renderer();
  engine::RenderTexture* rt = engine::RenderTexture::create(8, 8);
  ASSERT_NE(rt, nullptr);
  writeSolid("w.png", 8, 8, kWhite);
  Sprite* s = Sprite::create("w.png");
  s->setAnchorPoint({0, 0});
  s->setPosition(4, 0);  // right half

  rt->begin({0, 0, 0, 0});
  const engine::Vec2 left[4] = {{0, 0}, {4, 0}, {0, 8}, {4, 8}};
  renderer.drawColorQuad(left, {0, 255, 0, 51});
  renderer.setGlobalAlpha(0.5f);
  rt->drawNode(s);
  renderer.setGlobalAlpha(1);
  std::vector<uint8_t> px(8 * 8 * 4);
  rt->readPixels(0, 0, 8, 8, px.data());
  rt->end();

  const uint8_t* green = &px[(3 * 8 + 1) * 4];
  EXPECT_EQ(green[0], 0);
  EXPECT_EQ(green[1], 51);
  EXPECT_EQ(green[3], 51);
  const uint8_t* white = &px[(3 * 8 + 6) * 4];
  EXPECT_NEAR(white[0], 128, 1);
  EXPECT_NEAR(white[3], 128, 1);
}

TEST_F(RenderTest, FramebufferReadsTopRowFirstAndSavesAsPng) {
  writeSolid("a.png", 8, 8, kRed);
  auto* scene = engine::Scene::create();
  Sprite* s = Sprite::create("a.png");
  s->setAnchorPoint({0, 1});
  s->setPosition(0, 64);  // top-left corner of the 64 x 64 window
  scene->addChild(s);
  harness_.director().runWithScene(scene);
  harness_.director().step(1.0 / 60.0);
  harness_.director().drawScene();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, rgba));
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  EXPECT_EQ(rgba[0], 255);  // first row is the top
  EXPECT_EQ(rgba[1], 0);
  const size_t bottomLeft = static_cast<size_t>(63 * 64) * 4;
  EXPECT_EQ(rgba[bottomLeft], 0);
  EXPECT_EQ(rgba[bottomLeft + 3], 255);  // cleared to opaque black

  const std::string file = harness_.dataDir() + "/shot.png";
  ASSERT_TRUE(engine::savePng(file, rgba, 64, 64));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(conv->w, 64);
  EXPECT_EQ(conv->h, 64);
  const uint8_t* p = static_cast<const uint8_t*>(conv->pixels);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[63 * conv->pitch], 0);
  SDL_FreeSurface(conv);
}

}  // namespace

// How images reach the GPU: the atlas packer's slots never overlap and keep their padding, packed
// images draw exactly what images with a texture of their own draw (batched or not, magnified to
// the edge), sub-rectangles land on the right page texels, a page goes with its last image, and
// sprites skip an image's transparent margins without changing a pixel.
#include <GLES2/gl2.h>

#include <cstdlib>
#include <random>

#include "engine/AtlasPacker.h"
#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::AtlasPacker;
using engine::Rect;
using engine::Sprite;
using engine::TextureCache;

struct Slot {
  int x, y, w, h;  // the image, padding excluded
};

// Inserts every size in turn; returns the slots placed (a size that finds no room is skipped).
std::vector<Slot> packAll(AtlasPacker& packer, const std::vector<std::pair<int, int>>& sizes) {
  std::vector<Slot> slots;
  for (auto [w, h] : sizes) {
    int x = -1, y = -1;
    if (packer.insert(w, h, &x, &y)) slots.push_back({x, y, w, h});
  }
  return slots;
}

TEST(AtlasPackerTest, SlotsStayOnThePageAndNeverOverlapOrTouchTheirNeighboursPadding) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> side(1, 70);
  std::vector<std::pair<int, int>> mixed;
  for (int i = 0; i < 400; ++i) mixed.push_back({side(random), side(random)});
  struct Case {
    const char* what;
    int page, padding;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {"mixed sizes until full", 256, 2, mixed},
      {"no padding", 256, 0, mixed},
      {"one size", 128, 1, std::vector<std::pair<int, int>>(100, {12, 18})},
      {"tall then wide", 128, 2, {{4, 120}, {120, 4}, {60, 60}, {61, 61}, {1, 1}, {30, 2}}},
  };
  for (const Case& c : cases) {
    AtlasPacker packer(c.page, c.page, c.padding);
    const std::vector<Slot> slots = packAll(packer, c.sizes);
    ASSERT_FALSE(slots.empty()) << c.what;
    const int p = c.padding;
    long area = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      const Slot& a = slots[i];
      area += static_cast<long>(a.w + 2 * p) * (a.h + 2 * p);
      EXPECT_GE(a.x - p, 0) << c.what;
      EXPECT_GE(a.y - p, 0) << c.what;
      EXPECT_LE(a.x + a.w + p, c.page) << c.what;
      EXPECT_LE(a.y + a.h + p, c.page) << c.what;
      for (size_t j = 0; j < i; ++j) {
        const Slot& b = slots[j];
        // Padded slots are disjoint: at least 2 * padding pixels between two images.
        const bool apart = a.x + a.w + p <= b.x - p || b.x + b.w + p <= a.x - p ||
                           a.y + a.h + p <= b.y - p || b.y + b.h + p <= a.y - p;
        EXPECT_TRUE(apart) << c.what << ": slot " << i << " meets slot " << j;
      }
    }
    EXPECT_EQ(packer.usedArea(), area) << c.what;
  }
}

TEST(AtlasPackerTest, FillsThePageExactlyAndRefusesWhatNoLongerFits) {
  AtlasPacker packer(64, 64, 2);
  // Four 28 x 28 images make four 32 x 32 slots: the whole page.
  const std::vector<Slot> slots = packAll(packer, {{28, 28}, {28, 28}, {28, 28}, {28, 28}});
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(packer.usedArea(), 64 * 64);
  int x = -1, y = -1;
  EXPECT_FALSE(packer.insert(1, 1, &x, &y));
  EXPECT_EQ(x, -1);

  AtlasPacker small(64, 64, 2);
  EXPECT_FALSE(small.insert(61, 10, &x, &y));  // 65 wide with its padding
  EXPECT_FALSE(small.insert(0, 10, &x, &y));
  EXPECT_TRUE(small.insert(60, 60, &x, &y));  // a refused image changed nothing
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

class AtlasTest : public DrawingTest {
 protected:
  AtlasTest() : DrawingTest(64, 64) {}
  ~AtlasTest() override {
    TextureCache::instance().setAtlasEnabled(true);
    TextureCache::instance().setTrimEnabled(true);
    harness_.director().renderer().setBatching(true);
  }

  // Reads back `build()`'s scene drawn into the window with the given atlas, batching and
  // trimming.
  std::vector<uint8_t> drawScene(bool atlas, bool batching,
                                 const std::function<void(engine::Scene*)>& build,
                                 bool trim = true) {
    TextureCache::instance().clear();
    TextureCache::instance().setAtlasEnabled(atlas);
    TextureCache::instance().setTrimEnabled(trim);
    harness_.director().renderer().setBatching(batching);
    auto* scene = engine::Scene::create();
    build(scene);
    harness_.director().runWithScene(scene);
    harness_.director().step(1.0 / 60.0);
    harness_.director().drawScene();
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(harness_.director().renderer().readFramebuffer(64, 64, rgba));
    return rgba;
  }
};

// Two soft-edged images, interleaved sprite by sprite, overlapping, turned, scaled, tinted and
// faded, one showing a sub-rectangle: packed and batched, it draws every byte the way separate
// textures drawn one quad per call do.
TEST_F(AtlasTest, InterleavedImagesDrawTheSamePixelsPackedAndBatchedAsSeparateAndUnbatched) {
  writeImage("ring.png", 9, 7, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(30 * x), 200, static_cast<uint8_t>(35 * y),
                static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 60 + 20 * x)};
  });
  writeImage("dot.png", 6, 10, [](int x, int y) {
    return Rgba{250, static_cast<uint8_t>(25 * y), static_cast<uint8_t>(40 * x), 255};
  });
  auto build = [](engine::Scene* scene) {
    for (int i = 0; i < 24; ++i) {
      Sprite* s = i % 2 ? Sprite::create("dot.png") : Sprite::create("ring.png");
      if (i == 7) s->setFrame(engine::SpriteFrame::create(s->texture(), Rect(1, 2, 4, 5)));
      s->setPosition(static_cast<float>(6 + (i * 7) % 52), static_cast<float>(6 + (i * 11) % 52));
      s->setRotation(static_cast<float>(i * 17));
      s->setScale(0.6f + 0.15f * static_cast<float>(i % 5));
      if (i % 3 == 0) s->setColor({255, 120, 60});
      if (i % 4 == 1) s->setOpacity(150);
      scene->addChild(s);
    }
  };
  const std::vector<uint8_t> reference = drawScene(false, false, build);
  const int separateCalls = harness_.director().renderer().drawCallsLastFrame();
  const std::vector<uint8_t> packed = drawScene(true, true, build);
  const int packedCalls = harness_.director().renderer().drawCallsLastFrame();
  EXPECT_EQ(separateCalls, 24);
  EXPECT_LT(packedCalls, separateCalls);  // runs now split only where shader or blending change
  ASSERT_EQ(reference.size(), packed.size());
  int differing = 0, covered = 0;
  for (size_t i = 0; i < reference.size(); ++i) differing += reference[i] != packed[i];
  for (size_t i = 3; i < reference.size(); i += 4) covered += reference[i] != 0;
  EXPECT_EQ(differing, 0);
  EXPECT_GT(covered, 600);  // the scene covers a good part of the window, not nothing
}

// Packed side by side with a differently coloured neighbour, an image blown up eight times shows
// only its own colour out to its very edge: the extruded padding stops the filter's reach.
TEST_F(AtlasTest, MagnifiedEdgesNeverShowTheNeighbourOnThePage) {
  writeSolid("red.png", 3, 3, kRed);
  writeSolid("green.png", 3, 3, kGreen);
  writeImage("half.png", 4, 2, [](int x, int) { return x < 2 ? kBlue : kClear; });
  TextureCache& cache = TextureCache::instance();
  engine::Texture* red = cache.add("red.png");
  engine::Texture* green = cache.add("green.png");
  engine::Texture* half = cache.add("half.png");
  ASSERT_NE(red->atlasPage(), nullptr);
  EXPECT_EQ(green->atlasPage(), red->atlasPage());
  EXPECT_EQ(half->atlasPage(), red->atlasPage());
  for (const char* name : {"red.png", "green.png"}) {
    Sprite* s = Sprite::create(name);
    s->setAnchorPoint({0, 0});
    s->setScale(8);
    Pixels px = drawAndRead(s, 24, 24);
    const Rgba want = name[0] == 'r' ? kRed : kGreen;
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) wrong += !(px.at(x, y) == want);
    EXPECT_EQ(wrong, 0) << name;
  }
  // The transparent half stays transparent to the edge, the blue half blue.
  Sprite* s = Sprite::create("half.png");
  s->setAnchorPoint({0, 0});
  s->setScale(8);
  Pixels px = drawAndRead(s, 32, 16);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(px.at(31, y), kClear) << y;
    EXPECT_EQ(px.at(0, y), kBlue) << y;
  }
}

// A sub-rectangle in points maps onto the page texels of that part of the image, at content
// scale 1 and 2.
TEST_F(AtlasTest, SubRectanglesMapOntoTheirImagesPlaceOnThePage) {
  for (float scale : {1.0f, 2.0f}) {
    harness_.director().init({64, 64}, {64 * scale, 64 * scale});
    TextureCache::instance().clear();
    writeSolid("filler.png", 5, 3, kWhite);  // something packed before
    writeImage("cells.png", 8, 6, [](int x, int y) {
      return Rgba{static_cast<uint8_t>(10 + 30 * x), static_cast<uint8_t>(10 + 40 * y), 0, 255};
    });
    TextureCache::instance().add("filler.png");
    engine::Texture* t = TextureCache::instance().add("cells.png");
    ASSERT_NE(t->atlasPage(), nullptr);
    const float page = static_cast<float>(TextureCache::kAtlasPageSize);
    const float x0 = t->pageU(0) * page, y0 = t->pageV(0) * page;
    EXPECT_FLOAT_EQ(t->pageU(1) * page - x0, 8);
    EXPECT_FLOAT_EQ(t->pageV(1) * page - y0, 6);
    EXPECT_FALSE(x0 == 0 && y0 == 0) << "placed after the filler";

    // Image pixels (3, 2) .. (6, 4): drawn one texel per pixel, each pixel is its own texel.
    Sprite* s = Sprite::create("cells.png", Rect(3 / scale, 2 / scale, 4 / scale, 3 / scale));
    s->setAnchorPoint({0, 0});
    Pixels px = drawAndRead(s, 8, 8);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const int ix = 3 + x, iy = 4 - y;  // read-back rows are bottom first
        EXPECT_EQ(px.at(x, y), (Rgba{static_cast<uint8_t>(10 + 30 * ix),
                                     static_cast<uint8_t>(10 + 40 * iy), 0, 255}))
            << "scale " << scale << " at " << x << "," << y;
      }
  }
}

// Which images are packed: small ones share a page, large ones and rendered text keep their own.
TEST_F(AtlasTest, OnlySmallImagesArePackedAndAPageGoesWithItsLastImage) {
  const int big = TextureCache::kAtlasMaxSide + 1;
  writeSolid("small.png", 10, 10, kRed);
  writeSolid("wide.png", big, 4, kGreen);
  writeSolid("edge.png", TextureCache::kAtlasMaxSide, TextureCache::kAtlasMaxSide, kBlue);
  TextureCache& cache = TextureCache::instance();
  EXPECT_NE(cache.add("small.png")->atlasPage(), nullptr);
  EXPECT_NE(cache.add("edge.png")->atlasPage(), nullptr);
  EXPECT_EQ(cache.add("wide.png")->atlasPage(), nullptr);
  EXPECT_EQ(cache.atlasPageCount(), 1u);
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  EXPECT_EQ(engine::Texture::createFromPixels(rgba.data(), 4, 4, "text")->atlasPage(), nullptr);

  // A sprite outlives the cache's hold on its image: the page stays and still draws, and its GL
  // texture goes only with the sprite.
  Sprite* s = Sprite::create("small.png");
  s->retain();
  const unsigned pageName = s->texture()->glName();
  const unsigned ownName = cache.add("wide.png")->glName();
  cache.clear();
  EXPECT_EQ(cache.atlasPageCount(), 0u);
  engine::AutoreleasePool::instance().drain();
  EXPECT_TRUE(glIsTexture(pageName));
  EXPECT_FALSE(glIsTexture(ownName));
  s->setAnchorPoint({0, 0});
  EXPECT_EQ(drawAndRead(s, 16, 16).covered(0, 0, 16, 16), 100);
  s->release();
  engine::AutoreleasePool::instance().drain();
  EXPECT_FALSE(glIsTexture(pageName));

  // New images after a clear open a new page.
  EXPECT_NE(cache.add("small.png")->atlasPage(), nullptr);
  EXPECT_EQ(cache.atlasPageCount(), 1u);
}

// A panel-like image, a block with a soft rim at (10, 8)..(29, 21) in a 40 x 30 transparent
// margin, drawn box 22 x 16 (the block and one pixel around it), and others at the edge cases.
// Over a backdrop, tinted, sprites draw the same bytes with their margins skipped, at a fraction
// of the fill; packed, and as textures of their own, which then hold the drawn box alone.
TEST_F(AtlasTest, SpritesSkipTransparentMarginsWithoutChangingAPixel) {
  writeImage("backdrop.png", 64, 64, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y), 90, 255};
  });
  writeImage("panel.png", 40, 30, [](int x, int y) {
    if (x < 10 || x > 29 || y < 8 || y > 21) return kClear;
    const bool rim = x == 10 || x == 29 || y == 8 || y == 21;
    return Rgba{static_cast<uint8_t>(6 * x), 180, static_cast<uint8_t>(9 * y),
                static_cast<uint8_t>(rim ? 90 : 255)};
  });
  // Content on the left and top edges: those sides of the box lie on the image's edge.
  writeImage("corner.png", 12, 12, [](int x, int y) { return x < 5 && y < 4 ? kGreen : kClear; });
  writeSolid("empty.png", 8, 8, kClear);
  struct Case {
    const char* what;
    const char* image;
    Rect rect;  // points; zero size: the whole image
    float x, y, scale, rotation;
    double trimmedPixels;  // pixels shaded with trimming; negative: do not check
  };
  const Case cases[] = {
      {"whole panel", "panel.png", {}, 32, 32, 1, 0, 22 * 16},
      {"panel off the pixel grid", "panel.png", {}, 31.37f, 30.81f, 1, 0, 22 * 16},
      {"panel magnified and turned", "panel.png", {}, 32, 32, 2, 30, 22 * 16 * 4},
      {"panel shrunk", "panel.png", {}, 32, 32, 0.45f, 0, -1},
      {"sub-rectangle over the block's corner",
       "panel.png",
       {0, 0, 20, 15},
       20,
       20,
       2,
       0,
       11 * 8 * 4},
      {"sub-rectangle in the margin only", "panel.png", {0, 0, 6, 6}, 20, 20, 2, 0, 0},
      {"frame reaching past the image's top-left",
       "corner.png",
       {-1, -1, 12, 12},
       30,
       30,
       2,
       0,
       -1},
      {"transparent image", "empty.png", {}, 30, 30, 1, 0, 0},
  };
  for (bool atlas : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(atlas ? "packed" : "own texture");
      double pixels[2] = {0, 0};
      std::vector<uint8_t> read[2];
      for (bool trim : {false, true}) {
        read[trim] = drawScene(
            atlas, true,
            [&c](engine::Scene* scene) {
              Sprite* under = Sprite::create("backdrop.png");
              under->setAnchorPoint({0, 0});
              scene->addChild(under);
              Sprite* s =
                  c.rect.size.width > 0 ? Sprite::create(c.image, c.rect) : Sprite::create(c.image);
              s->setPosition(c.x, c.y);
              s->setScale(c.scale);
              s->setRotation(c.rotation);
              s->setColor({255, 200, 120});
              scene->addChild(s);
            },
            trim);
        pixels[trim] = harness_.director().renderer().pixelsShadedLastFrame() - 64 * 64;
      }
      // The rasteriser's fixed-point texture stepping starts from the quad's first pixel, so a
      // shrunk image drawn from another first pixel may round a byte the other way; a skipped
      // margin that showed, or a shifted image, is off by far more.
      int differing = 0;
      for (size_t i = 0; i < read[0].size(); ++i)
        differing += std::abs(read[0][i] - read[1][i]) > 1;
      EXPECT_EQ(differing, 0) << c.what;
      if (c.trimmedPixels >= 0) {
        EXPECT_NEAR(pixels[1], c.trimmedPixels, 0.5) << c.what;
      }
      EXPECT_LE(pixels[1], pixels[0]) << c.what;
    }
  // Of its own, the panel's texture keeps its box, 22 x 16 texels, and its image size.
  TextureCache::instance().setAtlasEnabled(false);
  engine::Texture* panel = TextureCache::instance().add("panel.png");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->storedWidth(), 22);
  EXPECT_EQ(panel->storedHeight(), 16);
  EXPECT_EQ(panel->pixelWidth(), 40);
  EXPECT_EQ(panel->pixelHeight(), 30);
}

}  // namespace

namespace {

// A full page's overflow goes on a smaller page (the driver clears every texel of a page), whose
// images draw as their own pixels, and a page opened with none open is full-sized again.
TEST_F(AtlasTest, APageOpenedBesideAFullOneIsSmallerAndDrawsItsImages) {
  const int side = TextureCache::kAtlasMaxSide - 6;  // 250 + 4 of padding: 16 to a first page
  const int perPage =
      (TextureCache::kAtlasPageSize / (side + 4)) * (TextureCache::kAtlasPageSize / (side + 4));
  writeSolid("tile.png", side, side, kWhite);
  // 10 x 10 with its padding: larger than the 8-pixel strips the tiles leave.
  writeImage("late.png", 6, 6, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200, 255};
  });
  TextureCache& cache = TextureCache::instance();
  const std::string dir = cache.resourceDir();
  for (int i = 0; i < perPage; ++i) {
    std::filesystem::copy_file(dir + "/tile.png", dir + "/tile" + std::to_string(i) + ".png");
    ASSERT_NE(cache.add("tile" + std::to_string(i) + ".png"), nullptr);
  }
  ASSERT_EQ(cache.atlasPageCount(), 1u);
  const size_t first = 4u * TextureCache::kAtlasPageSize * TextureCache::kAtlasPageSize;
  EXPECT_EQ(cache.residentBytes(), first);

  Sprite* late = Sprite::create("late.png");
  ASSERT_NE(late->texture()->atlasPage(), nullptr);
  EXPECT_EQ(cache.atlasPageCount(), 2u);
  EXPECT_EQ(late->texture()->atlasPage()->pixelWidth(), TextureCache::kAtlasOverflowPageSize);
  EXPECT_EQ(cache.residentBytes(), first + 4u * TextureCache::kAtlasOverflowPageSize *
                                               TextureCache::kAtlasOverflowPageSize);
  late->setAnchorPoint({0, 0});
  const Pixels px = drawAndRead(late, 8, 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(px.at(x, 5 - y),
                (Rgba{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200, 255}))
          << x << "," << y;

  cache.clear();
  EXPECT_EQ(cache.add("late.png")->atlasPage()->pixelWidth(), TextureCache::kAtlasPageSize);
}

}  // namespace

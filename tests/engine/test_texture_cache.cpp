// The texture cache lets go of images: at a scene change, once the new scene is up, it frees what
// nobody holds any more and keeps what is still held and what the new scene preloaded; a page of
// packed images goes with the last held image on it; a freed image reloads to the same pixels.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::Sprite;
using engine::TextureCache;

constexpr int kOwn = TextureCache::kAtlasMaxSide + 4;  // a side too large to be packed

size_t bytes(int w, int h) {
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

class TextureCacheTest : public DrawingTest {
 protected:
  TextureCacheTest() : DrawingTest(64, 64) { TextureCache::instance().clear(); }
  ~TextureCacheTest() override { TextureCache::instance().setDecodeOnMainThread(false); }

  // A pattern with soft alpha, so that a reload with different pixels would show.
  void writePattern(const std::string& name, int w, int h, uint8_t tone) {
    writeImage(name, w, h, [tone](int x, int y) {
      return Rgba{static_cast<uint8_t>(x * 7), tone, static_cast<uint8_t>(y * 5),
                  static_cast<uint8_t>(128 + (x + y) % 128)};
    });
  }

  // Steps frames until the decoding workers have nothing under way, however loaded the machine
  // (a minute at most).
  void waitForDecodes() {
    const Uint64 deadline = SDL_GetTicks64() + 60000;
    while (TextureCache::instance().prefetchesUnderWay() && SDL_GetTicks64() < deadline) {
      SDL_Delay(1);
      harness_.step(1);
    }
  }

  static Sprite* atOrigin(Sprite* s) {
    s->setAnchorPoint({0, 0});
    return s;
  }

  // A scene showing `image` (its texture in `shown`); `build` runs while it is built, as a
  // screen's init. Looking the image up in the cache would count as asking for it.
  static engine::Scene* sceneShowing(const std::string& image,
                                     const std::function<void()>& build = {},
                                     engine::Texture** shown = nullptr) {
    auto* scene = engine::Scene::create();
    Sprite* s = atOrigin(Sprite::create(image));
    scene->addChild(s);
    if (shown) *shown = s->texture();
    if (build) build();
    return scene;
  }
};

// At once and through a cross-fade (during which the old scene still shows, so its images stay
// until the fade ends).
TEST_F(TextureCacheTest, ASceneChangeFreesWhatOnlyTheOldSceneShowedAndKeepsWhatIsHeldOrPreloaded) {
  writePattern("old.png", kOwn, 20, 10);
  writePattern("kept.png", kOwn, 30, 20);
  writePattern("new.png", kOwn, 40, 30);
  writePattern("preload.png", kOwn, 50, 40);
  writePattern("later.png", kOwn, 60, 50);
  TextureCache& cache = TextureCache::instance();
  for (double fade : {0.0, 0.5}) {
    SCOPED_TRACE(fade);
    engine::Texture* old = nullptr;
    harness_.director().runWithScene(sceneShowing("old.png", {}, &old));
    const unsigned oldName = old->glName();
    harness_.step(1);
    Sprite* kept = atOrigin(Sprite::create("kept.png"));  // held outside any scene
    kept->retain();
    const Pixels keptBefore = drawAndRead(kept, kOwn, 30);

    engine::Scene* next = sceneShowing("new.png", [&] { cache.add("preload.png"); });
    if (fade > 0)
      harness_.director().replaceSceneCrossFade(next, fade);
    else
      harness_.director().replaceScene(next);
    harness_.step(1);
    if (fade > 0) {
      EXPECT_TRUE(glIsTexture(oldName));  // still fading out
      harness_.stepSeconds(fade);
    }
    EXPECT_FALSE(glIsTexture(oldName));
    EXPECT_EQ(cache.residentBytes(), bytes(kOwn, 30) + bytes(kOwn, 40) + bytes(kOwn, 50));

    // The held image still draws as it did.
    const Pixels keptAfter = drawAndRead(kept, kOwn, 30);
    EXPECT_EQ(keptAfter.data, keptBefore.data);
    EXPECT_EQ(keptAfter.covered(0, 0, kOwn, 30), kOwn * 30);

    // The preload was for that scene only: the next change frees it with the scene's own image.
    harness_.director().replaceScene(sceneShowing("later.png"));
    harness_.step(1);
    EXPECT_EQ(cache.residentBytes(), bytes(kOwn, 30) + bytes(kOwn, 60));
    EXPECT_EQ(cache.get("old.png"), nullptr);
    EXPECT_EQ(cache.get("preload.png"), nullptr);
    kept->release();
    harness_.director().replaceScene(engine::Scene::create());
    harness_.step(1);
    harness_.director().replaceScene(engine::Scene::create());
    harness_.step(1);
    EXPECT_EQ(cache.residentBytes(), 0u);
  }
}

// An image of its own and a packed one: freed once nobody holds it and nobody asked for it since
// the previous release point, then loaded again (at once, decoded ahead on a worker, or decoded
// ahead before any GL context was current, as the splash is while the window opens), each draws
// the same bytes as before; decoded ahead, it is not decoded again when asked for.
TEST_F(TextureCacheTest, AFreedImageReloadsToTheSamePixels) {
  struct Case {
    int w, h;
    bool packed, prefetched, beforeContext = false, onMainThread = false;
  };
  TextureCache& cache = TextureCache::instance();
  for (const Case& c :
       {Case{kOwn, 24, false, false}, Case{40, 24, true, false}, Case{kOwn, 24, false, true},
        Case{kOwn, 24, false, true, true}, Case{40, 24, true, true, true},
        Case{kOwn, 24, false, true, false, true}, Case{40, 24, true, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.w << (c.prefetched ? " prefetched" : "")
                                    << (c.beforeContext ? " before a context" : "")
                                    << (c.onMainThread ? " on the main thread" : ""));
    cache.setDecodeOnMainThread(c.onMainThread);
    writePattern("image.png", c.w, c.h, 90);
    Sprite* s = atOrigin(Sprite::create("image.png"));
    const Pixels before = drawAndRead(s, c.w, c.h);
    EXPECT_EQ(s->texture()->atlasPage() != nullptr, c.packed);
    const unsigned name = s->texture()->glName();
    s = nullptr;
    engine::AutoreleasePool::instance().drain();

    cache.releaseUnused();  // asked for since the last release point: kept
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_GT(cache.residentBytes(), 0u);
    cache.releaseUnused();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(cache.residentBytes(), 0u);
    EXPECT_EQ(cache.atlasPageCount(), 0u);

    const engine::Backends withContext = engine::backends();
    if (c.beforeContext) {
      engine::Backends none = withContext;
      none.glContextCurrent = [] { return false; };
      engine::setBackends(none);
    }
    if (c.prefetched) cache.prefetch("image.png");
    engine::setBackends(withContext);
    // Without workers the director's frames decode it (and upload one of its own).
    for (int frame = 0; c.onMainThread && frame < 2; ++frame) harness_.step(1);
    testing_support::LogCapture capture;
    const Pixels after = drawAndRead(atOrigin(Sprite::create("image.png")), c.w, c.h);
    const bool decodedThen = std::any_of(
        capture.lines().begin(), capture.lines().end(),
        [](const std::string& l) { return l.find("decoded when asked for") != std::string::npos; });
    EXPECT_EQ(decodedThen, !c.prefetched);
    EXPECT_EQ(after.data, before.data);
    EXPECT_EQ(after.covered(0, 0, c.w, c.h), c.w * c.h);
    cache.clear();
  }
}

// A page stays while any image on it is held (its other images with it: their slots could not be
// reused); it goes, with all of them, after the last one is let go.
TEST_F(TextureCacheTest, APageGoesWithTheLastHeldImageOnIt) {
  writeSolid("red.png", 8, 8, kRed);
  writeSolid("green.png", 8, 8, kGreen);
  TextureCache& cache = TextureCache::instance();
  cache.add("red.png");
  Sprite* green = atOrigin(Sprite::create("green.png"));
  green->retain();
  const unsigned page = green->texture()->glName();
  ASSERT_EQ(cache.get("red.png")->atlasPage(), green->texture()->atlasPage());
  for (int i = 0; i < 2; ++i) cache.releaseUnused();
  EXPECT_EQ(cache.atlasPageCount(), 1u);
  EXPECT_TRUE(glIsTexture(page));
  Pixels px = drawAndRead(green, 8, 8);
  EXPECT_EQ(px.at(4, 4), kGreen);
  EXPECT_EQ(px.covered(0, 0, 8, 8), 64);

  green->release();
  engine::AutoreleasePool::instance().drain();
  for (int i = 0; i < 2; ++i) cache.releaseUnused();
  EXPECT_EQ(cache.atlasPageCount(), 0u);
  EXPECT_FALSE(glIsTexture(page));
  EXPECT_EQ(cache.residentBytes(), 0u);
}

// A prefetched file that cannot be read ends as a missing image does: null and one log line.
TEST_F(TextureCacheTest, APrefetchedMissingImageIsMissingOnce) {
  testing_support::LogCapture capture;
  TextureCache& cache = TextureCache::instance();
  cache.prefetch("absent.png");
  cache.prefetch("absent.png");
  EXPECT_EQ(cache.add("absent.png"), nullptr);
  EXPECT_EQ(cache.add("absent.png"), nullptr);
  const auto lines = std::count(capture.lines().begin(), capture.lines().end(),
                                std::string("Missing image: absent.png"));
  EXPECT_EQ(lines, 1);
}

// Images prefetched for a screen to come are decoded on a worker and put into the cache by the
// director's frames, at most one large image a frame (2 MB of uploads), before anyone asks: the
// screen then decodes nothing itself. One for an atlas page is only kept decoded until asked for,
// so pages fill in the order screens ask. What nobody asked for goes at the next release point.
TEST_F(TextureCacheTest, PrefetchedImagesGoUpAFewAFrameAheadAndOnlyThoseAskedForAreKept) {
  constexpr int kSide = 700;  // 1.96 MB of texture: one a frame
  for (const char* name : {"a.png", "b.png", "c.png"}) writePattern(name, kSide, kSide, 9);
  writePattern("small.png", 8, 8, 3);
  harness_.director().runWithScene(engine::Scene::create());
  TextureCache& cache = TextureCache::instance();
  cache.prefetchAll({"a.png", "b.png", "c.png", "small.png"});
  size_t before = cache.residentBytes(), most = 0;
  // As many frames as the workers take, however loaded the machine (a minute at most).
  const Uint64 deadline = SDL_GetTicks64() + 60000;
  while (cache.residentBytes() < 3 * bytes(kSide, kSide) && SDL_GetTicks64() < deadline) {
    SDL_Delay(2);  // time for the worker
    harness_.step(1);
    most = std::max(most, cache.residentBytes() - before);
    before = cache.residentBytes();
  }
  EXPECT_EQ(cache.residentBytes(), 3 * bytes(kSide, kSide));
  EXPECT_EQ(most, bytes(kSide, kSide));
  EXPECT_EQ(cache.atlasPageCount(), 0u);

  testing_support::LogCapture capture;
  EXPECT_NE(cache.add("a.png"), nullptr);
  EXPECT_NE(cache.add("small.png"), nullptr);
  EXPECT_EQ(cache.atlasPageCount(), 1u);
  for (const std::string& line : capture.lines())
    EXPECT_EQ(line.find("decoded when asked for"), std::string::npos) << line;
  cache.releaseUnused();
  const size_t page = bytes(TextureCache::kAtlasPageSize, TextureCache::kAtlasPageSize);
  EXPECT_EQ(cache.residentBytes(), bytes(kSide, kSide) + page);
}

// Without workers (a web build) the director's frames decode what is prefetched, one piece of
// work a frame (a decode, else an upload), none during a cross-fade and none in a frame that
// builds a screen: the screen built later finds its images there and decodes none on the spot.
TEST_F(TextureCacheTest, WithoutWorkersPrefetchesAreDecodedAFileAFrameBetweenScreenChanges) {
  constexpr int kSide = 300;  // too large to be packed
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) writePattern(name, kSide, 40, 7);
  writePattern("small.png", 8, 8, 3);
  const size_t image = bytes(kSide, 40);
  TextureCache& cache = TextureCache::instance();
  cache.setDecodeOnMainThread(true);
  // The first screen, too, is built in a frame that has work enough.
  cache.prefetch("d.png");
  harness_.director().runWithScene(engine::Scene::create());
  harness_.step(1);
  EXPECT_TRUE(cache.prefetchesUnderWay());
  EXPECT_TRUE(cache.release("d.png"));

  // Asked for while the screen that leads on is built, which then fades in for 15 frames.
  engine::Scene* leading = engine::Scene::create();
  cache.prefetchAll({"a.png", "b.png", "c.png", "small.png"});
  harness_.director().replaceSceneCrossFade(leading, 0.25);
  harness_.step(14);
  EXPECT_EQ(cache.residentBytes(), 0u);
  EXPECT_TRUE(cache.prefetchesUnderWay());
  // The fade ends in the next frame, which decodes nothing ahead either: it decodes an image
  // asked for. From then on, a decode then an upload for each large image, then the small
  // one's decode (packed only when asked for).
  writePattern("asked.png", kOwn, 4, 1);
  ASSERT_NE(cache.add("asked.png"), nullptr);
  const size_t asked = cache.residentBytes();
  std::vector<size_t> resident;
  for (int frame = 0; frame < 8; ++frame) {
    EXPECT_TRUE(cache.prefetchesUnderWay()) << frame;
    harness_.step(1);
    resident.push_back(cache.residentBytes() - asked);
  }
  EXPECT_EQ(resident,
            (std::vector<size_t>{0, 0, image, image, 2 * image, 2 * image, 3 * image, 3 * image}));
  EXPECT_FALSE(cache.prefetchesUnderWay());
  EXPECT_EQ(cache.atlasPageCount(), 0u);

  // The change: the next screen shows them all and decodes none; what it prefetches in turn
  // waits for the frames after the one that builds it.
  testing_support::LogCapture capture;
  engine::Scene* next = sceneShowing("a.png", [&] {
    for (const char* name : {"b.png", "c.png", "small.png"}) cache.add(name);
    cache.prefetch("d.png");
  });
  harness_.director().replaceScene(next);
  harness_.step(1);
  for (const std::string& line : capture.lines())
    EXPECT_EQ(line.find("decoded when asked for"), std::string::npos) << line;
  EXPECT_EQ(cache.atlasPageCount(), 1u);
  EXPECT_TRUE(cache.prefetchesUnderWay());
  harness_.step(1);
  EXPECT_FALSE(cache.prefetchesUnderWay());
  EXPECT_EQ(cache.get("d.png"), nullptr);
  harness_.step(1);
  EXPECT_NE(cache.get("d.png"), nullptr);
}

// A prefetch let go before anyone asked for it (the way out of a battle that went on) is called
// off wherever it is: not started while queued, dropped when its decoding ends, dropped when
// decoded for a page; only what is still wanted goes up. Asked for later, it is decoded then.
TEST_F(TextureCacheTest, AReleasedPrefetchIsCalledOffWhereverItIs) {
  constexpr int kSide = 700;
  for (const char* name : {"decoding.png", "kept.png", "queued.png"})
    writePattern(name, kSide, kSide, 5);
  writePattern("small.png", 8, 8, 3);
  harness_.director().runWithScene(engine::Scene::create());
  TextureCache& cache = TextureCache::instance();
  static_assert(TextureCache::kDecodeWorkers == 2);  // the first two start, the rest queue
  cache.prefetchAll({"decoding.png", "kept.png", "queued.png", "small.png"});
  EXPECT_TRUE(cache.release("decoding.png"));
  EXPECT_TRUE(cache.release("queued.png"));
  waitForDecodes();
  harness_.step(1);  // what is decoded goes up
  EXPECT_TRUE(cache.release("small.png"));
  EXPECT_FALSE(cache.release("never-asked.png"));
  harness_.step(5);
  EXPECT_EQ(cache.residentBytes(), bytes(kSide, kSide));
  EXPECT_NE(cache.get("kept.png"), nullptr);
  EXPECT_EQ(cache.atlasPageCount(), 0u);

  for (const char* name : {"decoding.png", "queued.png", "small.png"}) {
    testing_support::LogCapture capture;
    EXPECT_NE(cache.add(name), nullptr);
    const bool decodedThen = std::any_of(
        capture.lines().begin(), capture.lines().end(),
        [](const std::string& l) { return l.find("decoded when asked for") != std::string::npos; });
    EXPECT_TRUE(decodedThen) << name;
  }
}

// Prefetched again while its called-off decoding still runs, an image is wanted after all.
TEST_F(TextureCacheTest, APrefetchCalledOffAndAskedAgainGoesUp) {
  writePattern("again.png", 700, 700, 4);
  harness_.director().runWithScene(engine::Scene::create());
  TextureCache& cache = TextureCache::instance();
  cache.prefetch("again.png");
  EXPECT_TRUE(cache.release("again.png"));
  cache.prefetch("again.png");
  waitForDecodes();
  harness_.step(1);
  EXPECT_NE(cache.get("again.png"), nullptr);
}

// What is asked for while the cache keeps images warm outlives release points unheld, a page
// with it; freeing it by name still works.
TEST_F(TextureCacheTest, WarmImagesOutliveReleasePointsUntilFreedByName) {
  writePattern("warm.png", kOwn, 10, 1);
  writePattern("cold.png", kOwn, 12, 2);
  writeSolid("warm-small.png", 8, 8, kRed);
  TextureCache& cache = TextureCache::instance();
  cache.setKeepWarm(true);
  cache.add("warm.png");
  cache.add("warm-small.png");
  cache.setKeepWarm(false);
  cache.add("cold.png");
  for (int i = 0; i < 3; ++i) cache.releaseUnused();
  const size_t page = bytes(TextureCache::kAtlasPageSize, TextureCache::kAtlasPageSize);
  EXPECT_EQ(cache.residentBytes(), bytes(kOwn, 10) + page);
  EXPECT_EQ(cache.atlasPageCount(), 1u);
  EXPECT_TRUE(cache.release("warm.png"));
  EXPECT_EQ(cache.residentBytes(), page);
}

// Freeing one image by name (the last stage's background): only when nobody holds it, and never
// a packed one alone.
TEST_F(TextureCacheTest, ReleaseByNameFreesOnlyAnImageNobodyHolds) {
  writePattern("ground.png", kOwn, 16, 60);
  writeSolid("small.png", 8, 8, kBlue);
  TextureCache& cache = TextureCache::instance();
  Sprite* s = Sprite::create("ground.png");
  s->retain();
  const unsigned name = s->texture()->glName();
  cache.add("small.png");
  EXPECT_FALSE(cache.release("ground.png"));
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_FALSE(cache.release("small.png"));
  EXPECT_NE(cache.get("small.png"), nullptr);
  EXPECT_FALSE(cache.release("never-added.png"));
  s->release();
  engine::AutoreleasePool::instance().drain();
  EXPECT_TRUE(cache.release("ground.png"));
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(cache.get("ground.png"), nullptr);
}

}  // namespace

namespace {

// Large images that filtering draws back from fewer texels (a vignette, a soft ramp) are held
// smaller; one with detail or one sharp line is held whole; every one draws, texel for pixel,
// within the tolerance of its own premultiplied pixels.
TEST_F(TextureCacheTest, SmoothLargeImagesAreHeldSmallerAndDrawWithinTheTolerance) {
  constexpr int kSide = 320;  // too large for a page, a multiple of 8
  const auto vignette = [](int x, int y) {
    const float dx = (static_cast<float>(x) - 160) / 160, dy = (static_cast<float>(y) - 160) / 160;
    const float d = (dx * dx + dy * dy) / 2;  // 0 at the centre, 1 in the corners
    return Rgba{240, static_cast<uint8_t>(120 - 60 * d), static_cast<uint8_t>(120 - 60 * d),
                static_cast<uint8_t>(40 + 150 * d)};
  };
  struct Case {
    const char* name;
    std::function<Rgba(int, int)> colour;
    int stored;  // texels a side the cache should hold; 0: fewer than the image's
  };
  const Case cases[] = {
      {"gentle ramp",
       [](int x, int) {
         return Rgba{static_cast<uint8_t>(x / 5), 90, 200, 255};
       },
       kSide / 8},
      {"vignette", vignette, 0},
      {"vignette with one sharp line",
       [&vignette](int x, int y) { return x == 100 ? kWhite : vignette(x, y); }, kSide},
      {"noise",
       [](int x, int y) {
         return Rgba{static_cast<uint8_t>((x * 37 + y * 91) % 256), 50,
                     static_cast<uint8_t>((x * y) % 256), 255};
       },
       kSide},
  };
  TextureCache& cache = TextureCache::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeImage("smooth.png", kSide, kSide, c.colour);
    cache.clear();
    Sprite* s = atOrigin(Sprite::create("smooth.png"));
    ASSERT_NE(s->texture(), nullptr);
    const int stored = s->texture()->storedWidth();
    if (c.stored)
      EXPECT_EQ(stored, c.stored);
    else
      EXPECT_LT(stored, kSide);
    EXPECT_EQ(s->texture()->storedHeight(), stored);
    EXPECT_EQ(s->texture()->pixelWidth(), kSide);  // drawn at the image's size all the same
    EXPECT_EQ(cache.residentBytes(), bytes(stored, stored));
    const Pixels px = drawAndRead(s, kSide, kSide);
    int worst = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const Rgba want = c.colour(x, kSide - 1 - y), got = px.at(x, y);
        const auto pm = [&want](uint8_t v) { return (v * want.a + 127) / 255; };
        worst = std::max({worst, std::abs(got.r - pm(want.r)), std::abs(got.g - pm(want.g)),
                          std::abs(got.b - pm(want.b)), std::abs(got.a - want.a)});
      }
    // One more than the tolerance for the rasteriser's own rounding of the filter.
    EXPECT_LE(worst, TextureCache::kSmoothTolerance + 1);
  }
}

}  // namespace

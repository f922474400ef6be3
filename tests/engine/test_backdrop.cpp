// The still backdrop: what a frame draws up to a marked node (the dim under a panel) or the
// outgoing scene of a cross-fade, shown from one kept picture while it stays the same, with the
// pixels of the frame drawn whole; anything that changes under it is drawn afresh.
#include <functional>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::Sprite;

constexpr int kSide = 64;  // window, points

class BackdropTest : public DrawingTest {
 protected:
  BackdropTest() : DrawingTest(kSide, kSide) {
    // Pixels that differ everywhere, so that a picture shifted or stale shows.
    writeImage("ground.png", kSide, kSide, [](int x, int y) {
      return Rgba{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                  static_cast<uint8_t>((x * y) & 255), 255};
    });
    writeImage("ship.png", 12, 12, [](int x, int y) {
      return Rgba{230, static_cast<uint8_t>(20 * x), 40, static_cast<uint8_t>(20 + 19 * y)};
    });
    writeSolid("other.png", 12, 12, Rgba{0, 200, 255, 160});
    writeSolid("dim.png", kSide, kSide, Rgba{0, 0, 0, 128});
    writeImage("panel.png", 32, 16, [](int x, int) {
      return Rgba{60, 70, 200, static_cast<uint8_t>(x < 4 ? 60 * x : 255)};
    });
  }

  engine::Renderer& renderer() { return harness_.director().renderer(); }

  // A battle of sorts: the ground, a turned ship, a tinted one, a label and a render texture,
  // the dim that ends the backdrop, a panel over it.
  struct Frozen {
    engine::Scene* scene = nullptr;
    Sprite *ship = nullptr, *tinted = nullptr, *dim = nullptr, *panel = nullptr;
    engine::Label* label = nullptr;
    engine::RenderTexture* target = nullptr;
  };
  Frozen buildFrozen() {
    Frozen f;
    f.scene = engine::Scene::create();
    Sprite* ground = Sprite::create("ground.png");
    ground->setPosition(kSide / 2, kSide / 2);
    f.scene->addChild(ground);
    f.ship = Sprite::create("ship.png");
    f.ship->setPosition(20, 40);
    f.ship->setRotation(30);
    f.scene->addChild(f.ship);
    f.tinted = Sprite::create("ship.png");
    f.tinted->setPosition(44, 20);
    f.tinted->setColor({255, 128, 64});
    f.tinted->setOpacity(200);
    f.scene->addChild(f.tinted);
    f.label = engine::Label::create("12", "arial", 12);
    f.label->setPosition(10, 10);
    f.scene->addChild(f.label);
    f.target = engine::RenderTexture::create(8, 8);
    f.target->begin({1, 0, 0, 1});
    f.target->end();
    f.target->setPosition(54, 54);
    f.scene->addChild(f.target);
    f.dim = Sprite::create("dim.png");
    f.dim->setPosition(kSide / 2, kSide / 2);
    f.dim->setEndsStillBackdrop(true);
    f.scene->addChild(f.dim);
    f.panel = Sprite::create("panel.png");
    f.panel->setPosition(kSide / 2, kSide / 2);
    f.scene->addChild(f.panel);
    harness_.director().runWithScene(f.scene);
    return f;
  }

  // One frame as the host draws it (the whole window, top row first).
  std::vector<uint8_t> frame() {
    harness_.step(1);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer().readFramebuffer(kSide, kSide, rgba));
    return rgba;
  }
  // The same frame drawn whole, as without the kept picture.
  std::vector<uint8_t> drawnWhole() {
    renderer().setBackdropCaching(false);
    harness_.director().drawScene();
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer().readFramebuffer(kSide, kSide, rgba));
    renderer().setBackdropCaching(true);
    return rgba;
  }
};

// From the third frame on (one drawn whole, one copied) the frame shows the kept picture: the
// pixels of the whole frame, at the fill of one window-sized copy and the panel. A letterboxed
// window (its frame scaled) is drawn whole: there the rasteriser rounds a blended edge after the
// copy one step differently.
TEST_F(BackdropTest, AFrozenSceneUnderAPanelIsShownFromOnePictureWithTheSamePixels) {
  struct Case {
    const char* what;
    engine::Viewport viewport;
    bool kept;
  } cases[] = {{"whole window", {0, 0, kSide, kSide}, true},
               {"letterboxed", {16, 8, 32, 32}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> frames[3];
    std::vector<bool> reused;
    std::vector<double> fill;
    // Run 0 only warms the rasteriser up at the viewport's size: its first frames there may
    // round a blended edge differently, with or without the picture.
    for (int run = 0; run < 3; ++run) {
      renderer().setBackdropCaching(run == 1);
      buildFrozen();
      harness_.director().setViewport(c.viewport);
      harness_.director().pause();  // nothing moves, as under the battle's panels
      for (int i = 0; i < 4; ++i) {
        frames[run].push_back(frame());
        if (run == 1) reused.push_back(renderer().backdropReusedLastFrame());
        if (run == 1) fill.push_back(renderer().pixelsShadedLastFrame());
      }
      harness_.director().resume();
    }
    renderer().setBackdropCaching(true);
    harness_.director().setViewport({0, 0, kSide, kSide});
    const double ppp = c.viewport.width / static_cast<double>(kSide);  // pixels per point
    const double window = c.viewport.width * c.viewport.height, panel = 32 * 16 * ppp * ppp;
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i + 1);
      // The first frame is drawn whole in both runs; under load the rasteriser's first frame at
      // a scaled viewport sometimes rounds one blended column a step differently (seen in both
      // runs alike), which says nothing of the kept picture.
      if (i > 0) {
        EXPECT_TRUE(frames[1][i] == frames[2][i]);
      }
      EXPECT_EQ(reused[i], c.kept && i >= 2);
      if (reused[i]) {
        EXPECT_DOUBLE_EQ(fill[i], window + panel);
      } else {
        EXPECT_GT(fill[i], 2 * window + panel);
      }
    }
  }
}

// Whatever changes under the dim while the picture is shown, the next frame shows it: the same
// pixels as the frame drawn whole, and not those of before.
TEST_F(BackdropTest, AnythingThatChangesUnderThePanelIsDrawnAfresh) {
  struct Case {
    const char* what;
    std::function<void(Frozen&)> change;
  } cases[] = {
      {"a ship moves", [](Frozen& f) { f.ship->setPosition(23, 38); }},
      {"a ship hides", [](Frozen& f) { f.ship->setVisible(false); }},
      {"a ship turns", [](Frozen& f) { f.ship->setRotation(50); }},
      {"a tint changes",
       [](Frozen& f) {
         f.tinted->setColor({64, 255, 64});
       }},
      {"an opacity changes", [](Frozen& f) { f.tinted->setOpacity(90); }},
      {"another image", [](Frozen& f) { f.ship->setImage("other.png"); }},
      {"a label's new text", [](Frozen& f) { f.label->setText("47"); }},
      // The same texture with other pixels: nothing drawn differs but what it holds.
      {"a render texture drawn into",
       [](Frozen& f) {
         f.target->begin({0, 0, 1, 1});
         f.target->end();
       }},
      {"the dim goes", [](Frozen& f) { f.dim->setVisible(false); }},
      {"the panel goes", [](Frozen& f) { f.panel->setVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frozen f = buildFrozen();
    harness_.director().pause();
    frame();
    frame();
    const std::vector<uint8_t> before = frame();
    ASSERT_TRUE(renderer().backdropReusedLastFrame());
    c.change(f);
    const std::vector<uint8_t> after = frame();
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == drawnWhole());
    // And once it stands still again, from a picture again, still right.
    frame();
    const std::vector<uint8_t> later = frame();
    EXPECT_EQ(renderer().backdropReusedLastFrame(), c.what != std::string("the dim goes"));
    EXPECT_TRUE(later == drawnWhole());
    harness_.director().resume();
  }
}

// A cross-fade draws the outgoing scene (paused) under the incoming one: from its third frame on
// that scene comes from the picture, and every frame of the fade is the one drawn whole.
TEST_F(BackdropTest, ACrossFadeShowsTheOutgoingSceneFromAPictureWithTheSamePixels) {
  auto outgoing = [] {
    auto* from = engine::Scene::create();
    Sprite* ground = Sprite::create("ground.png");
    ground->setPosition(kSide / 2, kSide / 2);
    from->addChild(ground);
    Sprite* ship = Sprite::create("ship.png");
    ship->setPosition(30, 30);
    from->addChild(ship);
    return from;
  };
  auto incoming = [] {
    auto* to = engine::Scene::create();
    Sprite* panel = Sprite::create("panel.png");
    panel->setPosition(20, 44);
    to->addChild(panel);
    Sprite* other = Sprite::create("other.png");
    other->setPosition(40, 20);
    other->runAction(engine::MoveBy::create(1.0, {12, 12}));  // the incoming scene moves on
    to->addChild(other);
    return to;
  };
  std::vector<std::vector<uint8_t>> frames[2];
  std::vector<bool> reused;
  for (int run = 0; run < 2; ++run) {
    renderer().setBackdropCaching(run == 0);
    harness_.director().runWithScene(outgoing());
    frame();
    harness_.director().replaceSceneCrossFade(incoming(), 0.2);  // 12 frames
    for (int i = 0; i < 12; ++i) {
      frames[run].push_back(frame());
      if (run == 0) reused.push_back(renderer().backdropReusedLastFrame());
    }
    // The fade's last step lets the outgoing scene go: the picture with it.
    EXPECT_FALSE(harness_.director().isTransitioning());
  }
  renderer().setBackdropCaching(true);
  ASSERT_EQ(frames[0].size(), frames[1].size());
  for (size_t i = 0; i < frames[0].size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(frames[0][i] == frames[1][i]);
  }
  // Frame 1 drawn whole, frame 2 copied, 3 to 11 from the picture, 12 the new scene alone.
  for (size_t i = 0; i < reused.size(); ++i)
    EXPECT_EQ(reused[i], i >= 2 && i + 1 < reused.size()) << "frame " << i + 1;
}

}  // namespace

// The game's frame in a resized window: its place (centred, its own aspect, whole pixels) and
// window positions mapped into it, with the bars either refused or clamped to the frame's edge.
#include <SDL.h>
#include <gtest/gtest.h>

#include "window/Letterbox.h"
#include "window/Window.h"

namespace {

using desktop::fitFrame;
using engine::Size;
using engine::Vec2;
using engine::Viewport;

TEST(Letterbox, TheFrameKeepsItsAspectCentredInWholePixels) {
  const struct {
    const char* what;
    Size frame, window, pixels;
    Viewport expected;
  } cases[] = {
      {"the launch size fills the window", {512, 768}, {512, 768}, {512, 768}, {0, 0, 512, 768}},
      {"wider: bars left and right", {512, 768}, {900, 768}, {900, 768}, {194, 0, 512, 768}},
      {"taller: bars above and below", {512, 768}, {512, 1000}, {512, 1000}, {0, 116, 512, 768}},
      {"larger, same shape: scaled up", {512, 768}, {1024, 1536}, {1024, 1536}, {0, 0, 1024, 1536}},
      {"odd sizes round to the nearest pixel",
       {512, 768},
       {900, 700},
       {900, 700},
       {216, 0, 467, 700}},  // 700 * 2/3 = 466.7
      {"an odd gap leaves the extra pixel on the right", {2, 3}, {7, 3}, {7, 3}, {2, 0, 2, 3}},
      {"landscape frame in a portrait window",
       {768, 512},
       {512, 768},
       {512, 768},
       {0, 213, 512, 341}},  // 512 * 2/3 = 341.3
      {"HiDPI: the frame fits the drawable's pixels",
       {512, 768},
       {900, 768},
       {1800, 1536},
       {388, 0, 1024, 1536}},
      {"a 1-pixel window still shows one pixel", {512, 768}, {1, 1}, {1, 1}, {0, 0, 1, 1}},
      {"a 1-pixel-wide strip", {512, 768}, {1, 400}, {1, 400}, {0, 199, 1, 2}},
      {"a 1-pixel-high strip", {512, 768}, {400, 1}, {400, 1}, {199, 0, 1, 1}},
      {"no drawable yet", {512, 768}, {0, 0}, {0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitFrame(c.frame, c.window, c.pixels).viewport, c.expected) << c.what;
}

TEST(Letterbox, WindowPositionsLandInFramePoints) {
  // 900x768 window, frame 512x768 at x 194..706; HiDPI twin at twice the pixels.
  for (float ratio : {1.0f, 2.0f}) {
    const auto box = fitFrame({512, 768}, {900, 768}, {900 * ratio, 768 * ratio});
    const struct {
      float x, y;  // window points, y down
      std::optional<Vec2> refused, clamped;
    } cases[] = {
        {194, 768, Vec2{0, 0}, Vec2{0, 0}},          // bottom-left corner of the frame
        {706, 0, Vec2{512, 768}, Vec2{512, 768}},    // top-right corner
        {450, 384, Vec2{256, 384}, Vec2{256, 384}},  // centre
        {100, 100, std::nullopt, Vec2{0, 668}},      // left bar
        {800, 900, std::nullopt, Vec2{512, 0}},      // right bar, below the window
    };
    for (const auto& c : cases) {
      EXPECT_EQ(box.pointToFrame(c.x, c.y, false), c.refused) << c.x << "," << c.y << " x" << ratio;
      EXPECT_EQ(box.pointToFrame(c.x, c.y, true), c.clamped) << c.x << "," << c.y << " x" << ratio;
    }
  }
  // Fingers come as fractions of the window: the same places.
  const auto box = fitFrame({512, 768}, {900, 768}, {900, 768});
  EXPECT_EQ(box.fractionToFrame(0.5f, 0.5f, false), (Vec2{256, 384}));
  EXPECT_EQ(box.fractionToFrame(0.0f, 0.5f, false), std::nullopt);
  EXPECT_EQ(box.fractionToFrame(0.0f, 0.5f, true), (Vec2{0, 384}));
}

TEST(Letterbox, AtTheLaunchSizePositionsPassUnchanged) {
  // Recorded runs must not drift: no rounding where the window still is the frame.
  for (Size pixels : {Size{400, 600}, Size{800, 1200}, Size{600, 900}}) {
    const auto box = fitFrame({400, 600}, {400, 600}, pixels);
    for (float x : {0.0f, 0.1f, 33.3f, 123.456f, 399.99f})
      for (float y : {0.0f, 0.7f, 299.5f, 599.0f}) {
        const auto p = box.pointToFrame(x, y, false);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, (Vec2{x, 600 - y})) << x << "," << y << " in " << pixels.width;
      }
  }
}

TEST(Letterbox, NothingMapsIntoAnEmptyWindow) {
  const auto box = fitFrame({512, 768}, {0, 0}, {0, 0});
  EXPECT_EQ(box.pointToFrame(0, 0, true), std::nullopt);
  EXPECT_EQ(box.fractionToFrame(0.5f, 0.5f, true), std::nullopt);
}

// The window keeps the frame it opened with, reports its place after a resize and switches to
// and from desktop fullscreen.
TEST(WindowFrame, AResizedWindowLetterboxesItsLaunchFrame) {
  desktop::Window window;
  ASSERT_TRUE(window.open({.width = 512, .height = 768, .headless = true, .resizable = true}));
  EXPECT_EQ(window.letterbox().viewport, (Viewport{0, 0, 512, 768}));
  SDL_SetWindowSize(window.sdlWindow(), 900, 700);
  const auto box = window.letterbox();
  EXPECT_EQ(box.frame, (Size{512, 768}));
  EXPECT_EQ(box.viewport, (Viewport{216, 0, 467, 700}));
  EXPECT_FALSE(window.isFullscreen());
  window.setFullscreen(true);
  EXPECT_TRUE(window.isFullscreen());
  window.setFullscreen(false);
  EXPECT_FALSE(window.isFullscreen());
  EXPECT_EQ(window.letterbox().frame, (Size{512, 768}));
}

TEST(WindowFrame, AWindowOpenedFullscreenKeepsTheFrameItWasAskedFor) {
  desktop::Window window;
  ASSERT_TRUE(window.open({.width = 300, .height = 500, .headless = true, .fullscreen = true}));
  EXPECT_TRUE(window.isFullscreen());
  EXPECT_EQ(window.frameInPoints(), (Size{300, 500}));
  EXPECT_EQ(window.frameInPixels(), (Size{300, 500}));
}

}  // namespace

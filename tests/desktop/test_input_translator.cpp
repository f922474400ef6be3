// SDL events to game input: the mouse as touch 0, fingers as touches 1.., points with the origin
// at the bottom left, Escape as back, window visibility as background/foreground.
#include <SDL.h>
#include <gtest/gtest.h>

#include "desktop/InputTranslator.h"

namespace {

using desktop::InputEvent;
using desktop::InputTranslator;

constexpr engine::Size kWindow{400, 600};  // points

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(InputTranslator, MouseIsTouchZeroWhileTheButtonIsHeld) {
  InputTranslator t;
  EXPECT_FALSE(t.translate(mouseMotion(10, 10), kWindow));  // hovering is not a touch
  auto down = t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), kWindow);
  ASSERT_TRUE(down);
  EXPECT_EQ(*down, (InputEvent{0, InputEvent::kDown, 0, 100, 550}));
  auto move = t.translate(mouseMotion(120, 600), kWindow);
  ASSERT_TRUE(move);
  EXPECT_EQ(*move, (InputEvent{0, InputEvent::kMove, 0, 120, 0}));
  EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), kWindow));
  auto up = t.translate(mouseButton(SDL_MOUSEBUTTONUP, 130, 0), kWindow);
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, (InputEvent{0, InputEvent::kUp, 0, 130, 600}));
  EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 130, 0), kWindow));  // no second up
  EXPECT_FALSE(t.translate(mouseMotion(10, 10), kWindow));
  // The mouse that touch screens synthesise is ignored: the fingers already count.
  EXPECT_FALSE(t.translate(
      mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), kWindow));
}

TEST(InputTranslator, FingersAreTouchesOfTheirOwn) {
  InputTranslator t;
  auto a = t.translate(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), kWindow);
  auto b = t.translate(finger(SDL_FINGERDOWN, 42, 1.0f, 0.0f), kWindow);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, (InputEvent{0, InputEvent::kDown, 1, 100, 300}));
  EXPECT_EQ(*b, (InputEvent{0, InputEvent::kDown, 2, 400, 600}));
  auto moveB = t.translate(finger(SDL_FINGERMOTION, 42, 0.5f, 1.0f), kWindow);
  ASSERT_TRUE(moveB);
  EXPECT_EQ(*moveB, (InputEvent{0, InputEvent::kMove, 2, 200, 0}));
  auto upA = t.translate(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f), kWindow);
  ASSERT_TRUE(upA);
  EXPECT_EQ(upA->kind, InputEvent::kUp);
  EXPECT_EQ(upA->id, 1);
  // A new finger takes the smallest free id again.
  auto c = t.translate(finger(SDL_FINGERDOWN, 7, 0, 0), kWindow);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, 1);
  // A finger never seen going down is ignored.
  EXPECT_FALSE(t.translate(finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f), kWindow));
}

TEST(InputTranslator, KeysAndWindowVisibility) {
  InputTranslator t;
  const struct {
    SDL_Event event;
    std::optional<InputEvent::Kind> kind;
  } cases[] = {
      {key(SDLK_ESCAPE), InputEvent::kKeyBack},
      {key(SDLK_AC_BACK), InputEvent::kKeyBack},
      {key(SDLK_ESCAPE, 1), std::nullopt},  // auto-repeat
      {key(SDLK_SPACE), std::nullopt},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), InputEvent::kBackground},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN), InputEvent::kBackground},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), InputEvent::kForeground},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), InputEvent::kForeground},
      {windowEvent(SDL_WINDOWEVENT_MOVED), std::nullopt},
  };
  for (const auto& c : cases) {
    auto ev = t.translate(c.event, kWindow);
    ASSERT_EQ(ev.has_value(), c.kind.has_value());
    if (ev) {
      EXPECT_EQ(ev->kind, *c.kind);
    }
  }
  EXPECT_FALSE(t.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(t.translate(quit, kWindow));
  EXPECT_TRUE(t.quitRequested());
}

// A 400x600 frame in a window widened to 800x600: bars of 200 points left and right.
TEST(InputTranslator, TouchesOnTheBarsAreIgnoredAndDragsOntoThemHeldAtTheEdge) {
  const auto box = desktop::fitFrame(kWindow, {800, 600}, {800, 600});
  InputTranslator t;
  // Pressed on a bar: nothing, and its drag and release are nothing either.
  EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 300), box));
  EXPECT_FALSE(t.translate(mouseMotion(400, 300), box));
  EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 400, 300), box));
  // Pressed in the frame, dragged across the right bar and released beyond the window.
  EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 100), box),
            (InputEvent{0, InputEvent::kDown, 0, 100, 500}));
  EXPECT_EQ(t.translate(mouseMotion(700, 100), box),
            (InputEvent{0, InputEvent::kMove, 0, 400, 500}));
  EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 900, 700), box),
            (InputEvent{0, InputEvent::kUp, 0, 400, 0}));
  // Fingers alike; one put down on a bar takes no id.
  EXPECT_FALSE(t.translate(finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f), box));
  EXPECT_FALSE(t.translate(finger(SDL_FINGERUP, 5, 0.1f, 0.5f), box));
  EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), box),
            (InputEvent{0, InputEvent::kDown, 1, 200, 300}));
  EXPECT_EQ(t.translate(finger(SDL_FINGERMOTION, 6, 0.0f, 0.5f), box),
            (InputEvent{0, InputEvent::kMove, 1, 0, 300}));
}

}  // namespace

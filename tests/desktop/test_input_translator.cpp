// SDL events to game input: the mouse as touch 0, fingers as touches 1.., points with the origin
// at the bottom left, Escape as back, window visibility as background/foreground.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>

#include "desktop/InputTranslator.h"

namespace desktop {
// Failures show events as replay lines.
void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << formatEvent(e);
}
}  // namespace desktop

namespace {

using desktop::InputEvent;
using desktop::InputTranslator;

constexpr engine::Size kWindow{400, 600};  // points

// The one event an SDL event gives, or nothing; more than one fails the test.
template <class Frame>  // the window size, or a letterbox
std::optional<InputEvent> one(InputTranslator& t, const SDL_Event& e, const Frame& window) {
  const std::vector<InputEvent> events = t.translate(e, window);
  EXPECT_LE(events.size(), 1u);
  if (events.empty()) return std::nullopt;
  return events.front();
}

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
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}
SDL_Event keyUp(SDL_Keycode sym, Uint16 mod = 0) {
  return key(sym, 0, SDL_KEYUP, mod);
}
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(InputTranslator, MouseIsTouchZeroWhileTheButtonIsHeld) {
  InputTranslator t;
  EXPECT_FALSE(one(t, mouseMotion(10, 10), kWindow));  // hovering is not a touch
  auto down = one(t, mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), kWindow);
  ASSERT_TRUE(down);
  EXPECT_EQ(*down, (InputEvent{0, InputEvent::kDown, 0, 100, 550}));
  auto move = one(t, mouseMotion(120, 600), kWindow);
  ASSERT_TRUE(move);
  EXPECT_EQ(*move, (InputEvent{0, InputEvent::kMove, 0, 120, 0}));
  EXPECT_FALSE(one(t, mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), kWindow));
  auto up = one(t, mouseButton(SDL_MOUSEBUTTONUP, 130, 0), kWindow);
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, (InputEvent{0, InputEvent::kUp, 0, 130, 600}));
  EXPECT_FALSE(one(t, mouseButton(SDL_MOUSEBUTTONUP, 130, 0), kWindow));  // no second up
  EXPECT_FALSE(one(t, mouseMotion(10, 10), kWindow));
  // The mouse that touch screens synthesise is ignored: the fingers already count.
  EXPECT_FALSE(
      one(t, mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), kWindow));
}

TEST(InputTranslator, FingersAreTouchesOfTheirOwn) {
  InputTranslator t;
  auto a = one(t, finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), kWindow);
  auto b = one(t, finger(SDL_FINGERDOWN, 42, 1.0f, 0.0f), kWindow);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, (InputEvent{0, InputEvent::kDown, 1, 100, 300}));
  EXPECT_EQ(*b, (InputEvent{0, InputEvent::kDown, 2, 400, 600}));
  auto moveB = one(t, finger(SDL_FINGERMOTION, 42, 0.5f, 1.0f), kWindow);
  ASSERT_TRUE(moveB);
  EXPECT_EQ(*moveB, (InputEvent{0, InputEvent::kMove, 2, 200, 0}));
  auto upA = one(t, finger(SDL_FINGERUP, 9001, 0.25f, 0.5f), kWindow);
  ASSERT_TRUE(upA);
  EXPECT_EQ(upA->kind, InputEvent::kUp);
  EXPECT_EQ(upA->id, 1);
  // A new finger takes the smallest free id again.
  auto c = one(t, finger(SDL_FINGERDOWN, 7, 0, 0), kWindow);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, 1);
  // A finger never seen going down is ignored.
  EXPECT_FALSE(one(t, finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f), kWindow));
}

TEST(InputTranslator, WindowVisibility) {
  InputTranslator t;
  const struct {
    SDL_Event event;
    std::optional<InputEvent::Kind> kind;
  } cases[] = {
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), InputEvent::kBackground},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN), InputEvent::kBackground},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), InputEvent::kForeground},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), InputEvent::kForeground},
      {windowEvent(SDL_WINDOWEVENT_MOVED), std::nullopt},
  };
  for (const auto& c : cases) {
    auto ev = one(t, c.event, kWindow);
    ASSERT_EQ(ev.has_value(), c.kind.has_value());
    if (ev) {
      EXPECT_EQ(ev->kind, *c.kind);
    }
  }
  EXPECT_FALSE(t.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(one(t, quit, kWindow));
  EXPECT_TRUE(t.quitRequested());
}

// A 400x600 frame in a window widened to 800x600: bars of 200 points left and right.
TEST(InputTranslator, TouchesOnTheBarsAreIgnoredAndDragsOntoThemHeldAtTheEdge) {
  const auto box = desktop::fitFrame(kWindow, {800, 600}, {800, 600});
  InputTranslator t;
  // Pressed on a bar: nothing, and its drag and release are nothing either.
  EXPECT_FALSE(one(t, mouseButton(SDL_MOUSEBUTTONDOWN, 100, 300), box));
  EXPECT_FALSE(one(t, mouseMotion(400, 300), box));
  EXPECT_FALSE(one(t, mouseButton(SDL_MOUSEBUTTONUP, 400, 300), box));
  // Pressed in the frame, dragged across the right bar and released beyond the window.
  EXPECT_EQ(one(t, mouseButton(SDL_MOUSEBUTTONDOWN, 300, 100), box),
            (InputEvent{0, InputEvent::kDown, 0, 100, 500}));
  EXPECT_EQ(one(t, mouseMotion(700, 100), box), (InputEvent{0, InputEvent::kMove, 0, 400, 500}));
  EXPECT_EQ(one(t, mouseButton(SDL_MOUSEBUTTONUP, 900, 700), box),
            (InputEvent{0, InputEvent::kUp, 0, 400, 0}));
  // Fingers alike; one put down on a bar takes no id.
  EXPECT_FALSE(one(t, finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f), box));
  EXPECT_FALSE(one(t, finger(SDL_FINGERUP, 5, 0.1f, 0.5f), box));
  EXPECT_EQ(one(t, finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), box),
            (InputEvent{0, InputEvent::kDown, 1, 200, 300}));
  EXPECT_EQ(one(t, finger(SDL_FINGERMOTION, 6, 0.0f, 0.5f), box),
            (InputEvent{0, InputEvent::kMove, 1, 0, 300}));
}

using engine::Key;

// Each step is an SDL key event and the game key events it gives, in order.
struct KeyStep {
  SDL_Event event;
  std::vector<InputEvent> expected;
};

InputEvent down(Key k) {
  return InputEvent::keyEvent(k, true);
}
InputEvent up(Key k) {
  return InputEvent::keyEvent(k, false);
}

TEST(InputTranslator, KeysGoDownWithTheirFirstSourceAndUpWithTheirLast) {
  InputTranslator t;
  const KeyStep steps[] = {
      {key(SDLK_ESCAPE), {down(Key::Back)}},
      {key(SDLK_ESCAPE, 1), {}},  // auto-repeat
      {keyUp(SDLK_ESCAPE), {up(Key::Back)}},
      {key(SDLK_UP), {down(Key::Up)}},
      {key(SDLK_w), {}},  // a second key for Up while the first is held
      {keyUp(SDLK_UP), {}},
      {keyUp(SDLK_w), {up(Key::Up)}},
      {key(SDLK_TAB, 0, SDL_KEYDOWN, KMOD_LSHIFT), {down(Key::Previous)}},
      {keyUp(SDLK_TAB), {up(Key::Previous)}},  // Shift let go first: still the key that went down
      {key(SDLK_F1), {}},                      // not a game key
      {keyUp(SDLK_F1), {}},
      {keyUp(SDLK_d), {}},                            // a release the window never saw go down
      {key(SDLK_d, 0, SDL_KEYDOWN, KMOD_LCTRL), {}},  // a desktop shortcut
      {key(SDLK_SPACE), {down(Key::Press)}},
      {key(SDLK_p), {down(Key::Pause)}},
      {keyUp(SDLK_SPACE), {up(Key::Press)}},
  };
  int i = 0;
  for (const KeyStep& s : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(t.translate(s.event, kWindow), s.expected);
  }
}

TEST(InputTranslator, F11IsTheHostsOwnAndNoGameKey) {
  InputTranslator t;
  EXPECT_TRUE(t.translate(key(SDLK_F11), kWindow).empty());
  EXPECT_EQ(t.hostAction(key(SDLK_F11)), desktop::HostAction::Fullscreen);
  EXPECT_EQ(t.hostAction(key(SDLK_F11, 1)), std::nullopt);  // auto-repeat
  EXPECT_EQ(t.hostAction(key(SDLK_RETURN)), std::nullopt);
}

}  // namespace

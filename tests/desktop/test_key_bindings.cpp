// The binding table: keyboard keys and pad buttons to game keys or the host's own action, and the
// stick's dead zone.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/KeyBindings.h"

namespace {

using desktop::Binding;
using desktop::HostAction;
using engine::Key;

Binding game(Key k) {
  return Binding{Binding::kGameKey, k, HostAction::Fullscreen};
}

struct KeyCase {
  SDL_Keycode sym;
  Uint16 mods;
  std::optional<Binding> expected;
};

TEST(KeyBindings, KeyboardKeysMeanTheirGameKeys) {
  const KeyCase cases[] = {
      {SDLK_UP, 0, game(Key::Up)},
      {SDLK_w, 0, game(Key::Up)},
      {SDLK_DOWN, 0, game(Key::Down)},
      {SDLK_s, 0, game(Key::Down)},
      {SDLK_LEFT, 0, game(Key::Left)},
      {SDLK_a, 0, game(Key::Left)},
      {SDLK_RIGHT, 0, game(Key::Right)},
      {SDLK_d, 0, game(Key::Right)},
      {SDLK_RIGHT, KMOD_LSHIFT, game(Key::Right)},  // Shift changes only Tab
      {SDLK_TAB, 0, game(Key::Next)},
      {SDLK_TAB, KMOD_LSHIFT, game(Key::Previous)},
      {SDLK_TAB, KMOD_RSHIFT, game(Key::Previous)},
      {SDLK_RETURN, 0, game(Key::Press)},
      {SDLK_KP_ENTER, 0, game(Key::Press)},
      {SDLK_SPACE, 0, game(Key::Press)},
      {SDLK_p, 0, game(Key::Pause)},
      {SDLK_p, KMOD_CAPS, game(Key::Pause)},  // Caps Lock is no shortcut
      {SDLK_m, 0, game(Key::Sound)},
      {SDLK_ESCAPE, 0, game(Key::Back)},
      {SDLK_AC_BACK, 0, game(Key::Back)},
      {SDLK_MENU, 0, game(Key::Menu)},
      {SDLK_F11, 0, Binding{Binding::kHost, Key::Back, HostAction::Fullscreen}},
      {SDLK_q, 0, std::nullopt},
      {SDLK_TAB, KMOD_LALT, std::nullopt},  // the desktop's window switching
      {SDLK_m, KMOD_LCTRL, std::nullopt},
      {SDLK_w, KMOD_LGUI, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_EQ(desktop::keyBinding(c.sym, c.mods), c.expected);
  }
}

TEST(KeyBindings, PadButtonsMeanTheirGameKeys) {
  const struct {
    SDL_GameControllerButton button;
    std::optional<Key> expected;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
      {SDL_CONTROLLER_BUTTON_A, Key::Press},        {SDL_CONTROLLER_BUTTON_B, Key::Back},
      {SDL_CONTROLLER_BUTTON_START, Key::Pause},    {SDL_CONTROLLER_BUTTON_X, std::nullopt},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(desktop::padButtonBinding(c.button), c.expected);
  }
}

TEST(KeyBindings, StickRestsInsideItsDeadZoneAndSpreadsTheRestOverZeroToOne) {
  const float dz = desktop::kStickDeadZone;
  const int edge = static_cast<int>(dz * 32767);  // just inside the dead zone
  const struct {
    int rawX, rawY;
    engine::Vec2 expected;
  } cases[] = {
      {0, 0, {0, 0}},
      {edge, 0, {0, 0}},
      {0, -edge, {0, 0}},
      {edge * 7 / 10, edge * 7 / 10, {0, 0}},  // inside along a diagonal too
      {32767, 0, {1, 0}},
      {-32768, 0, {-1, 0}},  // the one extra step of SDL's range counts as full
      {0, -32768, {0, 1}},   // SDL's y grows downwards; ours upwards
      {0, 32767, {0, -1}},
      {16384, 0, {(16384.0f / 32767 - dz) / (1 - dz), 0}},  // half way: a third past the zone
      {32767, 32767, {0.70710678f, -0.70710678f}},          // a corner is clamped to length 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rawX) + "," + std::to_string(c.rawY));
    const engine::Vec2 v = desktop::stickSteering(c.rawX, c.rawY);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5);
    EXPECT_NEAR(v.y, c.expected.y, 1e-5);
  }
}

}  // namespace

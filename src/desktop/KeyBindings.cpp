// The key and pad tables, and the stick's dead zone.
#include "desktop/KeyBindings.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

using engine::Key;

constexpr Binding game(Key key) {
  return Binding{Binding::kGameKey, key, HostAction::Fullscreen};
}
constexpr Binding host(HostAction action) {
  return Binding{Binding::kHost, Key::Back, action};
}

struct KeyRow {
  SDL_Keycode sym;
  bool withShift;  // the row applies only while Shift is held; rows without apply either way
  Binding to;
};

// Shift rows come before the plain row of the same key.
const KeyRow kKeyRows[] = {
    {SDLK_UP, false, game(Key::Up)},
    {SDLK_w, false, game(Key::Up)},
    {SDLK_DOWN, false, game(Key::Down)},
    {SDLK_s, false, game(Key::Down)},
    {SDLK_LEFT, false, game(Key::Left)},
    {SDLK_a, false, game(Key::Left)},
    {SDLK_RIGHT, false, game(Key::Right)},
    {SDLK_d, false, game(Key::Right)},
    {SDLK_TAB, true, game(Key::Previous)},
    {SDLK_TAB, false, game(Key::Next)},
    {SDLK_RETURN, false, game(Key::Press)},
    {SDLK_KP_ENTER, false, game(Key::Press)},
    {SDLK_SPACE, false, game(Key::Press)},
    {SDLK_p, false, game(Key::Pause)},
    {SDLK_m, false, game(Key::Sound)},
    {SDLK_ESCAPE, false, game(Key::Back)},
    {SDLK_AC_BACK, false, game(Key::Back)},
    {SDLK_MENU, false, game(Key::Menu)},
    {SDLK_F11, false, host(HostAction::Fullscreen)},
};

struct PadRow {
  SDL_GameControllerButton button;
  Key key;
};

const PadRow kPadRows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_A, Key::Press},        {SDL_CONTROLLER_BUTTON_B, Key::Back},
    {SDL_CONTROLLER_BUTTON_START, Key::Pause},
};

}  // namespace

std::optional<Binding> keyBinding(SDL_Keycode sym, uint16_t mods) {
  if (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  const bool shift = (mods & KMOD_SHIFT) != 0;
  for (const KeyRow& row : kKeyRows)
    if (row.sym == sym && (shift || !row.withShift)) return row.to;
  return std::nullopt;
}

std::optional<engine::Key> padButtonBinding(int button) {
  for (const PadRow& row : kPadRows)
    if (row.button == button) return row.key;
  return std::nullopt;
}

engine::Vec2 stickSteering(int rawX, int rawY) {
  // -32768 and 32767 both count as fully over; y comes down-positive from SDL.
  const float x = std::clamp(static_cast<float>(rawX) / 32767.0f, -1.0f, 1.0f);
  const float y = std::clamp(-static_cast<float>(rawY) / 32767.0f, -1.0f, 1.0f);
  const float length = std::sqrt(x * x + y * y);
  if (length <= kStickDeadZone) return {0, 0};
  const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
  return {x / length * scaled, y / length * scaled};
}

}  // namespace desktop

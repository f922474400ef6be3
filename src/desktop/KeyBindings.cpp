// SDL's keys in the key table, the pad table, and the stick's dead zone.
#include "desktop/KeyBindings.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

using engine::Key;

// SDL's key codes of the keys the table binds.
struct SdlKey {
  SDL_Keycode sym;
  KeyboardKey key;
};
// Each key code appears once, so the order of rows does not matter. A key needs a row both here
// and in the key table: without one here, keyBinding finds nothing for it.
const SdlKey kSdlKeys[] = {
    {SDLK_UP, KeyboardKey::Up},
    {SDLK_w, KeyboardKey::W},
    {SDLK_DOWN, KeyboardKey::Down},
    {SDLK_s, KeyboardKey::S},
    {SDLK_LEFT, KeyboardKey::Left},
    {SDLK_a, KeyboardKey::A},
    {SDLK_RIGHT, KeyboardKey::Right},
    {SDLK_d, KeyboardKey::D},
    {SDLK_TAB, KeyboardKey::Tab},
    {SDLK_RETURN, KeyboardKey::Return},
    {SDLK_KP_ENTER, KeyboardKey::KeypadEnter},
    {SDLK_SPACE, KeyboardKey::Space},
    {SDLK_p, KeyboardKey::P},
    {SDLK_m, KeyboardKey::M},
    {SDLK_ESCAPE, KeyboardKey::Escape},
    {SDLK_AC_BACK, KeyboardKey::BrowserBack},
    {SDLK_MENU, KeyboardKey::Menu},
    {SDLK_F11, KeyboardKey::F11},
};

struct PadRow {
  SDL_GameControllerButton button;
  Key key;
};

// Pad buttons lead straight to game keys, with no modifiers and no host actions, so they bypass
// the key table.
const PadRow kPadRows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_A, Key::Press},        {SDL_CONTROLLER_BUTTON_B, Key::Back},
    {SDL_CONTROLLER_BUTTON_START, Key::Pause},
};

}  // namespace

// The modifier bits shrink to the two flags the key table asks for. Left and right variants count
// alike, and lock bits such as Caps Lock are ignored.
std::optional<Binding> keyBinding(SDL_Keycode sym, uint16_t mods) {
  for (const SdlKey& k : kSdlKeys)
    if (k.sym == sym)
      return keyTableBinding(k.key, (mods & KMOD_SHIFT) != 0,
                             (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0);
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
  // This also catches a stick at exact rest, whose length of 0 would otherwise be a divisor below.
  if (length <= kStickDeadZone) return {0, 0};
  // Steering grows from 0 at the edge of the dead zone instead of jumping to 0.25. Raw (20479, 0)
  // has length about 0.625, and (0.625 - 0.25) / 0.75 gives 0.5. A full diagonal has length about
  // 1.41, so the cap holds it to 1, or about 0.71 per axis.
  const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
  return {x / length * scaled, y / length * scaled};
}

}  // namespace desktop

// SDL's keys and game-pad buttons in the key table (desktop/KeyTable.h), and the pad stick's dead
// zone.
#pragma once

#include <SDL.h>

#include <optional>

#include "desktop/KeyTable.h"
#include "engine/Base.h"
#include "engine/Node.h"

namespace desktop {

// What a keyboard key means with the modifiers `mods` held (SDL_Keymod bits); nothing for keys
// the game does not use, and for any key pressed with Ctrl, Alt or the system key (the desktop's
// shortcuts, not ours).
std::optional<Binding> keyBinding(SDL_Keycode sym, uint16_t mods);
// The game key of a pad button (SDL_GameControllerButton), or nothing.
std::optional<engine::Key> padButtonBinding(int button);

// The stick's dead zone: a radius in the -1..1 range of each axis. Inside it the stick rests;
// outside it the distance past the dead zone is spread over 0..1, in the stick's direction.
constexpr float kStickDeadZone = 0.25f;
// The stick of raw SDL axis values (-32768..32767, y down) as steering, -1..1 per axis with y up
// and the dead zone applied.
engine::Vec2 stickSteering(int rawX, int rawY);

}  // namespace desktop

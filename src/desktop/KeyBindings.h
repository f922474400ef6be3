// The one table of what keyboard keys and game-pad buttons mean: a game key (engine::Key) or an
// action of the host itself; and the pad stick's dead zone.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/Base.h"
#include "engine/Node.h"

namespace desktop {

enum class HostAction { Fullscreen };

struct Binding {
  enum Kind { kGameKey, kHost } kind = kGameKey;
  engine::Key key = engine::Key::Back;         // kGameKey
  HostAction action = HostAction::Fullscreen;  // kHost
  bool operator==(const Binding& o) const {
    return kind == o.kind && (kind == kGameKey ? key == o.key : action == o.action);
  }
};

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

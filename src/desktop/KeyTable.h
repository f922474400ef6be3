// The one table of what keyboard keys mean, with no window system in it: a game key
// (engine::Key) or an action of the host itself. Each host names its keys in its own codes (SDL
// key codes, the browser's key names) and maps them to the few keys below.
#pragma once

#include <optional>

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

// The keys the game binds, by what is printed on them (letters as the layout places them).
enum class KeyboardKey {
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Tab,
  Return,
  KeypadEnter,
  Space,
  P,
  M,
  Escape,
  BrowserBack,
  Menu,
  F11,
};

// What `key` means with Shift held or not; nothing when a shortcut modifier (Ctrl, Alt, the
// system key) is held too: those are the desktop's shortcuts, not ours.
std::optional<Binding> keyTableBinding(KeyboardKey key, bool shift, bool shortcutModifier);

}  // namespace desktop

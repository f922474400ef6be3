// The key table.
#include "desktop/KeyTable.h"

namespace desktop {

namespace {

using engine::Key;

// The action is only filler here: Binding's comparison ignores it for a game key.
constexpr Binding game(Key key) {
  return Binding{Binding::kGameKey, key, HostAction::Fullscreen};
}
// Back is filler in the same way, so check kind before reading key; otherwise F11 would look like
// Back.
constexpr Binding host(HostAction action) {
  return Binding{Binding::kHost, Key::Back, action};
}

struct KeyRow {
  KeyboardKey key;
  bool withShift;  // the row applies only while Shift is held; rows without apply either way
  Binding to;
};

// Shift rows come before the plain row of the same key.
const KeyRow kKeyRows[] = {
    {KeyboardKey::Up, false, game(Key::Up)},
    {KeyboardKey::W, false, game(Key::Up)},
    {KeyboardKey::Down, false, game(Key::Down)},
    {KeyboardKey::S, false, game(Key::Down)},
    {KeyboardKey::Left, false, game(Key::Left)},
    {KeyboardKey::A, false, game(Key::Left)},
    {KeyboardKey::Right, false, game(Key::Right)},
    {KeyboardKey::D, false, game(Key::Right)},
    {KeyboardKey::Tab, true, game(Key::Previous)},
    {KeyboardKey::Tab, false, game(Key::Next)},
    {KeyboardKey::Return, false, game(Key::Press)},
    {KeyboardKey::KeypadEnter, false, game(Key::Press)},
    {KeyboardKey::Space, false, game(Key::Press)},
    {KeyboardKey::P, false, game(Key::Pause)},
    {KeyboardKey::M, false, game(Key::Sound)},
    {KeyboardKey::Escape, false, game(Key::Back)},
    {KeyboardKey::BrowserBack, false, game(Key::Back)},
    {KeyboardKey::Menu, false, game(Key::Menu)},
    {KeyboardKey::F11, false, host(HostAction::Fullscreen)},
};

}  // namespace

std::optional<Binding> keyTableBinding(KeyboardKey key, bool shift, bool shortcutModifier) {
  // Tested before any row, so Ctrl+W or Alt+F11 gives nothing, with or without Shift.
  if (shortcutModifier) return std::nullopt;
  // The first fitting row wins. Shift+Tab stops at the Shift row and gives Previous; plain Tab
  // passes over it and gives Next. Shift+W still gives Up, because its row does not ask for Shift.
  for (const KeyRow& row : kKeyRows)
    if (row.key == key && (shift || !row.withShift)) return row.to;
  return std::nullopt;
}

}  // namespace desktop

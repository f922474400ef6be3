// Turns SDL events into the game's input events: the left mouse button is touch 0, each finger
// on a touch screen a touch of its own (ids from 1), keyboard keys and pad buttons game keys
// through the binding table, the pad's left stick steering, minimising or hiding the window
// "background" and restoring it "foreground". Positions become points of the game's frame with
// the origin at the bottom left: a touch that begins on a letterbox bar is ignored, and one that
// strays onto a bar is held at the frame's edge (so a drag keeps steering and its lift still
// ends it). Game pads are opened as they are plugged in and closed as they go.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/KeyBindings.h"
#include "desktop/ReplayFile.h"
#include "engine/Base.h"
#include "window/Letterbox.h"

union SDL_Event;
struct _SDL_GameController;

namespace desktop {

class InputTranslator {
 public:
  InputTranslator() = default;
  ~InputTranslator();
  InputTranslator(const InputTranslator&) = delete;
  InputTranslator& operator=(const InputTranslator&) = delete;

  // `frame` places the game's frame in the window. Events that mean nothing to the game give
  // nothing; a pad pulled out gives the release of everything it held.
  std::vector<InputEvent> translate(const SDL_Event& event, const Letterbox& frame);
  // A window that shows the frame at its own size, `window` points.
  std::vector<InputEvent> translate(const SDL_Event& event, engine::Size window) {
    return translate(event, fitFrame(window, window, window));
  }
  // The host's own action a key press asks for (F11: fullscreen), or nothing.
  std::optional<HostAction> hostAction(const SDL_Event& event) const;
  bool quitRequested() const { return quit_; }
  int openPads() const { return static_cast<int>(pads_.size()); }
  // Closes every open pad (before SDL shuts down).
  void closePads();

 private:
  // A held game key comes from a keyboard key (device -1, its keycode) or a pad's button
  // (the pad's instance id, the button). The game key goes down with its first source and comes
  // up with its last, so W and Up held together are one Up.
  using Source = std::pair<int64_t, int>;
  static constexpr int64_t kKeyboard = -1;
  void press(Source source, engine::Key key, std::vector<InputEvent>& out);
  void release(Source source, std::vector<InputEvent>& out);
  void padAdded(int deviceIndex);
  void padRemoved(int64_t instance, std::vector<InputEvent>& out);
  void stickMoved(int64_t instance, int axis, int value, std::vector<InputEvent>& out);

  int fingerId(int64_t finger, bool create);
  bool mouseDown_ = false;
  bool quit_ = false;
  std::map<int64_t, int> fingers_;  // SDL finger id -> touch id
  std::map<Source, engine::Key> held_;
  struct Pad {
    _SDL_GameController* controller = nullptr;
    int rawX = 0, rawY = 0;  // the left stick as SDL reports it
  };
  std::map<int64_t, Pad> pads_;  // by joystick instance id
  engine::Vec2 stick_;           // the steering last reported
};

}  // namespace desktop

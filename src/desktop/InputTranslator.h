// Turns SDL events into the game's input events: the left mouse button is touch 0, each finger
// on a touch screen a touch of its own (ids from 1), Escape the back key, minimising or hiding
// the window "background" and restoring it "foreground". Positions become points of the game's
// frame with the origin at the bottom left: a touch that begins on a letterbox bar is ignored,
// and one that strays onto a bar is held at the frame's edge (so a drag keeps steering and its
// lift still ends it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "desktop/Letterbox.h"
#include "desktop/ReplayFile.h"
#include "engine/Base.h"

union SDL_Event;

namespace desktop {

class InputTranslator {
 public:
  // `frame` places the game's frame in the window. Events that mean nothing to the game give
  // nothing.
  std::optional<InputEvent> translate(const SDL_Event& event, const Letterbox& frame);
  // A window that shows the frame at its own size, `window` points.
  std::optional<InputEvent> translate(const SDL_Event& event, engine::Size window) {
    return translate(event, fitFrame(window, window, window));
  }
  bool quitRequested() const { return quit_; }

 private:
  int fingerId(int64_t finger, bool create);
  bool mouseDown_ = false;
  bool quit_ = false;
  std::map<int64_t, int> fingers_;  // SDL finger id -> touch id
};

}  // namespace desktop

// Turns SDL events into the game's input events: the left mouse button is touch 0, each finger
// on a touch screen a touch of its own (ids from 1), Escape the back key, minimising or hiding
// the window "background" and restoring it "foreground". Positions become window points with
// the origin at the bottom left.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "desktop/ReplayFile.h"
#include "engine/Base.h"

union SDL_Event;

namespace desktop {

class InputTranslator {
 public:
  // `window` is the window size in points. Events that mean nothing to the game give nothing.
  std::optional<InputEvent> translate(const SDL_Event& event, engine::Size window);
  bool quitRequested() const { return quit_; }

 private:
  int fingerId(int64_t finger, bool create);
  bool mouseDown_ = false;
  bool quit_ = false;
  std::map<int64_t, int> fingers_;  // SDL finger id -> touch id
};

}  // namespace desktop

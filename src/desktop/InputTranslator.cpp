// SDL events to game input events: mouse and fingers as touches, keys, window visibility.
#include "desktop/InputTranslator.h"

#include <SDL.h>

namespace desktop {

int InputTranslator::fingerId(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest id no finger holds; 0 is the mouse.
  int id = 1;
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& [f, used] : fingers_)
      if (used == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[finger] = id;
  return id;
}

std::optional<InputEvent> InputTranslator::translate(const SDL_Event& e, const Letterbox& frame) {
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return std::nullopt;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          ev.kind = InputEvent::kBackground;
          return ev;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          ev.kind = InputEvent::kForeground;
          return ev;
        default:
          return std::nullopt;
      }
    case SDL_APP_WILLENTERBACKGROUND:
      ev.kind = InputEvent::kBackground;
      return ev;
    case SDL_APP_WILLENTERFOREGROUND:
      ev.kind = InputEvent::kForeground;
      return ev;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens also report a synthetic mouse; the fingers already count.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseDown_) return std::nullopt;  // an up without a down, or a second down
      const auto at = frame.pointToFrame(e.button.x, e.button.y, !down);
      if (!at) return std::nullopt;  // pressed on a bar
      mouseDown_ = down;
      ev.kind = down ? InputEvent::kDown : InputEvent::kUp;
      ev.x = at->x;
      ev.y = at->y;
      return ev;
    }
    case SDL_MOUSEMOTION: {
      if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      const auto at = frame.pointToFrame(e.motion.x, e.motion.y, true);
      if (!at) return std::nullopt;
      ev.kind = InputEvent::kMove;
      ev.x = at->x;
      ev.y = at->y;
      return ev;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come as fractions 0..1 of the window, y down.
      const bool down = e.type == SDL_FINGERDOWN;
      const auto at = frame.fractionToFrame(e.tfinger.x, e.tfinger.y, !down);
      if (!at) return std::nullopt;  // put down on a bar
      const int id = fingerId(e.tfinger.fingerId, down);
      if (id < 0) return std::nullopt;  // a finger that began before the window saw it
      ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::kDown
                : e.type == SDL_FINGERUP ? InputEvent::kUp
                                         : InputEvent::kMove;
      ev.id = id;
      ev.x = at->x;
      ev.y = at->y;
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return ev;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) return std::nullopt;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        ev.kind = InputEvent::kKeyBack;
        return ev;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace desktop

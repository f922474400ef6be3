// SDL events to game input events: mouse and fingers as touches, keys and pad buttons through the
// binding table, the pad stick, window visibility; pads opened and closed as they come and go.
#include "desktop/InputTranslator.h"

#include <SDL.h>

#include "desktop/InputDelivery.h"
#include "engine/Log.h"

namespace desktop {

InputTranslator::~InputTranslator() {
  closePads();
}

void InputTranslator::closePads() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
}

void InputTranslator::press(Source source, engine::Key key, std::vector<InputEvent>& out) {
  if (held_.count(source)) return;  // already down (a repeat)
  bool first = true;
  for (const auto& [s, k] : held_)
    if (k == key) first = false;
  held_[source] = key;
  if (first) out.push_back(InputEvent::keyEvent(key, true));
}

void InputTranslator::release(Source source, std::vector<InputEvent>& out) {
  auto it = held_.find(source);
  if (it == held_.end()) return;  // went down before the window saw it, or not a game key
  const engine::Key key = it->second;
  held_.erase(it);
  for (const auto& [s, k] : held_)
    if (k == key) return;
  out.push_back(InputEvent::keyEvent(key, false));
}

void InputTranslator::padAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const int64_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || pads_.count(instance)) return;  // SDL may announce a pad twice
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    engine::log("Pad: cannot open %d: %s", deviceIndex, SDL_GetError());
    return;
  }
  pads_[instance].controller = controller;
  const char* name = SDL_GameControllerName(controller);
  engine::logDebug("Pad: %s connected", name ? name : "a game pad");
}

void InputTranslator::padRemoved(int64_t instance, std::vector<InputEvent>& out) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  std::vector<Source> gone;
  for (const auto& [source, key] : held_)
    if (source.first == instance) gone.push_back(source);
  for (const Source& source : gone) release(source, out);
  // Its stick lets go too, unless another pad is steering.
  engine::Vec2 rest;
  for (const auto& [id, pad] : pads_) {
    rest = stickSteering(pad.rawX, pad.rawY);
    if (rest.x != 0 || rest.y != 0) break;
  }
  if (rest.x != stick_.x || rest.y != stick_.y) {
    stick_ = rest;
    out.push_back(InputEvent::stickEvent(rest.x, rest.y));
  }
  engine::logDebug("Pad: disconnected");
}

void InputTranslator::stickMoved(int64_t instance, int axis, int value,
                                 std::vector<InputEvent>& out) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX)
    it->second.rawX = value;
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
    it->second.rawY = value;
  else
    return;
  // Jitter inside the dead zone reports nothing: only a change of steering is an event.
  const engine::Vec2 steering = stickSteering(it->second.rawX, it->second.rawY);
  if (steering.x == stick_.x && steering.y == stick_.y) return;
  stick_ = steering;
  out.push_back(InputEvent::stickEvent(steering.x, steering.y));
}

std::optional<HostAction> InputTranslator::hostAction(const SDL_Event& e) const {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return {};
  const auto binding = keyBinding(e.key.keysym.sym, e.key.keysym.mod);
  if (!binding || binding->kind != Binding::kHost) return {};
  return binding->action;
}

int InputTranslator::fingerId(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  const int id = freeTouchId(fingers_);
  fingers_[finger] = id;
  return id;
}

std::vector<InputEvent> InputTranslator::translate(const SDL_Event& e, const Letterbox& frame) {
  InputEvent ev;
  std::vector<InputEvent> out;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return {};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          ev.kind = InputEvent::kBackground;
          return {ev};
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          ev.kind = InputEvent::kForeground;
          return {ev};
        default:
          return {};
      }
    case SDL_APP_WILLENTERBACKGROUND:
      ev.kind = InputEvent::kBackground;
      return {ev};
    case SDL_APP_WILLENTERFOREGROUND:
      ev.kind = InputEvent::kForeground;
      return {ev};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens also report a synthetic mouse; the fingers already count.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return {};
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseDown_) return {};  // an up without a down, or a second down
      const auto at = frame.pointToFrame(e.button.x, e.button.y, !down);
      if (!at) return {};  // pressed on a bar
      mouseDown_ = down;
      ev.kind = down ? InputEvent::kDown : InputEvent::kUp;
      ev.x = at->x;
      ev.y = at->y;
      return {ev};
    }
    case SDL_MOUSEMOTION: {
      if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) return {};
      const auto at = frame.pointToFrame(e.motion.x, e.motion.y, true);
      if (!at) return {};
      ev.kind = InputEvent::kMove;
      ev.x = at->x;
      ev.y = at->y;
      return {ev};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come as fractions 0..1 of the window, y down.
      const bool down = e.type == SDL_FINGERDOWN;
      const auto at = frame.fractionToFrame(e.tfinger.x, e.tfinger.y, !down);
      if (!at) return {};  // put down on a bar
      const int id = fingerId(e.tfinger.fingerId, down);
      if (id < 0) return {};  // a finger that began before the window saw it
      ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::kDown
                : e.type == SDL_FINGERUP ? InputEvent::kUp
                                         : InputEvent::kMove;
      ev.id = id;
      ev.x = at->x;
      ev.y = at->y;
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return {ev};
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return {};
      const auto binding = keyBinding(e.key.keysym.sym, e.key.keysym.mod);
      if (binding && binding->kind == Binding::kGameKey)
        press({kKeyboard, e.key.keysym.sym}, binding->key, out);
      return out;
    }
    case SDL_KEYUP:
      // The key that went down comes up, whatever the modifiers are now (Tab pressed with Shift
      // releases Previous).
      release({kKeyboard, e.key.keysym.sym}, out);
      return out;
    case SDL_CONTROLLERDEVICEADDED:
      padAdded(e.cdevice.which);
      return {};
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which, out);
      return out;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(e.cbutton.which)) return {};
      const Source source{e.cbutton.which, e.cbutton.button};
      if (e.type == SDL_CONTROLLERBUTTONUP) {
        release(source, out);
      } else if (const auto key = padButtonBinding(e.cbutton.button)) {
        press(source, *key, out);
      }
      return out;
    }
    case SDL_CONTROLLERAXISMOTION:
      stickMoved(e.caxis.which, e.caxis.axis, e.caxis.value, out);
      return out;
    default:
      return {};
  }
}

}  // namespace desktop

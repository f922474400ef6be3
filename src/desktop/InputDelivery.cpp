// Input events to the director: touches, keys and the stick.
#include "desktop/InputDelivery.h"

#include "engine/Director.h"

namespace desktop {

// The result for a touch is whatever the director's deliverTouch reports, so the caller can tell
// when one was dropped. A key or stick event counts as delivered whatever the director does with
// it.
bool deliverToDirector(const InputEvent& event, engine::TouchTracker& touches) {
  auto& director = engine::Director::instance();
  switch (event.kind) {
    case InputEvent::kDown:
      return director.deliverTouch(touches, engine::TouchPhase::Began, event.id,
                                   {event.x, event.y});
    case InputEvent::kMove:
      return director.deliverTouch(touches, engine::TouchPhase::Moved, event.id,
                                   {event.x, event.y});
    case InputEvent::kUp:
      return director.deliverTouch(touches, engine::TouchPhase::Ended, event.id,
                                   {event.x, event.y});
    case InputEvent::kCancel:
      return director.deliverTouch(touches, engine::TouchPhase::Cancelled, event.id,
                                   {event.x, event.y});
    case InputEvent::kKey:
      if (event.pressed)
        director.keyDown(event.key);
      else
        director.keyUp(event.key);
      return true;
    case InputEvent::kStick:
      director.stickMoved({event.x, event.y});
      return true;
    // Both kinds are listed so the switch covers them on purpose. They break out to the false
    // below, which is also the answer for a dropped touch, so false alone does not tell the two
    // apart.
    case InputEvent::kBackground:
    case InputEvent::kForeground:
      break;
  }
  return false;
}

}  // namespace desktop

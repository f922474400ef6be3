// Touches from raw down/move/up/cancel events.
#include "engine/TouchTracker.h"

#include "engine/Log.h"

namespace engine {

// Turns each raw event into a Touch by looking its id up in the touches_ table, which a Began
// enters, later phases update and an end or cancel clears.
std::optional<Touch> TouchTracker::track(TouchPhase phase, int id, Vec2 location) {
  if (phase == TouchPhase::Began) {
    if (!touches_.count(id) && touches_.size() >= kMaxTouchesDown) {
      if (!floodLogged_)
        log("Touch: %zu touches are down already; touch %d and further new ones are dropped",
            touches_.size(), id);
      floodLogged_ = true;
      return std::nullopt;
    }
    // A second Began for a known id restarts that touch here, even with the table full.
    touches_[id] = {location, location};
  } else if (!touches_.count(id)) {
    return std::nullopt;
  }
  Known& known = touches_[id];
  Touch t;
  t.id = id;
  t.location = location;
  t.previousLocation = known.last;
  t.startLocation = known.start;
  // Stored only after previousLocation was read from it.
  known.last = location;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    touches_.erase(id);
    if (touches_.empty()) floodLogged_ = false;  // the next flood is said again
  }
  return t;
}

}  // namespace engine

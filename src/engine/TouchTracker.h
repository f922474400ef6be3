// Touches from a device's raw events: down, move, up and cancel of numbered fingers (points,
// origin bottom left). It only tracks; Director::deliverTouch tracks and routes in one call.
#pragma once

#include <map>
#include <optional>

#include "engine/Node.h"

namespace engine {

class TouchTracker {
 public:
  // More fingers than any device tracks: a flood of new touches beyond this many down at once is
  // dropped (with one log line per flood), so it cannot grow the table without bound.
  static constexpr size_t kMaxTouchesDown = 10;

  // The touch `id` at `location` with its previous and start locations, or nothing for a move or
  // an end of a touch that never began, or a new touch while kMaxTouchesDown are down. An ended or
  // cancelled touch is forgotten.
  std::optional<Touch> track(TouchPhase phase, int id, Vec2 location);
  size_t touchesDown() const { return touches_.size(); }

 private:
  struct Known {
    Vec2 start, last;
  };
  std::map<int, Known> touches_;
  bool floodLogged_ = false;
};

}  // namespace engine

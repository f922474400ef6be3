// Touches from a device's raw events: down, move and up of numbered fingers (points, origin
// bottom left). The host, the replays, the tests and the benchmarks all build touches here.
#pragma once

#include <map>
#include <optional>

#include "engine/Node.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended };

class TouchTracker {
 public:
  // More fingers than any device tracks: a flood of new touches beyond this many down at once is
  // dropped (with one log line per flood), so it cannot grow the table without bound.
  static constexpr size_t kMaxTouchesDown = 10;

  // The touch `id` at `location` with its previous and start locations, or nothing for a move or
  // an end of a touch that never began, or a new touch while kMaxTouchesDown are down. An ended
  // touch is forgotten.
  std::optional<Touch> track(TouchPhase phase, int id, Vec2 location);
  size_t touchesDown() const { return touches_.size(); }
  // Tracks the event and hands the touch to the director; false when it was dropped.
  bool deliver(TouchPhase phase, int id, Vec2 location);

 private:
  struct Known {
    Vec2 start, last;
  };
  std::map<int, Known> touches_;
  bool floodLogged_ = false;
};

}  // namespace engine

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
  // The touch `id` at `location` with its previous and start locations, or nothing for a move or
  // an end of a touch that never began. An ended touch is forgotten.
  std::optional<Touch> track(TouchPhase phase, int id, Vec2 location);
  // Tracks the event and hands the touch to the director; false when it was dropped.
  bool deliver(TouchPhase phase, int id, Vec2 location);

 private:
  struct Known {
    Vec2 start, last;
  };
  std::map<int, Known> touches_;
};

}  // namespace engine

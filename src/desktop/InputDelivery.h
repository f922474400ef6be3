// Hands the game's input events to the director: touches through the touch tracker, game keys as
// presses and releases, the pad stick. The host and the tests that replay recorded input share it.
#pragma once

#include "desktop/ReplayFile.h"
#include "engine/TouchTracker.h"

namespace desktop {

// Delivers a touch, key or stick event; false when it is dropped (a move or lift of a touch that
// never began). Background and foreground are the host's own and are not handled here.
bool deliverToDirector(const InputEvent& event, engine::TouchTracker& touches);

// The touch id a new finger gets: the smallest from 1 that no finger of `fingers` (the platform's
// finger id -> touch id) holds; 0 is the mouse.
template <typename FingerMap>
int freeTouchId(const FingerMap& fingers) {
  int id = 1;
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& entry : fingers)
      if (entry.second == id) {
        taken = true;
        ++id;
        break;
      }
  }
  return id;
}

}  // namespace desktop

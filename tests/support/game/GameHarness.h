// Game test fixture: the engine harness plus what launch and the loading screen set up (scale
// globals, profile, g_iLevel = 0, named animations, the screens by name), and running one screen.
#pragma once

#include "engine/Engine.h"
#include "support/engine/EngineHarness.h"

namespace testing_support {

class GameHarness : public EngineHarness {
 public:
  // Window size in points. Every global starts from zero, then the profile of the (fresh,
  // temporary) store is read, as the loading screen does.
  explicit GameHarness(int width = 512, int height = 768);
  ~GameHarness();

  // Makes L::scene() the running scene at once (without a frame when nothing runs yet; otherwise
  // it is swapped in by one frame) and returns its L layer (null if the main layer is not an L).
  template <class L>
  L* runScreen() {
    engine::Scene* scene = L::scene();
    if (!scene) return nullptr;
    showScene(scene);
    return dynamic_cast<L*>(scene->mainLayer());
  }

  // A new process on the same data directory: closes the store, opens it again and reads the
  // profile into freshly zeroed globals.
  void restartProfile();

 private:
  void showScene(engine::Scene* scene);
};

}  // namespace testing_support

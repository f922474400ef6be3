// GameApplication: launch (frame interval, scale globals, sound option, loading screen),
// entering the background and coming back to the foreground.
#pragma once

#include "engine/Application.h"

class GameApplication : public engine::Application {
 public:
  GameApplication() = default;
  ~GameApplication() override;  // shuts the audio engine down
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

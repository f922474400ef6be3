// The game's platform-free start, the same for the desktop host, the tests, the benchmarks and a
// phone build: the engine on the window the platform has opened, the screens by name, launch.
#pragma once

#include <memory>

#include "engine/Startup.h"

class GameApplication;

class AppStartup {
 public:
  using RegisterScreens = void (*)();

  AppStartup();
  ~AppStartup();  // stops what was started

  // Starts the engine (engine/Startup.h) and registers the screens by name (`registerScreens`
  // may be null). False when the engine cannot start.
  bool start(const engine::StartupConfig& config, RegisterScreens registerScreens);
  // The player's launch: the application's launch, which runs the loading screen.
  GameApplication& launch();
  GameApplication* application() { return app_.get(); }
  // The engine first (scenes unload their sounds), then the application.
  void stop();

  // What launch and the loading screen leave behind (scale globals, the profile, g_iLevel = 0,
  // the named animations), without running a screen: for running one directly.
  static void prepareScreens();
  // Every profile global from zero, then read from the store; g_iLevel = 0.
  static void readProfile();

 private:
  std::unique_ptr<GameApplication> app_;
  bool started_ = false;
};

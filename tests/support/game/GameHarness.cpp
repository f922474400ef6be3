// Game test fixture: boots the engine harness and prepares the globals as launch and the loading
// screen do, so that any screen can be run directly.
#include "support/game/GameHarness.h"

#include "app/AppStartup.h"
#include "app/GameProfile.h"
#include "desktop/SceneFactories.h"

namespace testing_support {

GameHarness::GameHarness(int width, int height) : EngineHarness(width, height) {
  AppStartup::prepareScreens();
  desktop::registerGameScenes();
}

GameHarness::~GameHarness() {
  clearProfileGlobals();
}

void GameHarness::restartProfile() {
  auto& settings = engine::Settings::instance();
  settings.close();
  settings.open(dataDir());
  AppStartup::readProfile();
}

void GameHarness::showScene(engine::Scene* scene) {
  auto& d = director();
  if (!d.runningScene()) {
    d.runWithScene(scene);
  } else {
    d.replaceScene(scene);
    step(1);
  }
}

}  // namespace testing_support

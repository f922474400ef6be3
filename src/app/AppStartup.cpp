// The game's platform-free start: engine, screens by name, launch; and its stop.
#include "app/AppStartup.h"

#include "app/CommonUtiles.h"
#include "app/GameApplication.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "engine/Director.h"

// Brings the engine up, then the application on top of it, and takes them down in the reverse of
// construction; started_ records whether there is an engine to stop.
AppStartup::AppStartup() = default;

AppStartup::~AppStartup() {
  stop();
}

bool AppStartup::start(const engine::StartupConfig& config, RegisterScreens registerScreens) {
  if (!engine::startEngine(config)) return false;
  // Set before the callback, so stop() takes the engine down even if registration throws.
  started_ = true;
  if (registerScreens) registerScreens();
  return true;
}

GameApplication& AppStartup::launch() {
  app_ = std::make_unique<GameApplication>();
  // app_ already holds the object here, so application() works during the launch.
  app_->applicationDidFinishLaunching();
  return *app_;
}

void AppStartup::stop() {
  if (started_) engine::stopEngine();
  // Makes a repeated stop harmless, such as an explicit one followed by the destructor's.
  started_ = false;
  app_.reset();
}

void AppStartup::prepareScreens() {
  auto& director = engine::Director::instance();
  setupScaleGlobals(director.winSize(), director.winSizeInPixels());
  readProfile();
  LoadingLayer::registerAnimations();
}

void AppStartup::readProfile() {
  clearProfileGlobals();
  loadProfile();
  // Comes last, so zero wins over whatever the load left there.
  g_iLevel = 0;
}

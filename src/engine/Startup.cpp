// The engine's start and stop on a window the platform has opened.
#include "engine/Startup.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

namespace engine {

bool startEngine(const StartupConfig& config) {
  if (!Director::instance().init(config.points, config.pixels)) {
    log("Startup: the engine cannot start on this window");
    return false;
  }
  TextureCache::instance().setResourceDir(config.resourceDir);
  Audio::instance().setResourceDir(config.resourceDir);
  if (!config.audioLater) Audio::instance().open();
  Settings::instance().open(config.dataDir);
  return true;
}

void stopEngine() {
  auto& director = Director::instance();
  if (director.isInitialized()) director.shutdown();
  AnimationCache::instance().clear();
  AutoreleasePool::instance().drain();
  Audio::instance().shutdown();
  Settings::instance().close();
}

}  // namespace engine

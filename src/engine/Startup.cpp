// The engine's start and stop on a window the platform has opened.
#include "engine/Startup.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

namespace engine {

bool startEngine(const StartupConfig& config) {
#ifdef __GLIBC__
  // Process-wide, so set once here before anything is decoded: decoded images and the GL
  // driver's copies of textures are large blocks, and with a fixed mmap threshold each is mapped
  // on its own and goes back to the system when freed. glibc otherwise raises the threshold after
  // the first such block is freed, and the next ones then stay in a heap (the decoding worker's
  // above all) long after their image is gone.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  if (!Director::instance().init(config.points, config.pixels)) {
    log("Startup: the engine cannot start on this window");
    return false;
  }
  if (config.warmDriver) Director::instance().renderer().warmUp();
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

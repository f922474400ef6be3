// The engine's start and stop on a window the platform has already opened: the director, the
// image and sound folders, the audio device and the settings store. Written once, for the host,
// the tests and the benchmarks alike.
#pragma once

#include <string>

#include "engine/Base.h"

namespace engine {

struct StartupConfig {
  Size points;              // the window's size in points
  Size pixels;              // and in pixels (their ratio is the content scale factor)
  std::string resourceDir;  // images and sounds, by name
  std::string dataDir;      // the settings store's directory
  // The host opens the audio device itself (Audio::open) once the first frame is shown: on a
  // desktop, finding out that there is no sound server and no card can take 0.1 s.
  bool audioLater = false;
  // The host has the driver build ahead what a kept picture's first copy needs (Renderer::warmUp);
  // tests that start the engine by the hundred leave it out.
  bool warmDriver = false;
};

// False (and logged) when the director cannot start on the window. No audio device, or a store
// that cannot be written, still starts: the game plays on in silence or without saving.
bool startEngine(const StartupConfig& config);
// Scenes first (their destructors unload sounds), then the caches, audio and the store.
void stopEngine();

}  // namespace engine

// The SDL backend table, and the small parts: the clock, the browser, the GL context.
#include "sdl/SdlBackends.h"

#include <SDL.h>

namespace sdl {

namespace {

double clockSeconds() {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

bool openUrl(const std::string& url, std::string* error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

bool glContextCurrent() {
  return SDL_GL_GetCurrentContext() != nullptr;
}

}  // namespace

engine::Backends backends() {
  engine::Backends b;
  b.decodeImage = &decodeImage;
  b.writePng = &writePng;
  b.openFont = &openFont;
  b.openAudio = &openAudio;
  b.clock = &clockSeconds;
  b.openUrl = &openUrl;
  b.glContextCurrent = &glContextCurrent;
  return b;
}

void installBackends() {
  engine::setBackends(backends());
}

}  // namespace sdl

// PNG screenshots: the renderer reads the pixels back, SDL2_image writes the file.
#include "desktop/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"

namespace desktop {

bool saveScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> rgba;
  if (!engine::Director::instance().renderer().readFramebuffer(width, height, rgba)) {
    engine::log("Screenshot: cannot read the frame back");
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    engine::log("Screenshot: %s", SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) engine::log("Screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace desktop

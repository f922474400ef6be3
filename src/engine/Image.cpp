// Writing RGBA8 pixel buffers as PNG files through SDL2_image.
// Used by the host for screenshots and by tests to make small images.
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace engine {

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    log("savePng: %s: %dx%d does not match %zu bytes", path.c_str(), w, h, rgba.size());
    return false;
  }
  // The surface only borrows the buffer; SDL does not write through it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h,
                                                            32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log("savePng: %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log("savePng: cannot write %s: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine

// Writing RGBA8 pixel buffers as PNG files through SDL2_image.
// Used by the host for screenshots and by tests to make small images.
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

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
  // Written beside the target and read back before it takes the name: a full disk can make the
  // writer report success over a truncated file, which must not end up under `path`.
  const std::string part = path + ".part";
  const bool written = IMG_SavePNG(surface, part.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!written) {
    log("savePng: cannot write %s: %s", path.c_str(), IMG_GetError());
    std::remove(part.c_str());
    return false;
  }
  SDL_Surface* back = IMG_Load(part.c_str());
  const bool whole = back && back->w == w && back->h == h;
  if (back) SDL_FreeSurface(back);
  if (!whole || std::rename(part.c_str(), path.c_str()) != 0) {
    log("savePng: cannot write %s: the image did not reach the disk whole (is it full?)",
        path.c_str());
    std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace engine

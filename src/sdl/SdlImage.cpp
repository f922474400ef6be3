// Image decoding and PNG writing on SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "sdl/SdlBackends.h"

namespace sdl {

namespace {
// Started once, whichever thread decodes first: decoding runs on workers too.
void startPng() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}
}  // namespace

engine::DecodedImage decodeImage(const uint8_t* bytes, size_t size, std::string* error) {
  engine::DecodedImage image;
  startPng();
  SDL_RWops* in = bytes && size ? SDL_RWFromConstMem(bytes, static_cast<int>(size)) : nullptr;
  SDL_Surface* loaded = in ? IMG_Load_RW(in, 1) : nullptr;
  // A PNG with alpha decodes in that order already: no second surface of its size.
  SDL_Surface* rgba = loaded && loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded
                      : loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)
                               : nullptr;
  if (loaded && loaded != rgba) SDL_FreeSurface(loaded);
  if (rgba && rgba->w > 0 && rgba->h > 0) {
    SDL_LockSurface(rgba);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    image.rgba.resize(row * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  row);
    SDL_UnlockSurface(rgba);
    image.width = rgba->w;
    image.height = rgba->h;
  } else if (error) {
    *error = bytes && size ? IMG_GetError() : "no data";
  }
  if (rgba) SDL_FreeSurface(rgba);
  return image;
}

bool writePng(const std::string& path, const uint8_t* rgba, int w, int h, std::string* error) {
  // The surface only borrows the buffer; SDL does not write through it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32,
                                                            w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!written && error) *error = IMG_GetError();
  return written;
}

}  // namespace sdl

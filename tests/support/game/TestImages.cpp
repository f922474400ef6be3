// Small generated images for game tests, written with SDL2_image into a temporary directory.
#include "support/game/TestImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "engine/Sprite.h"

namespace testing_support {

bool writePng(const std::string& path, int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
      // Red runs from 0 at the left edge to 255 at the right, e.g. 0, 63, 127, 191, 255 for width
      // 5; the max keeps a one-pixel side from dividing by zero.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
      p[2] = 128;
      p[3] = 255;
    }
  // The surface uses the memory of px without copying it, so px must stay alive and unresized
  // until the surface is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

TempResourceDir::TempResourceDir() {
  char tmpl[] = "/tmp/vornix-res-XXXXXX";
  dir_ = mkdtemp(tmpl);
  // Read before the switch below, since the destructor puts it back.
  previous_ = engine::TextureCache::instance().resourceDir();
  engine::TextureCache::instance().setResourceDir(dir_);
}

TempResourceDir::~TempResourceDir() {
  engine::TextureCache::instance().setResourceDir(previous_);
  // With an error code, a failed removal is reported there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool TempResourceDir::add(const std::string& name, int width, int height) {
  return writePng(dir_ + "/" + name, width, height);
}

}  // namespace testing_support

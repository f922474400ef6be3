// Text rasterising on SDL2_ttf: lines rendered blended (anti-aliased) in white, handed back as
// their alpha.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "sdl/SdlBackends.h"

namespace sdl {

namespace {

class TtfFont : public engine::Font {
 public:
  explicit TtfFont(TTF_Font* font) : font_(font) {}
  // Fonts stay open for the life of the process (the engine keeps them), and the library is
  // never shut down under them, so the font is not closed here either: at exit the library may
  // already be gone.
  ~TtfFont() override = default;

  int height() const override { return TTF_FontHeight(font_); }
  int lineSkip() const override { return TTF_FontLineSkip(font_); }
  int textWidth(std::string_view utf8) override {
    int w = 0, h = 0;
    const std::string s(utf8);
    if (s.empty() || TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
    return w;
  }
  engine::TextCoverage renderLine(std::string_view utf8) override {
    engine::TextCoverage out;
    const std::string s(utf8);
    if (s.empty()) return out;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, s.c_str(), white);
    if (!rendered) return out;
    SDL_Surface* line = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!line) return out;
    SDL_LockSurface(line);
    out.width = line->w;
    out.height = line->h;
    out.alpha.resize(static_cast<size_t>(line->w) * static_cast<size_t>(line->h));
    for (int y = 0; y < line->h; ++y) {
      const uint8_t* src = static_cast<const uint8_t*>(line->pixels) + y * line->pitch;
      uint8_t* dst = &out.alpha[static_cast<size_t>(y) * static_cast<size_t>(line->w)];
      for (int x = 0; x < line->w; ++x) dst[x] = src[x * 4 + 3];
    }
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
    return out;
  }

 private:
  TTF_Font* font_;
};

}  // namespace

std::unique_ptr<engine::Font> openFont(const std::string& path, int pixels, std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
  if (!font) {
    if (error) *error = TTF_GetError();
    return nullptr;
  }
  return std::make_unique<TtfFont>(font);
}

}  // namespace sdl

// Images, PNGs, fonts, the clock, web pages and the GL context in the browser.
#include "web/WebBackends.h"

#include <emscripten.h>

#include <emscripten/html5.h>
#include "web/WebJs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "web/WebAudio.h"

namespace web {

namespace {

engine::DecodedImage decodeImage(const uint8_t* bytes, size_t size, std::string* error) {
  engine::DecodedImage image;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return image;
  }
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

bool writePng(const std::string& path, const uint8_t* rgba, int w, int h, std::string* error) {
  // Written beside the target and renamed over it, so a failure leaves no partial file.
  const std::string temp = path + ".part";
  if (!stbi_write_png(temp.c_str(), w, h, 4, rgba, w * 4)) {
    std::remove(temp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Whole pixels of a 26.6 fixed-point metric rounded up, as the desktop's font library rounds
// the scaled font metrics, so lines have the same height and spacing on both builds.
int ceilPixels(double pixels) {
  return static_cast<int>(std::ceil(pixels - 1e-9));
}

// Decodes one UTF-8 code point at `i` (advanced past it); U+FFFD for a broken sequence.
int nextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i++);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  int cp = extra == 0 ? c : c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

class StbFont final : public engine::Font {
 public:
  StbFont(std::vector<unsigned char> file, int pixels) : file_(std::move(file)) {
    ok_ = stbtt_InitFont(&info_, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0)) != 0;
    if (!ok_) return;
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    ascent_ = ceilPixels(ascent * scale_);
    height_ = ceilPixels((ascent - descent) * scale_);
    lineSkip_ = ceilPixels((ascent - descent + gap) * scale_);
  }
  bool ok() const { return ok_; }

  int height() const override { return height_; }
  int lineSkip() const override { return lineSkip_; }
  int textWidth(std::string_view utf8) override { return layout(utf8, nullptr); }

  engine::TextCoverage renderLine(std::string_view utf8) override {
    engine::TextCoverage out;
    if (utf8.empty()) return out;
    out.width = layout(utf8, nullptr);
    out.height = height_;
    if (out.width <= 0) return {};
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    layout(utf8, &out);
    return out;
  }

 private:
  // Lays the line out on whole-pixel pen positions (each advance and kerning step rounded, as
  // hinted text advances on the desktop) and, given `out`, draws each glyph's coverage into it.
  // Returns the line's advance in pixels.
  int layout(std::string_view utf8, engine::TextCoverage* out) {
    int pen = 0;
    int previous = 0;
    for (size_t i = 0; i < utf8.size();) {
      const int glyph = stbtt_FindGlyphIndex(&info_, nextCodepoint(utf8, i));
      if (previous)
        pen += static_cast<int>(
            std::lround(stbtt_GetGlyphKernAdvance(&info_, previous, glyph) * scale_));
      if (out) drawGlyph(glyph, pen, *out);
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
      pen += static_cast<int>(std::lround(advance * scale_));
      previous = glyph;
    }
    return pen;
  }

  void drawGlyph(int glyph, int pen, engine::TextCoverage& out) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info_, glyph, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    glyph_.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmap(&info_, glyph_.data(), w, h, w, scale_, scale_, glyph);
    // Overlapping glyphs (a kerned pair) keep the stronger coverage of the two.
    for (int y = 0; y < h; ++y) {
      const int row = ascent_ + y0 + y;
      if (row < 0 || row >= out.height) continue;
      for (int x = 0; x < w; ++x) {
        const int col = pen + x0 + x;
        if (col < 0 || col >= out.width) continue;
        uint8_t& dst = out.alpha[static_cast<size_t>(row) * out.width + col];
        dst = std::max(dst, glyph_[static_cast<size_t>(y) * w + x]);
      }
    }
  }

  std::vector<unsigned char> file_;  // stb_truetype reads the font from here as it goes
  stbtt_fontinfo info_{};
  bool ok_ = false;
  float scale_ = 1;
  int ascent_ = 0, height_ = 0, lineSkip_ = 0;
  std::vector<unsigned char> glyph_;  // one glyph's coverage, reused
};

std::unique_ptr<engine::Font> openFont(const std::string& path, int pixels, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) file.clear();
  if (file.empty()) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  auto font = std::make_unique<StbFont>(std::move(file), pixels);
  if (!font->ok()) {
    if (error) *error = path + " is not a TrueType font";
    return nullptr;
  }
  return font;
}

double clockSeconds() {
  return emscripten_get_now() / 1000.0;
}

bool openUrl(const std::string& url, std::string* error) {
  if (web_open_url(url.c_str())) return true;
  if (error) *error = "the browser refused to open a tab";
  return false;
}

bool glContextCurrent() {
  return emscripten_webgl_get_current_context() != 0;
}

}  // namespace

engine::Backends webBackends() {
  engine::Backends b;
  b.decodeImage = &decodeImage;
  b.writePng = &writePng;
  b.openFont = &openFont;
  b.openAudio = &openWebAudio;
  b.clock = &clockSeconds;
  b.openUrl = &openUrl;
  b.glContextCurrent = &glContextCurrent;
  return b;
}

}  // namespace web

// TrueType labels: lines rasterised by the host's font backend (Backends::openFont) as white,
// composited into one texture laid out in the label's box, and tinted by the node colour when
// drawn.
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/Backends.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Liberation Sans has Arial's metrics; the others are fall-backs for machines without it.
constexpr const char* kSansFonts[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

float scaleFactor() {
  const float s = Director::instance().contentScaleFactor();
  return s > 0 ? s : 1.0f;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string defaultSans() {
  for (const char* p : kSansFonts)
    if (fileExists(p)) return p;
  return kSansFonts[0];
}

// Open fonts by (file, size in pixels). Fonts stay open for the life of the process; the table
// is never destroyed, so that it outlives every label and keeps the fonts reachable.
Font* openFont(const std::string& path, int pixels) {
  static auto& fonts = *new std::map<std::pair<std::string, int>, std::unique_ptr<Font>>();
  static auto& failed = *new std::set<std::string>();
  auto key = std::make_pair(path, pixels);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  std::string error = "this machine has no font backend";
  std::unique_ptr<Font> font;
  if (backends().openFont) font = backends().openFont(path, pixels, &error);
  if (!font) {
    if (failed.insert(path).second)
      log("Label: cannot open font %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  return (fonts[key] = std::move(font)).get();
}

int textWidth(Font* font, const std::string& s) {
  return s.empty() ? 0 : font->textWidth(s);
}

// Splits at "\n" and, when `maxWidth` (pixels) is positive, wraps at spaces so that each line
// fits; a single word wider than the box stays whole on its own line.
std::vector<std::string> layoutLines(Font* font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (maxWidth <= 0 || textWidth(font, para) <= maxWidth) {
      lines.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(font, candidate) > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

std::string Label::fontPath(const std::string& fontName) {
  std::string lower = fontName;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (lower.empty() || lower == "arial" || lower == "arial.ttf") return defaultSans();
  if (fileExists(fontName)) return fontName;
  const std::string inResources = TextureCache::instance().fullPath(fontName);
  if (fileExists(inResources)) return inResources;
  if (fileExists(inResources + ".ttf")) return inResources + ".ttf";
  static auto& logged = *new std::set<std::string>();
  if (logged.insert(fontName).second)
    log("Label: no font file for \"%s\"; using Liberation Sans", fontName.c_str());
  return defaultSans();
}

Label* Label::create(const std::string& text, const std::string& font, float size, Size box,
                     HAlign h, VAlign v) {
  auto* label = new Label();
  label->init();
  label->text_ = text;
  label->font_ = font;
  label->fontSize_ = size;
  label->box_ = box;
  label->hAlign_ = h;
  label->vAlign_ = v;
  label->rebuild();
  label->autorelease();
  return label;
}

Label::Label() {
  anchor_ = {0.5f, 0.5f};
}

Label::~Label() {
  if (texture_) texture_->release();
}

void Label::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
  rebuild();  // the content size must follow at once, not at the next draw
}

// Text is rendered white and tinted when drawn, so a colour change needs no new texture.
void Label::setColor(Color3B c) {
  Node::setColor(c);
}

void Label::rebuild() {
  dirty_ = false;
  if (texture_) {
    texture_->release();
    texture_ = nullptr;
  }
  textSize_ = {};
  const bool boxed = box_.width > 0 && box_.height > 0;
  if (text_.empty()) {
    setContentSize(boxed ? box_ : Size{});
    return;
  }
  const float scale = scaleFactor();
  const int pixels = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  Font* font = openFont(fontPath(font_), pixels);
  if (!font) {
    setContentSize(boxed ? box_ : Size{});
    return;
  }
  // A box with only a width wraps to it and takes the text's height.
  const bool wrapOnly = !boxed && box_.width > 0;
  const int boxW = boxed || wrapOnly ? static_cast<int>(std::ceil(box_.width * scale)) : 0;
  const std::vector<std::string> lines = layoutLines(font, text_, boxW);
  const int lineSkip = std::max(1, font->lineSkip());
  const int fontHeight = font->height();
  int textW = 0;
  for (const auto& l : lines) textW = std::max(textW, textWidth(font, l));
  const int textH = lineSkip * static_cast<int>(lines.size() - 1) + fontHeight;
  textSize_ = {static_cast<float>(textW) / scale, static_cast<float>(textH) / scale};

  const int W = boxW > 0 ? boxW : std::max(1, textW);
  const int H = boxed ? static_cast<int>(std::ceil(box_.height * scale)) : std::max(1, textH);
  std::vector<uint8_t> rgba(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0);
  int top = 0;  // pixels from the buffer's top to the first line
  if (vAlign_ == VAlign::Center) top = (H - textH) / 2;
  if (vAlign_ == VAlign::Bottom) top = H - textH;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const TextCoverage line = font->renderLine(lines[i]);
    if (line.width <= 0 || line.height <= 0) continue;
    int left = 0;
    if (hAlign_ == HAlign::Center) left = (W - line.width) / 2;
    if (hAlign_ == HAlign::Right) left = W - line.width;
    const int y0 = top + static_cast<int>(i) * lineSkip;
    for (int y = 0; y < line.height; ++y) {
      const int dy = y0 + y;
      if (dy < 0 || dy >= H) continue;
      const uint8_t* src = &line.alpha[static_cast<size_t>(y) * static_cast<size_t>(line.width)];
      for (int x = 0; x < line.width; ++x) {
        const int dx = left + x;
        if (dx < 0 || dx >= W) continue;
        uint8_t* dst =
            &rgba[(static_cast<size_t>(dy) * static_cast<size_t>(W) + static_cast<size_t>(dx)) * 4];
        // Lines do not overlap much; keep the stronger coverage where they do.
        if (src[x] > dst[3]) {
          dst[0] = dst[1] = dst[2] = 255;
          dst[3] = src[x];
        }
      }
    }
  }
  texture_ = Texture::createFromPixels(rgba.data(), W, H, "label:" + text_);
  if (texture_) texture_->retain();
  setContentSize(boxed ? box_ : Size{static_cast<float>(W) / scale, static_cast<float>(H) / scale});
}

void Label::draw(Renderer& renderer, const Affine& m) {
  if (dirty_) rebuild();
  if (!texture_) return;
  const float w = contentSize_.width, h = contentSize_.height;
  const Vec2 corners[4] = {{m.tx, m.ty},
                           {m.a * w + m.tx, m.b * w + m.ty},
                           {m.c * h + m.tx, m.d * h + m.ty},
                           {m.a * w + m.c * h + m.tx, m.b * w + m.d * h + m.ty}};
  const float uv[4] = {0, 0, 1, 1};
  renderer.drawQuad(texture_, corners, uv, color_, opacity_);
}

}  // namespace engine

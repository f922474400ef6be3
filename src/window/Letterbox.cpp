// The frame's place in a resized window, and window positions mapped into it.
#include "window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Letterbox fitFrame(engine::Size frame, engine::Size window, engine::Size pixels) {
  Letterbox box;
  box.frame = frame;
  box.window = window;
  box.pixels = pixels;
  const int pw = static_cast<int>(pixels.width), ph = static_cast<int>(pixels.height);
  if (pw <= 0 || ph <= 0) return box;
  engine::Viewport& v = box.viewport;
  v.width = pw;
  v.height = ph;
  // Compared as cross products, so a window of the frame's exact aspect takes no rounding.
  const double across = double(pw) * frame.height, down = double(ph) * frame.width;
  if (frame.width > 0 && frame.height > 0) {
    if (across < down)  // narrower than the frame: bars above and below
      v.height = std::clamp(static_cast<int>(std::lround(across / frame.width)), 1, ph);
    else if (across > down)  // wider: bars left and right
      v.width = std::clamp(static_cast<int>(std::lround(down / frame.height)), 1, pw);
  }
  v.x = (pw - v.width) / 2;
  v.y = (ph - v.height) / 2;
  return box;
}

// In doubles: at the launch size every step is exact, so positions come out as they went in.
std::optional<engine::Vec2> Letterbox::pixelToFrame(double px, double pyFromTop,
                                                    bool clampToFrame) const {
  const engine::Viewport& v = viewport;
  if (v.width <= 0 || v.height <= 0) return std::nullopt;
  const double up = pixels.height - pyFromTop;
  engine::Vec2 p{static_cast<float>((px - v.x) * frame.width / v.width),
                 static_cast<float>((up - v.y) * frame.height / v.height)};
  const bool inside = p.x >= 0 && p.y >= 0 && p.x <= frame.width && p.y <= frame.height;
  if (inside) return p;
  if (!clampToFrame) return std::nullopt;
  return engine::Vec2{std::clamp(p.x, 0.0f, frame.width), std::clamp(p.y, 0.0f, frame.height)};
}

std::optional<engine::Vec2> Letterbox::pointToFrame(float windowX, float windowY,
                                                    bool clampToFrame) const {
  if (window.width <= 0 || window.height <= 0) return std::nullopt;
  return pixelToFrame(double(windowX) * pixels.width / window.width,
                      double(windowY) * pixels.height / window.height, clampToFrame);
}

std::optional<engine::Vec2> Letterbox::fractionToFrame(float fx, float fy,
                                                       bool clampToFrame) const {
  return pixelToFrame(double(fx) * pixels.width, double(fy) * pixels.height, clampToFrame);
}

}  // namespace desktop

// Helpers for the drawing tests: small PNGs written at test time into the harness's temporary
// directory, and read-back of what a node draws through a render texture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "support/engine/EngineHarness.h"

namespace render_test {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Pixels read back from a target, origin bottom left (as GL reads them).
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> data;
  Rgba at(int x, int y) const {
    const uint8_t* p =
        &data[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Number of pixels in [x0, x1) x [y0, y1) with non-zero alpha.
  int covered(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y).a != 0;
    return n;
  }
};

// A booted engine (offscreen window of `w x h` points) whose texture cache reads from a fresh
// image directory of its own.
class DrawingTest : public ::testing::Test {
 protected:
  explicit DrawingTest(int w = 64, int h = 64) : harness_(w, h) {
    imageDir_ = harness_.dataDir() + "/images";
    std::filesystem::create_directories(imageDir_);
    engine::TextureCache::instance().setResourceDir(imageDir_);
  }

  // Writes a `w x h` PNG whose pixel (x, y), y = 0 at the TOP row as in the file, is `colour(x,
  // y)`.
  void writeImage(const std::string& name, int w, int h,
                  const std::function<Rgba(int, int)>& colour) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba c = colour(x, y);
        uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    ASSERT_TRUE(engine::savePng(imageDir_ + "/" + name, rgba, w, h));
  }
  void writeSolid(const std::string& name, int w, int h, Rgba c) {
    writeImage(name, w, h, [c](int, int) { return c; });
  }

  // Draws `node` (with its world transform) into a cleared target of `w x h` points and reads
  // every pixel back.
  Pixels drawAndRead(engine::Node* node, int w, int h) {
    engine::RenderTexture* rt = engine::RenderTexture::create(w, h);
    EXPECT_NE(rt, nullptr);
    Pixels out;
    if (!rt) return out;
    out.w = rt->pixelWidth();
    out.h = rt->pixelHeight();
    out.data.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
    rt->begin({0, 0, 0, 0});
    rt->drawNode(node);
    rt->readPixels(0, 0, out.w, out.h, out.data.data());
    rt->end();
    return out;
  }

  testing_support::EngineHarness harness_;
  std::string imageDir_;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

}  // namespace render_test

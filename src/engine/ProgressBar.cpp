// Progress bars over a sprite: the bar kind draws the part of the sprite's image that the
// percentage selects, growing from the midpoint along the change rate; the radial kind a sweep.
#include "engine/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Maths.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// The visible span [lo, hi] of one axis in 0..1 of the sprite: an axis with rate 0 stays whole,
// one with rate 1 shows `fraction` of itself, placed so that it grows out of the midpoint.
void span(float mid, float rate, float fraction, float& lo, float& hi) {
  const float shown = (1 - rate) + rate * fraction;
  lo = mid - shown * mid;
  hi = mid + shown * (1 - mid);
}

constexpr float kTwoPi = 6.28318530718f;

// Angle of `d` clockwise from straight up, in 0..2 pi (radians).
float clockwiseFromUp(Vec2 d) {
  float a = maths::atan2(d.x, d.y);
  return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `c` at `angle` (clockwise from up) leaves the box (0, 0)..(w, h).
Vec2 rayToEdge(Vec2 c, float angle, float w, float h) {
  const Vec2 d{maths::sin(angle), maths::cos(angle)};
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (w - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (h - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return c + d * std::max(t, 0.0f);
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
  auto* bar = new ProgressBar();
  bar->init();
  bar->anchor_ = {0.5f, 0.5f};
  if (sprite) {
    sprite->retain();
    bar->sprite_ = sprite;
    bar->setContentSize(sprite->contentSize());
  }
  bar->autorelease();
  return bar;
}

ProgressBar::~ProgressBar() {
  if (sprite_) sprite_->release();
}

std::string ProgressBar::imageName() const {
  return sprite_ ? sprite_->imageName() : std::string();
}

void ProgressBar::draw(Renderer& renderer, const Affine& m) {
  if (!sprite_ || !sprite_->frame()) return;
  SpriteFrame* frame = sprite_->frame();
  Texture* t = frame->texture();
  const float p = std::clamp(percentage_, 0.0f, 100.0f) / 100.0f;
  if (p <= 0) return;
  const Size size = contentSize_;
  if (size.width <= 0 || size.height <= 0) return;
  // Frame rectangle in texture coordinates; image rows run top first, so y up is v down.
  const Rect r = frame->rect();
  const Size tex = t->contentSize();
  const float u0 = r.minX() / tex.width, u1 = r.maxX() / tex.width;
  const float vTop = r.minY() / tex.height, vBottom = r.maxY() / tex.height;
  auto uvOf = [&](Vec2 local) {
    return Vec2{u0 + (u1 - u0) * local.x / size.width,
                vBottom + (vTop - vBottom) * local.y / size.height};
  };
  const unsigned opacity = static_cast<unsigned>(opacity_) * sprite_->opacity() / 255u;
  const Color3B sc = sprite_->color();
  const Color3B tint{static_cast<uint8_t>(sc.r * color_.r / 255),
                     static_cast<uint8_t>(sc.g * color_.g / 255),
                     static_cast<uint8_t>(sc.b * color_.b / 255)};
  const Vec2 mid{std::clamp(midpoint_.x, 0.0f, 1.0f), std::clamp(midpoint_.y, 0.0f, 1.0f)};

  if (type_ == Type::Radial) {
    // A clockwise sweep from straight up around the midpoint, cut into triangles at the box
    // corners so that every triangle's outer edge lies on one side of the box.
    const Vec2 c{mid.x * size.width, mid.y * size.height};
    const float end = p * kTwoPi;
    std::vector<float> cuts{0, end};
    for (Vec2 corner :
         {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{0, size.height}, Vec2{size.width, size.height}}) {
      const Vec2 d = corner - c;
      if (d.x == 0 && d.y == 0) continue;
      const float a = clockwiseFromUp(d);
      if (a > 0 && a < end) cuts.push_back(a);
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      if (cuts[i + 1] - cuts[i] < 1e-6f) continue;
      const Vec2 a = rayToEdge(c, cuts[i], size.width, size.height);
      const Vec2 b = rayToEdge(c, cuts[i + 1], size.width, size.height);
      const Vec2 local[4] = {c, a, b, b};
      Vec2 corners[4], uvs[4];
      for (int k = 0; k < 4; ++k) {
        corners[k] = m.apply(local[k]);
        uvs[k] = uvOf(local[k]);
      }
      renderer.drawQuadUV(t, corners, uvs, tint, static_cast<uint8_t>(opacity));
    }
    return;
  }

  const float rx = std::clamp(rate_.x, 0.0f, 1.0f), ry = std::clamp(rate_.y, 0.0f, 1.0f);
  float x0, x1, y0, y1;  // 0..1 of the sprite, y up
  span(mid.x, rx, p, x0, x1);
  span(mid.y, ry, p, y0, y1);
  if (x1 <= x0 || y1 <= y0) return;
  const Vec2 local[4] = {{x0 * size.width, y0 * size.height},
                         {x1 * size.width, y0 * size.height},
                         {x0 * size.width, y1 * size.height},
                         {x1 * size.width, y1 * size.height}};
  Vec2 corners[4], uvs[4];
  for (int i = 0; i < 4; ++i) {
    corners[i] = m.apply(local[i]);
    uvs[i] = uvOf(local[i]);
  }
  renderer.drawQuadUV(t, corners, uvs, tint, static_cast<uint8_t>(opacity));
}

}  // namespace engine

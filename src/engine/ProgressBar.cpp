// Progress bars over a sprite: the bar kind draws the part of the sprite's image that the
// percentage selects, growing from the midpoint along the change rate.
#include "engine/ProgressBar.h"

#include <algorithm>

#include "engine/Log.h"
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
  if (type_ == Type::Radial) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      log("ProgressBar: the radial kind is not drawn; use the bar kind");
    }
    return;
  }
  SpriteFrame* frame = sprite_->frame();
  Texture* t = frame->texture();
  const float p = std::clamp(percentage_, 0.0f, 100.0f) / 100.0f;
  const float rx = std::clamp(rate_.x, 0.0f, 1.0f), ry = std::clamp(rate_.y, 0.0f, 1.0f);
  const float mx = std::clamp(midpoint_.x, 0.0f, 1.0f), my = std::clamp(midpoint_.y, 0.0f, 1.0f);
  float x0, x1, y0, y1;  // 0..1 of the sprite, y up
  span(mx, rx, p, x0, x1);
  span(my, ry, p, y0, y1);
  if (x1 <= x0 || y1 <= y0) return;

  const Size size = contentSize_;
  const Vec2 local[4] = {{x0 * size.width, y0 * size.height},
                         {x1 * size.width, y0 * size.height},
                         {x0 * size.width, y1 * size.height},
                         {x1 * size.width, y1 * size.height}};
  Vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = m.apply(local[i]);

  // Frame rectangle in texture coordinates; image rows run top first, so y up is v down.
  const Rect r = frame->rect();
  const Size tex = t->contentSize();
  const float u0 = r.minX() / tex.width, u1 = r.maxX() / tex.width;
  const float vTop = r.minY() / tex.height, vBottom = r.maxY() / tex.height;
  const float uv[4] = {u0 + (u1 - u0) * x0, vBottom + (vTop - vBottom) * y1, u0 + (u1 - u0) * x1,
                       vBottom + (vTop - vBottom) * y0};
  const unsigned opacity = static_cast<unsigned>(opacity_) * sprite_->opacity() / 255u;
  renderer.drawQuad(t, corners, uv, sprite_->color(), static_cast<uint8_t>(opacity));
}

}  // namespace engine

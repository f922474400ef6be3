// Sprite frames, sprites, and named frame animations.
#include "engine/Sprite.h"

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// Pixels per point; a scale that is not positive becomes 1, because draw() divides by it.
float scaleFactor() {
  const float s = Director::instance().contentScaleFactor();
  return s > 0 ? s : 1.0f;
}

}  // namespace

// --- SpriteFrame -------------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame();
  // The frame's own reference, dropped in its destructor. It also keeps the texture cache from
  // treating the image as idle, which it does when its own reference is the last.
  texture->retain();
  f->texture_ = texture;
  f->rect_ = rect;
  f->autorelease();
  return f;
}

SpriteFrame* SpriteFrame::createFromFile(const std::string& fileName) {
  Texture* t = TextureCache::instance().add(fileName);
  if (!t) return nullptr;
  return create(t, Rect(Vec2{0, 0}, t->contentSize()));
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

// --- Sprite ------------------------------------------------------------------------------------

Sprite* Sprite::create() {
  return createObject<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
  auto* s = new Sprite();
  s->initWithFile(fileName);
  s->autorelease();
  return s;
}

Sprite* Sprite::create(const std::string& fileName, Rect rect) {
  auto* s = new Sprite();
  s->init();
  // Noted before loading, so imageName() still names the file when no texture comes back and
  // setFrame() is skipped.
  s->requestedFile_ = fileName;
  if (Texture* t = TextureCache::instance().add(fileName))
    s->setFrame(SpriteFrame::create(t, rect));
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
  auto* s = new Sprite();
  // A null texture yields a null frame, so the result is an empty sprite rather than null.
  s->initWithFrame(SpriteFrame::create(texture, rect));
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
  auto* s = new Sprite();
  s->initWithFrame(frame);
  s->autorelease();
  return s;
}

Sprite::Sprite() {
  anchor_ = {0.5f, 0.5f};
}

Sprite::~Sprite() {
  if (frame_) frame_->release();
}

bool Sprite::init() {
  return Node::init();
}

// A missing file still makes a (empty) sprite: play goes on without the picture.
bool Sprite::initWithFile(const std::string& fileName) {
  init();
  requestedFile_ = fileName;
  setFrame(SpriteFrame::createFromFile(fileName));
  return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
  init();
  setFrame(frame);
  return true;
}

void Sprite::setFrame(SpriteFrame* frame) {
  // Retained before the old frame is released: when both are the same object and this sprite holds
  // its last reference, the other order would destroy it.
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  if (frame_) {
    // A null frame leaves the earlier name in place, which initWithFile() relies on when the file
    // is missing.
    requestedFile_ = frame_->texture()->fileName();
    setContentSize(frame_->rect().size);
  } else {
    setContentSize({0, 0});
  }
}

void Sprite::setImage(const std::string& fileName) {
  setFrame(SpriteFrame::createFromFile(fileName));
  // Set after setFrame(), which on a missing file would leave the previous image's name here.
  requestedFile_ = fileName;
}

Texture* Sprite::texture() const {
  return frame_ ? frame_->texture() : nullptr;
}

void Sprite::draw(Renderer& renderer, const Affine& m) {
  if (!frame_) return;
  Texture* t = frame_->texture();
  const float s = scaleFactor();
  // The frame rectangle is in points from the image's top left; texture rows are top first.
  const Rect frame = frame_->rect();
  Rect r = frame;
  float x0 = 0, y0 = 0, x1 = contentSize_.width, y1 = contentSize_.height;  // y up
  // Only the part of the frame where the image can show: the rest would cost fill for nothing
  // (full-screen panels are mostly transparent margin). A side of the box on the image's edge
  // cuts nothing, so a frame reaching past the image still draws its clamped edge there.
  const Texture::PixelBox b = t->drawnBox();
  constexpr float kOpen = 1e30f;
  // Box sides go from pixels to points: at scale 2, a box starting at pixel 10 cuts at point 5. A
  // side on the image's edge becomes so distant that the max and min below ignore it.
  const float bx0 = b.x > 0 ? static_cast<float>(b.x) / s : -kOpen;
  const float by0 = b.y > 0 ? static_cast<float>(b.y) / s : -kOpen;
  const float bx1 = b.x + b.w < t->pixelWidth() ? static_cast<float>(b.x + b.w) / s : kOpen;
  const float by1 = b.y + b.h < t->pixelHeight() ? static_cast<float>(b.y + b.h) / s : kOpen;
  if (bx0 > frame.minX() || by0 > frame.minY() || bx1 < frame.maxX() || by1 < frame.maxY()) {
    const float left = std::max(bx0, frame.minX()), right = std::min(bx1, frame.maxX());
    const float top = std::max(by0, frame.minY()), bottom = std::min(by1, frame.maxY());
    // Nothing visible is left, or the frame has no area; the latter would divide by zero just
    // below.
    if (right <= left || bottom <= top || frame.size.width <= 0 || frame.size.height <= 0) return;
    // The content size may differ from the frame's, so the cut is stretched with it. Both factors
    // must be taken before x1 and y1 are overwritten.
    const float sx = x1 / frame.size.width, sy = y1 / frame.size.height;
    x0 = (left - frame.minX()) * sx;
    x1 = (right - frame.minX()) * sx;
    // Rows count down but node coordinates count up, so the bottom cut sets y0. With a 100-point
    // frame drawn unstretched and a box spanning rows 10 to 70, y0 is 30 and y1 is 90.
    y0 = (frame.maxY() - bottom) * sy;
    y1 = (frame.maxY() - top) * sy;
    r = Rect(left, top, right - left, bottom - top);
  }
  const Vec2 corners[4] = {{m.a * x0 + m.c * y0 + m.tx, m.b * x0 + m.d * y0 + m.ty},
                           {m.a * x1 + m.c * y0 + m.tx, m.b * x1 + m.d * y0 + m.ty},
                           {m.a * x0 + m.c * y1 + m.tx, m.b * x0 + m.d * y1 + m.ty},
                           {m.a * x1 + m.c * y1 + m.tx, m.b * x1 + m.d * y1 + m.ty}};
  const float iw = static_cast<float>(t->pixelWidth()), ih = static_cast<float>(t->pixelHeight());
  // Fractions of the full image as left, top, right, bottom, even when the cache stores it packed,
  // cropped or shrunk. Point 25 at scale 2 in a 200-pixel-wide image gives 0.25.
  const float uv[4] = {r.minX() * s / iw, r.minY() * s / ih, r.maxX() * s / iw, r.maxY() * s / ih};
  renderer.drawQuad(t, corners, uv, color_, opacity_);
}

std::string Sprite::imageName() const {
  return requestedFile_;
}

// --- Animation ---------------------------------------------------------------------------------

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation::~Animation() {
  // One release per entry, matching addFrame(): a frame added twice was retained twice.
  for (SpriteFrame* f : frames_) f->release();
}

void Animation::addFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame->retain();
  frames_.push_back(frame);
}

void Animation::addFrameWithFile(const std::string& fileName) {
  addFrame(SpriteFrame::createFromFile(fileName));
}

// --- AnimationCache ----------------------------------------------------------------------------

AnimationCache& AnimationCache::instance() {
  static AnimationCache cache;
  return cache;
}

void AnimationCache::add(Animation* animation, const std::string& name) {
  if (!animation) return;
  // Retained before the old entry is released, so adding the same animation again under its name
  // cannot destroy it.
  animation->retain();
  auto it = animations_.find(name);
  if (it != animations_.end()) {
    Animation* old = it->second;
    it->second = animation;
    old->release();
  } else {
    animations_[name] = animation;
  }
}

// The pointer is borrowed: a caller keeping it past clear() or a replacement must retain it.
Animation* AnimationCache::get(const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationCache::names() const {
  std::vector<std::string> out;
  out.reserve(animations_.size());
  for (const auto& [name, animation] : animations_) out.push_back(name);
  return out;
}

void AnimationCache::clear() {
  // The map is emptied before anything is released, so it never holds a pointer to a destroyed
  // animation. Frames, and through them textures, lose these references too.
  std::map<std::string, Animation*> old;
  old.swap(animations_);
  for (auto& [name, animation] : old) animation->release();
}

}  // namespace engine

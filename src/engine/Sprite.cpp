// Textures (PNG files through the host's image decoder, uploaded with premultiplied alpha), the
// texture cache, sprite frames, sprites, and named frame animations.
#include "engine/Sprite.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

float scaleFactor() {
  const float s = Director::instance().contentScaleFactor();
  return s > 0 ? s : 1.0f;
}

// Whether GL may be called: a texture released after the window and its context are gone must
// not. Without the host's answer, while the director runs.
bool glContextCurrent() {
  if (const auto current = backends().glContextCurrent) return current();
  return Director::instance().isInitialized();
}

// Whether the space-separated extension list names `name` (a whole entry, not a prefix).
bool listsExtension(const char* list, std::string_view name) {
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    const size_t end = std::min(rest.find(' '), rest.size());
    if (rest.substr(0, end) == name) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

// The texel order textures are uploaded in: BGRA where the driver takes it, RGBA elsewhere. The
// software rasteriser copies and blends textures into its BGRA frame on a fast path (several
// times the fill rate) only when they are BGRA as well. Asked of the first current context.
GLenum texelFormat() {
  static GLenum format = 0;
  if (format) return format;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions) return GL_RGBA;  // no context yet: ask again next time
  format = listsExtension(extensions, "GL_EXT_texture_format_BGRA8888") ? GL_BGRA_EXT : GL_RGBA;
  logDebug("Textures: uploaded as %s", format == GL_BGRA_EXT ? "BGRA" : "RGBA");
  return format;
}

// Straight-alpha RGBA8 rows (top first, `pitch` bytes apart) premultiplied into a tight buffer
// in the upload order (texelFormat());
// `opaque` tells whether every pixel has alpha 255, `box` where pixels that can show lie: those
// with alpha above 0 and the one-pixel ring around them that linear filtering reaches.
std::vector<uint8_t> premultiply(const uint8_t* rgba, int width, int height, size_t pitch,
                                 bool* opaque, Texture::PixelBox* box) {
  unsigned leastAlpha = 255;
  int minX = width, minY = height, maxX = -1, maxY = -1;
  const bool bgra = texelFormat() == GL_BGRA_EXT;
  const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(y) * pitch;
    uint8_t* dst = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
      const unsigned a = src[3];
      leastAlpha = std::min(leastAlpha, a);
      if (a) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = y;
      }
      dst[red] = static_cast<uint8_t>((src[0] * a + 127) / 255);
      dst[1] = static_cast<uint8_t>((src[1] * a + 127) / 255);
      dst[blue] = static_cast<uint8_t>((src[2] * a + 127) / 255);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  *opaque = leastAlpha == 255;
  if (maxX < 0) {
    *box = {};
  } else {
    box->x = std::max(minX - 1, 0);
    box->y = std::max(minY - 1, 0);
    box->w = std::min(maxX + 2, width) - box->x;
    box->h = std::min(maxY + 2, height) - box->y;
  }
  return pixels;
}

// A new GL texture (linear filtering, clamped edges) holding `pixels`, tight rows top first in
// texelFormat() order; null `pixels` leaves it undefined. Leaves it bound; 0 on failure.
unsigned createGLTexture(const uint8_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Whatever is queued was recorded against the old binding state; submit it first.
  Director::instance().renderer().flush();
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLenum format = texelFormat();
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  return name;
}

// The image with `pad` pixels around it repeating its outermost rows and columns, so that
// sampling just past an edge on a page reads what a clamped texture of its own would.
std::vector<uint8_t> extrude(const std::vector<uint8_t>& pixels, int w, int h, int pad) {
  const int sw = w + 2 * pad, sh = h + 2 * pad;
  std::vector<uint8_t> out(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
  for (int y = 0; y < sh; ++y) {
    const int sy = std::clamp(y - pad, 0, h - 1);
    for (int x = 0; x < sw; ++x) {
      const int sx = std::clamp(x - pad, 0, w - 1);
      std::memcpy(
          &out[(static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)) * 4],
          &pixels[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4],
          4);
    }
  }
  return out;
}

// GL memory of a texture of its own (RGBA8, no mipmaps).
size_t textureBytes(const Texture* t) {
  return static_cast<size_t>(t->pixelWidth()) * static_cast<size_t>(t->pixelHeight()) * 4;
}

}  // namespace

// --- Texture -----------------------------------------------------------------------------------

Texture::~Texture() {
  if (page_) {
    page_->release();  // the page's own texture goes with its last image
  } else if (glName_ && glContextCurrent()) {
    // Queued quads may still name this texture.
    Director::instance().renderer().flush();
    glDeleteTextures(1, &glName_);
  }
}

void Texture::describe(int width, int height, bool opaque, PixelBox box, const std::string& name) {
  pixelWidth_ = width;
  pixelHeight_ = height;
  opaque_ = opaque;
  fileName_ = name;
  boxKnown_ = TextureCache::instance().trimEnabled();
  box_ = box;
}

Size Texture::contentSize() const {
  const float s = scaleFactor();
  return {static_cast<float>(pixelWidth_) / s, static_cast<float>(pixelHeight_) / s};
}

Texture* Texture::createFromPixels(const void* rgba, int width, int height,
                                   const std::string& name) {
  if (width <= 0 || height <= 0) return nullptr;
  bool opaque = false;
  Texture::PixelBox box;
  const std::vector<uint8_t> pixels = premultiply(static_cast<const uint8_t*>(rgba), width, height,
                                                  static_cast<size_t>(width) * 4, &opaque, &box);
  unsigned gl = createGLTexture(pixels.data(), width, height);
  if (!gl) return nullptr;
  auto* t = new Texture();
  t->glName_ = gl;
  t->describe(width, height, opaque, box, name);
  t->autorelease();
  return t;
}

// --- TextureCache ------------------------------------------------------------------------------

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() {
#ifdef __GLIBC__
  // Decoded images and the driver's copies of textures are large blocks: with a fixed threshold
  // each is mapped on its own and goes back to the system when freed, instead of raising the
  // threshold and staying in a heap (the decoding worker's above all) after an image is freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

std::string TextureCache::fullPath(const std::string& fileName) const {
  if (fileName.empty() || fileName[0] == '/' || resourceDir_.empty()) return fileName;
  return resourceDir_ + "/" + fileName;
}

// Decodes a PNG into premultiplied pixels; touches no cache state and, once the texel order is
// known, no GL, so it may then run on a worker thread. `ok` false when the file is missing or
// unreadable.
TextureCache::Decoded TextureCache::decode(const std::string& path) {
  Decoded d;
  const DecodedImage image = decodeImageFile(path);
  if (image.ok()) {
    d.w = image.width;
    d.h = image.height;
    d.pixels =
        premultiply(image.rgba.data(), d.w, d.h, static_cast<size_t>(d.w) * 4, &d.opaque, &d.box);
    d.ok = true;
  }
  return d;
}

void TextureCache::prefetch(const std::string& fileName) {
  if (fileName.empty() || textures_.count(fileName) || decoding_.count(fileName)) return;
  // The worker asks no GL: the texel order is settled here first, while a context is current.
  if (!glContextCurrent()) return;
  texelFormat();
  decoding_[fileName] = std::async(std::launch::async, &TextureCache::decode, fullPath(fileName));
}

Texture* TextureCache::add(const std::string& fileName) {
  auto it = textures_.find(fileName);
  if (it != textures_.end()) {
    asked(it->second);
    return it->second;
  }
  Decoded image;
  auto pending = decoding_.find(fileName);
  if (pending != decoding_.end()) {
    image = pending->second.get();  // waits for the rest when it is not done yet
    decoding_.erase(pending);
  } else {
    image = decode(fullPath(fileName));
  }
  Texture* t = nullptr;
  if (image.ok) {
    const int w = image.w, h = image.h;
    if (atlasEnabled_ && w <= kAtlasMaxSide && h <= kAtlasMaxSide) {
      t = pack(image.pixels, w, h);
    } else if (unsigned gl = createGLTexture(image.pixels.data(), w, h)) {
      t = new Texture();
      t->glName_ = gl;
    }
    if (t) t->describe(w, h, image.opaque, image.box, fileName);  // the cache owns this reference
  }
  // The decoded pixels go as soon as they are on the GL side.
  image = Decoded();
  if (!t) {
    if (!missingLogged_[fileName]) {
      missingLogged_[fileName] = true;
      log("Missing image: %s", fileName.c_str());
    }
    return nullptr;
  }
  asked(t);
  textures_[fileName] = t;
  return t;
}

Texture* TextureCache::pack(const std::vector<uint8_t>& pixels, int w, int h) {
  int x = 0, y = 0;
  AtlasPage* page = nullptr;
  for (AtlasPage& p : pages_)
    if (p.packer.insert(w, h, &x, &y)) {
      page = &p;
      break;
    }
  if (!page) {
    // A fresh page: only the packed slots are ever sampled, so it needs no contents of its own.
    const unsigned gl = createGLTexture(nullptr, kAtlasPageSize, kAtlasPageSize);
    if (!gl) return nullptr;
    auto* texture = new Texture();
    texture->glName_ = gl;
    texture->pixelWidth_ = texture->pixelHeight_ = kAtlasPageSize;
    texture->fileName_ = "atlas page " + std::to_string(pages_.size() + 1);
    pages_.push_back({texture, AtlasPacker(kAtlasPageSize, kAtlasPageSize, kAtlasPadding)});
    page = &pages_.back();
    if (!page->packer.insert(w, h, &x, &y)) return nullptr;  // larger than a page
    logDebug("Texture atlas: %s opened", texture->fileName_.c_str());
  }
  const int pad = kAtlasPadding;
  const std::vector<uint8_t> slot = extrude(pixels, w, h, pad);
  Director::instance().renderer().flush();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, page->texture->glName());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x - pad, y - pad, w + 2 * pad, h + 2 * pad, texelFormat(),
                  GL_UNSIGNED_BYTE, slot.data());
  auto* t = new Texture();
  page->texture->retain();
  t->page_ = page->texture;
  t->glName_ = page->texture->glName();
  const float size = static_cast<float>(kAtlasPageSize);
  t->uv_ = {static_cast<float>(x) / size, static_cast<float>(y) / size,
            static_cast<float>(w) / size, static_cast<float>(h) / size};
  return t;
}

Texture* TextureCache::get(const std::string& fileName) const {
  auto it = textures_.find(fileName);
  if (it == textures_.end()) return nullptr;
  asked(it->second);
  return it->second;
}

size_t TextureCache::releaseUnused() {
  const auto idle = [this](const Texture* t) {
    return t->refCount() == 1 && !t->warm_ && t->askedInRound_ < round_;
  };
  size_t freed = 0;
  size_t images = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    Texture* t = it->second;
    if (t->atlasPage() || !idle(t)) {
      ++it;
      continue;
    }
    freed += textureBytes(t);
    ++images;
    it = textures_.erase(it);
    t->release();
  }
  for (size_t i = pages_.size(); i-- > 0;) {
    const Texture* page = pages_[i].texture;
    unsigned onPage = 0;
    bool busy = false;
    for (const auto& [name, t] : textures_) {
      if (t->atlasPage() != page) continue;
      ++onPage;
      busy = busy || !idle(t);
    }
    // Every other reference to a page is one of its images'.
    if (busy || page->refCount() != onPage + 1) continue;
    freed += textureBytes(page);
    images += onPage;
    freePage(i);
  }
  ++round_;
  if (images)
    logDebug("Texture cache: freed %zu images, %.1f MB; %.1f MB resident", images,
             static_cast<double>(freed) / (1 << 20),
             static_cast<double>(residentBytes()) / (1 << 20));
  return freed;
}

void TextureCache::freePage(size_t index) {
  Texture* page = pages_[index].texture;
  for (auto it = textures_.begin(); it != textures_.end();) {
    Texture* t = it->second;
    if (t->atlasPage() != page) {
      ++it;
      continue;
    }
    it = textures_.erase(it);
    t->release();
  }
  pages_.erase(pages_.begin() + static_cast<long>(index));
  page->release();
}

bool TextureCache::release(const std::string& fileName) {
  auto it = textures_.find(fileName);
  if (it == textures_.end()) return false;
  Texture* t = it->second;
  if (t->atlasPage() || t->refCount() != 1) return false;
  textures_.erase(it);
  t->release();
  return true;
}

size_t TextureCache::residentBytes() const {
  size_t bytes = 0;
  for (const auto& [name, t] : textures_)
    if (!t->atlasPage()) bytes += textureBytes(t);
  for (const AtlasPage& p : pages_) bytes += textureBytes(p.texture);
  return bytes;
}

void TextureCache::clear() {
  decoding_.clear();  // waits for decodes still running
  std::map<std::string, Texture*> old;
  old.swap(textures_);
  for (auto& [name, texture] : old) texture->release();
  // Pages still holding images in use live on with them; new images go to new pages.
  std::vector<AtlasPage> pages;
  pages.swap(pages_);
  for (AtlasPage& p : pages) p.texture->release();
  missingLogged_.clear();
}

// --- SpriteFrame -------------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame();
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
  s->requestedFile_ = fileName;
  if (Texture* t = TextureCache::instance().add(fileName))
    s->setFrame(SpriteFrame::create(t, rect));
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
  auto* s = new Sprite();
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
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  if (frame_) {
    requestedFile_ = frame_->texture()->fileName();
    setContentSize(frame_->rect().size);
  } else {
    setContentSize({0, 0});
  }
}

void Sprite::setImage(const std::string& fileName) {
  setFrame(SpriteFrame::createFromFile(fileName));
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
  const float bx0 = b.x > 0 ? static_cast<float>(b.x) / s : -kOpen;
  const float by0 = b.y > 0 ? static_cast<float>(b.y) / s : -kOpen;
  const float bx1 = b.x + b.w < t->pixelWidth() ? static_cast<float>(b.x + b.w) / s : kOpen;
  const float by1 = b.y + b.h < t->pixelHeight() ? static_cast<float>(b.y + b.h) / s : kOpen;
  if (bx0 > frame.minX() || by0 > frame.minY() || bx1 < frame.maxX() || by1 < frame.maxY()) {
    const float left = std::max(bx0, frame.minX()), right = std::min(bx1, frame.maxX());
    const float top = std::max(by0, frame.minY()), bottom = std::min(by1, frame.maxY());
    if (right <= left || bottom <= top || frame.size.width <= 0 || frame.size.height <= 0) return;
    const float sx = x1 / frame.size.width, sy = y1 / frame.size.height;
    x0 = (left - frame.minX()) * sx;
    x1 = (right - frame.minX()) * sx;
    y0 = (frame.maxY() - bottom) * sy;
    y1 = (frame.maxY() - top) * sy;
    r = Rect(left, top, right - left, bottom - top);
  }
  const Vec2 corners[4] = {{m.a * x0 + m.c * y0 + m.tx, m.b * x0 + m.d * y0 + m.ty},
                           {m.a * x1 + m.c * y0 + m.tx, m.b * x1 + m.d * y0 + m.ty},
                           {m.a * x0 + m.c * y1 + m.tx, m.b * x0 + m.d * y1 + m.ty},
                           {m.a * x1 + m.c * y1 + m.tx, m.b * x1 + m.d * y1 + m.ty}};
  const float iw = static_cast<float>(t->pixelWidth()), ih = static_cast<float>(t->pixelHeight());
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
  std::map<std::string, Animation*> old;
  old.swap(animations_);
  for (auto& [name, animation] : old) animation->release();
}

}  // namespace engine

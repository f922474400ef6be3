// Textures (PNG files through the host's image decoder, uploaded with premultiplied alpha) and the
// texture cache: decoding, on a worker when prefetched, packing small images on atlas pages, and
// freeing what no screen holds.
#include "engine/TextureCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Straight-alpha RGBA8 pixels (tight rows, top first) premultiplied where they lie, in BGRA
// order when `bgra`, else RGBA (the upload order is texelFormat()): a decoded image needs no
// second buffer of its size.
// `opaque` tells whether every pixel has alpha 255, `box` where pixels that can show lie: those
// with alpha above 0 and the one-pixel ring around them that linear filtering reaches.
void premultiply(std::vector<uint8_t>* rgba, int width, int height, bool bgra, bool* opaque,
                 Texture::PixelBox* box) {
  unsigned leastAlpha = 255;
  int minX = width, minY = height, maxX = -1, maxY = -1;
  const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = rgba->data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x, dst += 4) {
      const uint8_t src[4] = {dst[0], dst[1], dst[2], dst[3]};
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
  Texture::contentChanged();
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

// GL memory of a texture of its own (RGBA8, no mipmaps); none for a single colour.
size_t textureBytes(const Texture* t) {
  if (t->solidColour(nullptr)) return 0;
  return static_cast<size_t>(t->storedWidth()) * static_cast<size_t>(t->storedHeight()) * 4;
}

// The rows and columns of `box` out of tight `w`-wide pixels.
std::vector<uint8_t> crop(const std::vector<uint8_t>& pixels, int w, Texture::PixelBox box) {
  const size_t row = static_cast<size_t>(box.w) * 4;
  std::vector<uint8_t> out(row * static_cast<size_t>(box.h));
  for (int y = 0; y < box.h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * row],
                &pixels[(static_cast<size_t>(box.y + y) * static_cast<size_t>(w) +
                         static_cast<size_t>(box.x)) *
                        4],
                row);
  return out;
}

// Whether every 4-byte pixel equals the first.
bool allPixelsEqual(const std::vector<uint8_t>& pixels) {
  for (size_t i = 4; i + 4 <= pixels.size(); i += 4)
    if (std::memcmp(&pixels[i], pixels.data(), 4) != 0) return false;
  return pixels.size() >= 4;
}

// The image `k` times smaller each way, each texel the rounded mean of its k x k block; w and h
// multiples of k.
std::vector<uint8_t> shrink(const std::vector<uint8_t>& pixels, int w, int h, int k) {
  const int sw = w / k, sh = h / k;
  std::vector<uint8_t> out(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
  const unsigned n = static_cast<unsigned>(k * k);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      for (size_t c = 0; c < 4; ++c) {
        unsigned sum = 0;
        for (int j = 0; j < k; ++j)
          for (int i = 0; i < k; ++i)
            sum += pixels[(static_cast<size_t>(y * k + j) * static_cast<size_t>(w) +
                           static_cast<size_t>(x * k + i)) *
                              4 +
                          c];
        out[(static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)) * 4 + c] =
            static_cast<uint8_t>((sum + n / 2) / n);
      }
  return out;
}

// Whether the image shrunk k times (`texel(x, y, c)`: a texel of that copy, clamped to it) drawn
// back at full size with linear filtering, as the GL samples it, gives every channel of the
// image within the tolerance; looking at every `step`th row and column.
template <typename Texel>
bool drawsBack(const std::vector<uint8_t>& pixels, int w, int h, int k, int step,
               const Texel& texel) {
  const float kf = static_cast<float>(k);
  for (int y = 0; y < h; y += step) {
    const float fy = (static_cast<float>(y) + 0.5f) / kf - 0.5f;
    const int y0 = static_cast<int>(std::floor(fy));
    const float ay = fy - static_cast<float>(y0);
    for (int x = 0; x < w; x += step) {
      const float fx = (static_cast<float>(x) + 0.5f) / kf - 0.5f;
      const int x0 = static_cast<int>(std::floor(fx));
      const float ax = fx - static_cast<float>(x0);
      const uint8_t* want =
          &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      for (size_t c = 0; c < 4; ++c) {
        const float top = texel(x0, y0, c) * (1 - ax) + texel(x0 + 1, y0, c) * ax;
        const float bottom = texel(x0, y0 + 1, c) * (1 - ax) + texel(x0 + 1, y0 + 1, c) * ax;
        if (std::fabs(top * (1 - ay) + bottom * ay - static_cast<float>(want[c])) >
            static_cast<float>(TextureCache::kSmoothTolerance))
          return false;
      }
    }
  }
  return true;
}

// The largest factor (2, 4 or 8) the image can be held smaller by, its pixels replaced by that
// copy; 1, and the pixels left alone, when none. A detailed image is turned down on a sparse look
// at the smallest factor, its few texels worked out as needed, before anything is shrunk.
int reduceSmooth(std::vector<uint8_t>* pixels, int w, int h) {
  if (w % 2 || h % 2) return 1;
  const auto from = [](const std::vector<uint8_t>& small, int sw, int sh) {
    return [&small, sw, sh](int x, int y, size_t c) {
      x = std::clamp(x, 0, sw - 1);
      y = std::clamp(y, 0, sh - 1);
      return static_cast<float>(
          small[(static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)) * 4 +
                c]);
    };
  };
  const std::vector<uint8_t>& full = *pixels;
  const auto blockMean = [&full, w, h](int x, int y, size_t c) {
    x = std::clamp(x, 0, w / 2 - 1);
    y = std::clamp(y, 0, h / 2 - 1);
    unsigned sum = 0;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        sum += full[(static_cast<size_t>(2 * y + j) * static_cast<size_t>(w) +
                     static_cast<size_t>(2 * x + i)) *
                        4 +
                    c];
    return static_cast<float>((sum + 2) / 4);
  };
  if (!drawsBack(full, w, h, 2, 7, blockMean)) return 1;
  std::vector<uint8_t> best = shrink(full, w, h, 2);
  if (!drawsBack(full, w, h, 2, 1, from(best, w / 2, h / 2))) return 1;
  int factor = 2;
  for (int k : {4, 8}) {
    if (w % k || h % k) break;
    std::vector<uint8_t> small = shrink(full, w, h, k);
    if (!drawsBack(full, w, h, k, 1, from(small, w / k, h / k))) break;
    best = std::move(small);
    factor = k;
  }
  *pixels = std::move(best);
  return factor;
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
  const auto* bytes = static_cast<const uint8_t*>(rgba);
  std::vector<uint8_t> pixels(bytes,
                              bytes + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  premultiply(&pixels, width, height, texelFormat() == GL_BGRA_EXT, &opaque, &box);
  unsigned gl = createGLTexture(pixels.data(), width, height);
  if (!gl) return nullptr;
  auto* t = new Texture();
  t->glName_ = gl;
  t->describe(width, height, opaque, box, name);
  t->autorelease();
  return t;
}

unsigned textureTexelFormat() {
  return texelFormat();
}

// --- TextureCache ------------------------------------------------------------------------------

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() = default;

std::string TextureCache::fullPath(const std::string& fileName) const {
  if (fileName.empty() || fileName[0] == '/' || resourceDir_.empty()) return fileName;
  return resourceDir_ + "/" + fileName;
}

// Decodes a PNG into premultiplied pixels in BGRA order when `bgra`, else RGBA; touches no cache
// state and no GL, so it may run on a worker thread. `ok` false when the file is missing or
// unreadable.
TextureCache::Decoded TextureCache::decode(const std::string& path, bool bgra) {
  Decoded d;
  DecodedImage image = decodeImageFile(path);
  if (image.ok()) {
    d.w = image.width;
    d.h = image.height;
    d.bgra = bgra;
    d.pixels = std::move(image.rgba);
    premultiply(&d.pixels, d.w, d.h, bgra, &d.opaque, &d.box);
    d.solid = allPixelsEqual(d.pixels);
    // Too large for a page and not one colour: smooth enough to hold smaller?
    if (!d.solid && (d.w > kAtlasMaxSide || d.h > kAtlasMaxSide))
      d.reduced = reduceSmooth(&d.pixels, d.w, d.h);
    d.ok = true;
  }
  return d;
}

void TextureCache::prefetch(const std::string& fileName) {
  if (fileName.empty()) return;
  // Already here (the screen being left shows it too): kept through the next release point.
  if (auto it = textures_.find(fileName); it != textures_.end()) {
    asked(it->second);
    return;
  }
  if (decoding_.count(fileName)) {
    calledOff_.erase(fileName);  // wanted again after all
    return;
  }
  if (ready_.count(fileName)) return;
  if (std::find(queued_.begin(), queued_.end(), fileName) != queued_.end()) return;
  queued_.push_back(fileName);
  startDecodes();
}

void TextureCache::prefetchAll(const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) prefetch(name);
}

// The worker asks no GL: the texel order is settled when its decode starts, when a context is
// current. Before one is (the splash, decoded while the window opens) the pixels are made in
// file order and put in the upload order when installed.
bool TextureCache::decodeInBgra() {
  return glContextCurrent() && texelFormat() == GL_BGRA_EXT;
}

void TextureCache::startDecodes() {
  if (decodeOnMainThread_) return;
  while (!queued_.empty() && decoding_.size() < kDecodeWorkers) {
    const std::string name = queued_.front();
    queued_.pop_front();
    decoding_[name] =
        std::async(std::launch::async, &TextureCache::decode, fullPath(name), decodeInBgra());
  }
}

size_t TextureCache::uploadPrefetched(size_t byteBudget, bool mayDecode) {
  // Without workers, one piece of work a frame: the upload of an image decoded before, else the
  // decode of the next queued file. A large image then costs two frames a few milliseconds each
  // rather than the frame that builds its screen all of them at once.
  const bool decodedOnTheSpot = decodedOnTheSpot_;
  decodedOnTheSpot_ = false;
  if (decodeOnMainThread_) {
    // Nor in a frame that has already decoded images when asked for (the loading screen's
    // animations): it has work enough too.
    if (!mayDecode || byteBudget == 0 || decodedOnTheSpot) return 0;
    const bool uploadWaits = std::any_of(ready_.begin(), ready_.end(), [this](const auto& r) {
      return !(r.second.ok && atlasEnabled_ && r.second.w <= kAtlasMaxSide &&
               r.second.h <= kAtlasMaxSide);
    });
    if (!uploadWaits && !queued_.empty()) {
      const std::string name = queued_.front();
      queued_.pop_front();
      ready_[name] = decode(fullPath(name), decodeInBgra());
      return 0;
    }
    byteBudget = 1;  // one image
  }
  for (auto it = decoding_.begin(); it != decoding_.end();) {
    using namespace std::chrono_literals;
    if (it->second.wait_for(0s) != std::future_status::ready) {
      ++it;
      continue;
    }
    Decoded image = it->second.get();
    if (!calledOff_.erase(it->first)) ready_[it->first] = std::move(image);
    it = decoding_.erase(it);
  }
  startDecodes();
  size_t uploaded = 0;
  if (byteBudget == 0) return 0;
  for (auto it = ready_.begin(); it != ready_.end();) {
    const Decoded& image = it->second;
    // Packed images wait for the add() that asks for them: the order they are packed in, and so
    // where each lands on its page, stays the order the screens ask for them in.
    const bool packable = image.w <= kAtlasMaxSide && image.h <= kAtlasMaxSide;
    const size_t bytes = image.solid ? 0 : image.pixels.size();
    // One larger than what is left of the budget waits for a later frame (alone, if need be).
    if ((image.ok && packable && atlasEnabled_) ||
        (uploaded > 0 && uploaded + bytes > byteBudget)) {
      ++it;
      continue;
    }
    const std::string name = it->first;
    Decoded taken = std::move(it->second);
    it = ready_.erase(it);
    // Not asked for yet: the next release point frees it unless the screen it was for, built
    // by then, asks for it (the player went elsewhere).
    if (Texture* t = install(name, std::move(taken))) t->askedInRound_ = 0;
    uploaded += bytes;
    if (uploaded >= byteBudget) break;
  }
  return uploaded;
}

Texture* TextureCache::add(const std::string& fileName) {
  auto it = textures_.find(fileName);
  if (it != textures_.end()) {
    asked(it->second);
    return it->second;
  }
  Decoded image;
  auto ready = ready_.find(fileName);
  auto pending = decoding_.find(fileName);
  if (ready != ready_.end()) {
    image = std::move(ready->second);
    ready_.erase(ready);
  } else if (pending != decoding_.end()) {
    image = pending->second.get();  // waits for the rest when it is not done yet
    decoding_.erase(pending);
    calledOff_.erase(fileName);  // asked for after all
  } else {
    // Not asked for ahead, or not started yet: decoded here, on the caller's thread (the only
    // way where there are no threads).
    auto queued = std::find(queued_.begin(), queued_.end(), fileName);
    if (queued != queued_.end()) queued_.erase(queued);
    const auto t0 = std::chrono::steady_clock::now();
    image = decode(fullPath(fileName), texelFormat() == GL_BGRA_EXT);
    decodedOnTheSpot_ = true;
    // Which images a screen still decodes as it is built: what its preload list lacks.
    logDebug(
        "Texture cache: %s decoded when asked for (%.1f ms)", fileName.c_str(),
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return install(fileName, std::move(image));
}

Texture* TextureCache::install(const std::string& fileName, Decoded image) {
  Texture* t = nullptr;
  if (image.ok && image.bgra != (texelFormat() == GL_BGRA_EXT)) {
    // Decoded before the texel order was known.
    for (size_t i = 0; i + 4 <= image.pixels.size(); i += 4)
      std::swap(image.pixels[i], image.pixels[i + 2]);
    image.bgra = !image.bgra;
  }
  if (image.ok) {
    const int w = image.w, h = image.h;
    const bool packable = w <= kAtlasMaxSide && h <= kAtlasMaxSide;
    if (atlasEnabled_ && packable) {
      t = pack(image.pixels, w, h);
    } else if (image.solid && !packable) {
      t = new Texture();
      t->solid_ = true;
      // Held in file order (RGBA): the renderer's colours are not swizzled for the upload.
      const bool bgra = texelFormat() == GL_BGRA_EXT;
      const uint8_t* p = image.pixels.data();
      t->solidTexel_ = {p[bgra ? 2 : 0], p[1], p[bgra ? 0 : 2], p[3]};
    } else if (image.reduced > 1) {
      // Filtered up from fewer texels, it draws within kSmoothTolerance of the image.
      const int sw = w / image.reduced, sh = h / image.reduced;
      if (unsigned gl = createGLTexture(image.pixels.data(), sw, sh)) {
        t = new Texture();
        t->glName_ = gl;
        t->storedWidth_ = sw;
        t->storedHeight_ = sh;
      }
    } else if (const Texture::PixelBox box = image.box;
               trimEnabled_ && box.w > 0 && box.h > 0 && (box.w < w || box.h < h)) {
      // Only the drawn box goes up: full-window panels are mostly transparent margin, and a
      // sprite never draws outside the box. Past the box a clamped sample reads its edge, the
      // transparent ring around the pixels that show, as the whole image would have given.
      if (unsigned gl = createGLTexture(crop(image.pixels, w, box).data(), box.w, box.h)) {
        t = new Texture();
        t->glName_ = gl;
        t->storedWidth_ = box.w;
        t->storedHeight_ = box.h;
        const float bw = static_cast<float>(box.w), bh = static_cast<float>(box.h);
        t->uv_ = {-static_cast<float>(box.x) / bw, -static_cast<float>(box.y) / bh,
                  static_cast<float>(w) / bw, static_cast<float>(h) / bh};
      }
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
    // The driver clears all of it, though, so a page opened beside a full one (a few late
    // arrivals, a boss's effects) is a smaller one.
    const int side = pages_.empty() ? kAtlasPageSize : kAtlasOverflowPageSize;
    const unsigned gl = createGLTexture(nullptr, side, side);
    if (!gl) return nullptr;
    auto* texture = new Texture();
    texture->glName_ = gl;
    texture->pixelWidth_ = texture->pixelHeight_ = side;
    texture->fileName_ = "atlas page " + std::to_string(pages_.size() + 1);
    pages_.push_back({texture, AtlasPacker(side, side, kAtlasPadding)});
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
  Texture::contentChanged();
  auto* t = new Texture();
  page->texture->retain();
  t->page_ = page->texture;
  t->glName_ = page->texture->glName();
  const float pw = static_cast<float>(page->packer.width());
  const float ph = static_cast<float>(page->packer.height());
  t->uv_ = {static_cast<float>(x) / pw, static_cast<float>(y) / ph, static_cast<float>(w) / pw,
            static_cast<float>(h) / ph};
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
  if (it == textures_.end()) {
    if (auto queued = std::find(queued_.begin(), queued_.end(), fileName);
        queued != queued_.end()) {
      queued_.erase(queued);
      return true;
    }
    if (decoding_.count(fileName)) {
      calledOff_[fileName] = true;
      return true;
    }
    return ready_.erase(fileName) > 0;
  }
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

std::vector<TextureCache::Resident> TextureCache::residentImages() const {
  std::vector<Resident> out;
  for (const auto& [name, t] : textures_)
    if (!t->atlasPage())
      out.push_back({name, textureBytes(t), textureBytes(t), t->warm_, t->refCount() - 1});
  for (const AtlasPage& p : pages_)
    out.push_back({p.texture->fileName(), textureBytes(p.texture),
                   static_cast<size_t>(p.packer.usedArea()) * 4, false, 0});
  return out;
}

void TextureCache::clear() {
  queued_.clear();
  decoding_.clear();  // waits for decodes still running
  calledOff_.clear();
  ready_.clear();
  std::map<std::string, Texture*> old;
  old.swap(textures_);
  for (auto& [name, texture] : old) texture->release();
  // Pages still holding images in use live on with them; new images go to new pages.
  std::vector<AtlasPage> pages;
  pages.swap(pages_);
  for (AtlasPage& p : pages) p.texture->release();
  missingLogged_.clear();
}

}  // namespace engine

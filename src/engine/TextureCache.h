// Textures (GL textures of decoded images, on a page of their own or packed on a shared atlas
// page) and the cache that adds each image file by name once. Image files are PNGs found by name
// under the resource directory.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/AtlasPacker.h"
#include "engine/Base.h"

namespace engine {

// The texel order (a GL format) textures are uploaded in: BGRA where the driver takes it, RGBA
// elsewhere. Needs a current context.
unsigned textureTexelFormat();

class Texture : public Ref {
 public:
  // Where the image lies in the GL texture it is drawn from, in that texture's coordinates: its
  // top-left corner (u, v) and its extent (du, dv). {0, 0, 1, 1} for a texture of its own; for
  // one cropped to its drawn box the image reaches past the texture on every side it lost.
  struct UvRect {
    float u = 0, v = 0, du = 1, dv = 1;
  };
  // A box of image pixels, from the top-left.
  struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
  };

  ~Texture() override;
  // The GL texture drawn from: the atlas page's for an image on one.
  unsigned glName() const { return glName_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // Pixel size divided by the content scale factor.
  Size contentSize() const;
  const std::string& fileName() const { return fileName_; }
  bool premultipliedAlpha() const { return true; }
  // No pixel lets anything show through (alpha 255 everywhere): drawn at full opacity, it needs
  // no blending. Render textures are never opaque.
  bool opaque() const { return opaque_; }
  // The pixels that can show: every pixel outside is fully transparent, and so far from the
  // rest (one pixel) that filtering draws nothing there either. The whole image when unknown.
  PixelBox drawnBox() const { return boxKnown_ ? box_ : PixelBox{0, 0, pixelWidth_, pixelHeight_}; }
  // Every pixel of the image is this one premultiplied colour (RGBA, whatever the upload order),
  // and it has no GL texture: the renderer draws it as a colour quad, the same pixels without a
  // texture to hold or sample. Only images too large for an atlas page are kept this way (a dim
  // over the whole window); small ones share their page's draw calls.
  bool solidColour(Color4B* premultiplied) const {
    if (solid_ && premultiplied) *premultiplied = solidTexel_;
    return solid_;
  }
  // The shared page this image was packed on (retained while the image lives), or null.
  Texture* atlasPage() const { return page_; }
  // Texels its GL texture holds: the page's for a packed image, the drawn box's for an image
  // kept cropped to it (the cache keeps no transparent margin of a large image), else the image's.
  int storedWidth() const { return storedWidth_ ? storedWidth_ : pixelWidth_; }
  int storedHeight() const { return storedHeight_ ? storedHeight_ : pixelHeight_; }
  const UvRect& uvRect() const { return uv_; }
  // Image texture coordinates (0..1 over the image, v = 0 at its top row) on the GL texture;
  // exact for a texture of its own (0 + u * 1).
  float pageU(float u) const { return uv_.u + u * uv_.du; }
  float pageV(float v) const { return uv_.v + v * uv_.dv; }
  // Creates a texture of its own from RGBA8 pixels (top row first), e.g. rendered text.
  static Texture* createFromPixels(const void* rgba, int width, int height,
                                   const std::string& name);
  // Counts every change of any GL texture's pixels (an upload, a render texture drawn into): a
  // picture kept of what textures drew is stale once it moves. A freed texture's name can come
  // back with other pixels, so names alone do not tell.
  static uint64_t contentGeneration() { return contentGeneration_; }
  static void contentChanged() { ++contentGeneration_; }

 private:
  friend class TextureCache;
  friend class RenderTexture;
  Texture() = default;
  // What decoding told about the image.
  void describe(int width, int height, bool opaque, PixelBox box, const std::string& name);
  unsigned glName_ = 0;  // owned unless the image sits on `page_`
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool opaque_ = false;
  std::string fileName_;
  Texture* page_ = nullptr;
  UvRect uv_;
  int storedWidth_ = 0, storedHeight_ = 0;  // 0: as the image
  bool boxKnown_ = false;
  PixelBox box_;
  bool solid_ = false;
  Color4B solidTexel_;
  static inline uint64_t contentGeneration_ = 0;
  mutable uint64_t askedInRound_ = 0;  // the cache's release round it was last asked for in
  mutable bool warm_ = false;          // asked for while the cache kept images warm
};

// Adds each image by name once and looks it up afterwards. Small images are packed onto shared
// atlas pages as they are first added, so that sprites of different images can be drawn in one
// call; large ones (backgrounds, panels) keep a texture of their own. Images nobody holds any
// more are freed at release points (the director's after a scene change), so that a screen's
// pictures do not stay resident for the rest of the run.
class TextureCache {
 public:
  static constexpr int kAtlasPageSize = 1024;         // pixels per side of a page
  static constexpr int kAtlasOverflowPageSize = 512;  // a page opened while another is open
  static constexpr int kAtlasMaxSide = 256;           // larger images are not packed
  static constexpr int kAtlasPadding = 2;             // extruded edge around each packed image
  // A large image that linear filtering draws from a copy 2, 4 or 8 times smaller each way to
  // within this much of every premultiplied channel (a vignette, a glow) is held that small.
  static constexpr int kSmoothTolerance = 2;
  static constexpr size_t kDecodeWorkers = 2;  // prefetched files decoded at once

  static TextureCache& instance();
  // Loads the file on first use; null and one log line when it is missing or unreadable.
  Texture* add(const std::string& fileName);
  // Starts decoding the file on a worker thread, so that its add() later only uploads it: a
  // large image (the next stage's background) then shows without a hitch. Does nothing when it
  // is already on its way; before a GL context exists (the splash, while the window opens) it is
  // decoded all the same and put in the upload order when added. An image already
  // in the cache counts as asked for: the next release point keeps it. Prefetched files are
  // decoded a few at a time (kDecodeWorkers), in the order asked; without workers, one a frame
  // by uploadPrefetched().
  void prefetch(const std::string& fileName);
  // prefetch() of each: the images a screen about to come will ask for (its preload list).
  void prefetchAll(const std::vector<std::string>& fileNames);
  // Once a frame, on the GL thread (the director's step): puts prefetched images whose decoding
  // has finished into the cache, up to about `byteBudget` bytes of texture uploads, so that a
  // screen built later finds them there and the uploads are spread over the frames before it.
  // They count as not asked for: the next release point frees those nobody asked for by then.
  // Images for an atlas page are only kept decoded: they are packed when asked for, in the
  // order the screen asks, as if loaded then. Returns the bytes uploaded.
  // Decoding on this thread (see setDecodeOnMainThread), it does one thing a frame: uploads one
  // image or decodes the next queued file; nothing when `byteBudget` is 0 or `mayDecode` false
  // (a frame that builds a screen has work enough), nor in a frame that decoded an image when
  // it was asked for.
  size_t uploadPrefetched(size_t byteBudget, bool mayDecode);
  // Prefetched files not decoded yet (queued, or on a worker): what a test waits on, rather
  // than on time, before it expects them decoded ahead.
  bool prefetchesUnderWay() const { return !queued_.empty() || !decoding_.empty(); }
  // Where prefetched files are decoded: on worker threads, or, when on, on the GL thread, one
  // queued file a frame in uploadPrefetched(), so that the frame that builds a screen finds its
  // images decoded all the same. On by default where there are no threads (a web build, where
  // starting a worker aborts the page); tests switch it on to play that build natively. Only
  // when an image is decoded changes, never its pixels.
  void setDecodeOnMainThread(bool on) { decodeOnMainThread_ = on; }
  bool decodeOnMainThread() const { return decodeOnMainThread_; }
  Texture* get(const std::string& fileName) const;  // null if never added
  void clear();
  void setResourceDir(const std::string& dir) { resourceDir_ = dir; }
  const std::string& resourceDir() const { return resourceDir_; }
  std::string fullPath(const std::string& fileName) const;
  // Packing is on by default; switching it decides for the images added afterwards.
  void setAtlasEnabled(bool on) { atlasEnabled_ = on; }
  bool atlasEnabled() const { return atlasEnabled_; }
  // Sprites draw only the drawn box of an image (its transparent margins cost fill and add
  // nothing); on by default, and again deciding for the images added afterwards.
  void setTrimEnabled(bool on) { trimEnabled_ = on; }
  bool trimEnabled() const { return trimEnabled_; }
  // Pages opened since the last clear() and not freed since.
  size_t atlasPageCount() const { return pages_.size(); }

  // A release point: frees every image that only the cache holds, that is not kept warm and that
  // nobody asked for (add or get) since the previous release point, so that what a screen preloads
  // while it is built survives the release that follows its arrival. A packed image goes only with
  // its page, once no image on the page is held or recent: a lone freed slot would save nothing,
  // and the packer cannot reuse it. Returns the GL texture bytes freed.
  size_t releaseUnused();
  // Frees this image now when only the cache holds it (one that no longer shows, e.g. the last
  // stage's background); a packed image stays with its page. A prefetch of it that nobody has
  // asked for yet is called off: queued, it is not started; decoding or decoded, its pixels are
  // dropped instead of uploaded. True when an image or its pixels were let go.
  bool release(const std::string& fileName);
  // While on, every image added or asked for is kept warm: release points pass it by, so that a
  // screen that keeps coming back (the battle, after each visit to the menus) finds its images
  // without decoding them again. release() and clear() still free it.
  void setKeepWarm(bool on) { keepWarm_ = on; }
  bool keepWarm() const { return keepWarm_; }
  // GL texture bytes the cache keeps: its images' own textures and its open pages.
  size_t residentBytes() const;
  // What the cache holds, one entry per image of its own and per atlas page (bytes of GL
  // texture and, of a page, those its slots fill; whether it is kept warm, and the references
  // beside the cache's), for the benchmarks' account of where texture memory goes.
  struct Resident {
    std::string name;
    size_t bytes = 0, usedBytes = 0;
    bool warm = false;
    unsigned holders = 0;
  };
  std::vector<Resident> residentImages() const;

 private:
  // A decoded image: premultiplied RGBA8 rows, top first.
  struct Decoded {
    bool ok = false;
    int w = 0, h = 0;
    bool opaque = false;
    bool solid = false;  // every pixel the same: pixels[0..3]
    bool bgra = false;   // the pixels' order: BGRA, else RGBA
    Texture::PixelBox box;
    int reduced = 1;  // `pixels` hold the image this many times smaller each way
    std::vector<uint8_t> pixels;
  };
  static Decoded decode(const std::string& path, bool bgra);
  TextureCache();
  struct AtlasPage {
    Texture* texture;  // retained by the cache and by every image on it
    AtlasPacker packer;
  };
  // Places premultiplied pixels on a page (opening one when none has room); null when the GL
  // texture cannot be made.
  Texture* pack(const std::vector<uint8_t>& pixels, int w, int h);
  // Makes the texture of a decoded image (on a page, of its own, or a single colour) and caches
  // it; null and one log line when it could not be decoded or uploaded.
  Texture* install(const std::string& fileName, Decoded image);
  // Starts decoding queued files while fewer than kDecodeWorkers are under way (none when
  // decoding on the GL thread).
  void startDecodes();
  // The texel order a decode started now makes its pixels in.
  static bool decodeInBgra();
  // Frees the page at `index` and every cached image on it.
  void freePage(size_t index);

  bool atlasEnabled_ = true;
  bool trimEnabled_ = true;
  bool keepWarm_ = false;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  bool decodeOnMainThread_ = true;
#else
  bool decodeOnMainThread_ = false;
#endif
  std::vector<AtlasPage> pages_;
  std::map<std::string, Texture*> textures_;
  std::deque<std::string> queued_;                        // prefetched, not started yet
  std::map<std::string, std::future<Decoded>> decoding_;  // prefetched, being decoded
  std::map<std::string, Decoded> ready_;                  // decoded for a page, not added yet
  std::map<std::string, bool> calledOff_;  // being decoded, released before it was asked for
  std::map<std::string, bool> missingLogged_;
  bool decodedOnTheSpot_ = false;  // by add(), since the last uploadPrefetched()
  std::string resourceDir_ = "resources";
  uint64_t round_ = 1;  // release points so far, plus one
  void asked(const Texture* t) const {
    t->askedInRound_ = round_;
    t->warm_ = t->warm_ || keepWarm_;
  }
};

}  // namespace engine

// Images: textures and their cache, sprite frames (a texture and a sub-rectangle), sprites, and
// named frame animations. Image files are PNGs found by name under the resource directory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture : public Ref {
 public:
  ~Texture() override;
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
  // Creates a texture from RGBA8 pixels (top row first), e.g. rendered text.
  static Texture* createFromPixels(const void* rgba, int width, int height,
                                   const std::string& name);

 private:
  friend class TextureCache;
  friend class RenderTexture;
  Texture() = default;
  unsigned glName_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool opaque_ = false;
  std::string fileName_;
};

// Adds each image by name once and looks it up afterwards. Survives scene changes.
class TextureCache {
 public:
  static TextureCache& instance();
  // Loads the file on first use; null and one log line when it is missing or unreadable.
  Texture* add(const std::string& fileName);
  Texture* get(const std::string& fileName) const;  // null if never added
  void clear();
  void setResourceDir(const std::string& dir) { resourceDir_ = dir; }
  const std::string& resourceDir() const { return resourceDir_; }
  std::string fullPath(const std::string& fileName) const;

 private:
  std::map<std::string, Texture*> textures_;
  std::map<std::string, bool> missingLogged_;
  std::string resourceDir_ = "resources";
};

// A texture and a sub-rectangle of it in points (origin at the image's top left, as in the file).
class SpriteFrame : public Ref {
 public:
  static SpriteFrame* create(Texture* texture, Rect rect);
  static SpriteFrame* createFromFile(const std::string& fileName);  // whole image; null if missing
  ~SpriteFrame() override;
  Texture* texture() const { return texture_; }
  Rect rect() const { return rect_; }

 private:
  SpriteFrame() = default;
  Texture* texture_ = nullptr;  // retained
  Rect rect_;
};

// A textured quad. Anchor defaults to the centre. A sprite of a missing file is empty:
// size 0, draws nothing, still takes children, actions and timers.
class Sprite : public Node {
 public:
  static Sprite* create();                                        // empty
  static Sprite* create(const std::string& fileName);             // whole image
  static Sprite* create(const std::string& fileName, Rect rect);  // sub-rectangle in points
  static Sprite* createWithTexture(Texture* texture, Rect rect);
  static Sprite* createWithFrame(SpriteFrame* frame);
  Sprite();
  ~Sprite() override;
  bool init() override;
  bool initWithFile(const std::string& fileName);
  bool initWithFrame(SpriteFrame* frame);

  // Changes the image at run time; the content size follows the new frame.
  void setFrame(SpriteFrame* frame);
  SpriteFrame* frame() const { return frame_; }
  void setImage(const std::string& fileName);
  Texture* texture() const;

  void draw(Renderer& renderer, const Affine& nodeToWorld) override;
  std::string imageName() const override;

 protected:
  SpriteFrame* frame_ = nullptr;  // retained; null for an empty sprite
  std::string requestedFile_;     // the file asked for, even when it was missing
};

// Frames shown one after another, each for `delayPerUnit` seconds.
class Animation : public Ref {
 public:
  static Animation* create();
  ~Animation() override;
  void addFrame(SpriteFrame* frame);
  // A missing file adds no frame (and logs once).
  void addFrameWithFile(const std::string& fileName);
  void setDelayPerUnit(double seconds) { delay_ = seconds; }
  double delayPerUnit() const { return delay_; }
  void setRestoreOriginalFrame(bool on) { restore_ = on; }
  bool restoreOriginalFrame() const { return restore_; }
  const std::vector<SpriteFrame*>& frames() const { return frames_; }
  double duration() const { return delay_ * static_cast<double>(frames_.size()); }

 private:
  Animation() = default;
  std::vector<SpriteFrame*> frames_;  // retained
  double delay_ = 0.1;
  bool restore_ = false;
};

// Named animations registered once and looked up by every screen.
class AnimationCache {
 public:
  static AnimationCache& instance();
  void add(Animation* animation, const std::string& name);  // retains; replaces a same-named one
  Animation* get(const std::string& name) const;            // null when unknown
  std::vector<std::string> names() const;
  void clear();

 private:
  std::map<std::string, Animation*> animations_;
};

}  // namespace engine

// Sprite frames (a texture and a sub-rectangle), sprites, and named frame animations. Textures
// and their cache are in TextureCache.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/TextureCache.h"

namespace engine {

// A texture and a sub-rectangle of it in points (origin at the image's top left, as in the file).
// The sub-rectangle stays within the image: a packed image has a clamped edge of only two pixels,
// and past that lies the page's next image.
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

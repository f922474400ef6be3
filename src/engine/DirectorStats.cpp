// The director's frame-rate overlay: frames per second over the last half second of real
// time (or the last 60 frames), and the renderer's draw calls, quads, megapixels shaded (and of
// them blended) and overdraw factor of the previous frame, and the texture cache's resident GL
// memory, bottom left.
#include <cstdio>

#include "engine/Backends.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
constexpr double kAveragePeriod = 0.5;  // seconds of real time per shown figure...
constexpr int kAverageFrames = 60;      // ...or this many frames, whichever comes first
constexpr float kFontSize = 14;         // points
constexpr float kMargin = 4;            // points
}  // namespace

void Director::drawStats() {
  const double now = backends().clock ? backends().clock() : 0;  // seconds
  if (!statsLabel_) {
    statsLabel_ = Label::create("-- fps", "arial", kFontSize, {}, HAlign::Left, VAlign::Bottom);
    if (!statsLabel_) return;
    statsLabel_->retain();
    statsLabel_->setAnchorPoint({0, 0});
    statsLabel_->setPosition(kMargin, kMargin);
    statsLabel_->setColor(Color3B{255, 255, 255});
    statsLastClock_ = now;
    statsSeconds_ = 0;
    statsFrames_ = 0;
  } else {
    statsSeconds_ += now - statsLastClock_;
    statsLastClock_ = now;
    ++statsFrames_;
    if (statsSeconds_ >= kAveragePeriod || statsFrames_ >= kAverageFrames) {
      char text[128];
      snprintf(text, sizeof text,
               "%.1f fps  %d draws  %d quads  %.2f Mpx (%.2f blended)  %.1fx\n%.1f MB textures",
               static_cast<double>(statsFrames_) / statsSeconds_, renderer_.drawCallsLastFrame(),
               renderer_.quadsLastFrame(), renderer_.pixelsShadedLastFrame() / 1e6,
               renderer_.pixelsBlendedLastFrame() / 1e6, renderer_.overdrawLastFrame(),
               static_cast<double>(TextureCache::instance().residentBytes()) / (1 << 20));
      statsLabel_->setText(text);
      statsSeconds_ = 0;
      statsFrames_ = 0;
    }
  }
  // A dark plate under the text so it reads on any background.
  Size text = statsLabel_->contentSize();
  const float w = text.width + 2 * kMargin, h = text.height + 2 * kMargin;
  const Vec2 plate[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  renderer_.drawColorQuad(plate, Color4B{0, 0, 0, 160});
  statsLabel_->visit(renderer_, Affine::identity());
}

void Director::releaseStats() {
  if (statsLabel_) statsLabel_->release();
  statsLabel_ = nullptr;
}

}  // namespace engine

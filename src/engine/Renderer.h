// The batched OpenGL ES 2.0 renderer: textured, tinted quads in world points, gathered into one
// draw call per run of quads that share a GL texture (an atlas page holds many images), shader
// and blend state; the order of drawing is kept, so batching never changes a pixel. A quad of an
// opaque texture at full opacity is drawn without blending, and one of a single-colour image as a
// colour quad (same pixels, no texture). Quads wholly outside the target are dropped; the pixels
// the rest cover are counted (the fill the rasteriser faces). A still backdrop (what a frame draws
// up to a mark, unchanged frame after frame: a game frozen under a panel, the outgoing scene of a
// cross-fade) is drawn once into a picture of its own and shown from it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Base.h"

namespace engine {

class Texture;

struct QuadVertex {
  float x, y;          // world points
  float u, v;          // texture coordinates
  uint8_t r, g, b, a;  // tint and opacity, premultiplied
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  // Creates shaders and buffers; needs a current GL ES 2.0 context.
  bool initGL();
  void releaseGL();

  // Starts a frame of `points` drawn into `viewport`; the whole framebuffer is cleared to `clear`
  // first, so whatever lies outside the viewport shows that colour.
  void beginFrame(Size points, Viewport viewport, Color4F clear);
  // Projection for drawing into a target of the given size in points (render textures).
  void setProjection(Size points);
  // Drawing into an off-screen target (a render texture) between these two: its quads are not
  // counted as the frame's fill, which is the window's alone.
  void beginOffscreen() { ++offscreen_; }
  void endOffscreen() {
    if (offscreen_ > 0) --offscreen_;
  }
  Size projectionSize() const { return projection_; }

  // Queues a quad: four corners in world points (bottom-left, bottom-right, top-left, top-right),
  // texture coordinates of the sub-rectangle as {u left, v top, u right, v bottom} (v = 0 is the
  // first row in memory, the top of an image file), and colour with opacity (0..255). Texture
  // coordinates are the image's own; the renderer moves them onto its atlas page.
  void drawQuad(Texture* texture, const Vec2 corners[4], const float uv[4], Color3B color,
                uint8_t opacity);
  // Same, with its own texture coordinates at each corner (same corner order); two equal
  // corners make a triangle (radial progress bars).
  void drawQuadUV(Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color3B color,
                  uint8_t opacity);
  // Untextured coloured quad (fades, fps overlay background).
  void drawColorQuad(const Vec2 corners[4], Color4B color);
  // Multiplies every queued opacity (transitions).
  void setGlobalAlpha(float a) { globalAlpha_ = a; }
  float globalAlpha() const { return globalAlpha_; }

  // Off: every quad is its own draw call (to compare against; the pixels are the same).
  void setBatching(bool on);
  bool batching() const;
  // The most quads one draw call takes (170 by default, the software rasteriser's fast-path
  // limit; see Renderer.cpp); another value is for measuring it. Clamped to 1..16384.
  void setQuadsPerCall(int quads);
  int quadsPerCall() const;

  // --- still backdrop ---
  // The frame's drawing up to a mark (markBackdropEnd: the end of a node that ends one, or the
  // outgoing scene of a cross-fade) is its backdrop. The director draws a frame whose last frame
  // passed a mark twice: first a check (nothing drawn, the backdrop's quads only summed up), then
  // the frame itself. A backdrop that draws the same quads from the same textures as the frame
  // before is copied, once drawn, into a picture of its own (a texture of the viewport's size), and
  // from then on, while the check finds it the same, the frame shows that picture as one opaque
  // quad instead of drawing it again: the same pixels, one copy instead of the layers and the dim
  // over them. Anything that changes (a node moved, a label's new text, an upload) draws it afresh.
  bool wantsBackdropCheck() const;
  void beginBackdropCheck();
  void endBackdropCheck();
  void beginBackdropPass();
  void endBackdropPass();
  // The backdrop ends here (only the first mark of a pass counts).
  void markBackdropEnd();
  // Off: every frame is drawn whole (to compare against; the pixels are the same). On by default.
  void setBackdropCaching(bool on);
  // Has the driver build, at start-up, what the first copy of a frame into a texture needs: on
  // the software rasteriser that first copy costs 40-60 ms, which would fall on the first frame
  // of the first cross-fade.
  void warmUp();
  bool backdropCaching() const { return backdropCaching_; }
  // The last frame was shown from the kept picture.
  bool backdropReusedLastFrame() const { return lastReused_; }

  // Submits queued quads. Anything that changes GL state directly calls this first.
  void flush();
  void endFrame();

  // Reads the default framebuffer (call after drawing, before the swap) as RGBA8, top row first,
  // for screenshots. False when nothing could be read.
  bool readFramebuffer(int w, int h, std::vector<uint8_t>& rgbaTopRowFirst);

  // Statistics of the last finished frame, off-screen targets drawn during it included.
  int drawCallsLastFrame() const { return lastDrawCalls_; }
  int quadsLastFrame() const { return lastQuads_; }
  // Pixels covered by the frame's quads, clipped to their target (pixels).
  double pixelsShadedLastFrame() const { return lastPixels_; }
  // Of those, the ones blended with what lay beneath (pixels).
  double pixelsBlendedLastFrame() const { return lastBlendedPixels_; }
  // Pixels shaded per window pixel: 1 means every pixel was drawn once.
  double overdrawLastFrame() const;
  int drawCalls() const { return drawCalls_; }

 private:
  // Counts a quad's covered pixels; false when it covers none (wholly outside the target).
  bool countCoverage(const Vec2 corners[4], bool blended);
  // False when the quad is not to be queued (a check, or the part of a frame the kept picture
  // shows); sums it into the backdrop's hash until the mark.
  bool emits(const void* program, unsigned texture, bool blend, const QuadVertex v[4]);
  void queueBackdropPicture();
  void freeBackdrop();

  enum class Mode { Draw, Check, Skip };
  enum class Plan { Draw, Capture, Reuse };
  Mode mode_ = Mode::Draw;
  Plan plan_ = Plan::Draw;
  bool backdropCaching_ = true;
  bool marked_ = false;       // this pass reached its mark
  uint64_t hash_ = 0;         // of the quads so far, until the mark
  uint64_t markHash_ = 0;     // at the mark
  bool checkMarked_ = false;  // the check's
  uint64_t checkHash_ = 0;
  bool lastMarked_ = false;  // the last frame's pass
  uint64_t lastHash_ = 0;
  bool pictureValid_ = false;  // the picture shows the backdrop of hash pictureHash_
  uint64_t pictureHash_ = 0;
  bool lastReused_ = false, reused_ = false;
  Viewport viewport_;

  struct Impl;
  Impl* impl_ = nullptr;
  Size projection_;
  Size windowPixels_;         // the frame's viewport, for the overdraw factor
  float pixelsPerPoint_ = 1;  // of the frame's window; off-screen targets share it
  float globalAlpha_ = 1;
  int offscreen_ = 0;  // nesting depth of off-screen targets being drawn into
  int drawCalls_ = 0, quads_ = 0, lastDrawCalls_ = 0, lastQuads_ = 0;
  double pixels_ = 0, lastPixels_ = 0, blendedPixels_ = 0, lastBlendedPixels_ = 0;
};

}  // namespace engine

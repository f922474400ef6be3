// Off-screen render target: a framebuffer object with an RGBA texture, drawn into between begin
// and end, with pixel read-back. Used by the pixel-exact collision test.
#include "engine/RenderTexture.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

// Returns null for a size that is not positive or a framebuffer the driver rejects. The release
// then runs the destructor, which copes with a target that is only partly set up.
RenderTexture* RenderTexture::create(int width, int height) {
  auto* rt = new RenderTexture();
  rt->init();
  if (!rt->setUp(width, height)) {
    rt->release();
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

bool RenderTexture::setUp(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  float scale = Director::instance().contentScaleFactor();
  if (scale <= 0) scale = 1;
  // The pixel size is rounded to the nearest whole number: 33 points at scale 1.5 give 49.5, so 50
  // pixels. The content size stays in points.
  pixelWidth_ = static_cast<int>(std::lround(static_cast<float>(width) * scale));
  pixelHeight_ = static_cast<int>(std::lround(static_cast<float>(height) * scale));
  anchor_ = {0.5f, 0.5f};
  setContentSize({static_cast<float>(width), static_cast<float>(height)});

  // Draws already queued must go out under the current bindings before those change below.
  Director::instance().renderer().flush();
  GLint previousFbo = 0, previousTexture = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // GL's default minifying filter expects mipmaps, which this texture has none of. Clamping is
  // what OpenGL ES 2 requires for sizes that are not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth_, pixelHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  Texture::contentChanged();
  texture_ = new Texture();  // owned by this node
  texture_->glName_ = tex;
  texture_->pixelWidth_ = pixelWidth_;
  texture_->pixelHeight_ = pixelHeight_;
  texture_->fileName_ = "render-texture";

  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Stored before the status is checked, so the destructor also deletes the framebuffer when setup
  // fails.
  fbo_ = fbo;
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // Start transparent rather than with undefined contents.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Both bindings are put back on success and failure alike, so creating a target in the middle of
  // a frame does not redirect later draws.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log("RenderTexture: framebuffer %dx%d incomplete (0x%x)", pixelWidth_, pixelHeight_, status);
    return false;
  }
  return true;
}

RenderTexture::~RenderTexture() {
  // Ending first restores the earlier framebuffer and viewport, and closes the renderer's
  // off-screen section, before the framebuffer is deleted.
  if (active_) end();
  if (fbo_) {
    GLuint fbo = fbo_;
    glDeleteFramebuffers(1, &fbo);
  }
  if (texture_) texture_->release();
}

// Makes this target current, remembering what was bound before (once per begin..end).
void RenderTexture::bind() {
  Renderer& renderer = Director::instance().renderer();
  renderer.flush();
  // A second begin without an end must not save again: it would record this target as the previous
  // one, and end would then never get back to the outer framebuffer.
  if (!active_) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    previousProjection_ = renderer.projectionSize();
    renderer.beginOffscreen();
  }
  active_ = true;
  Texture::contentChanged();  // drawn into: what it showed before is gone
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, pixelWidth_, pixelHeight_);
  // The viewport is in pixels but the projection in points, so nodes draw with their usual
  // coordinates and the scale factor is applied by the mapping between the two.
  renderer.setProjection(contentSize_);
}

void RenderTexture::begin(Color4F clear) {
  bind();
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClearRect(Color4F clear, int px, int py, int pw, int ph) {
  bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(px, py, pw, ph);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor limits only the clear. Later draws may touch the whole target, and pixels outside
  // the rectangle keep what they held before.
  glDisable(GL_SCISSOR_TEST);
}

void RenderTexture::drawNode(Node* node) {
  if (!node) return;
  Renderer& renderer = Director::instance().renderer();
  // Only the parent's transform is passed, because visit multiplies in the node's own. Nothing is
  // bound here, so the call belongs between begin and end.
  const Affine parentToWorld =
      node->parent() ? node->parent()->nodeToWorldTransform() : Affine::identity();
  node->visit(renderer, parentToWorld);
  // Submit now, so that a colour mask set next applies to exactly the following draws.
  renderer.flush();
}

void RenderTexture::readPixels(int x, int y, int w, int h, uint8_t* out) {
  if (!out || w <= 0 || h <= 0) return;
  Director::instance().renderer().flush();
  GLint previous = 0;
  // Works inside or outside begin and end: when the target is not current it is bound just for the
  // read, then the earlier framebuffer is put back.
  if (!active_) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }
  // An RGBA row is 4*w bytes, always a multiple of 4, so rows are packed without padding and fill
  // exactly 4*w*h bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
  if (!active_) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void RenderTexture::end() {
  if (!active_) return;
  Renderer& renderer = Director::instance().renderer();
  // Queued draws still belong to this target, so they must be submitted before the old framebuffer
  // returns.
  renderer.flush();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
  glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
             previousViewport_[3]);
  renderer.setProjection(previousProjection_);
  renderer.endOffscreen();
  active_ = false;
}

void RenderTexture::draw(Renderer& renderer, const Affine& m) {
  if (!texture_ || active_) return;  // a target cannot sample itself
  const float w = contentSize_.width, h = contentSize_.height;
  // The transform applied to (0, 0), (w, 0), (0, h) and (w, h): bottom left, bottom right, top
  // left, top right.
  const Vec2 corners[4] = {{m.tx, m.ty},
                           {m.a * w + m.tx, m.b * w + m.ty},
                           {m.c * h + m.tx, m.d * h + m.ty},
                           {m.a * w + m.c * h + m.tx, m.b * w + m.d * h + m.ty}};
  // Rendered rows run bottom first, unlike image files: the top edge samples v = 1.
  const float uv[4] = {0, 1, 1, 0};
  renderer.drawQuad(texture_, corners, uv, color_, opacity_);
}

}  // namespace engine

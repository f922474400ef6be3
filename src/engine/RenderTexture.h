// An off-screen render target sized in points, with pixel read-back. Used by the pixel-exact
// collision test: begin with a clear colour, draw nodes with their world transforms, read back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture;

class RenderTexture : public Node {
 public:
  // Width and height in points; the target has points times the content scale factor pixels.
  static RenderTexture* create(int width, int height);
  ~RenderTexture() override;

  // Binds the target and clears it. Drawing goes here until `end`.
  void begin(Color4F clear);
  // Same, clearing only the given pixel rectangle (scissored); results inside it are identical.
  void beginWithClearRect(Color4F clear, int px, int py, int pw, int ph);
  // Draws the node and its subtree with its full world transform (ignores this node's own).
  void drawNode(Node* node);
  // Reads `w x h` pixels at pixel (x, y), origin bottom left, RGBA8, into `out` (4*w*h bytes).
  void readPixels(int x, int y, int w, int h, uint8_t* out);
  void end();

  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  Texture* texture() const { return texture_; }
  void draw(Renderer& renderer, const Affine& nodeToWorld) override;

 private:
  RenderTexture() = default;
  bool setUp(int width, int height);
  void bind();
  unsigned fbo_ = 0;
  int previousFbo_ = 0;
  int previousViewport_[4] = {0, 0, 0, 0};
  Size previousProjection_;     // points
  Texture* texture_ = nullptr;  // retained
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool active_ = false;
};

}  // namespace engine

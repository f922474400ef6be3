// The batched OpenGL ES 2.0 renderer: three small shader programs (textured tinted quads, the
// same untinted, plain colour quads), one streamed vertex buffer and a static index buffer shared
// by every batch. Quads that let nothing show through are drawn without blending.
#include "engine/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// 16-bit indices address at most 65536 vertices, i.e. 16384 quads: the index buffer's size.
constexpr int kMaxQuads = 16384;

// Quads per draw call: a batch that reaches it is submitted and a new one started. The software
// rasteriser hands a call's triangles to its rectangle path (several times the fill rate) only in
// one piece of at most 1,024 indices, i.e. 170 quads; a larger call is split into pieces that
// break quads in two, and every quad of the call then takes the general path.
// bench/engine_bench BM_UnturnedSprites/N (300 unturned 62x62 sprites of one image, calls cut at
// N quads; headless, GL on the main thread) measured it: 10.5 M instructions a frame under
// callgrind and 1.95 ms of CPU at 170 quads a call, 37.8 M and 8.6 ms at 171 (9.8 ms in one call).
constexpr int kDefaultQuadsPerCall = 170;

constexpr GLuint kAttrPos = 0, kAttrUv = 1, kAttrColor = 2;

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;  // xy: 2 / size in points, zw: offset (-1, -1)
varying vec4 v_color;  // declared before v_uv in every stage: see kFragmentPrecision
varying vec2 v_uv;
void main() {
  gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// Put before every fragment shader: full precision where the GPU has it. The software
// rasteriser runs its fast rectangle path (several times the fill rate) only for shaders that
// work in 32-bit floats; at lower precision it samples into 16-bit values and takes the general
// path. Samplers need it too, as they default to lowp. On that path Mesa's rasteriser (22.3)
// reads the tint from the texture coordinates' slot when the coordinates come first (a tinted
// sprite turns dark and see-through), so the colour is declared first everywhere; the render
// tests check tinted and faded sprites against their expected colours.
const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
)";

// Textures hold premultiplied alpha and the vertex colour is premultiplied too, so a plain
// product is the tinted, faded texel.
const char* kTextureFragment = R"(
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }
)";

// Untinted and unfaded (colour white, opacity 255): the texel as it is, one product less per
// pixel on a software rasteriser.
const char* kPlainFragment = R"(
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv); }
)";

const char* kColorFragment = R"(
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = v_color; }
)";

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  const char* sources[] = {kFragmentPrecision, source};
  if (type == GL_FRAGMENT_SHADER) {
    glShaderSource(shader, 2, sources, nullptr);
  } else {
    glShaderSource(shader, 1, &source, nullptr);
  }
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[512] = {0};
    glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
    log("Renderer: shader does not compile: %s", info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* fragment) {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kAttrPos, "a_pos");
  glBindAttribLocation(program, kAttrUv, "a_uv");
  glBindAttribLocation(program, kAttrColor, "a_color");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[512] = {0};
    glGetProgramInfoLog(program, sizeof info - 1, nullptr, info);
    log("Renderer: shader program does not link: %s", info);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Whether a quad (corners bottom-left, bottom-right, top-left, top-right) is an unturned
// rectangle whose texture coordinates follow the same axes.
bool axisAligned(const Vec2 c[4], const Vec2 uv[4]) {
  return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x &&
         uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[2].x && uv[1].x == uv[3].x;
}

// Cuts an axis-aligned quad (corners bottom-left, bottom-right, top-left, top-right, texture
// coordinates following the same axes) down to the box [0, w] x [0, h], moving the texture
// coordinates with the edges. Quads the box holds, and any other shape, are left as they are.
// The software rasteriser draws an axis-aligned quad on its fast path only when it need not clip
// it itself: its clipper cuts it into triangles, and every quad of that draw call then takes the
// general path too. Returns false when nothing of the quad is left.
bool clipAxisAligned(Vec2 c[4], Vec2 uv[4], float w, float h) {
  if (!axisAligned(c, uv)) return true;
  // One axis at a time: the edge pair (a, b) with their coordinates (ta, tb), cut to [0, limit].
  auto cut = [](float& a, float& b, float& ta, float& tb, float limit) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (lo >= 0 && hi <= limit) return true;
    if (hi <= 0 || lo >= limit) return false;
    const float na = std::clamp(a, 0.0f, limit), nb = std::clamp(b, 0.0f, limit);
    const float per = (tb - ta) / (b - a);
    const float nta = ta + (na - a) * per, ntb = ta + (nb - a) * per;
    a = na;
    b = nb;
    ta = nta;
    tb = ntb;
    return true;
  };
  float x0 = c[0].x, x1 = c[1].x, u0 = uv[0].x, u1 = uv[1].x;
  float y0 = c[0].y, y1 = c[2].y, v0 = uv[0].y, v1 = uv[2].y;
  if (!cut(x0, x1, u0, u1, w) || !cut(y0, y1, v0, v1, h)) return false;
  c[0] = {x0, y0};
  c[1] = {x1, y0};
  c[2] = {x0, y1};
  c[3] = {x1, y1};
  uv[0] = {u0, v0};
  uv[1] = {u1, v0};
  uv[2] = {u0, v1};
  uv[3] = {u1, v1};
  return true;
}

// An opaque image drawn unturned, texel for pixel (the scrolling ground, full-screen panels),
// is moved to whole pixels. Each pixel then samples a texel's centre, which the rasteriser copies
// row by row instead of filtering between two rows; the picture moves by under half a pixel.
void snapTexelForPixel(Vec2 c[4], const Vec2 uv[4], const Texture& t, float pixelsPerPoint) {
  if (!axisAligned(c, uv) || pixelsPerPoint <= 0) return;
  const float pixelsWide = std::fabs(c[1].x - c[0].x) * pixelsPerPoint;
  const float pixelsHigh = std::fabs(c[2].y - c[0].y) * pixelsPerPoint;
  const float texelsWide = std::fabs(uv[1].x - uv[0].x) * static_cast<float>(t.pixelWidth());
  const float texelsHigh = std::fabs(uv[2].y - uv[0].y) * static_cast<float>(t.pixelHeight());
  if (std::fabs(pixelsWide - texelsWide) > 1e-3f || std::fabs(pixelsHigh - texelsHigh) > 1e-3f)
    return;
  const float x = c[0].x * pixelsPerPoint, y = c[0].y * pixelsPerPoint;
  const float dx = (std::round(x) - x) / pixelsPerPoint, dy = (std::round(y) - y) / pixelsPerPoint;
  for (int i = 0; i < 4; ++i) c[i] = {c[i].x + dx, c[i].y + dy};
}

// Area of triangle abc clipped to the box [0, w] x [0, h] (same units squared). Clips against one
// edge at a time; a triangle becomes a convex polygon of at most seven corners.
float clippedTriangleArea(Vec2 a, Vec2 b, Vec2 c, float w, float h) {
  auto cross = [](Vec2 o, Vec2 p, Vec2 q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  auto inside = [w, h](Vec2 p) { return p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h; };
  if (inside(a) && inside(b) && inside(c)) return std::fabs(cross(a, b, c)) * 0.5f;
  Vec2 poly[8] = {a, b, c}, next[8];
  int n = 3;
  // Each edge as (axis, limit, keep the side below the limit).
  const struct {
    bool x;
    float limit;
    bool below;
  } edges[4] = {{true, 0, false}, {true, w, true}, {false, 0, false}, {false, h, true}};
  for (const auto& e : edges) {
    auto dist = [&e](Vec2 p) { return ((e.x ? p.x : p.y) - e.limit) * (e.below ? -1.0f : 1.0f); };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2 p = poly[i], q = poly[(i + 1) % n];
      const float dp = dist(p), dq = dist(q);
      if (dp >= 0) next[m++] = p;
      if ((dp < 0) != (dq < 0)) {
        const float t = dp / (dp - dq);
        next[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
      }
    }
    n = m;
    if (n < 3) return 0;
    std::copy(next, next + n, poly);
  }
  float twice = 0;
  for (int i = 1; i + 1 < n; ++i) twice += cross(poly[0], poly[i], poly[i + 1]);
  return std::fabs(twice) * 0.5f;
}

// FNV-1a over 64-bit words: the backdrop's quads are summed up into one value per frame.
constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
inline uint64_t mix(uint64_t h, uint64_t word) {
  return (h ^ word) * 0x100000001b3ull;
}
inline uint64_t mixBytes(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (; bytes >= 8; bytes -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = mix(h, w);
  }
  uint64_t rest = 0;
  std::memcpy(&rest, p, bytes);
  return mix(h, rest);
}

inline uint8_t scale255(unsigned value, unsigned alpha) {
  return static_cast<uint8_t>((value * alpha + 127) / 255);
}

}  // namespace

struct Renderer::Impl {
  struct Program {
    GLuint id = 0;
    GLint proj = -1;
    Size projUploaded{-1, -1};  // projection last sent to this program
  };
  Program textured, plain, colored;
  GLuint vbo = 0, ibo = 0;
  std::vector<QuadVertex> vertices;
  // Batch key of the queued quads: program, texture and blending.
  Program* batchProgram = nullptr;
  GLuint batchTexture = 0;
  bool batchBlend = true;
  bool batching = true;
  int quadsPerCall = kDefaultQuadsPerCall;
  bool ready = false;
  // Fixed pipeline state (blending, buffers, attribute layout) is set once per frame, not per
  // batch; only this renderer touches it, and a draw call is dear on the software rasteriser.
  bool stateApplied = false;
  Program* boundProgram = nullptr;
  bool blendOn = true;
  // The still backdrop's picture: a texture of the viewport's size.
  GLuint backdropTexture = 0;
  int backdropW = 0, backdropH = 0;
  void applyState();
  // Submits what is queued when it does not share this key, then makes it the batch's key.
  void key(Renderer& r, Program* program, GLuint texture, bool blend);
};

void Renderer::Impl::applyState() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(QuadVertex);
  glEnableVertexAttribArray(kAttrPos);
  glEnableVertexAttribArray(kAttrUv);
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrPos, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
  glActiveTexture(GL_TEXTURE0);
  boundProgram = nullptr;
  blendOn = true;
  stateApplied = true;
}

void Renderer::Impl::key(Renderer& r, Program* program, GLuint texture, bool blend) {
  if (!batching || batchProgram != program || batchTexture != texture || batchBlend != blend ||
      vertices.size() >= static_cast<size_t>(quadsPerCall) * 4) {
    r.flush();
    batchProgram = program;
    batchTexture = texture;
    batchBlend = blend;
  }
}

Renderer::Renderer() : impl_(new Impl) {}

Renderer::~Renderer() {
  delete impl_;
}

void Renderer::setBatching(bool on) {
  flush();
  impl_->batching = on;
}

bool Renderer::batching() const {
  return impl_->batching;
}

void Renderer::setQuadsPerCall(int quads) {
  flush();
  impl_->quadsPerCall = std::clamp(quads, 1, kMaxQuads);
}

int Renderer::quadsPerCall() const {
  return impl_->quadsPerCall;
}

bool Renderer::initGL() {
  if (impl_->ready) return true;
  Impl& m = *impl_;
  m.textured.id = link(kTextureFragment);
  m.plain.id = link(kPlainFragment);
  m.colored.id = link(kColorFragment);
  if (!m.textured.id || !m.plain.id || !m.colored.id) {
    releaseGL();
    return false;
  }
  for (Impl::Program* p : {&m.textured, &m.plain, &m.colored})
    p->proj = glGetUniformLocation(p->id, "u_proj");
  for (Impl::Program* p : {&m.textured, &m.plain}) {
    glUseProgram(p->id);
    glUniform1i(glGetUniformLocation(p->id, "u_tex"), 0);
  }

  std::vector<GLushort> indices(static_cast<size_t>(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // Corners arrive as bottom-left, bottom-right, top-left, top-right.
    const GLushort v = static_cast<GLushort>(q * 4);
    GLushort* i = &indices[static_cast<size_t>(q) * 6];
    i[0] = v;
    i[1] = static_cast<GLushort>(v + 1);
    i[2] = static_cast<GLushort>(v + 2);
    i[3] = static_cast<GLushort>(v + 2);
    i[4] = static_cast<GLushort>(v + 1);
    i[5] = static_cast<GLushort>(v + 3);
  }
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.vbo);
  m.stateApplied = false;
  m.vertices.reserve(static_cast<size_t>(kMaxQuads) * 4);
  m.ready = true;
  return true;
}

void Renderer::releaseGL() {
  Impl& m = *impl_;
  freeBackdrop();
  lastMarked_ = false;
  mode_ = Mode::Draw;
  plan_ = Plan::Draw;
  m.vertices.clear();
  m.batchProgram = nullptr;
  for (Impl::Program* p : {&m.textured, &m.plain, &m.colored})
    if (p->id) glDeleteProgram(p->id);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m.textured = m.plain = m.colored = {};
  m.vbo = m.ibo = 0;
  m.ready = false;
  m.stateApplied = false;
  m.boundProgram = nullptr;
  offscreen_ = 0;
  drawCalls_ = quads_ = lastDrawCalls_ = lastQuads_ = 0;
  pixels_ = lastPixels_ = blendedPixels_ = lastBlendedPixels_ = 0;
  projection_ = {};
}

void Renderer::beginFrame(Size points, Viewport viewport, Color4F clear) {
  flush();
  windowPixels_ = {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
  if (points.width > 0) pixelsPerPoint_ = windowPixels_.width / points.width;
  viewport_ = viewport;
  mode_ = Mode::Draw;
  plan_ = Plan::Draw;
  marked_ = false;
  hash_ = kHashSeed;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  setProjection(points);
  impl_->stateApplied = false;
  // The clear ignores the viewport: it covers the bars of a letterboxed frame as well.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void Renderer::setProjection(Size points) {
  if (points == projection_) return;
  flush();
  projection_ = points;
}

void Renderer::drawQuad(Texture* texture, const Vec2 corners[4], const float uv[4], Color3B color,
                        uint8_t opacity) {
  const float u0 = uv[0], vTop = uv[1], u1 = uv[2], vBottom = uv[3];
  const Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
  drawQuadUV(texture, corners, uvs, color, opacity);
}

void Renderer::drawQuadUV(Texture* texture, const Vec2 cornersIn[4], const Vec2 uvsIn[4],
                          Color3B color, uint8_t opacity) {
  Impl& m = *impl_;
  Color4B solid;
  const bool isSolid = texture && texture->solidColour(&solid);
  if (!m.ready || !texture || (texture->glName() == 0 && !isSolid)) return;
  const unsigned alpha = static_cast<unsigned>(static_cast<float>(opacity) * globalAlpha_ + 0.5f);
  if (alpha == 0) return;  // adds nothing under premultiplied blending
  const bool blend = !(texture->opaque() && alpha >= 255);
  if (!countCoverage(cornersIn, blend)) return;
  Vec2 corners[4] = {cornersIn[0], cornersIn[1], cornersIn[2], cornersIn[3]};
  Vec2 uvs[4] = {uvsIn[0], uvsIn[1], uvsIn[2], uvsIn[3]};
  if (!blend) snapTexelForPixel(corners, uvs, *texture, pixelsPerPoint_);
  if (!clipAxisAligned(corners, uvs, projection_.width, projection_.height)) return;
  const uint8_t r = scale255(color.r, alpha), g = scale255(color.g, alpha),
                b = scale255(color.b, alpha), a = static_cast<uint8_t>(std::min(alpha, 255u));
  if (isSolid) {
    // The texel times the vertex colour, as the textured shader makes it, rounded as the
    // rasteriser rounds that product.
    const uint8_t out[4] = {scale255(solid.r, r), scale255(solid.g, g), scale255(solid.b, b),
                            scale255(solid.a, a)};
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i)
      v[i] = {corners[i].x, corners[i].y, 0, 0, out[0], out[1], out[2], out[3]};
    if (!emits(&m.colored, 0, blend, v)) return;
    m.key(*this, &m.colored, 0, blend);
    m.vertices.insert(m.vertices.end(), v, v + 4);
    ++quads_;
    return;
  }
  const bool untinted = alpha >= 255 && color.r == 255 && color.g == 255 && color.b == 255;
  // Onto the GL texture: a page's slot, or the drawn box an image was cropped to.
  QuadVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {
        corners[i].x, corners[i].y, texture->pageU(uvs[i].x), texture->pageV(uvs[i].y), r, g, b, a};
  Impl::Program* program = untinted ? &m.plain : &m.textured;
  if (!emits(program, texture->glName(), blend, v)) return;
  m.key(*this, program, texture->glName(), blend);
  m.vertices.insert(m.vertices.end(), v, v + 4);
  ++quads_;
}

void Renderer::drawColorQuad(const Vec2 cornersIn[4], Color4B color) {
  Impl& m = *impl_;
  if (!m.ready) return;
  const unsigned alpha = static_cast<unsigned>(static_cast<float>(color.a) * globalAlpha_ + 0.5f);
  if (alpha == 0) return;
  const bool blend = alpha < 255;
  if (!countCoverage(cornersIn, blend)) return;
  Vec2 corners[4] = {cornersIn[0], cornersIn[1], cornersIn[2], cornersIn[3]};
  Vec2 uvs[4] = {};
  if (!clipAxisAligned(corners, uvs, projection_.width, projection_.height)) return;
  const uint8_t r = scale255(color.r, alpha), g = scale255(color.g, alpha),
                b = scale255(color.b, alpha), a = static_cast<uint8_t>(std::min(alpha, 255u));
  QuadVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, 0, 0, r, g, b, a};
  if (!emits(&m.colored, 0, blend, v)) return;
  m.key(*this, &m.colored, 0, blend);
  m.vertices.insert(m.vertices.end(), v, v + 4);
  ++quads_;
}

bool Renderer::countCoverage(const Vec2 c[4], bool blended) {
  // The two triangles the index buffer makes of a quad: (0, 1, 2) and (2, 1, 3).
  const float w = projection_.width, h = projection_.height;
  const float area = clippedTriangleArea(c[0], c[1], c[2], w, h) +
                     clippedTriangleArea(c[2], c[1], c[3], w, h);  // points squared
  if (area <= 0) return false;
  // Checks and the part the kept picture shows draw nothing.
  if (offscreen_ > 0 || mode_ != Mode::Draw) return true;
  const double pixels = static_cast<double>(area) * pixelsPerPoint_ * pixelsPerPoint_;
  pixels_ += pixels;
  if (blended) blendedPixels_ += pixels;
  return true;
}

// --- still backdrop ----------------------------------------------------------------------------

bool Renderer::emits(const void* program, unsigned texture, bool blend, const QuadVertex v[4]) {
  if (!marked_) {
    hash_ = mix(hash_, reinterpret_cast<uintptr_t>(program));
    hash_ = mix(hash_, (static_cast<uint64_t>(texture) << 1) | (blend ? 1u : 0u));
    hash_ = mixBytes(hash_, v, sizeof(QuadVertex) * 4);
  }
  return mode_ == Mode::Draw;
}

bool Renderer::wantsBackdropCheck() const {
  return backdropCaching_ && impl_->ready && lastMarked_ && offscreen_ == 0;
}

void Renderer::beginBackdropCheck() {
  flush();
  mode_ = Mode::Check;
  marked_ = false;
  hash_ = kHashSeed;
}

void Renderer::endBackdropCheck() {
  checkMarked_ = marked_;
  checkHash_ = markHash_;
  mode_ = Mode::Draw;
  if (!checkMarked_) {
    plan_ = Plan::Draw;
  } else if (pictureValid_ && checkHash_ == pictureHash_) {
    plan_ = Plan::Reuse;
  } else if (checkHash_ == lastHash_) {
    // The same two frames running: worth keeping.
    plan_ = Plan::Capture;
  } else {
    plan_ = Plan::Draw;
  }
}

void Renderer::beginBackdropPass() {
  flush();
  Impl& m = *impl_;
  marked_ = false;
  hash_ = kHashSeed;
  mode_ = Mode::Draw;
  reused_ = false;
  if (plan_ == Plan::Capture) {
    const int w = viewport_.width, h = viewport_.height;
    if (m.backdropTexture && (m.backdropW != w || m.backdropH != h)) freeBackdrop();
    if (!m.backdropTexture) {
      glGenTextures(1, &m.backdropTexture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, m.backdropTexture);
      // Read texel for pixel: nearest gives each pixel its own texel exactly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // In the order the window's frame holds (BGRA on the software rasteriser), so that the
      // copies both ways are plain copies.
      const GLenum format = textureTexelFormat();
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                   nullptr);
      m.backdropW = w;
      m.backdropH = h;
    }
    pictureValid_ = false;
  } else if (plan_ == Plan::Reuse) {
    queueBackdropPicture();
    mode_ = Mode::Skip;
  }
}

void Renderer::markBackdropEnd() {
  if (marked_ || offscreen_ > 0) return;  // a render texture's drawing is no part of the frame
  marked_ = true;
  // Uploads since (a label's new text may reuse a freed texture's name) change the picture too.
  markHash_ = mix(mix(hash_, Texture::contentGeneration()),
                  (static_cast<uint64_t>(static_cast<uint32_t>(viewport_.width)) << 32) |
                      static_cast<uint32_t>(viewport_.height));
  markHash_ = mixBytes(markHash_, &projection_, sizeof projection_);
  if (mode_ == Mode::Check) {
    mode_ = Mode::Skip;  // the rest of a check is not needed
    return;
  }
  if (plan_ == Plan::Capture) {
    // The backdrop is drawn in the window as in any frame; the picture is copied from there, so
    // it holds exactly the pixels the window would (drawn into a texture of its own, the
    // rasteriser rounds some blends differently).
    flush();
    Impl& m = *impl_;
    while (glGetError() != GL_NO_ERROR) {
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.backdropTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport_.x, viewport_.y, viewport_.width,
                        viewport_.height);
    if (glGetError() != GL_NO_ERROR) {
      log("Renderer: the window's frame cannot be copied into a texture; frames are drawn whole");
      freeBackdrop();
      backdropCaching_ = false;
      return;
    }
    pictureValid_ = true;
    pictureHash_ = markHash_;
  } else if (plan_ == Plan::Reuse) {
    mode_ = Mode::Draw;
  }
}

void Renderer::queueBackdropPicture() {
  Impl& m = *impl_;
  const float w = projection_.width, h = projection_.height;
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  countCoverage(corners, false);
  m.key(*this, &m.plain, m.backdropTexture, false);
  // Its rows run bottom first, as GL renders them.
  m.vertices.push_back({0, 0, 0, 0, 255, 255, 255, 255});
  m.vertices.push_back({w, 0, 1, 0, 255, 255, 255, 255});
  m.vertices.push_back({0, h, 0, 1, 255, 255, 255, 255});
  m.vertices.push_back({w, h, 1, 1, 255, 255, 255, 255});
  ++quads_;
  reused_ = true;
}

void Renderer::endBackdropPass() {
  flush();
  lastMarked_ = marked_;
  lastHash_ = markHash_;
  if (!marked_) {
    // No backdrop any more (the panel closed, the cross-fade ended): let the picture go.
    freeBackdrop();
  } else if (plan_ == Plan::Draw) {
    pictureValid_ = false;
  }
  lastReused_ = reused_;
  mode_ = Mode::Draw;
  plan_ = Plan::Draw;
}

void Renderer::warmUp() {
  Impl& m = *impl_;
  if (!m.ready || !backdropCaching_) return;
  flush();
  // The same texture format and copy as a backdrop's picture; the size does not matter.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const GLenum format = textureTexelFormat();
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 8, 8, 0, format, GL_UNSIGNED_BYTE,
               nullptr);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 8, 8);
  glDeleteTextures(1, &texture);
  while (glGetError() != GL_NO_ERROR) {
  }
}

void Renderer::setBackdropCaching(bool on) {
  backdropCaching_ = on;
  if (!on) {
    freeBackdrop();
    lastMarked_ = false;
  }
}

void Renderer::freeBackdrop() {
  Impl& m = *impl_;
  if (m.backdropTexture) glDeleteTextures(1, &m.backdropTexture);
  m.backdropTexture = 0;
  m.backdropW = m.backdropH = 0;
  pictureValid_ = false;
}

double Renderer::overdrawLastFrame() const {
  const double window = static_cast<double>(windowPixels_.width) * windowPixels_.height;
  return window > 0 ? lastPixels_ / window : 0;
}

void Renderer::flush() {
  Impl& m = *impl_;
  if (!m.ready || m.vertices.empty() || !m.batchProgram) {
    m.vertices.clear();
    return;
  }
  if (!m.stateApplied) m.applyState();
  Impl::Program& p = *m.batchProgram;
  if (m.boundProgram != &p) {
    glUseProgram(p.id);
    m.boundProgram = &p;
  }
  if (p.projUploaded != projection_) {
    const float w = std::max(projection_.width, 1.0f), h = std::max(projection_.height, 1.0f);
    glUniform4f(p.proj, 2.0f / w, 2.0f / h, -1.0f, -1.0f);
    p.projUploaded = projection_;
  }
  // Texture uploads elsewhere change the binding, so bind every time (cheap when unchanged).
  if (&p != &m.colored) glBindTexture(GL_TEXTURE_2D, m.batchTexture);
  if (m.blendOn != m.batchBlend) {
    if (m.batchBlend) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    m.blendOn = m.batchBlend;
  }
  // A fresh store for every batch (orphaning): the previous batch may still be read by the
  // rasteriser, and writing into its store would make us wait for it.
  const size_t bytes = m.vertices.size() * sizeof(QuadVertex);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), m.vertices.data(), GL_STREAM_DRAW);
  const GLsizei quads = static_cast<GLsizei>(m.vertices.size() / 4);
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  m.vertices.clear();
}

void Renderer::endFrame() {
  flush();
  lastDrawCalls_ = drawCalls_;
  lastQuads_ = quads_;
  lastPixels_ = pixels_;
  lastBlendedPixels_ = blendedPixels_;
  // Counting restarts here, so that off-screen drawing done during the next step (collision
  // tests) belongs to the next frame.
  drawCalls_ = 0;
  quads_ = 0;
  pixels_ = 0;
  blendedPixels_ = 0;
}

bool Renderer::readFramebuffer(int w, int h, std::vector<uint8_t>& rgbaTopRowFirst) {
  if (!impl_->ready || w <= 0 || h <= 0) return false;
  flush();
  while (glGetError() != GL_NO_ERROR) {
  }  // only errors of the read itself count below
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> bottomFirst(row * static_cast<size_t>(h));
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (glGetError() != GL_NO_ERROR) return false;
  rgbaTopRowFirst.resize(bottomFirst.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&rgbaTopRowFirst[static_cast<size_t>(y) * row],
                &bottomFirst[static_cast<size_t>(h - 1 - y) * row], row);
  return true;
}

}  // namespace engine

// The floor to measure a frame against: a minimal SDL + GLES2 program, none of the engine, that
// draws a frame's layers in the fewest calls: an opaque image over the whole window drawn texel
// for pixel (the ground), unturned blended sprites of 64x64 covering a given area (the battle's
// planes and bullets), optionally a blended colour quad over the whole window (a dim) and a
// blended image of a given area (a panel's own pixels). It paces itself at 60 frames a second in
// a real window on $DISPLAY, finishes each frame before the swap as the benchmarks do, and
// prints the median CPU of a frame of every thread of the process (the rasteriser's included).
// A measuring tool: tools/compare-peer.sh --panels runs it, nothing in CI does.
//
// Usage: fill_floor [--window WxH] [--sprites-mpx X] [--dim] [--panel-mpx Y] [--frames N]
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchProcess.h"

namespace {

const char* kVertex = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
  gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
})";
const char* kTextured = R"(
precision highp float;
precision highp sampler2D;
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv); })";
const char* kColoured = R"(
precision highp float;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = v_color; })";

GLuint program(const char* fragment) {
  auto shader = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER, fragment));
  glBindAttribLocation(p, 0, "a_pos");
  glBindAttribLocation(p, 1, "a_uv");
  glBindAttribLocation(p, 2, "a_color");
  glLinkProgram(p);
  return p;
}

struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

// A texture of w x h premultiplied pixels: opaque noise, or a soft-edged blended disc.
GLuint texture(int w, int h, bool opaque) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      const int dx = x - w / 2, dy = y - h / 2;
      const int a = opaque ? 255 : std::max(0, 255 - (dx * dx + dy * dy) * 255 / (w * w / 4 + 1));
      p[0] = static_cast<uint8_t>(((x * 7) ^ (y * 3)) * a / 255 & 255);
      p[1] = static_cast<uint8_t>((x + y) * a / 255 & 255);
      p[2] = static_cast<uint8_t>(y * a / 255 & 255);
      p[3] = static_cast<uint8_t>(a);
    }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // BGRA, as the software rasteriser's frame holds it (its fast path wants the same order).
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const GLenum format =
      ext && std::strstr(ext, "GL_EXT_texture_format_BGRA8888") ? 0x80E1 : GL_RGBA;
  if (format != GL_RGBA)
    for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
               px.data());
  return t;
}

void quad(std::vector<Vertex>& v, float x0, float y0, float x1, float y1, uint8_t a = 255) {
  const uint8_t c = a;  // premultiplied black for a dim, white otherwise
  v.push_back({x0, y0, 0, 1, c, c, c, a});
  v.push_back({x1, y0, 1, 1, c, c, c, a});
  v.push_back({x0, y1, 0, 0, c, c, c, a});
  v.push_back({x1, y1, 1, 0, c, c, c, a});
}

}  // namespace

int main(int argc, char** argv) {
  int w = 512, h = 768, frames = 600;
  double spritesMpx = 0.09, panelMpx = 0;
  bool dim = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--window" && std::sscanf(next, "%dx%d", &w, &h) == 2) {
      ++i;
    } else if (a == "--sprites-mpx") {
      spritesMpx = std::atof(next), ++i;
    } else if (a == "--panel-mpx") {
      panelMpx = std::atof(next), ++i;
    } else if (a == "--frames") {
      frames = std::max(60, std::atoi(next)), ++i;
    } else if (a == "--dim") {
      dim = true;
    } else {
      std::fprintf(stderr, "fill_floor: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("fill floor", 0, 0, w, h, SDL_WINDOW_OPENGL);
  if (!window || !SDL_GL_CreateContext(window)) return 1;
  SDL_GL_SetSwapInterval(0);

  const GLuint textured = program(kTextured), coloured = program(kColoured);
  const GLuint ground = texture(w, h, true), sprite = texture(64, 64, false);
  // The panel: one blended image of its area, as wide as the window allows.
  const int panelW = std::min(w, 448);
  const int panelH = static_cast<int>(panelMpx * 1e6 / panelW);
  const GLuint panel = panelH > 0 ? texture(panelW, panelH, false) : 0;

  // Vertices of each layer, in pixels (one point a pixel).
  std::vector<Vertex> groundV, spritesV, dimV, panelV;
  quad(groundV, 0, 0, static_cast<float>(w), static_cast<float>(h));
  const int nSprites = static_cast<int>(spritesMpx * 1e6 / (64 * 64) + 0.5);
  for (int i = 0; i < nSprites; ++i) {
    const float x = static_cast<float>((i * 97) % (w - 64)),
                y = static_cast<float>((i * 151) % (h - 64));
    quad(spritesV, x, y, x + 64, y + 64);
  }
  if (dim) quad(dimV, 0, 0, static_cast<float>(w), static_cast<float>(h), 128);
  if (panel) {
    const float x = static_cast<float>((w - panelW) / 2), y = static_cast<float>((h - panelH) / 2);
    quad(panelV, x, y, x + static_cast<float>(panelW), y + static_cast<float>(panelH));
  }
  std::vector<uint16_t> indices;
  for (int q = 0; q < 170; ++q)
    for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(q * 4 + k));
  GLuint vbo = 0, ibo = 0;
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  for (GLuint p : {textured, coloured}) {
    glUseProgram(p);
    glUniform2f(glGetUniformLocation(p, "u_scale"), 2.0f / w, 2.0f / h);
  }
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, w, h);

  // A layer in calls of at most 170 quads (the rasteriser's fast path takes them whole).
  auto draw = [&](const std::vector<Vertex>& v, GLuint prog, GLuint tex, bool blend) {
    if (v.empty()) return;
    glUseProgram(prog);
    if (tex) glBindTexture(GL_TEXTURE_2D, tex);
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    for (size_t first = 0; first < v.size(); first += 170 * 4) {
      const size_t n = std::min(v.size() - first, static_cast<size_t>(170 * 4));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), &v[first],
                   GL_STREAM_DRAW);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(8));
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(16));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    }
  };

  bench_support::Pacer pacer;
  std::vector<double> cpu;
  for (int f = 0; f < frames; ++f) {
    pacer.wait();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double c0 = bench_support::processCpuMs();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw(groundV, textured, ground, false);
    draw(spritesV, textured, sprite, true);
    draw(dimV, coloured, 0, true);
    draw(panelV, textured, panel, true);
    glFinish();
    SDL_GL_SwapWindow(window);
    if (f >= 60) cpu.push_back(bench_support::processCpuMs() - c0);
  }
  std::printf(
      "fill floor %dx%d: sprites %.2f Mpx (%d), dim %s, panel %.2f Mpx: cpu %.2f ms a frame "
      "(median of %zu)\n",
      w, h, spritesMpx, nSprites, dim ? "yes" : "no", panelMpx, bench_support::percentile(cpu, 0.5),
      cpu.size());
  SDL_Quit();
  return 0;
}

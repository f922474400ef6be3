// The floor a battle frame is measured against: a minimal SDL2 + OpenGL ES 2.0 program, with none
// of the engine, that draws the fill a battle frame draws (the figures battle_bench reports for
// it) in a real window paced at 60 frames a second, and prints its CPU per frame shown.
//   - opaque pixels: the scrolling ground, a window-sized opaque image drawn twice, texel for
//     pixel, without blending, one window height apart, one draw call;
//   - blended pixels: the rest of the quads, square sprites of one image with soft alpha edges,
//     sized so that together they cover the blended area, spread over the window, drifting every
//     frame, blended with premultiplied alpha, in the given number of draw calls (at most 170
//     quads a call, the rasteriser's fast path).
//   - optionally what a panel adds over the battle: a blended colour quad over the whole window
//     (the dim, --dim ALPHA) and one blended image of a given area (the panel's own pixels,
//     --panel PX), centred, its edges soft.
// The same window set-up as the game's (ES 2.0 context, no depth or stencil, no vsync wait, BGRA
// textures where the driver takes them), so that what differs is what the game does besides.
// Usage: minimal_gles2 [--frames N] [--window WxH] [--opaque PX] [--blended PX] [--quads N]
//                      [--calls N] [--dim ALPHA] [--panel PX]
//                      (defaults: a battle frame at 512x768, 1800 frames, no panel)
// Prints "cpu_ms_per_frame=X main_cpu_ms_mean=M fps_shown=Y frames=N": every thread's CPU over
// the frames, and the main thread's alone.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

GLuint shader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

GLuint texture(int w, int h, const std::vector<uint8_t>& rgba, bool bgra) {
  std::vector<uint8_t> px = rgba;
  if (bgra)
    for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
               px.data());
  return t;
}

void quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float vBottom = 1,
          float vTop = 0) {
  // Bottom-left, bottom-right, top-left, top-right; v = 0 is the image's top row.
  out.push_back({x0, y0, 0, vBottom, 255, 255, 255, 255});
  out.push_back({x1, y0, 1, vBottom, 255, 255, 255, 255});
  out.push_back({x0, y1, 0, vTop, 255, 255, 255, 255});
  out.push_back({x1, y1, 1, vTop, 255, 255, 255, 255});
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1800, width = 512, height = 768, quads = 68, calls = 5;
  double opaque = 393216, blended = 80000, panel = 0;
  int dim = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "--frames")
      frames = std::max(1, std::atoi(v));
    else if (a == "--window")
      std::sscanf(v, "%dx%d", &width, &height);
    else if (a == "--opaque")
      opaque = std::atof(v);
    else if (a == "--blended")
      blended = std::atof(v);
    else if (a == "--quads")
      quads = std::max(0, std::atoi(v));
    else if (a == "--calls")
      calls = std::max(1, std::atoi(v));
    else if (a == "--dim")
      dim = std::clamp(std::atoi(v), 0, 255);
    else if (a == "--panel")
      panel = std::max(0.0, std::atof(v));
    else {
      std::fprintf(stderr, "minimal_gles2: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no ES 2.0 context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const bool bgra = ext && std::strstr(ext, "GL_EXT_texture_format_BGRA8888");

  const char* vs = R"(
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
  const char* fs = R"(
precision highp float;
precision highp sampler2D;
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv); })";
  GLuint program = glCreateProgram();
  glAttachShader(program, shader(GL_VERTEX_SHADER, vs));
  glAttachShader(program, shader(GL_FRAGMENT_SHADER, fs));
  glBindAttribLocation(program, 0, "a_pos");
  glBindAttribLocation(program, 1, "a_uv");
  glBindAttribLocation(program, 2, "a_color");
  glLinkProgram(program);
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "u_scale"), 2.0f / static_cast<float>(width),
              2.0f / static_cast<float>(height));
  glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
  const char* colourFs = R"(
precision highp float;
varying vec4 v_color;
varying vec2 v_uv;
void main() { gl_FragColor = v_color; })";
  GLuint colourProgram = glCreateProgram();
  glAttachShader(colourProgram, shader(GL_VERTEX_SHADER, vs));
  glAttachShader(colourProgram, shader(GL_FRAGMENT_SHADER, colourFs));
  glBindAttribLocation(colourProgram, 0, "a_pos");
  glBindAttribLocation(colourProgram, 1, "a_uv");
  glBindAttribLocation(colourProgram, 2, "a_color");
  glLinkProgram(colourProgram);
  glUseProgram(colourProgram);
  glUniform2f(glGetUniformLocation(colourProgram, "u_scale"), 2.0f / static_cast<float>(width),
              2.0f / static_cast<float>(height));
  glUseProgram(program);

  // The ground: opaque stripes; the sprite: a disc fading out to its edge (premultiplied).
  std::vector<uint8_t> ground(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &ground[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(40 + (x ^ y) % 60);
      p[1] = static_cast<uint8_t>(60 + y % 80);
      p[2] = 90;
      p[3] = 255;
    }
  constexpr int kSprite = 64;
  std::vector<uint8_t> sprite(kSprite * kSprite * 4);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const float d = std::hypot(x - kSprite / 2 + 0.5f, y - kSprite / 2 + 0.5f) / (kSprite / 2);
      const float a = std::clamp(1.5f - 1.5f * d, 0.0f, 1.0f);
      uint8_t* p = &sprite[(static_cast<size_t>(y) * kSprite + x) * 4];
      p[0] = static_cast<uint8_t>(230 * a);
      p[1] = static_cast<uint8_t>(180 * a);
      p[2] = static_cast<uint8_t>(60 * a);
      p[3] = static_cast<uint8_t>(255 * a);
    }
  // The panel: as wide as the window allows (448 of 512), opaque inside a soft 8-pixel rim.
  const int panelW = std::min(width, 448);
  const int panelH = std::min(height, static_cast<int>(panel / panelW + 0.5));
  GLuint panelTex = 0;
  if (panelH > 0) {
    std::vector<uint8_t> px(static_cast<size_t>(panelW) * panelH * 4);
    for (int y = 0; y < panelH; ++y)
      for (int x = 0; x < panelW; ++x) {
        const int edge = std::min({x, y, panelW - 1 - x, panelH - 1 - y});
        const float a = std::clamp(static_cast<float>(edge) / 8.0f, 0.0f, 1.0f);
        uint8_t* p = &px[(static_cast<size_t>(y) * panelW + x) * 4];
        p[0] = static_cast<uint8_t>(60 * a);
        p[1] = static_cast<uint8_t>(70 * a);
        p[2] = static_cast<uint8_t>(120 * a);
        p[3] = static_cast<uint8_t>(255 * a);
      }
    panelTex = texture(panelW, panelH, px, bgra);
  }
  const GLuint groundTex = texture(width, height, ground, bgra);
  const GLuint spriteTex = texture(kSprite, kSprite, sprite, bgra);

  constexpr int kMaxQuadsPerCall = 170;
  std::vector<uint16_t> indices;
  for (int q = 0; q < 4096; ++q) {
    const uint16_t v = static_cast<uint16_t>(q * 4);
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(v + i));
  }
  GLuint vbo = 0, ibo = 0;
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(16));
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  const int sprites = std::max(0, quads - 2);
  const int groundCopies = opaque > 0 ? 2 : 0;
  // Square sprites, all of one side, that together cover the blended area.
  const float side = sprites ? static_cast<float>(std::sqrt(blended / sprites)) : 0;
  const int spriteCalls = std::max(1, std::min(calls - (groundCopies ? 1 : 0), sprites));
  const int perCall = std::min(kMaxQuadsPerCall, (sprites + spriteCalls - 1) / spriteCalls);

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(1000.0 / 60.0));
  auto next = Clock::now();
  std::vector<Vertex> vertices;
  const double cpu0 = processCpuMs(), mainCpu0 = threadCpuMs();
  const auto wall0 = Clock::now();
  for (int f = 0; f < frames; ++f) {
    next += period;
    if (next > Clock::now()) std::this_thread::sleep_until(next);
    SDL_PumpEvents();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    if (groundCopies) {
      // Whole pixels, one unit a frame: the rows are copied as the game's ground is.
      // Each copy cut to the window (the rasteriser's clipper would otherwise split the quads
      // into triangles, off its rectangle path): the lower copy's top part, the upper's bottom.
      const float y = static_cast<float>(f % height), H = static_cast<float>(height);
      const float W = static_cast<float>(width);
      vertices.clear();
      quad(vertices, 0, 0, W, H - y, 1 - y / H, 0);
      if (y > 0) quad(vertices, 0, H - y, W, H, 1, 1 - y / H);
      glDisable(GL_BLEND);
      glBindTexture(GL_TEXTURE_2D, groundTex);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.size() / 4 * 6), GL_UNSIGNED_SHORT,
                     nullptr);
    }
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, spriteTex);
    for (int first = 0; first < sprites; first += perCall) {
      vertices.clear();
      const int n = std::min(perCall, sprites - first);
      for (int i = first; i < first + n; ++i) {
        // Spread on a grid over the window, drifting down a point a frame.
        const float cols = 8;
        const float x =
            std::fmod(static_cast<float>(i % 8) * width / cols + 13.0f * i, width - side);
        const float y = std::fmod(static_cast<float>(i / 8) * 97.0f + 500.0f - f, height - side);
        const float yy = y < 0 ? y + height - side : y;
        quad(vertices, x, yy, x + side, yy + side);
      }
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    if (dim > 0) {
      const float W = static_cast<float>(width), H = static_cast<float>(height);
      const uint8_t a = static_cast<uint8_t>(dim);
      vertices = {{0, 0, 0, 0, 0, 0, 0, a},
                  {W, 0, 0, 0, 0, 0, 0, a},
                  {0, H, 0, 0, 0, 0, 0, a},
                  {W, H, 0, 0, 0, 0, 0, a}};
      glUseProgram(colourProgram);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
      glUseProgram(program);
    }
    if (panelTex) {
      const float x = static_cast<float>((width - panelW) / 2);
      const float y = static_cast<float>((height - panelH) / 2);
      vertices.clear();
      quad(vertices, x, y, x + static_cast<float>(panelW), y + static_cast<float>(panelH));
      glBindTexture(GL_TEXTURE_2D, panelTex);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    SDL_GL_SwapWindow(window);
  }
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
  std::printf("cpu_ms_per_frame=%.3f main_cpu_ms_mean=%.3f fps_shown=%.1f frames=%d\n",
              (processCpuMs() - cpu0) / frames, (threadCpuMs() - mainCpu0) / frames,
              frames * 1000.0 / wallMs, frames);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

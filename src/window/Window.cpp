// The SDL window with its OpenGL ES 2.0 context, on screen or offscreen (headless).
#include "window/Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "window/SoftwareGl.h"

namespace desktop {

namespace {

// Under the sanitizers, keeps the GL driver libraries loaded for the whole process: the driver
// is unloaded when the context goes, and its few start-up allocations would then be reported as
// leaks from an unknown module, which no suppression can name (tools/lsan.supp names them).
void pinGlDriversForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  std::vector<std::string> candidates = {"libEGL_mesa.so.0", "libglapi.so.0"};
  const char* dirs = std::getenv("LIBGL_DRIVERS_PATH");
  for (std::string dir :
       {std::string(dirs ? dirs : ""), std::string("/usr/lib/x86_64-linux-gnu/dri"),
        std::string("/usr/lib/aarch64-linux-gnu/dri"), std::string("/usr/lib/dri")})
    if (!dir.empty()) candidates.push_back(dir + "/swrast_dri.so");
  for (const auto& lib : candidates) dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}

}  // namespace

Window::~Window() {
  close();
}

bool Window::open(const WindowConfig& config) {
  if (config.headless) {
    // Offscreen rendering through Mesa; never opens a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  headless_ = config.headless;
  const RasterThreadsChoice rasterThreads(config.width, config.height);
  pinGlDriversForLeakChecks();
  // On X11, SDL makes the ES 2.0 context through GLX where the driver offers ES contexts there
  // (Mesa does) and through EGL where not. GLX is preferred: Mesa's software GLX hands each frame
  // to the X server in shared memory, while its EGL path writes all of it down the X socket
  // (1.5 MB a frame at 512x768). Headless runs use EGL in any case.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      engine::log("Window: cannot start video: %s", SDL_GetError());
      return false;
    }
    ownsVideo_ = true;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // A 2D game tests no depth and no stencil. Asking for neither keeps the software rasteriser
  // from clearing and storing a depth buffer every frame (SDL's default asks for 16 bits), and
  // lets it use its fast paths for rectangles.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.headless) flags |= SDL_WINDOW_HIDDEN;
  int w = std::max(1, config.width), h = std::max(1, config.height);
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, flags);
  if (!window_) {
    engine::log("Window: cannot create a %dx%d window: %s", w, h, SDL_GetError());
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    engine::log("Window: no OpenGL ES 2.0 context: %s", SDL_GetError());
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  frame_ = sizeInPoints();
  framePixels_ = sizeInPixels();
  if (config.fullscreen) setFullscreen(true);
  // Pacing is the host's job (60 frames per second whatever the monitor); no vsync wait.
  SDL_GL_SetSwapInterval(0);
  return true;
}

void Window::close() {
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
  }
}

void Window::swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // Offscreen the swap of a pbuffer is a no-op: nothing flushes or throttles, and Mesa's threaded
  // rasteriser piled up every frame's queued work (~0.4 MB a frame). Waiting for the frame here
  // ends it as a shown swap does: drawn, retired, its memory released.
  if (headless_) glFinish();
}

engine::Size Window::sizeInPoints() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Size Window::sizeInPixels() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullscreen(bool on) {
  if (!window_ || on == isFullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    engine::log("Window: cannot %s fullscreen: %s", on ? "go" : "leave", SDL_GetError());
}

bool Window::isFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
}

Letterbox Window::letterbox() const {
  return fitFrame(frame_, sizeInPoints(), sizeInPixels());
}

engine::Size Window::defaultPortraitSize() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return {512, 768};
  // Leave room for window decorations; keep the 2:3 design aspect.
  int h = static_cast<int>(usable.h * 0.9);
  int w = h * 2 / 3;
  if (w > usable.w * 0.9) {
    w = static_cast<int>(usable.w * 0.9);
    h = w * 3 / 2;
  }
  return {static_cast<float>(std::max(w, 200)), static_cast<float>(std::max(h, 300))};
}

}  // namespace desktop

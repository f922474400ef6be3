// The SDL window with its OpenGL ES 2.0 context, on screen or offscreen (headless).
// The only place besides the host loop that talks to SDL's video subsystem.
#pragma once

#include <string>

#include "engine/Base.h"
#include "window/Letterbox.h"

struct SDL_Window;

namespace desktop {

struct WindowConfig {
  int width = 512;        // points
  int height = 768;       // points
  bool headless = false;  // SDL's offscreen driver, no vsync
  bool resizable = false;
  bool fullscreen = false;  // the desktop's size; the frame is still the size above
  std::string title = "Vornix";
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window and a current GL ES 2.0 context. Logs and returns false on failure.
  bool open(const WindowConfig& config);
  void close();
  void swap();
  bool isOpen() const { return window_ != nullptr; }
  engine::Size sizeInPoints() const;
  engine::Size sizeInPixels() const;
  // Desktop fullscreen (the display's own mode, no mode switch) or back to the window.
  void setFullscreen(bool on);
  bool isFullscreen() const;
  // The game's frame is the window as it was opened, before any fullscreen or resize: the size
  // the game lays itself out for. letterbox() is where that frame sits in the window now.
  engine::Size frameInPoints() const { return frame_; }
  engine::Size frameInPixels() const { return framePixels_; }
  Letterbox letterbox() const;
  SDL_Window* sdlWindow() const { return window_; }
  // Largest 2:3 portrait size that fits comfortably on the main display.
  static engine::Size defaultPortraitSize();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool headless_ = false;
  engine::Size frame_, framePixels_;  // at open
};

}  // namespace desktop

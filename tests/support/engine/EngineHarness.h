// Test fixture support: boots the real engine offscreen (Mesa, dummy audio) with a temporary
// data directory, steps fixed 1/60 s frames and injects synthetic touches.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Frame.h"
#include "engine/Startup.h"
#include "engine/TouchTracker.h"
#include "window/Window.h"

namespace testing_support {

class EngineHarness {
 public:
  // Window size in points; the data directory is a fresh temporary one, removed afterwards.
  explicit EngineHarness(int width = 512, int height = 768);
  ~EngineHarness();

  engine::Director& director() { return engine::Director::instance(); }
  const std::string& dataDir() const { return dataDir_; }

  // Runs `frames` frames of 1/60 s through the hosts' frame loop: step then draw, as a headless
  // host does (a stopped director, in the background, is neither stepped nor drawn).
  void step(int frames = 1);
  void stepSeconds(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }

  // Synthetic touch events (points, origin bottom left), built and delivered as the host does:
  // a move or lift of a touch that is not down is dropped.
  void touchDown(float x, float y, int id = 0);
  void touchMove(float x, float y, int id = 0);
  void touchUp(float x, float y, int id = 0);
  void touchCancel(float x, float y, int id = 0);  // the system takes the touch away
  void tap(float x, float y, int id = 0) {
    touchDown(x, y, id);
    touchUp(x, y, id);
  }
  // Game keys and the pad stick as the host delivers them (after the key bindings).
  void keyDown(engine::Key key) { director().keyDown(key); }
  void keyUp(engine::Key key) { director().keyUp(key); }
  void pressKey(engine::Key key) {
    keyDown(key);
    keyUp(key);
  }
  void stick(float x, float y) { director().stickMoved({x, y}); }

 private:
  desktop::Window window_;
  std::string dataDir_;
  engine::TouchTracker touches_;
  engine::FrameLoop loop_;
};

// Collects engine log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace testing_support

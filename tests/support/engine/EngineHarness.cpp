// Test fixture support: boots the real engine offscreen with a temporary data directory.
#include "support/engine/EngineHarness.h"

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>

#include "sdl/SdlBackends.h"

namespace testing_support {

namespace {
engine::FrameLoopConfig headlessLoop(desktop::Window& window) {
  engine::FrameLoopConfig config;
  config.drawEveryFrame = true;
  // The lambda holds a reference, so the window must outlive the loop: window_ is declared before
  // loop_, hence built first and destroyed last.
  config.present = [&window] { window.swap(); };
  return config;
}
}  // namespace

EngineHarness::EngineHarness(int width, int height) : loop_(headlessLoop(window_)) {
  // SDL reads these when its video and audio subsystems start, so they are set before the window
  // opens; the 1 overrides values inherited from the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char tmpl[] = "/tmp/vornix-test-XXXXXX";
  dataDir_ = mkdtemp(tmpl);
  desktop::WindowConfig config;
  config.width = width;
  config.height = height;
  config.headless = true;
  window_.open(config);
  sdl::installBackends();
  // The window must be open by now, because its point and pixel sizes are passed in.
  engine::startEngine(
      {window_.sizeInPoints(), window_.sizeInPixels(), VORNIX_RESOURCE_DIR, dataDir_});
}

EngineHarness::~EngineHarness() {
  // Undoes the constructor in reverse: the engine stops while its window and data directory still
  // exist.
  engine::stopEngine();
  window_.close();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void EngineHarness::step(int frames) {
  for (int i = 0; i < frames; ++i) loop_.runFrame();
}

void EngineHarness::touchDown(float x, float y, int id) {
  engine::Director::instance().deliverTouch(touches_, engine::TouchPhase::Began, id, {x, y});
}
void EngineHarness::touchMove(float x, float y, int id) {
  engine::Director::instance().deliverTouch(touches_, engine::TouchPhase::Moved, id, {x, y});
}
void EngineHarness::touchUp(float x, float y, int id) {
  engine::Director::instance().deliverTouch(touches_, engine::TouchPhase::Ended, id, {x, y});
}

void EngineHarness::touchCancel(float x, float y, int id) {
  engine::Director::instance().deliverTouch(touches_, engine::TouchPhase::Cancelled, id, {x, y});
}

LogCapture::LogCapture() {
  // The sink captures this, so the destructor has to replace it before lines_ goes away.
  engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() {
  engine::setLogSink({});
}
bool LogCapture::contains(const std::string& fragment) const {
  // The fragment must lie within one logged line; text spread over two is not found.
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support

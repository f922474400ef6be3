// Test fixture support: boots the real engine offscreen with a temporary data directory.
#include "support/engine/EngineHarness.h"

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>

namespace testing_support {

EngineHarness::EngineHarness(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char tmpl[] = "/tmp/vornix-test-XXXXXX";
  dataDir_ = mkdtemp(tmpl);
  desktop::WindowConfig config;
  config.width = width;
  config.height = height;
  config.headless = true;
  window_.open(config);
  auto& d = engine::Director::instance();
  d.init(window_.sizeInPoints(), window_.sizeInPixels());
  engine::TextureCache::instance().setResourceDir(VORNIX_RESOURCE_DIR);
  engine::Audio::instance().setResourceDir(VORNIX_RESOURCE_DIR);
  engine::Audio::instance().open();
  engine::Settings::instance().open(dataDir_);
}

EngineHarness::~EngineHarness() {
  engine::Director::instance().shutdown();
  engine::Audio::instance().shutdown();
  engine::Settings::instance().close();
  window_.close();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void EngineHarness::step(int frames) {
  auto& d = engine::Director::instance();
  for (int i = 0; i < frames; ++i) {
    d.step(1.0 / 60.0);
    d.drawScene();
    window_.swap();
  }
}

static engine::TouchSet one(int id, engine::Vec2 p, engine::Vec2 prev) {
  engine::Touch t;
  t.id = id;
  t.location = p;
  t.previousLocation = prev;
  t.startLocation = prev;
  return {t};
}

void EngineHarness::touchDown(float x, float y, int id) {
  last_[id & 15] = {x, y};
  engine::Director::instance().touchesBegan(one(id, {x, y}, {x, y}));
}
void EngineHarness::touchMove(float x, float y, int id) {
  engine::Director::instance().touchesMoved(one(id, {x, y}, last_[id & 15]));
  last_[id & 15] = {x, y};
}
void EngineHarness::touchUp(float x, float y, int id) {
  engine::Director::instance().touchesEnded(one(id, {x, y}, last_[id & 15]));
  last_[id & 15] = {x, y};
}

LogCapture::LogCapture() {
  engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() {
  engine::setLogSink({});
}
bool LogCapture::contains(const std::string& fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support

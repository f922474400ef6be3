// Small nodes for the engine-core tests: they count their timers, updates, draws and their own
// destruction, so that tests can assert on what the engine called and freed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/engine/EngineHarness.h"

namespace probes {

// Live instances, to check that the engine frees what it should (and keeps what it should).
inline int g_alive = 0;

class Probe : public engine::Node {
 public:
  static Probe* create() { return engine::createObject<Probe>(); }
  Probe() { ++g_alive; }
  ~Probe() override { --g_alive; }

  // Frame numbers (director frame counter) at which each callback ran.
  std::vector<uint64_t> ticks, tocks, updates, draws;
  std::vector<float> tickDts;
  std::function<void(Probe*)> onTick, onUpdate;

  void tick(float dt) {
    ticks.push_back(frame());
    tickDts.push_back(dt);
    if (onTick) onTick(this);
  }
  void tock(float) { tocks.push_back(frame()); }
  void update(float) override {
    updates.push_back(frame());
    if (onUpdate) onUpdate(this);
  }
  void draw(engine::Renderer&, const engine::Affine&) override { draws.push_back(frame()); }
  static uint64_t frame() { return engine::Director::instance().frameCount(); }
};

// A scene whose set-up is recorded, with a touch-enabled layer that logs what it receives.
class ProbeLayer : public engine::Layer {
 public:
  static ProbeLayer* create() { return engine::createObject<ProbeLayer>(); }
  ProbeLayer() { ++g_alive; }
  ~ProbeLayer() override { --g_alive; }
  bool init() override {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  // "began 0:(10,20) 1:(30,40)"
  std::vector<std::string> events;
  std::function<void()> onBegan;
  void touchesBegan(const engine::TouchSet& t) override {
    record("began", t);
    if (onBegan) onBegan();
  }
  void touchesMoved(const engine::TouchSet& t) override { record("moved", t); }
  void touchesEnded(const engine::TouchSet& t) override { record("ended", t); }
  void touchesCancelled(const engine::TouchSet& t) override { record("cancelled", t); }
  void keyPressed(engine::Key k) override {
    events.push_back(k == engine::Key::Back ? "back" : "menu");
  }

 private:
  void record(const char* what, const engine::TouchSet& touches) {
    std::string line = what;
    for (const auto& t : touches)
      line += " " + std::to_string(t.id) + ":(" + std::to_string(int(t.location.x)) + "," +
              std::to_string(int(t.location.y)) + ")";
    events.push_back(line);
  }
};

// A scene holding one ProbeLayer, like the game's scene() functions build.
inline engine::Scene* sceneWith(ProbeLayer** layerOut) {
  auto* scene = engine::Scene::create();
  auto* layer = ProbeLayer::create();
  scene->addChild(layer);
  if (layerOut) *layerOut = layer;
  return scene;
}

// A solid sprite of w x h points made from pixels (needs the harness's GL context).
inline engine::Sprite* solidSprite(int w, int h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                                   const std::string& name = "solid") {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = r;
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = 255;
  }
  auto* tex = engine::Texture::createFromPixels(rgba.data(), w, h, name);
  return engine::Sprite::createWithTexture(tex, engine::Rect(0, 0, float(w), float(h)));
}

}  // namespace probes

// Engine drawing cost headless on Mesa's software GL: 2,000 moving sprites from 20 textures,
// text labels (one changing every frame) and a progress bar in a 512 x 768 window; and
// BM_UnturnedSprites/N: 300 unturned sprites of one image with draw calls cut at N quads, which
// shows where the rasteriser's rectangle path stops taking a call whole (Renderer.cpp's
// kDefaultQuadsPerCall).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchProcess.h"
#include "engine/Engine.h"
#include "engine/Frame.h"
#include "engine/Image.h"
#include "sdl/SdlBackends.h"
#include "window/Window.h"

namespace {

constexpr int kTextures = 20;
constexpr int kSprites = 2000;

// Image sizes in pixels: fourteen bullet and pick-up sizes, then six plane sizes.
int imageWidth(int t) {
  return t < 14 ? 8 + t : 32 + 6 * (t - 14);
}
int imageHeight(int t) {
  return t < 14 ? 14 + t : 32 + 6 * (t - 14);
}

// Boots the engine offscreen with a throw-away directory holding the generated images.
struct Engine {
  desktop::Window window;
  std::string dir;

  Engine() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char tmpl[] = "/tmp/vornix-engine-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    desktop::WindowConfig config;
    config.width = 512;
    config.height = 768;
    config.headless = true;
    window.open(config);
    sdl::installBackends();
    engine::Director::instance().init(window.sizeInPoints(), window.sizeInPixels());
    engine::TextureCache::instance().setResourceDir(dir);
    engine::setLogQuiet(true);
    writeImages();
  }
  ~Engine() {
    engine::Director::instance().shutdown();
    window.close();
    std::filesystem::remove_all(dir);
  }

  // Round, soft-edged images sized like the game's art: fourteen bullet and pick-up sizes
  // (8 x 14 to 21 x 27 pixels) and six plane sizes (32 x 32 to 62 x 62), each its own colour,
  // with transparent corners for the blender to deal with.
  void writeImages() {
    for (int t = 0; t < kTextures; ++t) {
      const int w = imageWidth(t), h = imageHeight(t);
      std::vector<uint8_t> rgba(static_cast<size_t>(w * h) * 4);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
          const float r = std::sqrt(dx * dx + dy * dy) * 2;
          uint8_t* p = &rgba[static_cast<size_t>(y * w + x) * 4];
          p[0] = static_cast<uint8_t>(40 + 10 * t);
          p[1] = static_cast<uint8_t>(255 - 10 * t);
          p[2] = static_cast<uint8_t>(128 + 5 * t);
          p[3] = static_cast<uint8_t>(r >= 1 ? 0 : 255 * std::min(1.0f, (1 - r) * 4));
        }
      engine::savePng(dir + "/t" + std::to_string(t) + ".png", rgba, w, h);
    }
    std::vector<uint8_t> bar(static_cast<size_t>(200 * 12) * 4, 255);
    engine::savePng(dir + "/bar.png", bar, 200, 12);
  }
};

// The scene under test: sprites drift every frame and one in ten also spins (as tilting planes
// do), one label counts frames, the bar cycles. `grouped` puts each texture's sprites together (as
// the game's layers do); otherwise textures alternate sprite by sprite, the batching worst case.
class BenchLayer : public engine::Layer {
 public:
  static BenchLayer* create(bool grouped) {
    auto* l = new BenchLayer();
    l->grouped_ = grouped;
    l->init();
    l->autorelease();
    return l;
  }
  bool init() override {
    if (!Layer::init()) return false;
    srand48(7);
    const engine::Size win = engine::Director::instance().winSize();
    std::vector<engine::Node*> groups;
    for (int t = 0; t < kTextures; ++t) {
      engine::Node* g = engine::Node::create();
      addChild(g);
      groups.push_back(g);
    }
    for (int i = 0; i < kSprites; ++i) {
      const int t = grouped_ ? i / (kSprites / kTextures) : i % kTextures;
      engine::Sprite* s = engine::Sprite::create("t" + std::to_string(t) + ".png");
      s->setPosition(static_cast<float>(drand48() * win.width),
                     static_cast<float>(drand48() * win.height));
      const bool spins = i % 10 == 0;
      if (spins) s->setRotation(static_cast<float>(drand48() * 360));
      pixels_ += imageWidth(t) * imageHeight(t);
      (grouped_ ? groups[static_cast<size_t>(t)] : static_cast<engine::Node*>(this))->addChild(s);
      sprites_.push_back({s, static_cast<float>(drand48() * 120 - 60),
                          static_cast<float>(drand48() * 120 - 60), spins});
    }
    const char* hud[] = {"Score", "Stage 1", "Lives 3", "Bombs 2", "High 123456"};
    for (int i = 0; i < 5; ++i) {
      engine::Label* l = engine::Label::create(hud[i], "Arial", 18);
      l->setPosition(70, win.height - 20 - 24 * i);
      addChild(l, 10);
    }
    counter_ = engine::Label::create("0", "Arial", 24, {160, 30}, engine::HAlign::Right);
    counter_->setPosition(win.width - 90, win.height - 20);
    addChild(counter_, 10);
    bar_ = engine::ProgressBar::create(engine::Sprite::create("bar.png"));
    bar_->setType(engine::ProgressBar::Type::Bar);
    bar_->setMidpoint({0, 0});
    bar_->setBarChangeRate({1, 0});
    bar_->setPosition(win.width / 2, 30);
    addChild(bar_, 10);
    scheduleUpdate();
    return true;
  }
  void update(float dt) override {
    const engine::Size win = engine::Director::instance().winSize();
    for (Mover& m : sprites_) {
      engine::Vec2 p = m.sprite->position() + engine::Vec2(m.vx, m.vy) * dt;
      if (p.x < 0 || p.x > win.width) m.vx = -m.vx;
      if (p.y < 0 || p.y > win.height) m.vy = -m.vy;
      m.sprite->setPosition(p);
      if (m.spins) m.sprite->setRotation(m.sprite->rotation() + 90 * dt);
    }
    ++frames_;
    counter_->setText(std::to_string(frames_ * 10));
    bar_->setPercentage(static_cast<float>(frames_ % 100));
  }

 private:
  struct Mover {
    engine::Sprite* sprite;
    float vx, vy;  // points per second
    bool spins;
  };
  bool grouped_ = true;
  std::vector<Mover> sprites_;
  engine::Label* counter_ = nullptr;
  engine::ProgressBar* bar_ = nullptr;
  int frames_ = 0;

 public:
  long pixels_ = 0;  // image pixels of all sprites: the fill the rasteriser faces per frame
};

void runFrames(benchmark::State& state, bool grouped) {
  Engine e;
  auto& d = engine::Director::instance();
  engine::Scene* scene = engine::Scene::create();
  BenchLayer* layer = BenchLayer::create(grouped);
  scene->addChild(layer);
  d.runWithScene(scene);
  // The hosts' frame, drawn offscreen with nothing to present: glFinish is timed on its own.
  engine::FrameLoopConfig config;
  config.drawEveryFrame = true;
  engine::FrameLoop loop(config);
  for (int i = 0; i < 10; ++i) {  // warm up: first uploads, font opening
    loop.runFrame();
    glFinish();
  }
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  double stepMs = 0, drawMs = 0, finishMs = 0;  // summed over the frames
  int64_t frames = 0;
  const double cpu0 = bench_support::processCpuMs();
  const double mainCpu0 = bench_support::threadCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    loop.step();
    const auto t1 = Clock::now();
    loop.draw();
    const auto t2 = Clock::now();
    glFinish();
    const auto t3 = Clock::now();
    stepMs += ms(t0, t1);
    drawMs += ms(t1, t2);
    finishMs += ms(t2, t3);
    ++frames;
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["ms_per_frame"] = (stepMs + drawMs + finishMs) / n;
  state.counters["cpu_ms_per_frame"] = (bench_support::processCpuMs() - cpu0) / n;  // all threads
  // The main thread alone: the engine's own work, plus the fill when the driver has no threads.
  state.counters["main_thread_cpu_ms"] = (bench_support::threadCpuMs() - mainCpu0) / n;
  state.counters["peak_rss_mb"] = bench_support::peakRssMb();
  state.counters["step_ms"] = stepMs / n;
  state.counters["draw_ms"] = drawMs / n;      // scene walk and GL submission
  state.counters["finish_ms"] = finishMs / n;  // waiting for the rasteriser
  state.counters["draw_calls"] = d.renderer().drawCallsLastFrame();
  state.counters["quads"] = d.renderer().quadsLastFrame();
  state.counters["pixels_shaded"] = d.renderer().pixelsShadedLastFrame();
  state.counters["pixels_blended"] = d.renderer().pixelsBlendedLastFrame();
  state.counters["overdraw"] = d.renderer().overdrawLastFrame();
  state.counters["sprite_pixels"] = static_cast<double>(layer->pixels_);
}

// 300 unturned, unmoving 62x62 sprites of one image in rows across the window (1.15 Mpx, about
// three layers deep), drawn in calls of at most state.range(0) quads.
void BM_UnturnedSprites(benchmark::State& state) {
  Engine e;
  auto& d = engine::Director::instance();
  engine::Scene* scene = engine::Scene::create();
  for (int i = 0; i < 300; ++i) {
    engine::Sprite* s = engine::Sprite::create("t19.png");
    s->setPosition(static_cast<float>(31 + (i % 20) * 24), static_cast<float>(31 + (i / 20) * 47));
    scene->addChild(s);
  }
  d.runWithScene(scene);
  d.renderer().setQuadsPerCall(static_cast<int>(state.range(0)));
  engine::FrameLoopConfig config;
  config.drawEveryFrame = true;
  config.present = [] { glFinish(); };
  engine::FrameLoop loop(config);
  for (int i = 0; i < 10; ++i) loop.runFrame();
  int64_t frames = 0;
  const double cpu0 = bench_support::processCpuMs();
  for (auto _ : state) {
    loop.runFrame();
    ++frames;
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["cpu_ms_per_frame"] = (bench_support::processCpuMs() - cpu0) / n;
  state.counters["draw_calls"] = d.renderer().drawCallsLastFrame();
  state.counters["pixels_shaded"] = d.renderer().pixelsShadedLastFrame();
}

void BM_Sprites2000Grouped(benchmark::State& state) {
  runFrames(state, true);
}
void BM_Sprites2000Interleaved(benchmark::State& state) {
  runFrames(state, false);
}

}  // namespace

// VORNIX_BENCH_FRAMES fixes the number of frames measured (bench/instructions-per-frame.sh runs
// it under callgrind twice with different counts); otherwise each runs for three seconds.
int main(int argc, char** argv) {
  const char* fixed = getenv("VORNIX_BENCH_FRAMES");
  for (auto [name, fn] : {std::pair{"BM_Sprites2000Grouped", &BM_Sprites2000Grouped},
                          std::pair{"BM_Sprites2000Interleaved", &BM_Sprites2000Interleaved}}) {
    auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (fixed && atoi(fixed) > 0) {
      b->Iterations(atoi(fixed));
    } else {
      b->MinTime(3.0);
    }
  }
  auto* quads = benchmark::RegisterBenchmark("BM_UnturnedSprites", &BM_UnturnedSprites)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
  for (int n : {100, 150, 169, 170, 171, 200, 300}) quads->Arg(n);
  if (fixed && atoi(fixed) > 0) {
    quads->Iterations(atoi(fixed));
  } else {
    quads->MinTime(1.0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The heaviest player fire headless: power level 8, six companions, the shield kept on and the
// squadron steered in a circle by synthetic touches; update and draw milliseconds per frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "bench/BenchGame.h"
#include "bench/BenchProcess.h"
#include "desktop/Window.h"
#include "engine/Engine.h"

namespace {

using namespace bench_support;

void BM_HeaviestFire(benchmark::State& state) {
  Game game;
  srand48(7);
  engine::Director& d = engine::Director::instance();
  engine::Scene* scene = BattleScene::scene();
  d.runWithScene(scene);
  auto* battle = dynamic_cast<BattleScene*>(scene->mainLayer());
  // Shield on for the whole run: the squadron never dies and every enemy bullet stays in play.
  battle->unschedule(&BattleScene::onReleaseShield);
  battle->pMyPlane->pMainPlane->iPowerLevel = 8;

  const engine::Vec2 centre(256, 300);
  const float radius = 120;  // points
  game.touches.deliver(engine::TouchPhase::Began, 0, centre + engine::Vec2(radius, 0));
  int frame = 0;
  auto oneFrame = [&](double* updateMs, double* drawMs) {
    ++frame;
    // One turn of the finger every 4 s.
    float a = static_cast<float>(frame) * 2.0f * 3.14159265f / 240.0f;
    game.touches.deliver(engine::TouchPhase::Moved, 0,
                         centre + engine::Vec2(radius * std::cos(a), radius * std::sin(a)));
    battle->pMyPlane->pMainPlane->iPowerLevel = 8;  // hits taken never lower it for the run
    timedFrame(game, updateMs, drawMs);
  };

  double u, dr;
  for (int i = 0; i < 240; ++i) oneFrame(&u, &dr);  // fill the screen with bullets first

  std::vector<double> updates, draws;
  updates.reserve(static_cast<size_t>(state.max_iterations));
  draws.reserve(static_cast<size_t>(state.max_iterations));
  double updateSum = 0, drawSum = 0, updateWorst = 0, drawWorst = 0, totalWorst = 0;
  size_t bullets = 0, drawCalls = 0, quads = 0;
  double pixels = 0, blended = 0, overdraw = 0;
  const double cpu0 = processCpuMs();
  int64_t frames = 0;
  for (auto _ : state) {
    oneFrame(&u, &dr);
    updateSum += u;
    drawSum += dr;
    updateWorst = std::max(updateWorst, u);
    drawWorst = std::max(drawWorst, dr);
    totalWorst = std::max(totalWorst, u + dr);
    updates.push_back(u);
    draws.push_back(dr);
    if (getenv("VORNIX_BENCH_TRACE") && u > 2)
      std::fprintf(stderr, "frame %d update %.2f ms\n", frame, u);
    bullets += battle->arrMainBullet->size() + battle->arrChildBullet->size();
    drawCalls += static_cast<size_t>(d.renderer().drawCallsLastFrame());
    quads += static_cast<size_t>(d.renderer().quadsLastFrame());
    pixels += d.renderer().pixelsShadedLastFrame();
    blended += d.renderer().pixelsBlendedLastFrame();
    overdraw += d.renderer().overdrawLastFrame();
    ++frames;
    state.SetIterationTime((u + dr) / 1000.0);
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  // Every thread's CPU per frame, the rasteriser's included: what the frame costs the machine.
  state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpu0) / n;
  state.counters["peak_rss_mb"] = peakRssMb();
  state.counters["update_ms_mean"] = updateSum / n;
  state.counters["update_ms_worst"] = updateWorst;
  state.counters["draw_ms_mean"] = drawSum / n;
  state.counters["draw_ms_worst"] = drawWorst;
  state.counters["frame_ms_mean"] = (updateSum + drawSum) / n;
  state.counters["frame_ms_worst"] = totalWorst;
  state.counters["update_ms_p99"] = percentile(updates, 0.99);
  state.counters["draw_ms_p99"] = percentile(draws, 0.99);
  state.counters["player_bullets_mean"] = static_cast<double>(bullets) / n;
  state.counters["draw_calls_mean"] = static_cast<double>(drawCalls) / n;
  state.counters["quads_mean"] = static_cast<double>(quads) / n;
  state.counters["pixels_shaded_mean"] = pixels / n;
  state.counters["pixels_blended_mean"] = blended / n;
  state.counters["overdraw_mean"] = overdraw / n;
  state.counters["enemies_end"] = static_cast<double>(battle->arrEnemy->size());
}

}  // namespace

// 30 s of game time after the 4 s warm-up; VORNIX_BENCH_FRAMES sets another number of frames
// (bench/instructions-per-frame.sh runs it under callgrind twice with different counts).
int main(int argc, char** argv) {
  const char* fixed = getenv("VORNIX_BENCH_FRAMES");
  benchmark::RegisterBenchmark("BM_HeaviestFire", BM_HeaviestFire)
      ->Iterations(fixed && atoi(fixed) > 0 ? atoi(fixed) : 1800)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

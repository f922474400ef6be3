// The battle's heaviest frames, headless or in a real window.
//   BM_HeaviestFire: the heaviest player fire: power level 8, six companions, the shield kept on
//     and the squadron steered in a circle by synthetic touches.
//   BM_HeaviestLoad: that fire with the fighter and the six companions at their top levels, over
//     the fourth stage's boss (type 9) firing its twin fans while a fresh wave comes in beside it
//     every wave period. The game itself sends no wave while a boss lives; here the boss is kept
//     alive and the waves keep coming, so that every frame carries the most the battle can show.
//   BM_Stage/N: stage N (0..7) from its start as play meets it: its ground, wave period and enemy
//     strength, the squadron circling with its HP topped up, so it never falls.
//   BM_LongRun: ten minutes of the measuring script's circling battle with save-me taps, through
//     the stages as play reaches them; prints a line per 10 s of game time (stage, frame and CPU
//     means, frames under a panel and their CPU, enemies and bullets on screen, fill).
// Headless, each frame runs as fast as it can (update and draw milliseconds, glFinish before the
// swap). With VORNIX_BENCH_WINDOW=1 the game draws into a real 512x768 window on $DISPLAY and
// frames are paced at 60 a second as the game's own loop paces them: frames shown per second, CPU
// per displayed frame, the longest frame and the longest gap between two shown frames are what a
// player's machine sees.
// VORNIX_BENCH_SCREENSHOT=FILE writes a PNG of the last frame; VORNIX_BENCH_FRAMES sets the
// number of measured frames (default 1800, 30 s of game time after a 4 s warm-up);
// VORNIX_BENCH_TRACE lists the frames over budget, with an update over 2 ms or over 4 ms of the
// main thread's CPU, each with that CPU and its page faults; the frame_ms_worst_* counters give the
// same for the longest frame, main_cpu_ms_worst_* the frame that cost the main thread most.
// pixels_shaded_mean counts, with the window's drawing, the pixel-exact collision tests' drawing
// into the battle's render texture (at the quads' whole area, though only the overlap is
// rasterised); the fill_last_* counters are the window's drawing alone, by part, for the last
// frame.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "app/NodeHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "bench/BenchGame.h"
#include "bench/BenchProcess.h"
#include "desktop/Screenshot.h"
#include "enemies/EnemyPlane.h"
#include "engine/Engine.h"
#include "window/Window.h"

namespace {

using namespace bench_support;

// The finger drawing a circle, one turn every 4 s, from a touch at frame 0; power level 8 held
// for the run (hits taken never lower it). The squadron follows the finger's moves, so where the
// finger first comes down sets where the squadron circles: `start` with the squadron's resting
// place (0.2 of the height, centred) circles it round `centre` itself, over the middle of the
// screen and clear of the tool buttons.
struct CircleSteering {
  const engine::Vec2 centre{256, 300};
  const float radius = 120;  // points
  int frame = 0;

  void start(Game& game) { start(game, centre + engine::Vec2(radius, 0)); }
  void start(Game& game, engine::Vec2 firstTouch) {
    engine::Director::instance().deliverTouch(game.touches, engine::TouchPhase::Began, 0,
                                              firstTouch);
  }
  void step(Game& game, BattleScene* battle) {
    ++frame;
    float a = static_cast<float>(frame) * 2.0f * 3.14159265f / 240.0f;
    engine::Director::instance().deliverTouch(
        game.touches, engine::TouchPhase::Moved, 0,
        centre + engine::Vec2(radius * std::cos(a), radius * std::sin(a)));
    battle->record().pMyPlane->pMainPlane->iPowerLevel = 8;
  }
};

// Where the last frame's fill in the window goes: the frame drawn again without a step (so
// without the collision tests' off-screen drawing, which the frame's own count includes), then
// again with one part of the battle hidden at a time, the drop in pixels shaded being that part's
// share (the rest: HUD, diamonds, explosions).
void reportFillByPart(benchmark::State& state, BattleScene* battle) {
  engine::Director& d = engine::Director::instance();
  auto shaded = [&] {
    d.drawScene();
    return d.renderer().pixelsShadedLastFrame();
  };
  const double all = shaded();
  double parts = 0;
  auto part = [&](const char* name, const std::vector<engine::Node*>& nodes) {
    std::vector<bool> shown;
    for (engine::Node* n : nodes) {
      shown.push_back(n->isVisible());
      n->setVisible(false);
    }
    const double share = all - shaded();
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->setVisible(shown[i]);
    state.counters[name] = share;
    parts += share;
  };
  auto nodesOf = [](auto* array) {
    std::vector<engine::Node*> out;
    for (auto* n : array->snapshot()) out.push_back(n);
    return out;
  };
  std::vector<engine::Node*> playerBullets = nodesOf(battle->record().arrMainBullet);
  for (engine::Node* n : nodesOf(battle->record().arrChildBullet)) playerBullets.push_back(n);
  part("fill_last_ground", nodesOf(battle->record().arrBackground));
  part("fill_last_enemies", nodesOf(battle->record().arrEnemy));
  part("fill_last_enemy_bullets", nodesOf(battle->record().arrEnemyBullet));
  part("fill_last_player_bullets", playerBullets);
  part("fill_last_squadron", {battle->record().pMyPlane, battle->record().pShield});
  state.counters["fill_last_rest"] = all - parts;
  state.counters["fill_last_window"] = all;
}

// Runs the warm-up and the measured frames of a battle already on screen and reports what they
// cost. `before` is called ahead of every frame (steering, keeping the load up).
void measureBattle(benchmark::State& state, Game& game, BattleScene* battle,
                   const std::function<void()>& before) {
  engine::Director& d = engine::Director::instance();
  const bool window = onScreen();
  // In the window as the game's loop runs a frame: no glFinish, the swap presents (and waits
  // for) the frame.
  game.finishBeforeSwap = !window;
  Pacer pacer;
  auto oneFrame = [&](double* updateMs, double* drawMs) {
    if (window) {
      pacer.wait();
      SDL_PumpEvents();  // the window stays responsive to the X server
    }
    before();
    timedFrame(game, updateMs, drawMs);
  };

  double u, dr;
  for (int i = 0; i < 240; ++i) oneFrame(&u, &dr);  // fill the screen first

  std::vector<double> updates, draws;
  updates.reserve(static_cast<size_t>(state.max_iterations));
  draws.reserve(static_cast<size_t>(state.max_iterations));
  double updateSum = 0, drawSum = 0, updateWorst = 0, drawWorst = 0, totalWorst = 0;
  size_t bullets = 0, enemyBullets = 0, enemies = 0, drawCalls = 0, quads = 0, overBudget = 0;
  double pixels = 0, blended = 0, overdraw = 0;
  const bool trace = getenv("VORNIX_BENCH_TRACE") != nullptr;
  // Under callgrind, VORNIX_BENCH_CALLGRIND_FRAMES=1 dumps the counts after every measured frame
  // (instructions per frame, whatever the machine's load; see bench/instructions-per-frame.sh).
  const bool perFrameDumps = getenv("VORNIX_BENCH_CALLGRIND_FRAMES") != nullptr;
  if (perFrameDumps) CALLGRIND_ZERO_STATS;
  double gapWorst = 0;
  size_t hitches = 0;
  Clock::time_point lastShown;
  const double cpu0 = processCpuMs();
  const auto wall0 = Clock::now();
  int64_t frames = 0;
  // The main thread's own CPU and page faults per frame beside its wall time: a frame long on the
  // wall but not in CPU waited for a core (or for the rasteriser), one long in CPU did the work.
  double cpuWorst = 0, wallOfCpuWorst = 0, cpuOfWallWorst = 0;
  int64_t cpuWorstFrame = 0, wallWorstFrame = 0;
  long faultsWorst = 0, faultsOfWallWorst = 0;
  double mainCpuSum = 0;
  for (auto _ : state) {
    const double threadCpu0 = threadCpuMs();
    const long faults0 = threadPageFaults();
    oneFrame(&u, &dr);
    if (perFrameDumps) CALLGRIND_DUMP_STATS;
    const double frameCpu = threadCpuMs() - threadCpu0;
    const long faults = threadPageFaults() - faults0;
    if (frameCpu > cpuWorst) {
      cpuWorst = frameCpu;
      wallOfCpuWorst = u + dr;
      cpuWorstFrame = frames;
    }
    if (u + dr > totalWorst) {
      cpuOfWallWorst = frameCpu;
      faultsOfWallWorst = faults;
      wallWorstFrame = frames;
    }
    faultsWorst = std::max(faultsWorst, faults);
    mainCpuSum += frameCpu;
    updateSum += u;
    drawSum += dr;
    updateWorst = std::max(updateWorst, u);
    drawWorst = std::max(drawWorst, dr);
    totalWorst = std::max(totalWorst, u + dr);
    if (u + dr > kFramePeriodMs) ++overBudget;
    updates.push_back(u);
    draws.push_back(dr);
    if (window) {
      // The gap since the previous frame was shown: over one and a half periods, a refresh of
      // the screen went by without a new frame (a visible hitch, whatever the average says).
      const auto shown = Clock::now();
      if (frames > 0) {
        const double gap = std::chrono::duration<double, std::milli>(shown - lastShown).count();
        gapWorst = std::max(gapWorst, gap);
        if (gap > 1.5 * kFramePeriodMs) ++hitches;
      }
      lastShown = shown;
    }
    if (trace && (u > 2 || u + dr > kFramePeriodMs || frameCpu > 4))
      std::fprintf(stderr,
                   "frame %lld update %.2f ms draw %.2f ms main-thread CPU %.2f ms, %ld page "
                   "faults (%zu enemies, %zu bullets)\n",
                   static_cast<long long>(frames), u, dr, frameCpu, faults,
                   battle->record().arrEnemy->size(),
                   battle->record().arrMainBullet->size() +
                       battle->record().arrChildBullet->size() +
                       battle->record().arrEnemyBullet->size());
    bullets += battle->record().arrMainBullet->size() + battle->record().arrChildBullet->size();
    enemyBullets += battle->record().arrEnemyBullet->size();
    enemies += battle->record().arrEnemy->size();
    drawCalls += static_cast<size_t>(d.renderer().drawCallsLastFrame());
    quads += static_cast<size_t>(d.renderer().quadsLastFrame());
    pixels += d.renderer().pixelsShadedLastFrame();
    blended += d.renderer().pixelsBlendedLastFrame();
    overdraw += d.renderer().overdrawLastFrame();
    ++frames;
    state.SetIterationTime((u + dr) / 1000.0);
  }
  const double wallMs = msSince(wall0);
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  // Every thread's CPU per frame, the rasteriser's included: what the frame costs the machine.
  state.counters["cpu_ms_per_frame"] = (processCpuMs() - cpu0) / n;
  state.counters["peak_rss_mb"] = peakRssMb();
  if (window) {
    state.counters["fps_shown"] = n * 1000.0 / wallMs;
    state.counters["shown_gap_ms_worst"] = gapWorst;
    state.counters["shown_gaps_over_25ms"] = static_cast<double>(hitches);
  }
  state.counters["frames_over_16.7ms"] = static_cast<double>(overBudget);
  state.counters["update_ms_mean"] = updateSum / n;
  state.counters["update_ms_worst"] = updateWorst;
  state.counters["draw_ms_mean"] = drawSum / n;
  state.counters["draw_ms_worst"] = drawWorst;
  state.counters["frame_ms_mean"] = (updateSum + drawSum) / n;
  state.counters["frame_ms_worst"] = totalWorst;
  state.counters["frame_ms_worst_at"] = static_cast<double>(wallWorstFrame);
  state.counters["frame_ms_worst_main_cpu_ms"] = cpuOfWallWorst;
  state.counters["frame_ms_worst_page_faults"] = static_cast<double>(faultsOfWallWorst);
  state.counters["main_cpu_ms_mean"] = mainCpuSum / n;
  state.counters["main_cpu_ms_worst"] = cpuWorst;
  state.counters["main_cpu_ms_worst_at"] = static_cast<double>(cpuWorstFrame);
  state.counters["main_cpu_ms_worst_wall_ms"] = wallOfCpuWorst;
  state.counters["page_faults_worst"] = static_cast<double>(faultsWorst);
  state.counters["update_ms_p99"] = percentile(updates, 0.99);
  state.counters["draw_ms_p99"] = percentile(draws, 0.99);
  state.counters["player_bullets_mean"] = static_cast<double>(bullets) / n;
  state.counters["enemy_bullets_mean"] = static_cast<double>(enemyBullets) / n;
  state.counters["enemies_mean"] = static_cast<double>(enemies) / n;
  state.counters["draw_calls_mean"] = static_cast<double>(drawCalls) / n;
  state.counters["quads_mean"] = static_cast<double>(quads) / n;
  state.counters["pixels_shaded_mean"] = pixels / n;
  state.counters["pixels_blended_mean"] = blended / n;
  state.counters["overdraw_mean"] = overdraw / n;

  if (const char* shot = getenv("VORNIX_BENCH_SCREENSHOT")) {
    // The unchanged scene drawn again is the last frame; the swap left the back buffer undefined.
    d.drawScene();
    const engine::Size px = game.window.sizeInPixels();
    if (!desktop::saveScreenshot(shot, static_cast<int>(px.width), static_cast<int>(px.height)))
      state.SkipWithError("the screenshot could not be written");
  }
  reportFillByPart(state, battle);
}

BattleScene* startBattle(Game& game) {
  if (!game.window.isOpen()) return nullptr;
  engine::Director& d = engine::Director::instance();
  engine::Scene* scene = BattleScene::scene();
  d.runWithScene(scene);
  auto* battle = dynamic_cast<BattleScene*>(scene->mainLayer());
  // Shield on for the whole run: the squadron never dies and every enemy bullet stays in play.
  if (battle) battle->unschedule(&BattleScene::onReleaseShield);
  return battle;
}

void BM_HeaviestFire(benchmark::State& state) {
  Game game(onScreen());
  srand48(7);
  BattleScene* battle = startBattle(game);
  if (!battle) {
    state.SkipWithError("no window for the battle");
    return;
  }
  battle->record().pMyPlane->pMainPlane->iPowerLevel = 8;
  CircleSteering steering;
  steering.start(game);
  measureBattle(state, game, battle, [&] { steering.step(game, battle); });
  state.counters["enemies_end"] = static_cast<double>(battle->record().arrEnemy->size());
}

constexpr int kBossStage = 3;         // the fourth stage: its boss is type 9
constexpr int kCallsBeforeBoss = 39;  // the boss comes on the fortieth call of the wave timer

void BM_HeaviestLoad(benchmark::State& state) {
  Game game(onScreen());
  srand48(7);
  // The profile at its top: the fighter at level 8, every companion at the highest level.
  for (int& level : g_iPlayerLevel) level = kMaxFighterLevel;
  for (int& level : g_iChildPlayerLevel) level = kMaxCompanionLevel;
  g_iLevel = kBossStage;  // the stage's background, wave period and enemy levels
  BattleScene* battle = startBattle(game);
  if (!battle) {
    state.SkipWithError("no window for the battle");
    return;
  }
  battle->record().pMyPlane->pMainPlane->iPowerLevel = 8;

  // The stage's last wave and then its boss, as the wave timer calls them.
  battle->record().iWaveCount = kCallsBeforeBoss - 1;
  battle->waves().onTimerEnemyAppear(0);
  battle->waves().onTimerEnemyAppear(0);
  EnemyPlane* boss = battle->record().arrEnemy->size()
                         ? battle->record().arrEnemy->at(battle->record().arrEnemy->size() - 1)
                         : nullptr;
  if (!boss || boss->iEnemyType != 9) {
    state.SkipWithError("the fortieth call of the wave timer sent no type-9 boss");
    return;
  }
  boss->retain();
  // No volley can take this life: the boss stays, patrolling and firing, for the whole run.
  boss->iMaxLife = boss->iLife = INT_MAX / 2;

  const int wavePeriodFrames =
      static_cast<int>(60 * std::max(3.0, (60.0 - 5.0 * kBossStage) / 10.0));
  CircleSteering steering;
  steering.start(game, windowAt(0.5f, 0.2f));
  measureBattle(state, game, battle, [&] {
    steering.step(game, battle);
    if (steering.frame % wavePeriodFrames == 0) {
      battle->record().iWaveCount = kCallsBeforeBoss - 1;  // a wave call, never the boss call
      battle->waves().onTimerEnemyAppear(0);
    }
  });
  const bool bossStayed = battle->record().arrEnemy->contains(boss);
  boss->release();
  if (!bossStayed) state.SkipWithError("the boss left the battle during the run");
}

// A stage as the game plays it from its start: the stage's ground, wave period and enemy
// strength (g_iLevel = the argument), the fighter and companions at level 8 as the measuring
// profile has them, power 8, the squadron circling the lower screen. HP is topped up before every
// frame, so enemy bullets hit and go as in play but the squadron never falls.
void BM_Stage(benchmark::State& state) {
  Game game(onScreen());
  srand48(7);
  for (int& level : g_iPlayerLevel) level = kMaxFighterLevel;
  for (int& level : g_iChildPlayerLevel) level = kMaxFighterLevel;
  g_iLevel = static_cast<int>(state.range(0));
  BattleScene* battle = startBattle(game);
  if (!battle) {
    state.SkipWithError("no window for the battle");
    return;
  }
  // The set-up names the ground by the stage itself (a battle always starts at stage 0); a stage
  // reached in play shows the ground of its number modulo 4.
  char ground[48];
  std::snprintf(ground, sizeof ground, "img_bg_level_%d.png", g_iLevel % 4);
  for (engine::Sprite* bg : *battle->record().arrBackground) {
    bg->setImage(ground);
    CommonUtiles::setNormalScale(bg);
  }
  MainPlane* plane = battle->record().pMyPlane->pMainPlane;
  CircleSteering steering;
  steering.start(game, windowAt(0.5f, 0.2f));
  measureBattle(state, game, battle, [&] {
    steering.step(game, battle);
    plane->iHP = plane->iMaxHP;
  });
  state.counters["stage_end"] = g_iLevel;
}

// The long run the measuring script plays (tools/circle-replay.sh --revive): from the battle's
// start at stage 0, the finger circles the lower screen (a fifth of the width across, 4 s a turn)
// and a second finger taps the game-over panel's save-me button every 10 s, with the measuring
// profile (fighter and companions at level 8, diamonds for every save-me). Nothing is held up:
// the squadron falls, the panel comes, the stages advance as they do in play. Prints, per 10 s of
// game time, the mean frame and CPU, the stage, how many frames a panel was up, and the counts;
// VORNIX_BENCH_FRAMES sets the length (here default 36000 frames, ten minutes).
void BM_LongRun(benchmark::State& state) {
  Game game(onScreen());
  for (int& level : g_iPlayerLevel) level = kMaxFighterLevel;
  for (int& level : g_iChildPlayerLevel) level = kMaxFighterLevel;
  g_iDiamonds = 100000;
  g_iLevel = 0;
  engine::Director& d = engine::Director::instance();
  engine::Scene* scene = BattleScene::scene();
  d.runWithScene(scene);
  auto* battle = dynamic_cast<BattleScene*>(scene->mainLayer());
  if (!battle || !game.window.isOpen()) {
    state.SkipWithError("no window for the battle");
    return;
  }
  const bool window = onScreen();
  game.finishBeforeSwap = !window;
  Pacer pacer;
  const float w = winSize.width, h = winSize.height;
  const engine::Vec2 centre(w / 2, h * 0.25f), saveMe(w * 172 / 512, h * 350 / 768);
  const float radius = w / 5;
  d.deliverTouch(game.touches, engine::TouchPhase::Began, 0, centre + engine::Vec2(radius, 0));

  struct Window10s {
    double frameMs = 0, worstMs = 0, pixels = 0, panelCpuMs = 0;
    int frames = 0, panelFrames = 0, deadFrames = 0, stage = 0;
    size_t enemies = 0, bullets = 0, enemyBullets = 0;
  } acc;
  std::fprintf(stderr,
               "  t(s) stage  frame_ms  cpu_ms  worst_ms  panel  cpu_ms_panel  cpu_ms_rest  dead  "
               "enemies  p.bullets  e.bullets  Mpx\n");
  int frame = 0;
  double cpu0 = processCpuMs();
  for (auto _ : state) {
    ++frame;
    if (window) {
      pacer.wait();
      SDL_PumpEvents();
    }
    const float a = static_cast<float>(frame) * 2.0f * 3.14159265f / 240.0f;
    d.deliverTouch(game.touches, engine::TouchPhase::Moved, 0,
                   centre + engine::Vec2(radius * std::cos(a), radius * std::sin(a)));
    if (frame % 600 == 30) d.deliverTouch(game.touches, engine::TouchPhase::Began, 1, saveMe);
    if (frame % 600 == 31) d.deliverTouch(game.touches, engine::TouchPhase::Ended, 1, saveMe);
    double u, dr;
    const double frameCpu0 = processCpuMs();
    timedFrame(game, &u, &dr);
    const double frameCpu = processCpuMs() - frameCpu0;
    state.SetIterationTime((u + dr) / 1000.0);
    const BattleRecord& r = battle->record();
    const bool panel = std::string(battle->shownPanel()) != "none";
    if (panel) acc.panelCpuMs += frameCpu;
    acc.frameMs += u + dr;
    acc.worstMs = std::max(acc.worstMs, u + dr);
    acc.pixels += d.renderer().pixelsShadedLastFrame();
    acc.frames += 1;
    acc.panelFrames += panel;
    acc.deadFrames += r.bMyPlaneDead;
    acc.stage = std::max(acc.stage, g_iLevel);
    acc.enemies += r.arrEnemy->size();
    acc.bullets += r.arrMainBullet->size() + r.arrChildBullet->size();
    acc.enemyBullets += r.arrEnemyBullet->size();
    if (frame % 600 == 0) {
      const double n = acc.frames, cpu1 = processCpuMs();
      const double cpu = cpu1 - cpu0;
      std::fprintf(
          stderr, "%6d %5d %9.2f %7.2f %9.2f %6d %13.2f %12.2f %5d %8.1f %10.1f %10.1f %5.2f\n",
          frame / 60, acc.stage, acc.frameMs / n, cpu / n, acc.worstMs, acc.panelFrames,
          acc.panelFrames ? acc.panelCpuMs / acc.panelFrames : 0.0,
          acc.frames > acc.panelFrames ? (cpu - acc.panelCpuMs) / (acc.frames - acc.panelFrames)
                                       : 0.0,
          acc.deadFrames, static_cast<double>(acc.enemies) / n,
          static_cast<double>(acc.bullets) / n, static_cast<double>(acc.enemyBullets) / n,
          acc.pixels / n / 1e6);
      cpu0 = cpu1;
      acc = {};
    }
  }
  state.counters["stage_end"] = g_iLevel;
  state.counters["save_mes"] = battle->record().iSaveMeCount;
}

}  // namespace

int main(int argc, char** argv) {
  const char* fixed = getenv("VORNIX_BENCH_FRAMES");
  const int frames = fixed && atoi(fixed) > 0 ? atoi(fixed) : 1800;
  for (auto [name, fn] : {std::pair{"BM_HeaviestFire", &BM_HeaviestFire},
                          std::pair{"BM_HeaviestLoad", &BM_HeaviestLoad}})
    benchmark::RegisterBenchmark(name, fn)->Iterations(frames)->UseManualTime()->Unit(
        benchmark::kMillisecond);
  const int longFrames = fixed && atoi(fixed) > 0 ? atoi(fixed) : 36000;
  benchmark::RegisterBenchmark("BM_LongRun", BM_LongRun)
      ->Iterations(longFrames)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Stage", BM_Stage)
      ->DenseRange(0, 7)
      ->Iterations(frames)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

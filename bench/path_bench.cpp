// The whole path a player takes, as the game's own screens change: loading, title, main menu,
// equipment shop, battle (pause, five stage changes, game over, result), main menu, fighter
// upgrade, main menu, Underworld, equipment shop, boss battle (game over, its way out), Underworld.
// Every frame belongs to the change that began it (the frame that asks for the next screen and
// builds it, the cross-fade, then the time on that screen, until the next change), and per change
// it prints the longest frame (wall milliseconds from the start of the frame to after the swap,
// glFinish included), the main thread's CPU in that frame, its step and its draw (wall ms: the
// draw includes waiting for the rasteriser's threads), the longest gap between two shown
// frames and the frames over 16.7 ms; then, of the change's last frame, the pixels shaded in the
// window and the overdraw (the fill of the screen or panel it leaves up); the texture MB the
// cache holds and the peak RSS. VORNIX_BENCH_SHOTS=DIR writes that last frame of each change as
// DIR/NN.png (NN the change's number from 01), to compare builds with cmp.
// With VORNIX_BENCH_WINDOW=1 it draws into a real 512x768 window on $DISPLAY, paced at 60 frames a
// second as the game's loop is, which is what a player sees; without, offscreen, unpaced.
// VORNIX_BENCH_DWELL_FRAMES sets the frames spent on each screen after its change (default 90);
// VORNIX_BENCH_VERBOSE=1 lets the engine's detail lines through to standard error;
// VORNIX_BENCH_TEXTURES=1 lists after each change what the texture cache holds.
// Each change also prints the median CPU of its settled frames (every thread) and of the frames
// of its cross-fade, and, where a
// panel shows over the frozen battle, the fill drawn whole against that from the kept picture;
// VORNIX_BENCH_NO_BACKDROP=1 draws every frame whole.
// A measuring tool: tools/compare-peer.sh --path runs it, nothing in CI does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "battle/BattleScene.h"
#include "bench/BenchGame.h"
#include "bench/BenchProcess.h"
#include "desktop/SceneFactories.h"
#include "desktop/Screenshot.h"

namespace {

using namespace bench_support;

// VORNIX_BENCH_NO_BACKDROP=1: every frame drawn whole (no kept picture of a frozen screen), to
// compare against.
bool noBackdrop() {
  const char* v = getenv("VORNIX_BENCH_NO_BACKDROP");
  return v && *v && *v != '0';
}

struct Change {
  std::string name;
  int frames = 0;
  double longestMs = 0, longestCpuMs = 0, longestGapMs = 0;
  double longestStepMs = 0, longestDrawMs = 0;  // the longest frame's two halves, wall ms
  int longestAt = 0;                            // frame of the run
  int over = 0;                                 // frames over one period
  std::vector<double> steadyCpuMs;  // every thread's CPU of each frame after the first 30
  std::vector<double> fadeCpuMs;    // the same of each cross-fade frame but the one that asks
};

class PathRun {
 public:
  explicit PathRun(Game& game) : game_(game), window_(onScreen()) {
    const char* dwell = getenv("VORNIX_BENCH_DWELL_FRAMES");
    if (dwell && *dwell) dwell_ = std::max(1, atoi(dwell));
  }

  // Starts a new change: `ask` runs at the start of its first frame (counted in it), then
  // `frames` frames are played and counted (the dwell when 0).
  void change(const std::string& name, const std::function<void()>& ask, int frames = 0) {
    report();
    current_ = Change{};
    current_.name = name;
    play(frames > 0 ? frames : dwell_, ask);
  }
  // More frames of the current change.
  void play(int frames, const std::function<void()>& first = {}) {
    for (int i = 0; i < frames; ++i) {
      if (window_) pacer_.wait();
      const auto t0 = Clock::now();
      const double cpu0 = threadCpuMs(), all0 = processCpuMs();
      if (i == 0 && first) first();
      double u = 0, d = 0;
      timedFrame(game_, &u, &d);
      const double ms = msSince(t0), cpu = threadCpuMs() - cpu0;
      if (current_.frames >= 30) current_.steadyCpuMs.push_back(processCpuMs() - all0);
      if (i > 0 && engine::Director::instance().isTransitioning())
        current_.fadeCpuMs.push_back(processCpuMs() - all0);
      const auto shown = Clock::now();
      const double gap =
          frame_ > 0 ? std::chrono::duration<double, std::milli>(shown - lastShown_).count() : 0;
      lastShown_ = shown;
      ++frame_;
      ++current_.frames;
      if (ms > kFramePeriodMs) ++current_.over;
      if (ms > current_.longestMs) {
        current_.longestMs = ms;
        current_.longestCpuMs = cpu;
        current_.longestStepMs = u;
        current_.longestDrawMs = d;
        current_.longestAt = frame_;
      }
      current_.longestGapMs = std::max(current_.longestGapMs, gap);
    }
  }
  void report() {
    if (current_.frames == 0) return;
    worst_ = std::max(worst_, current_.longestMs);
    ++changes_;
    // The last frame drawn again (the swap left the back buffer undefined): what it shades, and
    // its picture.
    engine::Director& d = engine::Director::instance();
    d.drawScene();
    const double mpx = d.renderer().pixelsShadedLastFrame() / 1e6;
    const double overdraw = d.renderer().overdrawLastFrame();
    const bool fromPicture = d.renderer().backdropReusedLastFrame();
    if (const char* dir = getenv("VORNIX_BENCH_SHOTS")) {
      char name[16];
      std::snprintf(name, sizeof name, "/%02d.png", changes_);
      const engine::Size px = game_.window.sizeInPixels();
      desktop::saveScreenshot(dir + std::string(name), static_cast<int>(px.width),
                              static_cast<int>(px.height));
    }
    std::printf(
        "%-26s frames %4d  longest %7.2f ms (cpu %6.2f, step %6.2f, draw %6.2f, frame %5d)  gap "
        "%7.2f ms  over 16.7 ms %3d  last %4.2f Mpx (overdraw %4.2f)  textures %5.1f MB  peak RSS "
        "%6.1f MB\n",
        current_.name.c_str(), current_.frames, current_.longestMs, current_.longestCpuMs,
        current_.longestStepMs, current_.longestDrawMs, current_.longestAt, current_.longestGapMs,
        current_.over, mpx, overdraw,
        static_cast<double>(engine::TextureCache::instance().residentBytes()) / (1 << 20),
        peakRssMb());
    // Once settled: the median CPU of a frame (every thread: the rasteriser's too) and, under a
    // panel, the frame's fill drawn whole against its fill from the kept picture of the frozen
    // screen (the panel's own pixels are what lies over the window's).
    if (!current_.steadyCpuMs.empty() || !current_.fadeCpuMs.empty())
      std::printf("    settled: cpu %5.2f ms a frame (median of %zu)",
                  percentile(current_.steadyCpuMs, 0.5), current_.steadyCpuMs.size());
    if (!current_.fadeCpuMs.empty())
      std::printf("; cross-fade: cpu %5.2f ms a frame (median of %zu)",
                  percentile(current_.fadeCpuMs, 0.5), current_.fadeCpuMs.size());
    if (fromPicture) {
      const double windowMpx = d.renderer().pixelsShadedLastFrame() / 1e6 / overdraw;
      d.renderer().setBackdropCaching(false);
      d.drawScene();
      std::printf(
          "; from the kept picture, the panel's own %4.2f Mpx over the window's; drawn whole "
          "%4.2f Mpx (overdraw %4.2f, %4.2f Mpx blended)",
          mpx - windowMpx, d.renderer().pixelsShadedLastFrame() / 1e6,
          d.renderer().overdrawLastFrame(), d.renderer().pixelsBlendedLastFrame() / 1e6);
      d.renderer().setBackdropCaching(!noBackdrop());
    }
    std::printf("\n");
    if (const char* list = getenv("VORNIX_BENCH_TEXTURES"); list && *list && *list != '0')
      for (const auto& r : engine::TextureCache::instance().residentImages())
        std::printf("    %6.2f MB  %-24s%s%s\n", static_cast<double>(r.bytes) / (1 << 20),
                    (r.name + (r.usedBytes < r.bytes
                                   ? " (" + std::to_string(r.usedBytes * 100 / r.bytes) + "% used)"
                                   : ""))
                        .c_str(),
                    r.warm ? "  warm" : "", r.holders ? "  shown" : "");
    std::fflush(stdout);
    std::fflush(stderr);
    current_ = Change{};
  }
  double worst() const { return worst_; }

 private:
  Game& game_;
  bool window_;
  int dwell_ = 90;
  Pacer pacer_;
  Change current_;
  int frame_ = 0;
  int changes_ = 0;
  Clock::time_point lastShown_;
  double worst_ = 0;
};

BattleScene* runningBattle() {
  engine::Scene* s = engine::Director::instance().runningScene();
  return s ? dynamic_cast<BattleScene*>(s->mainLayer()) : nullptr;
}

// A tap on nothing in particular would do for the title; the screens are asked for by name as
// their buttons ask for them.
auto to(const char* screen) {
  return [screen] { crossFadeToScene(screen); };
}

}  // namespace

int main() {
  Game game(onScreen());
  // VORNIX_BENCH_VERBOSE=1: the engine's detail lines (what each change still decodes when it
  // asks) on standard error.
  if (const char* v = getenv("VORNIX_BENCH_VERBOSE"); v && *v && *v != '0') {
    engine::setLogQuiet(false);
    engine::setLogVerbose(true);
  }
  desktop::registerGameScenes();
  engine::Director::instance().renderer().setBackdropCaching(!noBackdrop());
  srand48(7);
  g_iDiamonds = 100000;  // save-mes and tools never run short
  PathRun run(game);
  // The loading screen hands over to the title by itself after a second.
  run.change(
      "loading", [] { engine::Director::instance().runWithScene(LoadingLayer::scene()); }, 60);
  run.change("loading -> title", {}, 30 + 90);
  run.change("title -> menu", to("menu"));
  run.change("menu -> equip", to("equip"));
  run.change("equip -> battle", to("battle"), 240);
  BattleScene* battle = runningBattle();
  if (!battle) {
    std::fprintf(stderr, "path_bench: no battle\n");
    return 1;
  }
  battle->unschedule(&BattleScene::onReleaseShield);  // nothing ends the run early
  run.change(
      "battle: pause", [battle] { battle->onPause(nullptr); }, 60);
  run.change(
      "battle: resume", [battle] { battle->resumeFromPause(); }, 60);
  for (int stage = 1; stage <= 5; ++stage)
    run.change(
        "battle: stage " + std::to_string(stage + 1), [battle] { battle->onLevelUp(); }, 130 + 60);
  run.change(
      "battle: game over", [battle] { battle->onShowGameOver(0); }, 60);
  run.change(
      "battle: result", [battle] { battle->onGameEnd(nullptr); }, 60);
  run.change("result -> menu", [battle] { battle->onContinue(nullptr); });
  run.change("menu -> fighter", to("fighter"));
  run.change("fighter -> menu", to("menu"));
  run.change("menu -> underworld", to("underworld"));
  run.change("underworld -> equip", to("equip"));
  run.change("equip -> boss battle", to("bossbattle"), 240);
  BattleScene* boss = runningBattle();
  if (!boss) {
    std::fprintf(stderr, "path_bench: no boss battle\n");
    return 1;
  }
  boss->unschedule(&BattleScene::onReleaseShield);
  run.change(
      "boss: game over", [boss] { boss->onShowGameOver(0); }, 60);
  run.change("boss -> underworld", [boss] { boss->onGameEnd(nullptr); });
  run.report();
  std::printf("longest frame of the path: %.2f ms; cache holds %.1f MB\n", run.worst(),
              static_cast<double>(engine::TextureCache::instance().residentBytes()) / (1 << 20));
  return 0;
}

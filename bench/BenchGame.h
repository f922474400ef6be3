// What the battle benchmarks share: the game booted as launch and the loading screen leave it
// (offscreen, or in a real window on the X display), a wall clock in milliseconds, nearest-rank
// percentiles and synthetic touches (Game::touches).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <GLES2/gl2.h>
#include "app/AppStartup.h"
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "window/Window.h"

#include "engine/Engine.h"
#include "engine/Frame.h"
#include "engine/TouchTracker.h"
#include "sdl/SdlBackends.h"

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Boots what launch and the loading screen set up, with a throw-away data directory: offscreen,
// or with `onScreen` in a real 512x768 window (the rasteriser threads chosen as the game chooses
// them).
struct Game {
  desktop::Window window;
  std::string dataDir;
  AppStartup startup;
  engine::TouchTracker touches;
  // glFinish before the swap, so that software GL's rasterising is counted in the draw, not
  // only its queueing; a paced window benchmark presents as the game does, without it.
  bool finishBeforeSwap = true;
  // The hosts' frame: step, draw, present (glFinish, then the swap).
  engine::FrameLoop loop{frameLoop()};

  explicit Game(bool onScreen = false) {
    if (!onScreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char tmpl[] = "/tmp/vornix-bench-XXXXXX";
    dataDir = mkdtemp(tmpl);
    desktop::WindowConfig config;
    config.headless = !onScreen;
    window.open(config);
    sdl::installBackends();
    engine::StartupConfig startupConfig{window.sizeInPoints(), window.sizeInPixels(),
                                        VORNIX_RESOURCE_DIR, dataDir};
    startupConfig.warmDriver = true;  // as the host starts
    startup.start(startupConfig, nullptr);
    engine::setLogQuiet(true);
    AppStartup::prepareScreens();
  }
  ~Game() {
    startup.stop();
    window.close();
    std::filesystem::remove_all(dataDir);
  }

 private:
  engine::FrameLoopConfig frameLoop() {
    engine::FrameLoopConfig config;
    config.drawEveryFrame = true;
    config.present = [this] {
      if (finishBeforeSwap) glFinish();
      window.swap();
    };
    return config;
  }
};

// The q-quantile of the samples (nearest rank); 0 when there are none.
inline double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// One frame as the host runs it, timed: the step (update) and the drawing up to the swap
// (Game::finishBeforeSwap). Milliseconds.
inline void timedFrame(Game& game, double* updateMs, double* drawMs) {
  auto t0 = Clock::now();
  game.loop.step();
  *updateMs = msSince(t0);
  t0 = Clock::now();
  game.loop.draw();
  *drawMs = msSince(t0);
}

// VORNIX_BENCH_WINDOW set (and not 0): draw into a real window on $DISPLAY, paced at 60 frames
// a second, instead of offscreen as fast as the machine allows.
inline bool onScreen() {
  const char* v = getenv("VORNIX_BENCH_WINDOW");
  return v && *v && *v != '0';
}

constexpr double kFramePeriodMs = 1000.0 / 60.0;

// Holds the frame loop to 60 frames a second like the game's loop: each frame starts one period
// after the previous one was due, and a frame far behind (a stall) does not race to catch up.
class Pacer {
 public:
  void wait() {
    next_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(kFramePeriodMs));
    const auto now = Clock::now();
    if (next_ > now)
      std::this_thread::sleep_until(next_);
    else if (now - next_ > std::chrono::milliseconds(84))
      next_ = now;
  }

 private:
  Clock::time_point next_ = Clock::now();
};

}  // namespace bench_support

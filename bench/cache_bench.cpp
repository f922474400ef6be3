// Texture memory and hitches around the moments the texture cache lets go of images: a round of
// screens (loading, title, main menu, battle, five stage changes, main menu again), twice. Prints
// per moment the longest and the median frame among the frames it spans (a screen change: the
// frame that builds the next screen and the cross-fade; a stage change: the fade out, the swap and
// the fade in), and after it the texture bytes the
// cache holds, the heap in use (the software driver keeps its textures there) and the peak RSS.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "battle/BattleScene.h"
#include "bench/BenchGame.h"
#include "bench/BenchProcess.h"
#include "desktop/SceneFactories.h"

namespace {

using namespace bench_support;

// Bytes in use: in the heaps, and in the blocks mapped one by one (large ones, see the texture
// cache's mmap threshold), which the heaps' count leaves out.
double heapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

struct Span {
  double longest = 0, median = 0;  // milliseconds per frame
};

// `first` runs at the start of the first frame, counted in it (a screen built on a tap).
Span frames(Game& game, int count, const std::function<void()>& first = {}) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    if (i == 0 && first) first();
    const double before = msSince(t0);
    double u = 0, d = 0;
    timedFrame(game, &u, &d);
    ms.push_back(before + u + d);
  }
  return {*std::max_element(ms.begin(), ms.end()), percentile(ms, 0.5)};
}

void report(const std::string& moment, Span span) {
  const double textures =
      static_cast<double>(engine::TextureCache::instance().residentBytes()) / (1 << 20);
  std::printf(
      "%-16s frames: longest %6.2f ms, median %5.2f ms; textures %5.1f MB, heap %6.1f MB, "
      "peak RSS %6.1f MB\n",
      moment.c_str(), span.longest, span.median, textures, heapMb(), peakRssMb());
}

}  // namespace

int main() {
  Game game;
  desktop::registerGameScenes();
  srand48(7);
  auto& d = engine::Director::instance();
  d.runWithScene(LoadingLayer::scene());
  report("loading screen", frames(game, 30));
  for (int round = 1; round <= 2; ++round) {
    std::printf("round %d\n", round);
    // Each screen through the game's own 0.3 s cross-fade, then a second on it.
    for (const char* screen : {"title", "menu", "battle"}) {
      const Span change = frames(game, 20, [screen] { crossFadeToScene(screen); });
      frames(game, 60);
      report(std::string("to ") + screen, change);
    }
    auto* battle = dynamic_cast<BattleScene*>(d.runningScene()->mainLayer());
    if (!battle) return 1;
    battle->unschedule(&BattleScene::onReleaseShield);  // nothing ends the run early
    for (int stage = 1; stage <= 5; ++stage) {
      battle->onLevelUp();
      // The old ground fades out for a second, the next one is made and fades in.
      report("stage change " + std::to_string(stage), frames(game, 130));
    }
    const Span change = frames(game, 20, [] { crossFadeToScene("menu"); });
    frames(game, 60);
    report("back to menu", change);
  }
  return 0;
}

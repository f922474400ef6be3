// The software rasteriser's thread count for the window (see SoftwareGl.h).
#include "desktop/SoftwareGl.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Log.h"

namespace desktop {

int rasterThreadsFor(long pixels, int cores) {
  // Battle in a window under Xvfb, 15 cores (tools/compare-peer.sh, medians of runs interleaved
  // with other builds): at 512x768 the driver's 15 threads cost 9.1-9.8 ms of CPU a frame and
  // 90-130 context switches; two cost 7.0-7.6 ms and 20. One costs least (6.4-7.8 ms) but loses
  // frames first when the machine is busy (47 fps against 54 at a load of 29), as each frame then
  // waits for a single thread. At 1080x1620 four threads keep the most frames (59 fps against 32
  // with 15 at a load of 20) for the CPU of two. Larger windows are not measured: 6, then 8.
  const struct {
    long maxPixels;
    int threads;
  } table[] = {{600'000, 2}, {2'000'000, 4}, {4'000'000, 6}};
  int threads = 8;
  for (const auto& row : table)
    if (pixels <= row.maxPixels) {
      threads = row.threads;
      break;
    }
  return std::clamp(threads, 1, std::max(1, cores));
}

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

RasterThreadsChoice::RasterThreadsChoice(int width, int height)
    : width_(width), height_(height), cores_(usableCores()) {
  if (getenv("LP_NUM_THREADS")) return;
  // Points stand for pixels: the driver starts with the window, before its pixel size is known.
  threads_ = rasterThreadsFor(static_cast<long>(width) * height, cores_);
  setenv("LP_NUM_THREADS", std::to_string(threads_).c_str(), 1);
}

RasterThreadsChoice::~RasterThreadsChoice() {
  if (threads_ < 0) return;
  unsetenv("LP_NUM_THREADS");
  if (!SDL_GL_GetCurrentContext()) return;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer && std::strstr(renderer, "llvmpipe"))
    engine::log(
        "Window: software GL (%s): %d rasteriser threads for %dx%d on %d cores "
        "(LP_NUM_THREADS overrides)",
        renderer, threads_, width_, height_, cores_);
}

}  // namespace desktop

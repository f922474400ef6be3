// The software rasteriser's thread count for the window (see SoftwareGl.h).
#include "window/SoftwareGl.h"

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
  // Battle in a window under Xvfb, 15 cores (tools/compare-peer.sh). With the frame's quads on
  // the rasteriser's rectangle path, one thread fills a 512x768 frame for 2.0-2.1 ms of CPU
  // (all threads of the process) at 60 fps, two cost 2.7-2.8 ms and four 3.3-3.6 ms; pinned to
  // two cores one costs 1.9 and two 2.3. At 1080x1620 one thread still holds 60 fps for 8.7 ms,
  // two cost 13.0 and four 15.1: two are kept there for headroom on a busy machine. Larger
  // windows are not measured: 4, then 6.
  const struct {
    long maxPixels;
    int threads;
  } table[] = {{600'000, 1}, {2'000'000, 2}, {4'000'000, 4}};
  int threads = 6;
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

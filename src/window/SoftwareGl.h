// Mesa's software rasteriser (llvmpipe) wakes one thread per core for every frame unless
// LP_NUM_THREADS says otherwise; for a window of this game most of them only cost CPU.
#pragma once

namespace desktop {

// Rasteriser threads for a window of `pixels` on `cores` usable cores, from a table measured on
// the battle in a window; never more than the cores, never fewer than one.
int rasterThreadsFor(long pixels, int cores);

// Cores this process may run on (its CPU affinity, as the driver counts them), at least 1.
int usableCores();

// Held while a window opens its GL context: unless the user set LP_NUM_THREADS, sets it from the
// table before the driver starts and takes it away again once the context exists (the driver has
// read it by then; child processes and later windows do not inherit it). When the context is
// Mesa's software rasteriser, logs the count chosen.
class RasterThreadsChoice {
 public:
  RasterThreadsChoice(int width, int height);
  ~RasterThreadsChoice();
  RasterThreadsChoice(const RasterThreadsChoice&) = delete;
  RasterThreadsChoice& operator=(const RasterThreadsChoice&) = delete;
  int threads() const { return threads_; }  // the count set, or -1 when the user's value stands

 private:
  int threads_ = -1;
  int width_, height_, cores_;
};

}  // namespace desktop

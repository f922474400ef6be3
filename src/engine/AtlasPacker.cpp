// The skyline packer: the lowest place wins (then the narrowest leftover), which keeps the taken
// area compact when images arrive one at a time in no particular order.
#include "engine/AtlasPacker.h"

#include <algorithm>
#include <climits>

namespace engine {

AtlasPacker::AtlasPacker(int width, int height, int padding)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), padding_(std::max(padding, 0)) {
  skyline_.push_back({0, 0, width_});
}

int AtlasPacker::fitAt(size_t i, int w, int h) const {
  const int x = skyline_[i].x;
  if (x + w > width_) return -1;
  // The skyline spans the whole width, so the segments from `i` cover [x, x + w).
  int y = 0;
  for (size_t j = i; j < skyline_.size() && skyline_[j].x < x + w; ++j)
    y = std::max(y, skyline_[j].y);
  return y + h <= height_ ? y : -1;
}

bool AtlasPacker::insert(int w, int h, int* x, int* y) {
  if (w <= 0 || h <= 0) return false;
  const int sw = w + 2 * padding_, sh = h + 2 * padding_;
  size_t best = skyline_.size();
  int bestTop = INT_MAX, bestWaste = INT_MAX, bestY = 0;
  for (size_t i = 0; i < skyline_.size(); ++i) {
    const int top = fitAt(i, sw, sh);
    if (top < 0) continue;
    // Width the segment keeps beside the slot; a slot over several segments fits worst.
    const int leftover = skyline_[i].width >= sw ? skyline_[i].width - sw : INT_MAX - 1;
    if (top + sh < bestTop || (top + sh == bestTop && leftover < bestWaste)) {
      best = i;
      bestTop = top + sh;
      bestWaste = leftover;
      bestY = top;
    }
  }
  if (best == skyline_.size()) return false;

  const int sx = skyline_[best].x;
  skyline_.insert(skyline_.begin() + static_cast<long>(best), Segment{sx, bestY + sh, sw});
  // The new segment hides what lay under it.
  for (size_t j = best + 1; j < skyline_.size();) {
    Segment& s = skyline_[j];
    const int end = sx + sw;
    if (s.x >= end) break;
    if (s.x + s.width <= end) {
      skyline_.erase(skyline_.begin() + static_cast<long>(j));
      continue;
    }
    s.width -= end - s.x;
    s.x = end;
    break;
  }
  for (size_t j = 0; j + 1 < skyline_.size();) {
    if (skyline_[j].y == skyline_[j + 1].y) {
      skyline_[j].width += skyline_[j + 1].width;
      skyline_.erase(skyline_.begin() + static_cast<long>(j + 1));
    } else {
      ++j;
    }
  }
  used_ += static_cast<long>(sw) * sh;
  *x = sx + padding_;
  *y = bestY + padding_;
  return true;
}

}  // namespace engine

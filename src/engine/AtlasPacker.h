// Places small images on a shared texture page (a skyline packer): each image gets a slot of its
// own size plus `padding` pixels on every side, which the page fills with copies of the image's
// edge so that linear filtering at the edge never reaches a neighbour.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class AtlasPacker {
 public:
  AtlasPacker(int width, int height, int padding);

  // Finds room for a `w x h` image; false (and nothing changed) when the page has none left.
  // `x`, `y`: the image's first pixel, counted from the page's top-left, padding excluded.
  bool insert(int w, int h, int* x, int* y);

  int width() const { return width_; }
  int height() const { return height_; }
  int padding() const { return padding_; }
  // Pixels taken by slots so far, padding included.
  long usedArea() const { return used_; }

 private:
  // The skyline: for the columns [x, x + width), rows above `y` are taken.
  struct Segment {
    int x, y, width;
  };
  // Top row a slot `w` wide could take starting at segment `i`; -1 when it does not fit there.
  int fitAt(size_t i, int w, int h) const;

  int width_, height_, padding_;
  long used_ = 0;
  std::vector<Segment> skyline_;
};

}  // namespace engine

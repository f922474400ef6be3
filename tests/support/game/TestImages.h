// Small generated images for game tests: a temporary resource directory holding PNGs of chosen
// names and sizes, so tests do not depend on the look of the shipped art.
#pragma once

#include <string>

namespace testing_support {

// Writes a width x height RGBA PNG whose colour changes with x (so cells of a strip differ).
bool writePng(const std::string& path, int width, int height);

// While alive, the texture cache loads images from a fresh temporary directory; the previous
// resource directory is restored and the directory removed afterwards.
class TempResourceDir {
 public:
  TempResourceDir();
  ~TempResourceDir();
  const std::string& path() const { return dir_; }
  // Adds `name` (e.g. "p3_4.png") of the given size in pixels.
  bool add(const std::string& name, int width, int height);

 private:
  std::string dir_, previous_;
};

}  // namespace testing_support

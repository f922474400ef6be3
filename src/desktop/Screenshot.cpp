// PNG screenshots: the renderer reads the pixels back, the engine's image writer saves them.
#include "desktop/Screenshot.h"

#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace desktop {

bool saveScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> rgba;
  if (!engine::Director::instance().renderer().readFramebuffer(width, height, rgba)) {
    engine::log("Screenshot: cannot read the frame back");
    return false;
  }
  return engine::savePng(path, rgba, width, height);  // logs its own failure
}

}  // namespace desktop

// PNG screenshots of the default framebuffer (--screenshot), read after drawing, before the swap.
#pragma once

#include <string>

namespace desktop {

// Reads `width` x `height` pixels of the last drawn frame and writes them as a PNG.
// False (with a log line) when the pixels cannot be read or the file cannot be written.
bool saveScreenshot(const std::string& path, int width, int height);

}  // namespace desktop

// Writing RGBA8 pixel buffers as PNG files (screenshots), on SDL2_image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Saves `w x h` RGBA8 pixels, top row first, as a PNG. False (and a log line) on failure.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace engine

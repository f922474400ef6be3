// Image files: decoding into RGBA8 pixels and writing RGBA8 pixels as PNG (screenshots), through
// the host's image backend (Backends::decodeImage, Backends::writePng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Backends.h"

namespace engine {

// Reads the file at `path` and decodes it. Empty (with *error) when the file is missing or not an
// image. Keeps no state: callable from any thread.
DecodedImage decodeImageFile(const std::string& path, std::string* error = nullptr);

// Saves `w x h` RGBA8 pixels, top row first, as a PNG. False (and a log line) on failure.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace engine

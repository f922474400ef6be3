// The engine's backends on SDL2 for the desktop: images through SDL2_image, text through
// SDL2_ttf, sound through SDL2_mixer, SDL's clock and browser opener, SDL's GL context.
#pragma once

#include "engine/Backends.h"

namespace sdl {

// The table of SDL backends (see each file of this folder).
engine::Backends backends();
// Installs them as the engine's backends (engine::setBackends).
void installBackends();

// The parts, one per file.
engine::DecodedImage decodeImage(const uint8_t* bytes, size_t size, std::string* error);
bool writePng(const std::string& path, const uint8_t* rgba, int w, int h, std::string* error);
std::unique_ptr<engine::Font> openFont(const std::string& path, int pixels, std::string* error);
std::unique_ptr<engine::AudioDevice> openAudio(std::string* error);

}  // namespace sdl

// The engine's backends in the browser: images decoded by stb_image, PNGs written by
// stb_image_write, text rasterised by stb_truetype from the packed Liberation Sans file, sound
// through Web Audio, the page's clock, web pages in a new tab, the WebGL context.
#pragma once

#include "engine/Backends.h"

namespace web {

// The backends table of the web build.
engine::Backends webBackends();

// The sound device's context waits for a touch or a key (browsers start sound only on one):
// the host calls this from its input handlers.
void resumeWebAudio();

}  // namespace web

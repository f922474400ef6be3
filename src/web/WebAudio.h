// The sound device of the browser: Web Audio playing the game's MP3 files (decoded by the
// browser), one music stream and up to kChannels effects at once.
#pragma once

#include <memory>
#include <string>

#include "engine/Backends.h"

namespace web {

// Effects that may sound at once; one more is refused (-1), as a full mixer refuses it.
constexpr int kChannels = 16;

// The Web Audio device; null, with *error, when the browser has no Web Audio.
std::unique_ptr<engine::AudioDevice> openWebAudio(std::string* error);

}  // namespace web

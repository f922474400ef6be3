// One short notice over the running screen (a purchase cancelled or refused, a save that fails):
// a single line in the game's caption style, shown for a few seconds of game time.
#pragma once

#include <string>

namespace engine {
class Label;
}

// Shows `text` on a plate in the game's style, above every overlay, for `seconds` of game time
// (counted while the game is paused too): near the bottom of the running screen, or as little
// higher as it takes to cover none of its buttons and touch areas. A new notice replaces the one
// showing. Nothing shows while no scene runs. The notice goes with its scene when it is replaced.
void showScreenNotice(const std::string& text, double seconds = 2.0);
// The label of the notice showing (its parent is the plate), or null.
engine::Label* screenNotice();
// Takes the notice down at once (tests, shutdown).
void hideScreenNotice();

// One short notice over the running screen (a purchase cancelled or refused, a save that fails):
// a single line in the game's caption style, shown for a few seconds of game time.
#pragma once

#include <string>

namespace engine {
class Label;
}

// Shows `text` near the bottom of the running screen, above every overlay, for `seconds` of game
// time (counted while the game is paused too); a new notice replaces the one showing. Nothing
// shows while no scene runs. The label goes with its scene when the scene is replaced.
void showScreenNotice(const std::string& text, double seconds = 2.0);
// The notice showing, or null.
engine::Label* screenNotice();
// Takes the notice down at once (tests, shutdown).
void hideScreenNotice();

// Registers every screen the game has by name ("battle", ...) for the loading screen's hand-over
// and the --scene option. The host is the layer that may know every screen.
#pragma once

namespace desktop {

void registerGameScenes();

}  // namespace desktop

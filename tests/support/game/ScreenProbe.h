// Reading a built screen back in tests: numbers drawn as digit strips, text labels, menu items.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace testing_support {

// The number drawn on `parent` as digit sprites tagged first, first + 1, ... (units digit at
// `first`), read back from the cells the sprites were cut from; -1 when no digit has that tag.
int shownNumber(const engine::Node* parent, int first);

// The first child label of `parent` whose text is `text`, or null.
engine::Label* findLabel(const engine::Node* parent, const std::string& text);

// The item of `menu` tagged `tag`, or null.
engine::MenuItemImage* menuItem(const engine::Menu* menu, int tag);

// The centre of `node` in world points (where a tap hits it).
engine::Vec2 worldCentre(const engine::Node* node);

}  // namespace testing_support

// What the upgrade screen tests read back: numbers drawn as digit strips, the store as it is on
// disk (what a killed process would find), and a menu item's place for a tap.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "support/game/ShownNumbers.h"

namespace upgrade_test {

using testing_support::shownNumber;

// The settings file as it is on disk now.
inline nlohmann::json storeOnDisk(const std::string& dataDir) {
  std::ifstream in(dataDir + "/settings.json");
  if (!in) return nlohmann::json::object();
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// Window point of a menu item (the menus sit at the layer's origin).
inline engine::Vec2 placeOf(const engine::Node* item) {
  return item->parent()->convertToWorldSpace(item->position());
}

}  // namespace upgrade_test

// What the upgrade screen tests read back: numbers drawn as digit strips, the store as it is on
// disk (what a killed process would find), and a menu item's place for a tap.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace upgrade_test {

// The number drawn on `layer` with tags first, first + 1, ... (units digit at `first`), or -1
// when nothing carries the tag `first`.
inline long long shownNumber(const engine::Node* layer, int first) {
  if (!layer->getChildByTag(first)) return -1;
  long long value = 0, place = 1;
  for (int tag = first; engine::Node* n = layer->getChildByTag(tag); ++tag, place *= 10) {
    auto* digit = dynamic_cast<engine::Sprite*>(n);
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    value += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
  }
  return value;
}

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

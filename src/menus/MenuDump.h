// Small helpers of the menu screens' state dumps: points rounded to 3 decimals, and the shop
// overlay's own record when one lies over the screen.
#pragma once

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "engine/Engine.h"

namespace menudump {

inline double round3(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

inline nlohmann::json point(engine::Vec2 p) {
  return nlohmann::json::array({round3(p.x), round3(p.y)});
}

// The open overlay adds its own keys ("shop") when it keeps a record.
inline void shopOverlay(const engine::Layer* pShopLayer, nlohmann::json& out) {
  if (auto* dumpable = dynamic_cast<const StateDumpable*>(pShopLayer)) dumpable->dumpState(out);
}

}  // namespace menudump

// Small helpers of the menu screens' state dumps: points rounded to 3 decimals.
#pragma once

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace menudump {

inline double round3(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

inline nlohmann::json point(engine::Vec2 p) {
  return nlohmann::json::array({round3(p.x), round3(p.y)});
}

}  // namespace menudump

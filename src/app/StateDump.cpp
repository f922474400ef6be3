// The state dump: globals by code name and the running screen, plus the screen's own record.
#include "app/StateDump.h"

#include <map>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "engine/Director.h"

namespace {
std::map<std::string, std::function<nlohmann::json()>>& sections() {
  static std::map<std::string, std::function<nlohmann::json()>> s;
  return s;
}
}  // namespace

// Sections are kept as functions and called at each dump, so whatever a section captures must live
// until its key is removed with a null section.
void setStateDumpSection(const std::string& key, std::function<nlohmann::json()> section) {
  if (section)
    sections()[key] = std::move(section);
  else
    sections().erase(key);
}

nlohmann::json dumpGlobals() {
  nlohmann::json g = nlohmann::json::object();
  for (const auto& k : profileKeys()) {
    // Only the pointer that matches the key's type is dereferenced.
    nlohmann::json value =
        k.type == ProfileKey::kBool ? nlohmann::json(*k.boolValue) : nlohmann::json(*k.intValue);
    if (k.index < 0) {
      g[k.global] = value;
    } else {
      // The array is created by whichever element comes first. Writing past its end pads with
      // nulls, so elements may come in any order: index 2 first gives [null, null, value], and the
      // later ones fill the gaps.
      if (!g.contains(k.global)) g[k.global] = nlohmann::json::array();
      g[k.global][static_cast<size_t>(k.index)] = value;
    }
  }
  g["g_iLevel"] = g_iLevel;
  g["g_iSceneType"] = g_iSceneType;
  g["g_adsNum"] = g_adsNum;
  g["g_bBattleSceneFlag"] = g_bBattleSceneFlag;
  g["g_bPauseflag"] = g_bPauseflag;
  return g;
}

nlohmann::json dumpGameState(int64_t frame) {
  auto& d = engine::Director::instance();
  nlohmann::json out = nlohmann::json::object();
  out["frame"] = frame >= 0 ? frame : static_cast<int64_t>(d.frameCount());
  engine::Scene* scene = d.runningScene();
  engine::Layer* main = scene ? scene->mainLayer() : nullptr;
  // Falls back to the scene's own class when it has no main layer, and to an empty string when no
  // scene runs.
  out["scene"] = main ? main->className() : (scene ? scene->className() : std::string());
  out["transitioning"] = d.isTransitioning();
  out["director_paused"] = d.isPaused();
  out["globals"] = dumpGlobals();
  if (auto* dumpable = dynamic_cast<const StateDumpable*>(main)) dumpable->dumpState(out);
  // Sections are written last, so one registered under an existing key such as "frame" replaces
  // that value.
  for (const auto& [key, section] : sections()) out[key] = section();
  return out;
}

// The state dump: a JSON snapshot of the globals and the running screen, written by the host's
// --dump-state option and read by tests. Screens add their own record through StateDumpable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Implemented by screens (main layers) that have a record worth dumping.
struct StateDumpable {
  virtual ~StateDumpable() = default;
  virtual void dumpState(nlohmann::json& out) const = 0;
};

// "frame" (`frame`: the host's frame count, i.e. frames run so far; -1 takes the director's),
// "scene" (class of the running scene's main layer), "transitioning", "director_paused", "globals"
// (every profile global by code name, arrays as arrays, plus g_iLevel, g_iSceneType, g_adsNum,
// g_bBattleSceneFlag, g_bPauseflag), then the keys the main layer adds when it is a StateDumpable,
// then the registered sections.
nlohmann::json dumpGameState(int64_t frame = -1);
// A section a higher layer adds to every dump under `key` (the platform side's "platform_calls");
// a null section removes the key.
void setStateDumpSection(const std::string& key, std::function<nlohmann::json()> section);
// Only the "globals" object of the dump.
nlohmann::json dumpGlobals();

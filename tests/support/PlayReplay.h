// Plays a replay file through the game binary headless (tools/play-replay.sh, as the refresh of the
// golden dumps does) and returns its final state dump.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace testing_support {

// The dump of `replay` played to its "# frames N" line, from its "# scene NAME" and its sibling
// NAME.settings.json when it has them; an empty object when the game failed or wrote no dump.
inline nlohmann::json playReplay(const std::string& replay) {
  TempDir work("vornix-replay");
  const std::string dump = work.file("state.json");
  const std::string cmd = "'" VORNIX_SOURCE_DIR "/tools/play-replay.sh' '" VORNIX_BINARY "' '" +
                          replay + "' '" + dump + "' '" + work.file("log.txt") + "'";
  nlohmann::json out = nlohmann::json::object();
  if (std::system(cmd.c_str()) != 0) return out;
  std::ifstream in(dump);
  if (in) out = nlohmann::json::parse(in, nullptr, false);
  if (out.is_discarded()) out = nlohmann::json::object();
  return out;
}

}  // namespace testing_support

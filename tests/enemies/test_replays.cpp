// Recorded play: each replay under tests/replays is played headless by the game binary and its
// final state dump must equal the committed one; and the same replay played twice gives one dump.
// Refresh the expected dumps with tools/refresh-replays.sh when behaviour changes on purpose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kReplayDir = fs::path(VORNIX_SOURCE_DIR) / "tests" / "replays";

// The rest of the replay's first line that starts with `prefix` ("" when none does).
std::string header(const fs::path& replay, const std::string& prefix) {
  std::ifstream in(replay);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "";
}

// The frame count a replay is played for: its "# frames N" line.
int framesOf(const fs::path& replay) {
  const std::string frames = header(replay, "# frames ");
  return frames.empty() ? 0 : std::stoi(frames);
}

std::vector<std::string> replayNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kReplayDir))
    if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
  // Replays are found by listing, so an empty list is a broken checkout, not a passing suite.
  if (names.empty()) names.push_back("missing");
  std::sort(names.begin(), names.end());
  return names;
}

// Plays the replay with a fresh data directory; returns the dump, or an empty object on failure.
nlohmann::json play(const std::string& name, const std::string& tag) {
  const fs::path replay = kReplayDir / (name + ".replay");
  const fs::path work = fs::temp_directory_path() /
                        ("vornix-replay-" + name + "-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "data");
  // A replay may start from a saved profile: NAME.settings.json becomes the store of the run.
  const fs::path profile = kReplayDir / (name + ".settings.json");
  if (fs::exists(profile)) fs::copy_file(profile, work / "data" / "settings.json");
  const fs::path dump = work / "state.json";
  // A replay may start on another screen than the title: its "# scene NAME" line.
  const std::string scene = header(replay, "# scene ");
  std::ostringstream cmd;
  cmd << "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" << VORNIX_BINARY
      << "' --headless --replay '" << replay.string() << "' --frames " << framesOf(replay)
      << (scene.empty() ? "" : " --scene '" + scene + "'") << " --dump-state '" << dump.string()
      << "' --data-dir '" << (work / "data").string() << "' > '" << (work / "log.txt").string()
      << "' 2>&1";
  const int rc = std::system(cmd.str().c_str());
  nlohmann::json out = nlohmann::json::object();
  if (rc == 0) {
    std::ifstream in(dump);
    if (in) out = nlohmann::json::parse(in, nullptr, false);
  }
  fs::remove_all(work);
  return out;
}

// The first path at which two documents differ ("" when they are equal).
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b,
                            const std::string& at) {
  if (a.type() != b.type()) return at + " (type " + a.type_name() + " vs " + b.type_name() + ")";
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return at + "/" + it.key() + " (missing in actual)";
      std::string d = firstDifference(it.value(), b[it.key()], at + "/" + it.key());
      if (!d.empty()) return d;
    }
    for (auto it = b.begin(); it != b.end(); ++it)
      if (!a.contains(it.key())) return at + "/" + it.key() + " (not expected)";
    return "";
  }
  if (a.is_array()) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      std::string d = firstDifference(a[i], b[i], at + "/" + std::to_string(i));
      if (!d.empty()) return d;
    }
    if (a.size() != b.size())
      return at + " (size " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + ")";
    return "";
  }
  if (a != b) return at + " (" + a.dump() + " vs " + b.dump() + ")";
  return "";
}

}  // namespace

class RecordedReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedReplay, EndsInTheExpectedState) {
  const std::string name = GetParam();
  ASSERT_GT(framesOf(kReplayDir / (name + ".replay")), 0) << "no '# frames N' line";
  std::ifstream in(kReplayDir / (name + ".expected.json"));
  ASSERT_TRUE(in) << "no expected dump; run tools/refresh-replays.sh";
  const nlohmann::json expected = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(expected.is_discarded());
  const nlohmann::json actual = play(name, "golden");
  ASSERT_FALSE(actual.empty()) << "the game did not run or wrote no dump";
  const std::string diff = firstDifference(expected, actual, "");
  EXPECT_EQ(diff, "") << "first difference at " << diff;
}

INSTANTIATE_TEST_SUITE_P(Replays, RecordedReplay, ::testing::ValuesIn(replayNames()),
                         [](const auto& info) { return info.param; });

TEST(Determinism, SameReplayTwiceGivesTheSameDump) {
  const nlohmann::json first = play("sweep", "a");
  const nlohmann::json second = play("sweep", "b");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.value("frame", 0), 6000);
  EXPECT_EQ(firstDifference(first, second, ""), "");
}

// Recorded play: each replay under tests/replays is played headless by the game binary and its
// final state dump must equal the committed one; and the same replay played twice gives one dump.
// Refresh the expected dumps with tools/refresh-replays.sh when behaviour changes on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/PlayReplay.h"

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

nlohmann::json play(const std::string& name) {
  return testing_support::playReplay((kReplayDir / (name + ".replay")).string());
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
  const nlohmann::json actual = play(name);
  ASSERT_FALSE(actual.empty()) << "the game did not run or wrote no dump";
  const std::string diff = firstDifference(expected, actual, "");
  EXPECT_EQ(diff, "") << "first difference at " << diff;
}

INSTANTIATE_TEST_SUITE_P(Replays, RecordedReplay, ::testing::ValuesIn(replayNames()),
                         [](const auto& info) { return info.param; });

TEST(Determinism, SameReplayTwiceGivesTheSameDump) {
  const nlohmann::json first = play("sweep");
  const nlohmann::json second = play("sweep");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.value("frame", 0), 6000);
  EXPECT_EQ(firstDifference(first, second, ""), "");
}

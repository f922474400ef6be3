// Determinism from outside: the game binary plays one replay of a steered battle twice, headless,
// and both state dumps carry the battle's record and are identical.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/vornix-replay-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A finger that goes down once the battle runs, circles for five seconds and lifts.
std::string steeringReplay() {
  std::ostringstream out;
  out << "# circle steering over the battle\n";
  out << "120 down 0 256 300\n";
  for (int f = 121; f < 420; ++f) {
    float a = static_cast<float>(f - 120) * 2.0f * 3.14159265f / 150.0f;
    out << f << " move 0 " << 256 + 100 * std::sin(a) << " " << 300 + 60 * (1 - std::cos(a))
        << "\n";
  }
  out << "420 up 0 256 300\n";
  return out.str();
}

nlohmann::json runOnce(const fs::path& replay, const fs::path& dir) {
  const fs::path dump = dir / "state.json";
  const std::string cmd =
      std::string(VORNIX_BINARY) + " --headless --scene battle --frames 600 --data-dir " +
      (dir / "data").string() + " --replay " + replay.string() + " --dump-state " + dump.string() +
      " > " + (dir / "log.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  EXPECT_TRUE(in.good()) << "no state dump at " << dump;
  if (!in.good()) return {};
  return nlohmann::json::parse(in);
}

TEST(BattleReplay, TwoHeadlessRunsOfOneReplayGiveIdenticalDumpsWithTheBattleRecord) {
  TempDir work, runA, runB;
  const fs::path replay = work.path / "steer.txt";
  std::ofstream(replay) << steeringReplay();

  const nlohmann::json a = runOnce(replay, runA.path);
  const nlohmann::json b = runOnce(replay, runB.path);
  ASSERT_FALSE(a.is_null());
  EXPECT_EQ(a.dump(1), b.dump(1));

  for (const char* key : {"battle", "main_plane", "child_planes", "arrEnemy", "arrMainBullet",
                          "arrChildBullet", "arrEnemyBullet", "arrDiamond"})
    EXPECT_TRUE(a.contains(key)) << key;
  if (!a.contains("main_plane")) return;
  // The drag really moved the squadron: it is no longer at its starting place.
  const double x = a["main_plane"]["x"].get<double>(), y = a["main_plane"]["y"].get<double>();
  EXPECT_FALSE(x == 256.0 && std::abs(y - 153.6) < 1e-3);
  EXPECT_EQ(a["child_planes"].size(), 6u);
  EXPECT_FALSE(a["arrMainBullet"].empty());
  EXPECT_EQ(a["battle"]["ptTouch"].size(), 2u);
}

}  // namespace

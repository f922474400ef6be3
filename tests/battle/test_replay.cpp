// Determinism from outside: the game binary plays one replay of a steered battle twice, headless,
// and both state dumps carry the battle's record and are identical.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/PlayReplay.h"
#include "support/TempDir.h"

namespace {

// A finger that goes down once the battle runs, circles for five seconds and lifts.
std::string steeringReplay() {
  std::ostringstream out;
  out << "# frames 600\n# scene battle\n# circle steering over the battle\n";
  out << "120 down 0 256 300\n";
  for (int f = 121; f < 420; ++f) {
    float a = static_cast<float>(f - 120) * 2.0f * 3.14159265f / 150.0f;
    out << f << " move 0 " << 256 + 100 * std::sin(a) << " " << 300 + 60 * (1 - std::cos(a))
        << "\n";
  }
  out << "420 up 0 256 300\n";
  return out.str();
}

TEST(BattleReplay, TwoHeadlessRunsOfOneReplayGiveIdenticalDumpsWithTheBattleRecord) {
  testing_support::TempDir work;
  const std::string replay = work.file("steer.replay");
  std::ofstream(replay) << steeringReplay();

  const nlohmann::json a = testing_support::playReplay(replay);
  const nlohmann::json b = testing_support::playReplay(replay);
  ASSERT_FALSE(a.empty());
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

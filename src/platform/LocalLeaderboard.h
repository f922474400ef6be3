// The desktop's leaderboard: the ten best scores submitted on this machine, kept in the data
// directory, and the small overlay that shows them until any tap.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Layer;
}

class LocalLeaderboard {
 public:
  static constexpr int kSize = 10;
  static constexpr const char* kFileName = "leaderboard.json";

  // Reads `dir`/leaderboard.json. A file that cannot be read as a list of scores is moved aside
  // ("leaderboard.json.damaged") with a log line, and the board starts empty. An empty `dir`
  // (no data directory) keeps the board in memory only.
  explicit LocalLeaderboard(std::string dir);

  // Keeps `score` when it is above 0 and ranks among the ten best (an equal score ranks below
  // the one already there), then saves. Returns whether it was kept.
  bool submit(int score);
  // Best first.
  const std::vector<int>& scores() const { return scores_; }
  std::string path() const { return dir_ + "/" + kFileName; }

 private:
  void load();
  bool save() const;
  std::string dir_;
  std::vector<int> scores_;
};

// The overlay over the running scene: title and ranked rows ("No scores yet" when empty); any
// tap closes it. Returns the overlay (owned by the scene), or null with no scene running.
engine::Layer* showLeaderboardOverlay(const std::vector<int>& scores);

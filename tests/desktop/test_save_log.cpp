// What the real game says when it starts on a save folder a crash, a kill or a damaged disk left
// behind: each finding in vornix.log (the file a player sends with a report, not only the
// terminal), the loading screen's notice where progress was lost, and the values it plays with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TempDir.h"

namespace {

std::string read(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whether a label anywhere in the dumped tree says `fragment`.
bool saysOnScreen(const nlohmann::json& node, const std::string& fragment) {
  if (node.contains("text") && node.at("text").is_string() &&
      node.at("text").get<std::string>().find(fragment) != std::string::npos)
    return true;
  for (const auto& c : node.at("children"))
    if (saysOnScreen(c, fragment)) return true;
  return false;
}

// A process id that no longer runs: a child already waited for.
int goneProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(SaveLog, WhatTheStoreFindsAtStartIsInTheLogFileAndOnScreenWhereProgressWasLost) {
  const struct {
    const char* what;
    std::function<void(const std::string& dir)> leave;
    const char* logged;   // in vornix.log
    const char* notice;   // on the loading screen, or null for none
    int coins, diamonds;  // what the game plays with
  } cases[] = {
      {"a damaged save beside a good one before it",
       [](const std::string& d) {
         std::ofstream(d + "/settings.json") << "{ \"CoinS\": 7";
         std::ofstream(d + "/settings.json.prev") << "{\"CoinS\": 300, \"Diamonds\": 40}";
       },
       "using the previous save", "the one before it was loaded", 300, 40},
      {"both saves damaged",
       [](const std::string& d) {
         std::ofstream(d + "/settings.json") << "{ \"CoinS\": 7";
         std::ofstream(d + "/settings.json.prev") << "[]";
       },
       "no usable save", "a new profile was started", 0, 20},
      {"a temporary a killed game left",
       [](const std::string& d) {
         std::ofstream(d + "/settings.json") << "{\"CoinS\": 500}";
         std::ofstream(d + "/settings.json.tmp-vornix-" + std::to_string(goneProcess()) + "-2")
             << "{\"CoinS\": 5";
       },
       "left by a save that was cut short", nullptr, 500, 20},
      {"a purchase asked for before a kill",
       [](const std::string& d) {
         std::ofstream(d + "/settings.json")
             << "{\"Diamonds\": 30, \"SandboxPurchasePending2\": true}";
       },
       "100 diamonds asked for in an earlier session", nullptr, 0, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir temp("vornix-savelog");
    const std::string data = temp.make("data");
    c.leave(data);
    // Frame 30: the loading screen, with its notice if any; frame 90: the title, credited.
    for (int frames : {30, 90}) {
      const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" VORNIX_BINARY
                              "' --headless --frames " +
                              std::to_string(frames) + " --data-dir " + data + " --dump-tree " +
                              temp.file("tree.json") + " --dump-state " + temp.file("state.json") +
                              " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
      if (frames == 30) {
        const std::string log = read(data + "/vornix.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        const auto tree = nlohmann::json::parse(read(temp.file("tree.json")));
        if (c.notice)
          EXPECT_TRUE(saysOnScreen(tree, c.notice));
        else
          EXPECT_FALSE(saysOnScreen(tree, "save")) << tree.dump();
      }
    }
    const auto globals = nlohmann::json::parse(read(temp.file("state.json"))).at("globals");
    EXPECT_EQ(globals.at("g_iCoins"), c.coins);
    EXPECT_EQ(globals.at("g_iDiamonds"), c.diamonds);
  }
}

}  // namespace

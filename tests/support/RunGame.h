// Running the game binary from a test: the one way the suites start it, through
// tools/run-headless.sh (offscreen video, dummy audio unless the run names another driver), from a
// shell, so that a run can change directory, set variables, limit a file's size or be signalled.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

struct GameRun {
  std::string args = "";               // the game's options, as shell words
  std::string env = "";                // env(1)'s words before the game: "-u NAME", "NAME=value"
  std::string shell = "";              // shell words before it all: "cd DIR &&", "ulimit -f 8;"
  std::string audio = "dummy";         // SDL's audio driver
  std::string binary = VORNIX_BINARY;  // another build of the game (an installed copy)
};

struct GameExit {
  int status = -1;       // the exit status; -1 when the game did not exit (a signal ended it)
  std::string out, err;  // what it wrote on standard output and standard error
};

// The shell command that starts `run`, with no redirection: for a test that starts the game
// itself (in the background, to signal it).
inline std::string gameCommand(const GameRun& run) {
  return run.shell + " env " + run.env + " '" VORNIX_SOURCE_DIR "/tools/run-headless.sh' --audio " +
         run.audio + " '" + run.binary + "' " + run.args;
}

// Runs `run` to its end, its output caught in `dir`/stdout.txt and `dir`/stderr.txt.
inline GameExit runGame(const GameRun& run, const std::string& dir) {
  const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
  const int status = std::system((gameCommand(run) + " >'" + out + "' 2>'" + err + "'").c_str());
  GameExit exit;
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  exit.out = readFile(out);
  exit.err = readFile(err);
  return exit;
}

}  // namespace testing_support

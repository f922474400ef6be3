// The host's command line: window, data directory, the screen after loading, and the tooling
// options (headless frames, record/replay, state and tree dumps, screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct HostOptions {
  bool headless = false;        // offscreen, dummy audio, fixed 1/60 s frames without sleeping
  int64_t frames = -1;          // stop after this many frames; -1 runs until the window closes
  int width = 0, height = 0;    // window size in points; 0 = default for the mode
  bool fullscreen = false;      // starts fullscreen; the game's frame is still the window size
  std::string dataDir;          // settings store directory; empty = $XDG_DATA_HOME/vornix
  std::string scene = "title";  // screen the loading screen hands over to
  bool showFps = false;
  bool storeAccepts = true;  // --store accept|decline: the sandbox store's answer
  bool verbose = false;      // detail lines on standard error too; they always go to vornix.log
  std::string recordFile, replayFile, dumpStateFile, dumpTreeFile, screenshotFile;
};

enum class ParseOutcome { kRun, kExitSuccess, kUsageError };

// Parses argv. kExitSuccess: --help or --version, `message` holds the text to print.
// kUsageError: `message` names the problem (the caller exits with status 2).
ParseOutcome parseOptions(const std::vector<std::string>& args, HostOptions& options,
                          std::string& message);
std::string usageText();

// Where progress is kept: --data-dir, else $XDG_DATA_HOME/vornix, else ~/.local/share/vornix.
std::string resolveDataDir(const HostOptions& options);

}  // namespace desktop

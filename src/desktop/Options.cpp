// The host's command line: parsing with exact messages, help text, the data directory.
#include "desktop/Options.h"

#include <cstdlib>
#include <filesystem>

#include "desktop/OptionValues.h"
#include "engine/Settings.h"

#ifndef VORNIX_VERSION
// Used when the build does not define the version itself.
#define VORNIX_VERSION "0"
#endif

namespace desktop {

namespace {

// Options that take a value, and where the value goes.
struct ValueOption {
  const char* name;
  // A pointer to member, so one loop can fill or read whichever string field a row names.
  std::string HostOptions::*target;
};
// Each of these takes any non-empty text. Options whose value is checked further have their own
// branch in parseOptions.
const ValueOption kFileOptions[] = {
    {"--data-dir", &HostOptions::dataDir},          {"--scene", &HostOptions::scene},
    {"--record", &HostOptions::recordFile},         {"--replay", &HostOptions::replayFile},
    {"--dump-state", &HostOptions::dumpStateFile},  {"--dump-tree", &HostOptions::dumpTreeFile},
    {"--screenshot", &HostOptions::screenshotFile},
};

// The options that write a file.
const ValueOption kOutputOptions[] = {
    {"--record", &HostOptions::recordFile},
    {"--dump-state", &HostOptions::dumpStateFile},
    {"--dump-tree", &HostOptions::dumpTreeFile},
    {"--screenshot", &HostOptions::screenshotFile},
};

// The same file by another spelling, a link to it, or the same path once resolved.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, which sees through links, but it needs them to exist. An output
  // often does not exist yet, and then the error lands in ec and the paths are compared below.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  std::error_code ea, eb;
  // Resolves the part of the path that exists and tidies the rest, so "out/../a.json" and "a.json"
  // match when out is a plain folder, even before a.json is written.
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  // If either path cannot be resolved, the two count as different files.
  return !ea && !eb && ca == cb;
}

}  // namespace

// The defaults quoted here are plain text. The data directory is really chosen in resolveDataDir,
// so a change there has to be repeated here.
std::string usageText() {
  return "Usage: vornix [options]\n"
         "  --headless          offscreen, dummy audio, fixed 1/60 s frames, no sleeping\n"
         "                      (default window 512x768 points)\n"
         "  --frames N          stop after N frames (frame 0 is the first after launch)\n"
         "  --window WxH        window size in points; the game is laid out for it at launch and\n"
         "                      keeps its shape in a resized window, with black bars\n"
         "  --fullscreen        start fullscreen (the game keeps the window's shape, with bars)\n"
         "  --data-dir DIR      where progress is saved (default $XDG_DATA_HOME/vornix,\n"
         "                      else ~/.local/share/vornix)\n"
         "  --scene NAME        screen shown after the loading screen (default title)\n"
         "  --show-fps          overlay the frame rate\n"
         "  --store MODE        the sandbox store completes purchases (accept, the default) or\n"
         "                      cancels them (decline); no money is ever charged\n"
         "  --verbose           detail lines on the terminal too (always in vornix.log)\n"
         "  --record FILE       write every input event with its frame number\n"
         "  --replay FILE       feed the events of FILE back (see README.md for the format)\n"
         "  --dump-state FILE   write a JSON snapshot of the game after the last frame\n"
         "  --dump-tree FILE    write the running scene's node tree as JSON after the last frame\n"
         "  --screenshot FILE   write a PNG of the last drawn frame\n"
         "  --help              this text\n"
         "  --version           the version\n";
}

// Reads the arguments left to right and stops at the first error, or at help or version. Fields
// are filled in along the way, so after a usage error `o` may be partly changed. A repeated option
// overrides its earlier value, and options not given keep what `o` came in with. `message` is set
// for every outcome except kRun.
ParseOutcome parseOptions(const std::vector<std::string>& args, HostOptions& o,
                          std::string& message) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the option's name after value() has moved `i` on, so the messages and the
    // rest of the table loop still see the name and not its value.
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        message = a + " needs a value";
        return false;
      }
      // Moving `i` here keeps the main loop from reading the value as an option. The next argument
      // is taken as it stands, even one that begins with dashes.
      out = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Arguments after this one are not looked at, but a mistake before it has already ended the
      // parse with an error.
      message = usageText();
      return ParseOutcome::kExitSuccess;
    }
    if (a == "--version") {
      message = std::string("vornix ") + VORNIX_VERSION + "\n";
      return ParseOutcome::kExitSuccess;
    }
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (a == "--show-fps") {
      o.showFps = true;
      continue;
    }
    if (a == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (a == "--fullscreen") {
      o.fullscreen = true;
      continue;
    }
    if (a == "--frames") {
      std::string v;
      if (!value(v)) return ParseOutcome::kUsageError;
      int64_t n = 0;
      if (!parseCount(v, n)) {
        message = "--frames takes a non-negative whole number, not '" + v + "'";
        return ParseOutcome::kUsageError;
      }
      // Assigned only after the whole value has parsed. Zero is accepted.
      o.frames = n;
      continue;
    }
    if (a == "--store") {
      std::string v;
      if (!value(v)) return ParseOutcome::kUsageError;
      if (v != "accept" && v != "decline") {
        message = "--store takes accept or decline, not '" + v + "'";
        return ParseOutcome::kUsageError;
      }
      // Anything but the two words was refused above, so false here means decline.
      o.storeAccepts = v == "accept";
      continue;
    }
    if (a == "--window") {
      std::string v;
      if (!value(v)) return ParseOutcome::kUsageError;
      if (!parseWindowSize(v, o.width, o.height)) {
        message = "--window takes WxH in points (e.g. 512x768), not '" + v + "'";
        return ParseOutcome::kUsageError;
      }
      continue;
    }
    bool matched = false;
    for (const auto& f : kFileOptions) {
      if (a != f.name) continue;
      matched = true;
      if (!value(o.*f.target)) return ParseOutcome::kUsageError;
      // An empty path means "not given" in the checks below, so an explicit empty value is refused
      // rather than quietly ignored.
      if ((o.*f.target).empty()) {
        message = a + " needs a non-empty value";
        return ParseOutcome::kUsageError;
      }
    }
    if (matched) continue;
    message = "unknown option '" + a + "' (see --help)";
    return ParseOutcome::kUsageError;
  }
  // An output written over the replay would destroy the replay being played, and one written
  // over the save (or the save before it) would destroy the player's progress.
  const std::string dataDir = resolveDataDir(o);
  // Checked after the loop because the options come in any order: --data-dir may follow --record,
  // and it decides where the saves are.
  const std::string saves[] = {dataDir + "/" + engine::Settings::kFileName,
                               dataDir + "/" + engine::Settings::kPreviousFileName};
  // Only outputs are compared. Replaying a file just reads it, so --replay itself is not held
  // against the saves.
  for (const auto& out : kOutputOptions) {
    const std::string& path = o.*out.target;
    if (path.empty()) continue;
    if (!o.replayFile.empty() && sameFile(path, o.replayFile)) {
      message = std::string(out.name) + " and --replay name the same file '" + path + "'";
      return ParseOutcome::kUsageError;
    }
    for (const std::string& save : saves) {
      if (!sameFile(path, save)) continue;
      message = std::string(out.name) + " names the save file '" + save + "'";
      return ParseOutcome::kUsageError;
    }
  }
  return ParseOutcome::kRun;
}

// The first non-empty choice wins: --data-dir, XDG_DATA_HOME, HOME, then the current directory. A
// variable set to nothing counts as unset. --data-dir is used exactly as given, while the others
// get a vornix folder: XDG_DATA_HOME=/x gives /x/vornix. This only builds the path; it does not
// create or check the folder.
std::string resolveDataDir(const HostOptions& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/vornix";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/vornix";
}

}  // namespace desktop

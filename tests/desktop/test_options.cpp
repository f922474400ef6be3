// The host's command line: accepted forms, exact refusals, and where progress is kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/Options.h"
#include "desktop/ResourceDir.h"
#include "support/TempDir.h"

namespace {

using desktop::HostOptions;
using desktop::ParseOutcome;

// Feeds literal argument lists to the option parser and checks three results together: the
// outcome, the fields filled in and the text left in the message. Some tests need more than
// arguments. The overwrite checks build real files and links in a temporary folder, because they
// turn on which file a path leads to. The folder lookups change environment variables, so each
// such test first creates guards that put the old values back. The manual page is held against the
// usage text, which serves there as the list of options.
ParseOutcome parse(std::vector<std::string> args, HostOptions& o, std::string& msg) {
  return desktop::parseOptions(args, o, msg);
}

// Where the defaults test pins a default, the value given here differs from it, so an ignored
// option shows up: 120 frames against -1, and "decline" because the store accepts unless told
// otherwise. The record and replay names differ too, since one file for both is refused.
TEST(Options, ReadsEveryOption) {
  HostOptions o;
  std::string msg;
  ASSERT_EQ(parse({"--headless", "--frames",    "120",       "--window",     "640x1136",
                   "--data-dir", "/tmp/d",      "--scene",   "battle",       "--show-fps",
                   "--record",   "r.txt",       "--replay",  "p.txt",        "--dump-state",
                   "s.json",     "--dump-tree", "t.json",    "--screenshot", "a.png",
                   "--store",    "decline",     "--verbose", "--fullscreen"},
                  o, msg),
            ParseOutcome::kRun)
      << msg;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 1136);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "battle");
  EXPECT_TRUE(o.showFps);
  EXPECT_TRUE(o.verbose);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.recordFile, "r.txt");
  EXPECT_EQ(o.replayFile, "p.txt");
  EXPECT_EQ(o.dumpStateFile, "s.json");
  EXPECT_EQ(o.dumpTreeFile, "t.json");
  EXPECT_EQ(o.screenshotFile, "a.png");
  EXPECT_FALSE(o.storeAccepts);
}

// The check runs one way, from usage text to manual: an option printed by the usage but absent
// from the page fails, while an extra entry in the page goes unnoticed.
TEST(Options, TheManualPageDescribesEveryOption) {
  std::ifstream in(VORNIX_SOURCE_DIR "/packaging/vornix.6.in");
  ASSERT_TRUE(in) << "packaging/vornix.6.in";
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream usage(desktop::usageText());
  int options = 0;
  for (std::string line; std::getline(usage, line);) {
    // Only lines indented by two spaces and starting with two dashes introduce an option; headings
    // and continuation lines are skipped.
    if (line.rfind("  --", 0) != 0) continue;
    // The name runs from column 2 to the next space: in "  --frames N" that space is at 10, so 8
    // characters are taken. With no space after the name, the huge count is cut at the end of the
    // line.
    std::string name = line.substr(2, line.find(' ', 2) - 2), escaped;
    // The page source writes each hyphen as a backslash and a hyphen, so the name has to be
    // escaped the same way before the search.
    for (char ch : name) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    bool listed = false;  // as the tag of an entry: ".B --name" or ".BI --name ARG"
    // The newline in front ties the match to the start of a line, and the newline or space behind
    // it stops a name from matching a longer one that begins with it.
    for (const char* tag : {"\n.B ", "\n.BI "})
      for (const char* end : {"\n", " "})
        listed |= page.find(tag + escaped + end) != std::string::npos;
    EXPECT_TRUE(listed) << name;
    ++options;
  }
  // Guards against an empty pass: if the usage layout changed and no line matched the prefix, the
  // loop would check nothing.
  EXPECT_GE(options, 15);
}

// Neither -1 frames nor a width of 0 can be typed, as the parser refuses both, so these values can
// only mean that the option was not given.
TEST(Options, DefaultsWithoutArguments) {
  HostOptions o;
  std::string msg;
  ASSERT_EQ(parse({}, o, msg), ParseOutcome::kRun);
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.frames, -1);
  EXPECT_EQ(o.width, 0);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_EQ(o.scene, "title");
  EXPECT_TRUE(o.storeAccepts);
}

// Both options end the run as a success, with the text to show returned in the message.
TEST(Options, HelpAndVersionExitSuccessfully) {
  HostOptions o;
  std::string msg;
  EXPECT_EQ(parse({"--help"}, o, msg), ParseOutcome::kExitSuccess);
  EXPECT_NE(msg.find("--dump-state FILE"), std::string::npos);
  EXPECT_NE(msg.find("--fullscreen"), std::string::npos);
  EXPECT_EQ(parse({"--version"}, o, msg), ParseOutcome::kExitSuccess);
  // Searching backwards from position 0 can match only at the very start, so the message must
  // begin with the program's name.
  EXPECT_EQ(msg.rfind("vornix ", 0), 0u);
}

// Covers values that are missing, empty, of the wrong form or out of range, and words that are no
// option. The fragment ties each refusal to its own reason, so a line refused for a different one
// fails.
TEST(Options, RefusesMalformedCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "non-negative whole number"},
      {{"--frames", "-5"}, "non-negative whole number"},
      {{"--window", "640"}, "WxH"},
      {{"--window", "0x100"}, "WxH"},
      {{"--window", "100x-3"}, "WxH"},
      {{"--window", "axb"}, "WxH"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--screenshot", ""}, "non-empty"},
      {{"--store", "maybe"}, "accept or decline"},
      {{"--fast"}, "unknown option '--fast'"},
      {{"battle"}, "unknown option 'battle'"},
  };
  for (const auto& c : cases) {
    // The second argument is read only when there is one; a row such as "--frames" alone has just
    // the first.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    HostOptions o;
    std::string msg;
    EXPECT_EQ(parse(c.args, o, msg), ParseOutcome::kUsageError);
    EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
  }
}

TEST(Options, OutputsThatWouldOverwriteTheReplayAreRefused) {
  const testing_support::TempDir temp("vornix-options");
  const std::filesystem::path dir = temp.path();
  const std::string replay = (dir / "run.replay").string();
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before it is linked to and parsed.
  std::ofstream(replay) << "0 down 0 1 1\n";
  std::filesystem::create_symlink(replay, dir / "link.replay");
  // The refused rows reach the replay by its own path, through a "." step and through a link, so
  // comparing spellings would not be enough. The accepted rows name new files in the same folder.
  const struct {
    const char* option;
    std::string path;
    bool refused;
  } cases[] = {
      {"--record", replay, true},
      {"--screenshot", (dir / "." / "run.replay").string(), true},
      {"--dump-state", (dir / "link.replay").string(), true},
      {"--dump-tree", (dir / "tree.json").string(), false},
      {"--record", (dir / "new.replay").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.path);
    HostOptions o;
    std::string msg;
    const auto outcome = parse({"--replay", replay, c.option, c.path}, o, msg);
    EXPECT_EQ(outcome, c.refused ? ParseOutcome::kUsageError : ParseOutcome::kRun) << msg;
    // Compares two truth values: the phrase must be there when the row is refused and absent when
    // it is accepted.
    EXPECT_EQ(msg.find("name the same file") != std::string::npos, c.refused) << msg;
  }
}

// The save and the save before it are never an output, whatever the spelling: by --data-dir, by
// a link to them, or beside a link to the data folder; with or without the files there yet.
TEST(Options, OutputsThatWouldOverwriteTheSaveAreRefused) {
  const testing_support::TempDir temp("vornix-options");
  const std::filesystem::path dir = temp.path();
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data);
  // Only the current save is created; the previous one stays absent, so its row shows that a path
  // is refused before its file exists.
  std::ofstream(data / "settings.json") << "{}";
  std::filesystem::create_symlink(data / "settings.json", dir / "save-link.json");
  std::filesystem::create_directory_symlink(data, dir / "data-link");
  // The last two rows mark the limit of the rule: another file in the data folder is allowed, and
  // so is a name that merely begins with the save's name.
  const struct {
    const char* option;
    std::string path;
    bool refused;
  } cases[] = {
      {"--record", (data / "settings.json").string(), true},
      {"--dump-state", (data / "settings.json.prev").string(), true},  // not there yet
      {"--dump-tree", (dir / "save-link.json").string(), true},
      {"--screenshot", (dir / "data-link" / "settings.json").string(), true},
      {"--dump-state", (data / "." / "settings.json").string(), true},
      {"--dump-state", (data / "state.json").string(), false},
      {"--record", (data / "settings.json.damaged-1").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.path);
    HostOptions o;
    std::string msg;
    const auto outcome = parse({"--data-dir", data.string(), c.option, c.path}, o, msg);
    EXPECT_EQ(outcome, c.refused ? ParseOutcome::kUsageError : ParseOutcome::kRun) << msg;
    EXPECT_EQ(msg.find("names the save file") != std::string::npos, c.refused) << msg;
  }
}

// No shape or minimum size is imposed beyond positive sides: 1x1 passes, while a zero side is
// refused as malformed.
TEST(Options, OddAndLandscapeWindowsAreAccepted) {
  for (const char* w : {"333x777", "1024x384", "1x1"}) {
    HostOptions o;
    std::string msg;
    EXPECT_EQ(parse({"--window", w}, o, msg), ParseOutcome::kRun) << w << ": " << msg;
  }
}

// Restores an environment variable after the test changes it.
class EnvGuard {
 public:
  // Whether the variable existed is kept apart from its value, because unset and set to empty are
  // different states. The value is copied, as a later setenv may invalidate the pointer from
  // getenv.
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  // Runs as well when a failed ASSERT leaves the test early, so changes do not leak into later
  // tests.
  ~EnvGuard() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the uses below pass literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(Options, DataDirectoryFollowsTheDesktopConventions) {
  // The guards must come before the first setenv or unsetenv, or they would save the test's values
  // instead of the caller's.
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  HostOptions o;
  setenv("HOME", "/home/pilot", 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(desktop::resolveDataDir(o), "/home/pilot/.local/share/vornix");
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(desktop::resolveDataDir(o), "/data/xdg/vornix");
  // A folder given by option wins over both variables and is used as it is, without the program's
  // name appended.
  o.dataDir = "/tmp/mine";
  EXPECT_EQ(desktop::resolveDataDir(o), "/tmp/mine");
}

TEST(Options, ResourcePlacesComeFromTheEnvironment) {
  EnvGuard res("VORNIX_RESOURCES"), xdg("XDG_DATA_DIRS");
  unsetenv("VORNIX_RESOURCES");
  unsetenv("XDG_DATA_DIRS");
  auto places = desktop::currentResourcePlaces();
  EXPECT_EQ(places.overrideDir, "");
  EXPECT_EQ(places.xdgDataDirs, "");
  EXPECT_EQ(places.buildTree, VORNIX_RESOURCE_DIR);
  EXPECT_FALSE(places.basePath.empty());  // the test binary's own folder
  // Asking again after the change shows that the environment is read on each call, not remembered
  // from the first.
  setenv("VORNIX_RESOURCES", "/opt/vornix/res", 1);
  setenv("XDG_DATA_DIRS", "/x:/y", 1);
  places = desktop::currentResourcePlaces();
  EXPECT_EQ(places.overrideDir, "/opt/vornix/res");
  // The list comes back whole, its colon still in place.
  EXPECT_EQ(places.xdgDataDirs, "/x:/y");
}

}  // namespace

// End to end: the real vornix executable, headless, with its tooling options and exit statuses.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

class Binary : public ::testing::Test {
 protected:
  // Runs the game with `args` (or as `game` says); returns the exit status (-1 when a signal ended
  // it), its standard output goes to `out` and its standard error to `err`.
  int run(const std::string& args) { return run(GameRun{.args = args}); }
  int run(const GameRun& game) {
    const testing_support::GameExit exit = testing_support::runGame(game, dir);
    out = exit.out;
    err = exit.err;
    return exit.status;
  }
  static std::string read(const std::string& path) { return testing_support::readFile(path); }
  static nlohmann::json json(const std::string& path) { return nlohmann::json::parse(read(path)); }
  std::string file(const std::string& name) const { return temp.file(name); }
  std::string headless(int frames) const {
    return "--headless --frames " + std::to_string(frames) + " --data-dir " + file("data");
  }
  void writeFile(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
  }

  testing_support::TempDir temp{"vornix-e2e"};
  const std::string dir = temp.path();
  std::string err, out;
};

// Finds a node of `cls` anywhere below `node`.
bool hasClass(const nlohmann::json& node, const std::string& cls) {
  if (node.at("class") == cls) return true;
  for (const auto& c : node.at("children"))
    if (hasClass(c, cls)) return true;
  return false;
}

TEST_F(Binary, HeadlessRunWritesStateTreeAndScreenshot) {
  ASSERT_EQ(run(headless(100) + " --scene battle --dump-state " + file("state.json") +
                " --dump-tree " + file("tree.json") + " --screenshot " + file("shot.png")),
            0)
      << err;
  const auto state = json(file("state.json"));
  EXPECT_EQ(state.at("frame"), 100);
  // Hand-over after 60 frames, then an 18-frame cross-fade: the battle runs by frame 100.
  EXPECT_EQ(state.at("scene"), "BattleScene");
  EXPECT_EQ(state.at("transitioning"), false);
  EXPECT_EQ(state.at("director_paused"), false);
  // The battle asks nothing of the platform in its first seconds.
  EXPECT_EQ(state.at("platform_calls"), nlohmann::json::array());
  const auto& g = state.at("globals");
  for (const char* key :
       {"bOptionMusic", "g_iPlayerType", "g_iCoins", "g_iDiamonds", "g_iBestScore", "g_iToolCount1",
        "g_iToolCount6", "g_iEquip1", "g_iEquip4", "g_iBossWorldLevel", "g_bBossWorldFlag",
        "g_bNextSceneFlag", "g_iLevel", "g_iSceneType", "g_adsNum", "g_bBattleSceneFlag",
        "g_bPauseflag"})
    EXPECT_TRUE(g.contains(key)) << key;
  EXPECT_EQ(g.at("g_iPlayerLevel").size(), 4u);
  EXPECT_EQ(g.at("g_iChildPlayerLevel").size(), 6u);
  EXPECT_EQ(g.at("g_iDiamonds"), 20);
  EXPECT_EQ(g.at("g_iSceneType"), 6);

  const auto tree = json(file("tree.json"));
  EXPECT_EQ(tree.at("class"), "Scene");
  EXPECT_TRUE(hasClass(tree, "BattleScene"));
  for (const char* key : {"image", "tag", "z", "position", "anchor", "scale", "rotation", "visible",
                          "opacity", "children"})
    EXPECT_TRUE(tree.contains(key)) << key;

  // A PNG of the whole 512 x 768 window.
  const std::string png = read(file("shot.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 512u);
  EXPECT_EQ(be32(20), 768u);
  // It holds the drawn battle, not a blank buffer: many distinct colours.
  SDL_Surface* loaded = IMG_Load(file("shot.png").c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  std::set<uint32_t> colours;
  for (int y = 0; y < rgba->h; y += 7)
    for (int x = 0; x < rgba->w; x += 7)
      colours.insert(static_cast<const uint32_t*>(rgba->pixels)[y * (rgba->pitch / 4) + x]);
  SDL_FreeSurface(rgba);
  EXPECT_GT(colours.size(), 50u);
}

TEST_F(Binary, LoadingScreenShowsFirstAndTheWindowSizeIsHonoured) {
  ASSERT_EQ(run(headless(30) + " --window 333x777 --dump-state " + file("s.json") +
                " --dump-tree " + file("t.json")),
            0)
      << err;
  EXPECT_EQ(json(file("s.json")).at("scene"), "LoadingLayer");
  const auto tree = json(file("t.json"));
  ASSERT_FALSE(tree.at("children").empty());
  const auto& layer = tree.at("children")[0];
  EXPECT_EQ(layer.at("class"), "LoadingLayer");
  // The splash is centred in the 333 x 777 window.
  ASSERT_FALSE(layer.at("children").empty());
  EXPECT_FLOAT_EQ(layer.at("children")[0].at("position")[0].get<float>(), 166.5f);
  EXPECT_FLOAT_EQ(layer.at("children")[0].at("position")[1].get<float>(), 388.5f);
}

TEST_F(Binary, BackgroundStopsTheGameUntilForeground) {
  // 10 frames run, 90 frames in the background, then 50 more: one second of game time after
  // frame 149, so at frame 140 the loading screen is still up.
  writeFile("bg.txt", "10 background\n100 foreground\n");
  ASSERT_EQ(run(headless(140) + " --replay " + file("bg.txt") + " --record " + file("rec.txt") +
                " --dump-state " + file("s.json")),
            0)
      << err;
  EXPECT_EQ(json(file("s.json")).at("scene"), "LoadingLayer");
  EXPECT_EQ(json(file("s.json")).at("frame"), 140);
  // The recording holds what was delivered, at the same frames.
  EXPECT_NE(read(file("rec.txt")).find("10 background\n100 foreground\n"), std::string::npos);

  ASSERT_EQ(run(headless(200) + " --replay " + file("bg.txt") + " --dump-state " + file("s2.json")),
            0)
      << err;
  // Without --scene the loading screen hands over to the title screen.
  EXPECT_EQ(json(file("s2.json")).at("scene"), "SplashScene");
}

// A touch the platform takes back ends without pressing the button under it; a lift presses it.
// The recording keeps the cancel, so the replay of a run is the run.
TEST_F(Binary, ACancelledTouchOverAButtonPressesNothing) {
  struct Case {
    const char* end;
    const char* scene;  // where the main menu's start area led, or did not
  } cases[] = {{"up", "EquipShopScene"}, {"cancel", "MainMenuScene"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    writeFile("tap.txt", std::string("90 down 0 254 59\n91 ") + c.end + " 0 254 59\n");
    ASSERT_EQ(run(headless(200) + " --scene menu --replay " + file("tap.txt") + " --record " +
                  file("rec.txt") + " --dump-state " + file("s.json")),
              0)
        << err;
    EXPECT_EQ(json(file("s.json")).at("scene"), c.scene);
    EXPECT_NE(read(file("rec.txt")).find(std::string("91 ") + c.end + " 0 254 59\n"),
              std::string::npos);
  }
}

TEST_F(Binary, MalformedReplayStopsBeforeAnythingRuns) {
  writeFile("bad.txt", "# two good lines, then a bad one\n0 down 0 10 10\n5 wiggle 0 1 2\n");
  EXPECT_EQ(run(headless(10) + " --replay " + file("bad.txt") + " --dump-state " + file("s.json")),
            2);
  EXPECT_NE(err.find("bad.txt:3:"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file("s.json")));
  EXPECT_FALSE(fs::exists(file("data")));  // not even the data directory was touched
}

TEST_F(Binary, CommandLineMistakesExitWithStatusTwo) {
  EXPECT_EQ(run("--frames many"), 2);
  EXPECT_NE(err.find("--frames"), std::string::npos);
  EXPECT_EQ(run("--headless --scene nowhere"), 2);
  EXPECT_NE(err.find("nowhere"), std::string::npos);
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(out.rfind("vornix ", 0), 0u);
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out.find("--replay FILE"), std::string::npos);
}

TEST_F(Binary, AScreenshotOntoAFullDiskFailsAndLeavesNoFile) {
  // A file-size limit stands in for a full disk: writes past 4 KB fail (SIGXFSZ ignored).
  const std::string shot = file("shot.png");
  const int status =
      run({.args = headless(3) + " --screenshot " + shot, .shell = "trap '' XFSZ; ulimit -f 8;"});
  ASSERT_NE(status, -1);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(shot + ".part"));
  EXPECT_NE(err.find("did not reach the disk whole"), std::string::npos) << err;
}

// Every output cannot be made the same way: exit 1, and no empty or cut file under its name.
TEST_F(Binary, OutputsThatCannotBeMadeExitWithStatusOneAndLeaveNoFile) {
  EXPECT_EQ(run(headless(3) + " --record " + file("no-such-dir/rec.txt")), 1);
  EXPECT_NE(err.find("rec.txt"), std::string::npos) << err;
  // A file-size limit stands in for a full disk, as for the screenshot.
  for (const char* option : {"--dump-state", "--dump-tree"}) {
    SCOPED_TRACE(option);
    const std::string dump = file("dump.json");
    fs::remove(dump);
    EXPECT_EQ(run({.args = headless(3) + " " + option + " " + dump,
                   .shell = "trap '' XFSZ; ulimit -f 1;"}),
              1);
    EXPECT_FALSE(fs::exists(dump));
    EXPECT_FALSE(fs::exists(dump + ".part"));
  }
}

TEST_F(Binary, ProgressIsKeptInTheDataDirectory) {
  // A stored profile is read by the next run; the dump shows it.
  fs::create_directories(file("data"));
  writeFile("data/settings.json", R"({"CoinS": 4321, "PlayerType": 9})");
  ASSERT_EQ(run(headless(5) + " --dump-state " + file("s.json")), 0) << err;
  const auto g = json(file("s.json")).at("globals");
  EXPECT_EQ(g.at("g_iCoins"), 4321);
  EXPECT_EQ(g.at("g_iPlayerType"), 1);  // not a fighter: taken as fighter 1
  EXPECT_NE(err.find("PlayerType"), std::string::npos);
}

// The sound switch is written without a flush; every clean end of the game, and a trip to the
// background, puts it on disk. A SIGKILL after the background still finds it saved.
TEST_F(Binary, ACleanExitAndTheBackgroundSaveWhatWasWrittenWithoutAFlush) {
  // After the switch, MORE GAMES (frame 150) logs a line of its own, the sign that the game has
  // played past the switch; the trip to the background logs its save.
  writeFile("sound.txt",
            "130 key sound down\n131 key sound up\n150 down 0 51.2 695\n151 up 0 51.2 695\n");
  writeFile("sound-bg.txt", "130 key sound down\n131 key sound up\n140 background\n");
  const struct {
    const char* how;
    const char* replay;
    const char* signal;  // sent once the log shows `after`; none: --frames ends the run
    const char* after;
  } cases[] = {
      {"frames", "sound.txt", nullptr, nullptr},
      {"SIGTERM", "sound.txt", "TERM", "Platform: "},
      {"SIGINT", "sound.txt", "INT", "Platform: "},
      {"background then SIGKILL", "sound-bg.txt", "KILL", "settings: saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove_all(file("data"));
    const std::string args = std::string("--headless --scene menu --data-dir ") + file("data") +
                             " --replay " + file(c.replay);
    if (!c.signal) {
      ASSERT_EQ(run(args + " --frames 200"), 0) << err;
    } else {
      // A shell starts a background job with SIGINT ignored; env gives the game the default.
      // The signal waits for the game to have played past the switch however loaded the machine
      // (a minute at most); the game then has a minute to end.
      const std::string cmd =
          testing_support::gameCommand({.args = args, .env = "--default-signal=INT"}) +
          " >/dev/null 2>&1 & pid=$!; " + "for i in $(seq 600); do grep -qF '" + c.after + "' '" +
          file("data/vornix.log") + "' 2>/dev/null && break; sleep 0.1; done; kill -" + c.signal +
          " $pid; for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; " +
          "done; kill -KILL $pid 2>/dev/null; wait $pid";
      // The shell's status is the signal's; what matters is the save, checked below.
      [[maybe_unused]] const int status = std::system(cmd.c_str());
    }
    ASSERT_TRUE(fs::exists(file("data/settings.json"))) << read(file("data/vornix.log"));
    const nlohmann::json saved = json(file("data/settings.json"));
    ASSERT_TRUE(saved.contains("MusicOption")) << saved.dump();
    EXPECT_EQ(saved.at("MusicOption"), false);
  }
}

TEST_F(Binary, AMissingResourceFolderExitsWithStatusOneNamingIt) {
  EXPECT_EQ(run({.args = headless(1), .env = "VORNIX_RESOURCES=" + file("no-such-folder")}), 1);
  EXPECT_NE(err.find("no resource folder; tried " + file("no-such-folder")), std::string::npos)
      << err;
}

// Installs the build into a fresh prefix under the test's folder; empty when that failed.
std::string installPrefix(const std::string& prefix, const std::string& log) {
  const std::string install =
      "cmake --install '" VORNIX_BUILD_DIR "' --prefix '" + prefix + "' >" + log + " 2>&1";
  return std::system(install.c_str()) == 0 ? prefix : "";
}

TEST_F(Binary, TheInstalledGameFindsItsResourcesBesideItselfAndSavesInTheXdgDataFolder) {
  const std::string prefix = installPrefix(file("prefix"), file("install.txt"));
  ASSERT_FALSE(prefix.empty()) << read(file("install.txt"));
  ASSERT_TRUE(fs::is_regular_file(prefix + "/bin/vornix"));
  ASSERT_TRUE(fs::is_regular_file(prefix + "/share/vornix/num_money.png"));
  // Stripped, as the package is: the build's debugging information stays in the build.
  EXPECT_EQ(read(prefix + "/bin/vornix").find(".debug_info"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/vornix/copyright"));
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/vornix/changelog.gz"));
  fs::create_directories(file("elsewhere"));
  // On the main menu, the next-fighter arrow: a choice the menu saves at once.
  writeFile("next.txt", "100 down 0 388 548\n101 up 0 388 548\n");
  // Another working directory, no override, no system data folders, a fresh XDG data home.
  ASSERT_EQ(run({.args = "--headless --frames 120 --verbose --scene menu --replay " +
                         file("next.txt") + " --dump-state " + file("s.json"),
                 .env = "-u VORNIX_RESOURCES XDG_DATA_DIRS=/nonexistent XDG_DATA_HOME='" +
                        file("xdg") + "'",
                 .shell = "cd '" + file("elsewhere") + "' &&",
                 .binary = prefix + "/bin/vornix"}),
            0)
      << err;
  EXPECT_NE(err.find("resources from " + prefix + "/bin/../share/vornix"), std::string::npos)
      << err;
  // Everything it loads was there: no image or sound went missing on the way in.
  for (const char* missing : {"Missing image", "cannot load"})
    EXPECT_EQ(err.find(missing), std::string::npos) << err;
  EXPECT_EQ(json(file("s.json")).at("scene"), "MainMenuScene");
  const std::string saved = file("xdg") + "/vornix/settings.json";
  ASSERT_TRUE(fs::is_regular_file(saved)) << err;
  EXPECT_EQ(json(saved).at("PlayerType"), 2);
  EXPECT_TRUE(fs::is_regular_file(file("xdg") + "/vornix/vornix.log"));
  EXPECT_TRUE(fs::is_empty(file("elsewhere")));  // nothing written where it was started
}

// The lines of a desktop entry as key -> value.
std::map<std::string, std::string> desktopEntry(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (const auto eq = line.find('='); eq != std::string::npos && line[0] != '#')
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  return keys;
}

TEST_F(Binary, TheInstallCarriesAValidMenuEntryIconsAndMetainfo) {
  const std::string prefix = installPrefix(file("prefix"), file("install.txt"));
  ASSERT_FALSE(prefix.empty()) << read(file("install.txt"));
  const std::string id = "com.kelda.vornix";
  const std::string entry = prefix + "/share/applications/" + id + ".desktop";
  const std::string metainfo = prefix + "/share/metainfo/" + id + ".metainfo.xml";
  ASSERT_TRUE(fs::is_regular_file(entry));
  ASSERT_TRUE(fs::is_regular_file(metainfo));

  // The entry starts the installed binary and names the installed icon, at every size.
  const auto keys = desktopEntry(read(entry));
  EXPECT_EQ(keys.at("Exec"), "vornix");
  EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/" + keys.at("Exec")));
  ASSERT_EQ(keys.at("Icon"), id);
  for (int size : {48, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::string png = prefix + "/share/icons/hicolor/" + dim + "/apps/" + id + ".png";
    SDL_Surface* icon = IMG_Load(png.c_str());
    ASSERT_NE(icon, nullptr) << png;
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    SDL_FreeSurface(icon);
  }
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man6/vornix.6.gz"));
  const std::string svg = read(prefix + "/share/icons/hicolor/scalable/apps/" + id + ".svg");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  // The metainfo launches that entry and names this version as its latest release.
  const std::string meta = read(metainfo);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
            std::string::npos);
  ASSERT_EQ(run("--version"), 0);
  const std::string version = out.substr(out.find(' ') + 1, out.find('\n') - out.find(' ') - 1);
  EXPECT_NE(meta.find("<release version=\"" + version + "\""), std::string::npos) << version;

  // The desktop's own validators accept both files.
  for (const std::string& check : {"desktop-file-validate '" + entry + "'",
                                   "appstreamcli validate --no-net '" + metainfo + "'"}) {
    const std::string tool = check.substr(0, check.find(' '));
    if (std::system(("command -v " + tool + " >/dev/null").c_str()) != 0)
      GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh installs it)";
    const int status = std::system((check + " >" + file("check.txt") + " 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << check << ":\n"
                                                               << read(file("check.txt"));
  }
}

TEST_F(Binary, SoundStartsOnlyOnceTheFirstFrameIsShown) {
  ASSERT_EQ(run(headless(2)), 0) << err;
  const std::string log = read(file("data/vornix.log"));
  const size_t shown = log.find("first frame shown at ");
  const size_t sound = log.find("audio: device open");
  ASSERT_NE(shown, std::string::npos) << log;
  ASSERT_NE(sound, std::string::npos) << log;
  EXPECT_LT(shown, sound) << log;
}

// SDL_mixer and its decoders come with the device, after the first frame: the program does not
// name the library (the audio tests play through it all the same).
TEST_F(Binary, TheSoundLibraryIsLoadedWithTheDeviceNotAtExec) {
  const std::string needed = file("needed.txt");
  ASSERT_EQ(std::system(("readelf -d '" VORNIX_BINARY "' >" + needed).c_str()), 0);
  const std::string dynamic = read(needed);
  ASSERT_NE(dynamic.find("libSDL2-2.0.so"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("libSDL2_mixer"), std::string::npos) << dynamic;
}

// A machine without a sound card: ALSA, asked for a device it does not have, reports it in lines
// of its own, and every sound then fails to load. The terminal gets the game's one line about the
// device; the rest is detail in the log file.
TEST_F(Binary, WithoutASoundCardTheTerminalGetsOnlyTheGamesLineAboutTheDevice) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) GTEST_SKIP() << "no ALSA library here to report anything";
  dlclose(alsa);
  ASSERT_EQ(run({.args = "--frames 90 --scene battle --data-dir " + file("data"),
                 .env = "AUDIODEV=vornix-no-card",
                 .audio = "alsa"}),
            0)
      << err;
  EXPECT_NE(err.find("audio: the device cannot be opened"), std::string::npos) << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(err.find("cannot load"), std::string::npos) << err;
  const std::string log = read(file("data/vornix.log"));
  EXPECT_NE(log.find("ALSA: "), std::string::npos) << log;
  EXPECT_NE(log.find("cannot load music sound/"), std::string::npos) << log;
}

// ./run.sh builds with JOBS compilers at most, as ./test.sh does, and every core without it. Run
// from a copy beside stand-ins for the installer, cmake and the game, which record what they get.
TEST_F(Binary, RunScriptBuildsWithJobsCompilers) {
  const std::string root = file("tree");
  fs::create_directories(root + "/tools");
  fs::create_directories(root + "/bin");
  fs::create_directories(root + "/build");
  fs::copy_file(fs::path(VORNIX_SOURCE_DIR) / "run.sh", root + "/run.sh");
  writeFile("tree/tools/install-deps.sh", "#!/bin/sh\n");
  writeFile("tree/bin/cmake", "#!/bin/sh\necho \"$*\" >> \"$CALLS\"\n");
  writeFile("tree/build/vornix", "#!/bin/sh\necho \"game $*\" >> \"$CALLS\"\n");
  for (const char* f : {"tools/install-deps.sh", "bin/cmake", "build/vornix"})
    fs::permissions(root + "/" + f, fs::perms::owner_all, fs::perm_options::add);
  const std::string calls = file("calls.txt");
  auto buildLine = [&](const std::string& env) {
    fs::remove(calls);
    // The build the suite itself runs in may have chosen its directory and type (CI's sanitizer
    // build): the script under test must see its own defaults.
    const std::string cmd = "env -u BUILD_DIR -u BUILD_TYPE " + env + " CALLS='" + calls +
                            "' PATH='" + root + "/bin:'\"$PATH\" '" + root +
                            "/run.sh' --show-fps >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::istringstream lines(read(calls));
    std::string line, build;
    while (std::getline(lines, line))
      if (line.rfind("--build", 0) == 0) build = line;
    EXPECT_NE(read(calls).find("game --show-fps"), std::string::npos);
    return build;
  };
  EXPECT_EQ(buildLine("JOBS=3"), "--build build -j 3 --target vornix");
  ASSERT_EQ(std::system(("nproc >'" + file("nproc.txt") + "'").c_str()), 0);
  std::string cores = read(file("nproc.txt"));
  cores.erase(cores.find_last_not_of('\n') + 1);
  EXPECT_EQ(buildLine("-u JOBS"), "--build build -j " + cores + " --target vornix");
}

TEST_F(Binary, DetailLinesGoToTheLogFileAndToTheTerminalOnlyWhenVerbose) {
  const std::string detail = "Host: resources from ";
  ASSERT_EQ(run(headless(2)), 0) << err;
  EXPECT_EQ(err.find(detail), std::string::npos) << err;
  const std::string logFile = read(file("data/vornix.log"));
  EXPECT_NE(logFile.find(detail), std::string::npos) << logFile;
  // Warnings still show: an unreadable store is moved aside and said so on the terminal.
  writeFile("data/settings.json", "not json");
  ASSERT_EQ(run(headless(2)), 0) << err;
  EXPECT_NE(err.find("settings.json"), std::string::npos) << err;
  ASSERT_EQ(run(headless(2) + " --verbose"), 0) << err;
  EXPECT_NE(err.find(detail), std::string::npos) << err;
}

}  // namespace

// The engine over the backends a host installs: a recording sound device and a font of fixed
// metrics stand in for a host's, and a host with none still runs (silent, no text, empty
// sprites, each said in the log).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backends.h"
#include "sdl/SdlBackends.h"
#include "support/engine/EngineHarness.h"

using engine::Audio;

namespace {

std::vector<std::string>* g_deviceCalls = nullptr;

// Records every call; loads whatever path it is given but those naming "missing".
class RecordingDevice : public engine::AudioDevice {
 public:
  ~RecordingDevice() override { note("closed"); }
  const char* name() const override { return "recording"; }
  std::string lastError() const override { return "no such file"; }
  int loadMusic(const std::string& path) override { return load("loadMusic", path); }
  void freeMusic(int id) override { note("freeMusic " + std::to_string(id)); }
  bool playMusic(int id, bool loop) override {
    note("playMusic " + std::to_string(id) + (loop ? " loop" : ""));
    playing_ = true;
    return true;
  }
  void pauseMusic() override { note("pauseMusic"), paused_ = true; }
  void resumeMusic() override { note("resumeMusic"), paused_ = false; }
  void stopMusic() override { note("stopMusic"), playing_ = false; }
  bool musicPlaying() const override { return playing_; }
  bool musicPaused() const override { return paused_; }
  void setMusicVolume(float v) override { note("setMusicVolume " + std::to_string(v)); }
  int loadEffect(const std::string& path) override { return load("loadEffect", path); }
  void freeEffect(int id) override { note("freeEffect " + std::to_string(id)); }
  int playEffect(int id, bool loop) override {
    note("playEffect " + std::to_string(id) + (loop ? " loop" : ""));
    return 3;
  }
  void pauseEffects() override { note("pauseEffects"); }
  void resumeEffects() override { note("resumeEffects"); }
  void stopEffects() override { note("stopEffects"); }
  void setEffectsVolume(float v) override { note("setEffectsVolume " + std::to_string(v)); }

 private:
  static void note(const std::string& s) { g_deviceCalls->push_back(s); }
  int load(const char* what, const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    if (file.find("missing") != std::string::npos) return 0;
    note(std::string(what) + " " + file + " -> " + std::to_string(++lastId_));
    return lastId_;
  }
  bool playing_ = false, paused_ = false;
  int lastId_ = 0;
};

std::unique_ptr<engine::AudioDevice> openRecording(std::string*) {
  return std::make_unique<RecordingDevice>();
}

// Every character 5 pixels wide and fully covered; 10 pixels high, lines 12 apart.
class BlockFont : public engine::Font {
 public:
  int height() const override { return 10; }
  int lineSkip() const override { return 12; }
  int textWidth(std::string_view s) override { return 5 * static_cast<int>(s.size()); }
  engine::TextCoverage renderLine(std::string_view s) override {
    engine::TextCoverage c;
    c.width = textWidth(s);
    c.height = 10;
    c.alpha.assign(static_cast<size_t>(c.width * c.height), 255);
    return c;
  }
};

std::unique_ptr<engine::Font> openBlockFont(const std::string&, int, std::string*) {
  return std::make_unique<BlockFont>();
}

class BackendsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_deviceCalls = &calls;
    audio.shutdown();
  }
  void TearDown() override {
    audio.shutdown();
    sdl::installBackends();
    g_deviceCalls = nullptr;
  }
  void install(engine::Backends b) { engine::setBackends(b); }
  // A font file of this test's own (what is in it is the backend's business): fonts are opened
  // once per file and size for the life of the process.
  std::string fontFile(const std::string& name) {
    const std::string path = h.dataDir() + "/" + name + ".ttf";
    std::ofstream(path) << "font";
    return path;
  }
  testing_support::EngineHarness h;
  testing_support::LogCapture log;
  Audio& audio = Audio::instance();
  std::vector<std::string> calls;
};

}  // namespace

// The engine asks the device for each file once, passes loops and volumes through (also those set
// before the device opened), frees an unloaded effect, and frees everything and closes the device
// at shutdown. A file the device cannot read is one log line with the device's reason.
TEST_F(BackendsTest, TheAudioEngineDrivesTheHostsDevice) {
  auto b = sdl::backends();
  b.openAudio = &openRecording;
  install(b);
  audio.setMusicVolume(0.5f);
  ASSERT_TRUE(audio.open());
  audio.playMusic("sound/theme.mp3", true);
  audio.playMusic("sound/theme.mp3", false);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(audio.playEffect("sound/shot.mp3"), 3);
  EXPECT_EQ(audio.playEffect("sound/shot.mp3", true), 3);
  EXPECT_EQ(audio.playEffect("sound/missing.mp3"), -1);
  EXPECT_EQ(audio.playEffect("sound/missing.mp3"), -1);
  audio.unloadEffect("sound/shot.mp3");
  audio.preloadEffect("sound/boom.mp3");
  audio.shutdown();
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "setMusicVolume 0.500000", "setEffectsVolume 1.000000", "loadMusic theme.mp3 -> 1",
                "playMusic 1 loop", "playMusic 1", "pauseMusic", "loadEffect shot.mp3 -> 2",
                "playEffect 2", "playEffect 2 loop", "freeEffect 2", "loadEffect boom.mp3 -> 3",
                "stopEffects", "stopMusic", "freeMusic 1", "freeEffect 3", "closed"}));
  int missing = 0;
  for (const auto& l : log.lines())
    missing += l.find("cannot load sound sound/missing.mp3 (no such file)") != std::string::npos;
  EXPECT_EQ(missing, 1);
}

// Labels lay lines out from the font's metrics alone: a host's font with other metrics gives
// labels of its own size, lines lineSkip apart.
TEST_F(BackendsTest, LabelsTakeTheirSizeFromTheHostsFont) {
  auto b = sdl::backends();
  b.openFont = &openBlockFont;
  install(b);
  engine::Label* one = engine::Label::create("abcd", fontFile("one"), 12);
  EXPECT_EQ(one->contentSize(), engine::Size(20, 10));
  engine::Label* two = engine::Label::create("abc\nabcdef", fontFile("two"), 12);
  EXPECT_EQ(two->contentSize(), engine::Size(30, 22));
}

// A host that installs nothing still runs the engine: images do not load (an empty sprite), text
// is not drawn, the game is silent, and each is said in the log.
TEST_F(BackendsTest, AHostWithoutBackendsStillRuns) {
  install(engine::Backends{});
  engine::Sprite* s = engine::Sprite::create("alertdialog_bg.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->contentSize(), engine::Size(0, 0));
  engine::Label* l = engine::Label::create("hello", fontFile("none"), 12);
  EXPECT_EQ(l->contentSize(), engine::Size(0, 0));
  EXPECT_FALSE(audio.open());
  EXPECT_EQ(audio.playEffect("sound/shot.mp3"), -1);
  h.step(2);
  EXPECT_TRUE(log.contains("Missing image: alertdialog_bg.png"));
  EXPECT_TRUE(log.contains("no font backend"));
  EXPECT_TRUE(log.contains("no sound backend"));
}

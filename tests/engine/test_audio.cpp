// The audio engine: every request is recorded; a missing file, or no device at all, is
// silence and one log line per file; a real file plays on the (dummy) device.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/Image.h"
#include "support/engine/EngineHarness.h"

namespace fs = std::filesystem;
using engine::Audio;

namespace {

// A short 16-bit mono WAV tone; SDL_mixer reads WAV through the same calls as MP3.
void writeTone(const fs::path& path) {
  const uint32_t rate = 22050, samples = rate / 10;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(h.dataDir()) / "res";
    fs::create_directories(dir / "sound");
    writeTone(dir / "sound" / "tone.wav");
    audio.setResourceDir(dir.string());
    audio.clearHistory();
    engine::setLogQuiet(true);
  }
  void TearDown() override { engine::setLogQuiet(false); }
  int linesMentioning(const std::string& s) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.find(s) != std::string::npos;
    return n;
  }
  testing_support::EngineHarness h;
  testing_support::LogCapture log;
  Audio& audio = Audio::instance();
  fs::path dir;
};

TEST_F(AudioTest, EveryRequestIsRecordedInOrder) {
  audio.preloadMusic("sound/tone.wav");
  audio.playMusic("sound/tone.wav", true);
  audio.pauseMusic();
  audio.resumeMusic();
  audio.playEffect("sound/tone.wav");
  audio.playEffect("sound/tone.wav", true);
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.stopAllEffects();
  audio.setEffectsVolume(0.5f);
  audio.unloadEffect("sound/tone.wav");
  audio.stopMusic();
  EXPECT_EQ(audio.history(),
            (std::vector<std::string>{
                "preloadMusic sound/tone.wav", "playMusic sound/tone.wav loop", "pauseMusic",
                "resumeMusic", "playEffect sound/tone.wav", "playEffect sound/tone.wav loop",
                "pauseAllEffects", "resumeAllEffects", "stopAllEffects", "setEffectsVolume 0.50",
                "unloadEffect sound/tone.wav", "stopMusic"}));
}

TEST_F(AudioTest, ARealFilePlaysAndTheMusicStateFollowsPauseResumeAndStop) {
  ASSERT_TRUE(audio.open());  // the dummy driver is a device
  EXPECT_GE(audio.playEffect("sound/tone.wav"), 0);
  audio.playMusic("sound/tone.wav", true);
  EXPECT_EQ(audio.musicFile(), "sound/tone.wav");
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(linesMentioning("tone.wav"), 0);
}

TEST_F(AudioTest, AMissingSoundIsSilenceAndOneLogLinePerFile) {
  EXPECT_EQ(audio.playEffect("sound/missing.mp3"), -1);
  EXPECT_EQ(audio.playEffect("sound/missing.mp3"), -1);
  audio.preloadEffect("sound/missing.mp3");
  audio.playMusic("sound/missing-music.mp3", true);
  audio.playMusic("sound/missing-music.mp3", true);
  EXPECT_EQ(linesMentioning("sound/missing.mp3"), 1);
  EXPECT_EQ(linesMentioning("sound/missing-music.mp3"), 1);
  EXPECT_EQ(audio.history().size(), 5u);
  EXPECT_EQ(audio.playEffect("sound/tone.wav") >= 0, true);  // others still play
}

// A pipe (or any non-regular file) under a resource's name would block its first read: it is
// passed over like a missing file, with its log line, and play goes on.
TEST_F(AudioTest, APipeInPlaceOfASoundOrAnImageIsNothingAndNeverBlocks) {
  ASSERT_EQ(mkfifo((dir / "sound" / "pipe.mp3").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(audio.playEffect("sound/pipe.mp3"), -1);
  audio.playMusic("sound/pipe.mp3", true);
  EXPECT_EQ(linesMentioning("not a regular file"), 1);
  std::string why;
  EXPECT_FALSE(engine::decodeImageFile((dir / "pipe.png").string(), &why).ok());
  EXPECT_EQ(why, "it is not a regular file");
  EXPECT_GE(audio.playEffect("sound/tone.wav"), 0);
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentButStillRecorded) {
  audio.shutdown();  // closes the device; nothing reopens it
  audio.setResourceDir(dir.string());
  EXPECT_EQ(audio.playEffect("sound/tone.wav"), -1);
  EXPECT_EQ(audio.playEffect("sound/tone.wav"), -1);
  audio.playMusic("sound/tone.wav", false);
  EXPECT_TRUE(audio.isMusicPlaying());  // as far as the game can tell
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(linesMentioning("sound/tone.wav"), 1);
  EXPECT_EQ(audio.history(),
            (std::vector<std::string>{"playEffect sound/tone.wav", "playEffect sound/tone.wav",
                                      "playMusic sound/tone.wav", "pauseMusic"}));
}

TEST_F(AudioTest, AnHourOfEffectsKeepsTheHistoryBoundedWithTheNewestLast) {
  audio.shutdown();  // silent: only the bookkeeping is measured
  audio.setResourceDir(dir.string());
  engine::setLogQuiet(true);
  // Ten effects a second for an hour.
  const int requests = 10 * 3600;
  for (int i = 0; i < requests; ++i) audio.playEffect("sound/shot" + std::to_string(i) + ".mp3");
  EXPECT_LT(audio.history().size(), 10000u);
  EXPECT_GT(audio.history().size(), 1000u);  // a test still sees plenty of recent requests
  EXPECT_EQ(audio.history().back(),
            "playEffect sound/shot" + std::to_string(requests - 1) + ".mp3");
}

}  // namespace

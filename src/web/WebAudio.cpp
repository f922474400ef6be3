// Web Audio behind the engine's sound device. The files are read from the packed data and
// decoded by the browser as they are loaded; a play asked for before its decoding ends starts
// when it ends. The context starts suspended and resumes on the first touch or key.
#include "web/WebAudio.h"

#include <emscripten.h>

#include "web/WebJs.h"

#include "web/WebBackends.h"

namespace web {

namespace {

class WebAudioDevice final : public engine::AudioDevice {
 public:
  const char* name() const override { return "Web Audio"; }
  std::string lastError() const override { return error_; }

  int loadMusic(const std::string& path) override { return load(path); }
  void freeMusic(int music) override { web_audio_free(music); }
  bool playMusic(int music, bool loop) override {
    if (web_audio_play_music(music, loop ? 1 : 0)) return true;
    error_ = "no such music";
    return false;
  }
  void pauseMusic() override { web_audio_pause_music(); }
  void resumeMusic() override { web_audio_resume_music(); }
  void stopMusic() override { web_audio_stop_music(); }
  bool musicPlaying() const override { return web_audio_music_state() != 0; }
  bool musicPaused() const override { return web_audio_music_state() == 2; }
  void setMusicVolume(float volume) override { web_audio_set_volume(1, volume); }

  int loadEffect(const std::string& path) override { return load(path); }
  void freeEffect(int effect) override { web_audio_free(effect); }
  int playEffect(int effect, bool loop) override {
    return web_audio_play_effect(effect, loop ? 1 : 0);
  }
  void pauseEffects() override { web_audio_effects(0); }
  void resumeEffects() override { web_audio_effects(1); }
  void stopEffects() override { web_audio_effects(2); }
  void setEffectsVolume(float volume) override { web_audio_set_volume(0, volume); }

 private:
  int load(const std::string& path) {
    const int handle = web_audio_load(path.c_str());
    if (!handle) error_ = "cannot read " + path;
    return handle;
  }
  std::string error_;
};

}  // namespace

std::unique_ptr<engine::AudioDevice> openWebAudio(std::string* error) {
  if (!web_audio_open(kChannels)) {
    if (error) *error = "this browser has no Web Audio";
    return nullptr;
  }
  return std::make_unique<WebAudioDevice>();
}

void resumeWebAudio() {
  web_audio_resume();
}

}  // namespace web

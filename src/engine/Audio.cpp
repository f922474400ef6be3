// The audio engine over the host's sound device (Backends::openAudio): one music stream and a
// cache of effects, MP3 files under the resource directory. Every request is recorded, with or
// without a device.
#include "engine/Audio.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/Backends.h"
#include "engine/Log.h"

namespace engine {

struct Audio::Impl {
  std::unique_ptr<AudioDevice> device;
  std::map<std::string, int> music;  // by file name, loaded once; 0 = could not be loaded
  std::map<std::string, int> effects;
  std::set<std::string> reported;            // files already said to be missing
  float musicVolume = 1, effectsVolume = 1;  // 0..1

  // Loads a file of the kind ("music", "sound") once through `open`; 0 when it cannot be.
  int load(std::map<std::string, int>& cache, const char* kind,
           int (AudioDevice::*open)(const std::string&), const std::string& dir,
           const std::string& file);
  int loadMusic(const std::string& dir, const std::string& file);
  int loadEffect(const std::string& dir, const std::string& file);
};

namespace {
// The request history is for tests; a long session must not grow it without end, so past this
// many lines (a few hundred kilobytes) the oldest half goes.
constexpr size_t kHistoryLimit = 8192;

void remember(std::vector<std::string>& history, std::string line) {
  if (history.size() >= kHistoryLimit)
    history.erase(history.begin(), history.begin() + static_cast<long>(kHistoryLimit / 2));
  history.push_back(std::move(line));
}

}  // namespace

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

bool Audio::open() {
  if (!impl_) impl_ = new Impl();
  if (impl_->device) return true;
  std::string error = "this machine has no sound backend";
  if (backends().openAudio) impl_->device = backends().openAudio(&error);
  if (!impl_->device) {
    log("audio: %s; the game stays silent", error.c_str());
    return false;
  }
  logDebug("audio: device open (%s)", impl_->device->name());
  impl_->device->setMusicVolume(impl_->musicVolume);
  impl_->device->setEffectsVolume(impl_->effectsVolume);
  return true;
}

void Audio::shutdown() {
  if (impl_) {
    if (auto& device = impl_->device) {
      device->stopEffects();
      device->stopMusic();
      for (auto& [name, m] : impl_->music)
        if (m) device->freeMusic(m);
      for (auto& [name, e] : impl_->effects)
        if (e) device->freeEffect(e);
    }
    delete impl_;  // closes the device
    impl_ = nullptr;
  }
  musicFile_.clear();
  musicPaused_ = false;
  musicStarted_ = false;
  history_.clear();
}

namespace {
std::string fullPath(const std::string& dir, const std::string& file) {
  return (std::filesystem::path(dir) / file).string();
}
// A pipe or a device under a sound's name is never handed to the device: opening it would stall
// the game until someone wrote to it. Anything else (a missing file too) is the device's to judge.
bool regularFile(const std::string& path) {
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  return type == std::filesystem::file_type::regular ||
         type == std::filesystem::file_type::not_found || ec;
}
}  // namespace

// Loads on first use; 0 (and one log line per file) when the file is missing or unreadable.
// Without a device every file fails alike: the line that said so when the device failed to open
// is the warning, and these are detail.
int Audio::Impl::load(std::map<std::string, int>& cache, const char* kind,
                      int (AudioDevice::*open)(const std::string&), const std::string& dir,
                      const std::string& file) {
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  const std::string path = fullPath(dir, file);
  const bool regular = regularFile(path);
  const int handle = device && regular ? (device.get()->*open)(path) : 0;
  if (!handle && reported.insert(file).second) {
    if (!device)
      logDebug("audio: cannot load %s %s (no device)", kind, file.c_str());
    else
      log("audio: cannot load %s %s (%s)", kind, file.c_str(),
          regular ? device->lastError().c_str() : "not a regular file");
  }
  if (handle || device) cache[file] = handle;
  return handle;
}

int Audio::Impl::loadMusic(const std::string& dir, const std::string& file) {
  return load(music, "music", &AudioDevice::loadMusic, dir, file);
}

int Audio::Impl::loadEffect(const std::string& dir, const std::string& file) {
  return load(effects, "sound", &AudioDevice::loadEffect, dir, file);
}

void Audio::preloadMusic(const std::string& file) {
  remember(history_, "preloadMusic " + file);
  if (!impl_) impl_ = new Impl();
  impl_->loadMusic(resourceDir_, file);
}

void Audio::playMusic(const std::string& file, bool loop) {
  remember(history_, "playMusic " + file + (loop ? " loop" : ""));
  if (!impl_) impl_ = new Impl();
  musicFile_ = file;
  musicStarted_ = true;
  musicPaused_ = false;
  const int m = impl_->loadMusic(resourceDir_, file);
  if (m && !impl_->device->playMusic(m, loop))
    log("audio: cannot play music %s (%s)", file.c_str(), impl_->device->lastError().c_str());
}

void Audio::pauseMusic() {
  remember(history_, "pauseMusic");
  if (musicStarted_) musicPaused_ = true;
  if (impl_ && impl_->device) impl_->device->pauseMusic();
}

void Audio::resumeMusic() {
  remember(history_, "resumeMusic");
  musicPaused_ = false;
  if (impl_ && impl_->device) impl_->device->resumeMusic();
}

void Audio::stopMusic() {
  remember(history_, "stopMusic");
  musicStarted_ = false;
  musicPaused_ = false;
  if (impl_ && impl_->device) impl_->device->stopMusic();
}

void Audio::setMusicVolume(float volume) {
  char line[48];
  snprintf(line, sizeof line, "setMusicVolume %.2f", static_cast<double>(volume));
  remember(history_, line);
  if (!impl_) impl_ = new Impl();
  impl_->musicVolume = volume;
  if (impl_->device) impl_->device->setMusicVolume(volume);
}

bool Audio::isMusicPlaying() const {
  // With a device and a loaded file the device knows (a music played once ends by itself);
  // otherwise report what was asked for.
  if (impl_ && impl_->device) {
    auto it = impl_->music.find(musicFile_);
    if (musicStarted_ && it != impl_->music.end() && it->second)
      return impl_->device->musicPlaying() && !impl_->device->musicPaused();
  }
  return musicStarted_ && !musicPaused_;
}

void Audio::preloadEffect(const std::string& file) {
  remember(history_, "preloadEffect " + file);
  if (!impl_) impl_ = new Impl();
  impl_->loadEffect(resourceDir_, file);
}

void Audio::unloadEffect(const std::string& file) {
  remember(history_, "unloadEffect " + file);
  if (!impl_) return;
  auto it = impl_->effects.find(file);
  if (it == impl_->effects.end()) return;
  if (it->second) impl_->device->freeEffect(it->second);  // stops its channels first
  impl_->effects.erase(it);
}

int Audio::playEffect(const std::string& file, bool loop) {
  remember(history_, "playEffect " + file + (loop ? " loop" : ""));
  if (!impl_) impl_ = new Impl();
  const int e = impl_->loadEffect(resourceDir_, file);
  if (!e) return -1;
  return impl_->device->playEffect(e, loop);  // -1 too when every channel is busy
}

void Audio::pauseAllEffects() {
  remember(history_, "pauseAllEffects");
  if (impl_ && impl_->device) impl_->device->pauseEffects();
}

void Audio::resumeAllEffects() {
  remember(history_, "resumeAllEffects");
  if (impl_ && impl_->device) impl_->device->resumeEffects();
}

void Audio::stopAllEffects() {
  remember(history_, "stopAllEffects");
  if (impl_ && impl_->device) impl_->device->stopEffects();
}

void Audio::setEffectsVolume(float volume) {
  char line[48];
  snprintf(line, sizeof line, "setEffectsVolume %.2f", static_cast<double>(volume));
  remember(history_, line);
  if (!impl_) impl_ = new Impl();
  impl_->effectsVolume = volume;
  if (impl_->device) impl_->device->setEffectsVolume(volume);
}

}  // namespace engine

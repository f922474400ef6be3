// The audio engine on SDL2_mixer: one music stream and a cache of effect chunks, MP3 files
// under the resource directory. Every request is recorded, with or without a device.
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/Log.h"

namespace engine {

struct Audio::Impl {
  bool device = false;
  std::map<std::string, Mix_Music*> music;  // by file name, loaded once
  std::map<std::string, Mix_Chunk*> effects;
  std::set<std::string> reported;            // files already said to be missing
  float musicVolume = 1, effectsVolume = 1;  // 0..1

  Mix_Music* loadMusic(const std::string& dir, const std::string& file);
  Mix_Chunk* loadEffect(const std::string& dir, const std::string& file);
};

namespace {

// SDL_mixer is loaded with the device, not with the program: it brings some forty decoder and
// sound-server libraries whose loading would otherwise hold back every launch's first frame.
// clang-format off
#define VORNIX_MIXER_FUNCTIONS(X)                                                                \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(Volume) X(VolumeMusic)       \
  X(LoadMUS) X(LoadWAV_RW) X(FreeMusic) X(FreeChunk) X(PlayMusic) X(PauseMusic) X(ResumeMusic) \
  X(HaltMusic) X(PlayingMusic) X(PausedMusic) X(PlayChannelTimed) X(Pause) X(Resume)           \
  X(HaltChannel) X(GetChunk)
// clang-format on

struct Mixer {
#define VORNIX_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  VORNIX_MIXER_FUNCTIONS(VORNIX_MIXER_POINTER)
#undef VORNIX_MIXER_POINTER
  bool loaded = false;
};

Mixer mix;

// True once every function is found. The library stays loaded for the life of the process.
bool loadMixer() {
  if (mix.loaded) return true;
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    log("audio: SDL_mixer cannot be loaded (%s); the game stays silent", dlerror());
    return false;
  }
  bool all = true;
#define VORNIX_MIXER_FIND(name)                         \
  if (void* f = dlsym(lib, "Mix_" #name))               \
    mix.name = reinterpret_cast<decltype(mix.name)>(f); \
  else                                                  \
    all = false;
  VORNIX_MIXER_FUNCTIONS(VORNIX_MIXER_FIND)
#undef VORNIX_MIXER_FIND
  if (!all) log("audio: this SDL_mixer lacks a function the game calls; the game stays silent");
  mix.loaded = all;
  return all;
}

int mixerVolume(float v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}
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
  if (!loadMixer()) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("audio: no audio device (%s); the game stays silent", SDL_GetError());
    return false;
  }
  mix.Init(MIX_INIT_MP3);
  if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("audio: the device cannot be opened (%s); the game stays silent", SDL_GetError());
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix.AllocateChannels(32);
  impl_->device = true;
  logDebug("audio: device open (%s)", SDL_GetCurrentAudioDriver());
  mix.VolumeMusic(mixerVolume(impl_->musicVolume));
  mix.Volume(-1, mixerVolume(impl_->effectsVolume));
  return true;
}

void Audio::shutdown() {
  if (impl_) {
    if (impl_->device) {
      mix.HaltChannel(-1);
      mix.HaltMusic();
    }
    for (auto& [name, m] : impl_->music)
      if (m) mix.FreeMusic(m);
    for (auto& [name, c] : impl_->effects)
      if (c) mix.FreeChunk(c);
    if (impl_->device) {
      mix.CloseAudio();
      mix.Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete impl_;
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
}  // namespace

// Loads on first use; null (and one log line per file) when the file is missing or unreadable.
Mix_Music* Audio::Impl::loadMusic(const std::string& dir, const std::string& file) {
  auto it = music.find(file);
  if (it != music.end()) return it->second;
  Mix_Music* m = nullptr;
  if (device) m = mix.LoadMUS(fullPath(dir, file).c_str());
  if (!m && reported.insert(file).second)
    log("audio: cannot load music %s (%s)", file.c_str(), device ? SDL_GetError() : "no device");
  if (m || device) music[file] = m;
  return m;
}

Mix_Chunk* Audio::Impl::loadEffect(const std::string& dir, const std::string& file) {
  auto it = effects.find(file);
  if (it != effects.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (device) c = mix.LoadWAV_RW(SDL_RWFromFile(fullPath(dir, file).c_str(), "rb"), 1);
  if (!c && reported.insert(file).second)
    log("audio: cannot load sound %s (%s)", file.c_str(), device ? SDL_GetError() : "no device");
  if (c || device) effects[file] = c;
  return c;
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
  Mix_Music* m = impl_->loadMusic(resourceDir_, file);
  if (m && mix.PlayMusic(m, loop ? -1 : 1) != 0)
    log("audio: cannot play music %s (%s)", file.c_str(), SDL_GetError());
}

void Audio::pauseMusic() {
  remember(history_, "pauseMusic");
  if (musicStarted_) musicPaused_ = true;
  if (impl_ && impl_->device) mix.PauseMusic();
}

void Audio::resumeMusic() {
  remember(history_, "resumeMusic");
  musicPaused_ = false;
  if (impl_ && impl_->device) mix.ResumeMusic();
}

void Audio::stopMusic() {
  remember(history_, "stopMusic");
  musicStarted_ = false;
  musicPaused_ = false;
  if (impl_ && impl_->device) mix.HaltMusic();
}

void Audio::setMusicVolume(float volume) {
  char line[48];
  snprintf(line, sizeof line, "setMusicVolume %.2f", static_cast<double>(volume));
  remember(history_, line);
  if (!impl_) impl_ = new Impl();
  impl_->musicVolume = volume;
  if (impl_->device) mix.VolumeMusic(mixerVolume(volume));
}

bool Audio::isMusicPlaying() const {
  // With a device and a loaded file the mixer knows (a music played once ends by itself);
  // otherwise report what was asked for.
  if (impl_ && impl_->device) {
    auto it = impl_->music.find(musicFile_);
    if (musicStarted_ && it != impl_->music.end() && it->second)
      return mix.PlayingMusic() != 0 && mix.PausedMusic() == 0;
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
  if (it->second) {
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < mix.AllocateChannels(-1); ++ch)
      if (mix.GetChunk(ch) == it->second) mix.HaltChannel(ch);
    mix.FreeChunk(it->second);
  }
  impl_->effects.erase(it);
}

int Audio::playEffect(const std::string& file, bool loop) {
  remember(history_, "playEffect " + file + (loop ? " loop" : ""));
  if (!impl_) impl_ = new Impl();
  Mix_Chunk* c = impl_->loadEffect(resourceDir_, file);
  if (!c) return -1;
  return mix.PlayChannelTimed(-1, c, loop ? -1 : 0, -1);  // -1 too when every channel is busy
}

void Audio::pauseAllEffects() {
  remember(history_, "pauseAllEffects");
  if (impl_ && impl_->device) mix.Pause(-1);
}

void Audio::resumeAllEffects() {
  remember(history_, "resumeAllEffects");
  if (impl_ && impl_->device) mix.Resume(-1);
}

void Audio::stopAllEffects() {
  remember(history_, "stopAllEffects");
  if (impl_ && impl_->device) mix.HaltChannel(-1);
}

void Audio::setEffectsVolume(float volume) {
  char line[48];
  snprintf(line, sizeof line, "setEffectsVolume %.2f", static_cast<double>(volume));
  remember(history_, line);
  if (!impl_) impl_ = new Impl();
  impl_->effectsVolume = volume;
  if (impl_->device) mix.Volume(-1, mixerVolume(volume));
}

}  // namespace engine

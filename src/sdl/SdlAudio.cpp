// The sound device on SDL2_mixer: one music stream and 32 effect channels. SDL_mixer is loaded
// when the device opens, not with the program: it brings some forty decoder and sound-server
// libraries whose loading would otherwise hold back every launch's first frame.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/Log.h"
#include "sdl/SdlBackends.h"

namespace sdl {

namespace {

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
bool loadMixer(std::string* error) {
  if (mix.loaded) return true;
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    *error = std::string("SDL_mixer cannot be loaded (") + dlerror() + ")";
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
  if (!all) *error = "this SDL_mixer lacks a function the game calls";
  mix.loaded = all;
  return all;
}

// ALSA prints its own errors to standard error: eight lines on every launch on a machine without
// a sound card, before the one line the game says about it. They go to the log file as detail
// instead. SDL loads ALSA itself when the device opens; the library loaded here first is the one
// it gets, so the handler set here is the one ALSA calls. Nothing happens without ALSA.
void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  engine::logDebug("ALSA: %s:%d (%s) %s%s%s", file, line, function, text, err ? ": " : "",
                   err ? std::strerror(err < 0 ? -err : err) : "");
}

void quietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept for the process
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (void* f = dlsym(lib, "snd_lib_error_set_handler"))
    reinterpret_cast<SetHandler>(f)(&alsaToLog);
}

int mixerVolume(float v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

class MixerDevice : public engine::AudioDevice {
 public:
  ~MixerDevice() override {
    mix.HaltChannel(-1);
    mix.HaltMusic();
    for (auto& [id, m] : music_) mix.FreeMusic(m);
    for (auto& [id, c] : effects_) mix.FreeChunk(c);
    mix.CloseAudio();
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "unknown";
  }
  std::string lastError() const override { return SDL_GetError(); }

  int loadMusic(const std::string& path) override {
    Mix_Music* m = mix.LoadMUS(path.c_str());
    if (!m) return 0;
    music_[++lastId_] = m;
    return lastId_;
  }
  void freeMusic(int id) override {
    auto it = music_.find(id);
    if (it == music_.end()) return;
    mix.FreeMusic(it->second);  // halts it first when it plays
    music_.erase(it);
  }
  bool playMusic(int id, bool loop) override {
    auto it = music_.find(id);
    return it != music_.end() && mix.PlayMusic(it->second, loop ? -1 : 1) == 0;
  }
  void pauseMusic() override { mix.PauseMusic(); }
  void resumeMusic() override { mix.ResumeMusic(); }
  void stopMusic() override { mix.HaltMusic(); }
  bool musicPlaying() const override { return mix.PlayingMusic() != 0; }
  bool musicPaused() const override { return mix.PausedMusic() != 0; }
  void setMusicVolume(float volume) override { mix.VolumeMusic(mixerVolume(volume)); }

  int loadEffect(const std::string& path) override {
    Mix_Chunk* c = mix.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!c) return 0;
    effects_[++lastId_] = c;
    return lastId_;
  }
  void freeEffect(int id) override {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < mix.AllocateChannels(-1); ++ch)
      if (mix.GetChunk(ch) == it->second) mix.HaltChannel(ch);
    mix.FreeChunk(it->second);
    effects_.erase(it);
  }
  int playEffect(int id, bool loop) override {
    auto it = effects_.find(id);
    if (it == effects_.end()) return -1;
    return mix.PlayChannelTimed(-1, it->second, loop ? -1 : 0, -1);  // -1 when all are busy
  }
  void pauseEffects() override { mix.Pause(-1); }
  void resumeEffects() override { mix.Resume(-1); }
  void stopEffects() override { mix.HaltChannel(-1); }
  void setEffectsVolume(float volume) override { mix.Volume(-1, mixerVolume(volume)); }

 private:
  std::map<int, Mix_Music*> music_;
  std::map<int, Mix_Chunk*> effects_;
  int lastId_ = 0;
};

}  // namespace

std::unique_ptr<engine::AudioDevice> openAudio(std::string* errorOut) {
  std::string ignored;
  std::string* error = errorOut ? errorOut : &ignored;
  if (!loadMixer(error)) return nullptr;
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = std::string("no audio device (") + SDL_GetError() + ")";
    return nullptr;
  }
  mix.Init(MIX_INIT_MP3);
  if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    *error = std::string("the device cannot be opened (") + SDL_GetError() + ")";
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix.AllocateChannels(32);
  return std::make_unique<MixerDevice>();
}

}  // namespace sdl

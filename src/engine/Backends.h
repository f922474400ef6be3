// What the engine asks of the machine it runs on: image decoding, text rasterising, an audio
// device, a clock and a web browser. The host fills one Backends table before it starts the
// engine (setBackends); the engine itself calls no platform library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// --- images -----------------------------------------------------------------------------------

// Straight (not premultiplied) alpha RGBA8 pixels, tight rows, top row first.
struct DecodedImage {
  int width = 0, height = 0;  // pixels; 0 when decoding failed
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  bool ok() const { return width > 0 && height > 0; }
};

// Decodes an image file's bytes (PNG at least). A plain function: it keeps no state and may run
// on any thread, several at once. On failure returns an empty image and sets *error when given.
using DecodeImageFn = DecodedImage (*)(const uint8_t* bytes, size_t size, std::string* error);

// Writes `w x h` RGBA8 pixels (tight rows, top first) as a PNG file. False, with *error, on
// failure. engine::savePng writes beside the target and reads the file back before renaming it,
// so a writer need not guard against a full disk itself.
using WritePngFn = bool (*)(const std::string& path, const uint8_t* rgba, int w, int h,
                            std::string* error);

// --- text ---------------------------------------------------------------------------------------

// One line of text as coverage: 0 (none) to 255 (full), tight rows top first, `height` rows of
// the font's full height (ascent and descent), so lines of one font stack by lineSkip().
struct TextCoverage {
  int width = 0, height = 0;   // pixels
  std::vector<uint8_t> alpha;  // width * height bytes
};

// An open font at one size in pixels. Used on the game thread only.
class Font {
 public:
  virtual ~Font() = default;
  virtual int height() const = 0;    // pixels from the top of the ascent to the bottom of descent
  virtual int lineSkip() const = 0;  // pixels from one line's top to the next line's top
  virtual int textWidth(std::string_view utf8) = 0;            // pixels the line advances
  virtual TextCoverage renderLine(std::string_view utf8) = 0;  // empty for an empty line
};

// Opens the TrueType file at `path` at `pixels` pixels (the font's point size as the text
// library takes it). Null, with *error, when the file cannot be read as a font.
using OpenFontFn = std::unique_ptr<Font> (*)(const std::string& path, int pixels,
                                             std::string* error);

// --- audio
// ----------------------------------------------------------------------------------------

// A sound device: one music stream and mixed effect channels, MP3 files by path. Handles are
// positive numbers the device hands out; 0 is "none". Used on the game thread only. The engine's
// Audio keeps the bookkeeping (what is asked for, what is missing, the request history); a device
// only makes sound.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;  // the driver, for the log
  virtual std::string lastError() const = 0;

  virtual int loadMusic(const std::string& path) = 0;  // 0 when it cannot be read
  virtual void freeMusic(int music) = 0;
  virtual bool playMusic(int music, bool loop) = 0;  // replaces what plays; false on failure
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic() = 0;
  virtual bool musicPlaying() const = 0;  // a music is playing (paused counts as playing)
  virtual bool musicPaused() const = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1

  virtual int loadEffect(const std::string& path) = 0;  // 0 when it cannot be read
  virtual void freeEffect(int effect) = 0;              // stops the channels playing it first
  virtual int playEffect(int effect, bool loop) = 0;    // a channel, or -1 (none free)
  virtual void pauseEffects() = 0;
  virtual void resumeEffects() = 0;
  virtual void stopEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;  // 0..1
};

// Opens the sound device. Null, with *error, when there is none: the game is then silent.
using OpenAudioFn = std::unique_ptr<AudioDevice> (*)(std::string* error);

// --- the rest
// -------------------------------------------------------------------------------------

// Seconds of a monotonic clock (any origin). Only for measuring (the frame-rate overlay, logs):
// game logic never reads a clock.
using ClockFn = double (*)();

// Opens a web address in the user's browser (a new tab on the web). False, with *error, when it
// cannot.
using OpenUrlFn = bool (*)(const std::string& url, std::string* error);

// Whether a GL context is current on this thread, so that GL objects can still be deleted
// (textures released after the window is gone must not call GL).
using GlContextCurrentFn = bool (*)();

struct Backends {
  DecodeImageFn decodeImage = nullptr;
  WritePngFn writePng = nullptr;
  OpenFontFn openFont = nullptr;
  OpenAudioFn openAudio = nullptr;
  ClockFn clock = nullptr;
  OpenUrlFn openUrl = nullptr;
  GlContextCurrentFn glContextCurrent = nullptr;
};

// Installs the host's backends; call before startEngine. A function left null means the machine
// has none: images do not load, text is not drawn, the game is silent, the clock reads 0, web
// pages are not opened (each said once in the log), and GL objects are deleted only while the
// director is initialised.
void setBackends(const Backends& backends);
const Backends& backends();

}  // namespace engine

// Input event files for --record and --replay: one event per line, '#' starts a comment.
//   <frame> down|move|up <id> <x> <y>    touch, x and y in window points, origin bottom left
//   <frame> key NAME down|up             a game key goes down or comes up (NAME: back, menu, up,
//                                        down, left, right, next, previous, press, pause, sound)
//   <frame> key back                     older files: the back key pressed (read as down)
//   <frame> stick X Y                    the pad's steering stick, -1..1 per axis (y up), after
//                                        its dead zone; 0 0 when it rests
//   <frame> background | foreground      the application leaves / returns to the screen
// Keys and the stick are the game's own (after the key bindings), so a replay does not depend on
// the keyboard layout or the pad that played it.
// Frames count from 0 (the first frame after launch) and never go backwards; the events of frame
// F are delivered in file order before frame F is stepped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace desktop {

struct InputEvent {
  // kCancel: the platform took a touch back (a phone's browser or system gesture): it ends
  // without pressing what it was over.
  enum Kind { kDown, kMove, kUp, kKey, kStick, kBackground, kForeground, kCancel };
  int64_t frame = 0;
  Kind kind = kDown;
  int id = 0;          // touch id (touches only); the mouse is 0
  float x = 0, y = 0;  // touches: points, origin bottom left; the stick: -1..1, y up
  engine::Key key = engine::Key::Back;  // keys only
  bool pressed = false;                 // keys only: down (true) or up
  bool operator==(const InputEvent& o) const {
    return frame == o.frame && kind == o.kind && id == o.id && x == o.x && y == o.y &&
           key == o.key && pressed == o.pressed;
  }
  static InputEvent keyEvent(engine::Key key, bool pressed, int64_t frame = 0) {
    InputEvent e;
    e.frame = frame;
    e.kind = kKey;
    e.key = key;
    e.pressed = pressed;
    return e;
  }
  static InputEvent stickEvent(float x, float y, int64_t frame = 0) {
    InputEvent e;
    e.frame = frame;
    e.kind = kStick;
    e.x = x;
    e.y = y;
    return e;
  }
};

struct ReplayParse {
  std::vector<InputEvent> events;
  int64_t errorLine = 0;  // 1-based line of the first malformed line; 0 when the file is fine
  std::string error;      // "<name>:<line>: <reason>: <line text>"
  bool ok() const { return errorLine == 0 && error.empty(); }
};

// Parses the whole stream; stops at the first malformed line. `name` labels the messages.
// A file of more lines than a replay could ever need (2^31) is refused at the first line beyond
// `maxLines`, and line numbers never wrap.
constexpr int64_t kMaxReplayLines = int64_t{1} << 31;
ReplayParse parseReplay(std::istream& in, const std::string& name,
                        int64_t maxLines = kMaxReplayLines);
// Reads and parses a file; a file that cannot be opened, or a directory, is an error on line 0.
ReplayParse loadReplayFile(const std::string& path);

// One line, without newline, that parseReplay reads back as the same event.
std::string formatEvent(const InputEvent& event);

// The replay word of a game key ("back", "up", ...), and the key of a word (false if none).
const char* keyName(engine::Key key);
bool keyFromName(const std::string& name, engine::Key& key);

// Writes events as they happen, one line each, flushed so that a crash keeps what was played.
class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  bool open(const std::string& path);  // false (and a log line) when the file cannot be written
  bool isOpen() const { return file_ != nullptr; }
  void write(const InputEvent& event);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace desktop

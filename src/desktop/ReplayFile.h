// Input event files for --record and --replay: one event per line, '#' starts a comment.
//   <frame> down|move|up <id> <x> <y>    touch, x and y in window points, origin bottom left
//   <frame> key back                     the back key (Escape)
//   <frame> background | foreground      the application leaves / returns to the screen
// Frames count from 0 (the first frame after launch) and never go backwards; the events of frame
// F are delivered in file order before frame F is stepped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace desktop {

struct InputEvent {
  enum Kind { kDown, kMove, kUp, kKeyBack, kBackground, kForeground };
  int64_t frame = 0;
  Kind kind = kDown;
  int id = 0;          // touch id (touches only); the mouse is 0
  float x = 0, y = 0;  // points, origin bottom left (touches only)
  bool operator==(const InputEvent& o) const {
    return frame == o.frame && kind == o.kind && id == o.id && x == o.x && y == o.y;
  }
};

struct ReplayParse {
  std::vector<InputEvent> events;
  int errorLine = 0;  // 1-based line of the first malformed line; 0 when the file is fine
  std::string error;  // "<name>:<line>: <reason>: <line text>"
  bool ok() const { return errorLine == 0 && error.empty(); }
};

// Parses the whole stream; stops at the first malformed line. `name` labels the messages.
ReplayParse parseReplay(std::istream& in, const std::string& name);
// Reads and parses a file; a file that cannot be opened, or a directory, is an error on line 0.
ReplayParse loadReplayFile(const std::string& path);

// One line, without newline, that parseReplay reads back as the same event.
std::string formatEvent(const InputEvent& event);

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

// Input event files for --record and --replay: parsing with line-exact errors, and writing.
#include "desktop/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace desktop {

namespace {

// Turns input events into text lines and back. For reading, loadReplayFile opens the path and
// parseReplay cuts each line at its comment, splits it into words and hands them to parseTokens,
// which fills in one event or returns a reason; the first reason drops every event read so far.
// For writing, ReplayRecorder sends each event through formatEvent and flushes the line. Both
// directions share the key table, and the number text from shortest must be readable by
// parseFloat, or a recording would not replay as it was played.
struct KindName {
  InputEvent::Kind kind;
  const char* word;
};
// Used for reading only: formatEvent spells these four words itself, so a change here must be made
// there too.
const KindName kTouchWords[] = {{InputEvent::kDown, "down"},
                                {InputEvent::kMove, "move"},
                                {InputEvent::kUp, "up"},
                                {InputEvent::kCancel, "cancel"}};

struct KeyWord {
  engine::Key key;
  const char* word;
};
// Read in both directions, by keyName and keyFromName. A key without a row would be recorded as
// "back".
const KeyWord kKeyWords[] = {
    {engine::Key::Back, "back"},   {engine::Key::Menu, "menu"},
    {engine::Key::Up, "up"},       {engine::Key::Down, "down"},
    {engine::Key::Left, "left"},   {engine::Key::Right, "right"},
    {engine::Key::Next, "next"},   {engine::Key::Previous, "previous"},
    {engine::Key::Press, "press"}, {engine::Key::Pause, "pause"},
    {engine::Key::Sound, "sound"},
};

// The sign test comes first because from_chars accepts a minus, so "-0" would pass as 0. Comparing
// the end refuses trailing text such as "12a", and a number too large for the type comes back as
// an error in ec.
bool parseFrame(const std::string& s, int64_t& out) {
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool parseId(const std::string& s, int& out) {
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// VORNIX_PORTABLE_FLOAT_TEXT picks the fallbacks below on any library, so that the desktop's
// tests run them too.
#if defined(__cpp_lib_to_chars) && !defined(VORNIX_PORTABLE_FLOAT_TEXT)
bool parseFloat(const char* begin, const char* end, float& out) {
  auto [stop, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && stop == end;
}
#else
// A C++ library without floating-point from_chars (the web build's): strtof in the "C" locale
// reads the same decimal forms; the hexadecimal ones and leading blanks, which from_chars
// refuses, are refused first.
bool parseFloat(const char* begin, const char* end, float& out) {
  const std::string text(begin, end);
  if (text.empty() || text[0] == '+' || text.find_first_of("xX \t\n") != std::string::npos)
    return false;
  char* stop = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  out = std::strtof(text.c_str(), &stop);
  // Out of range is an overflow or an underflow to zero; a value too small for full precision
  // still reads, as from_chars reads it.
  const bool range = errno != ERANGE || (out != 0 && std::isfinite(out));
  // "1e-50" underflows to zero and is refused, while "1e-40" is kept as a nonzero value of reduced
  // precision. The stop test refuses text left over after the number.
  return range && stop == text.c_str() + text.size();
}
#endif

bool parseCoordinate(const std::string& s, float& out) {
  if (s.empty()) return false;
  const char* begin = s.data();
  // from_chars takes no plus sign; one is skipped, but never before another sign ("+-5").
  if (*begin == '+') {
    ++begin;
    if (begin == s.data() + s.size() || *begin == '-' || *begin == '+') return false;
  }
  // The number readers accept words such as "inf" and "nan"; the finite test keeps them out of the
  // events.
  return parseFloat(begin, s.data() + s.size(), out) && std::isfinite(out);
}

// Reason the tokens are not an event, or empty when they are (then `ev` is filled in).
std::string parseTokens(const std::vector<std::string>& t, InputEvent& ev) {
  if (!parseFrame(t[0], ev.frame)) return "frame is not a non-negative whole number";
  if (t.size() < 2) return "missing event after the frame";
  const std::string& word = t[1];
  for (const auto& k : kTouchWords) {
    if (word != k.word) continue;
    ev.kind = k.kind;
    if (t.size() != 5) return std::string("'") + k.word + "' takes <id> <x> <y>";
    if (!parseId(t[2], ev.id)) return "touch id is not a non-negative whole number";
    if (!parseCoordinate(t[3], ev.x)) return "x is not a number";
    if (!parseCoordinate(t[4], ev.y)) return "y is not a number";
    return {};
  }
  if (word == "key") {
    ev.kind = InputEvent::kKey;
    // The count is tested before t[2] is read, so a bare "key" gives the message instead of
    // reading past the end.
    if (t.size() < 3 || t.size() > 4 || !keyFromName(t[2], ev.key))
      return "'key' takes a key name and 'down' or 'up'";
    // Files from before key releases were recorded name only the back key, pressed.
    if (t.size() == 3) {
      if (ev.key != engine::Key::Back) return "'key' takes a key name and 'down' or 'up'";
      ev.pressed = true;
      return {};
    }
    if (t[3] != "down" && t[3] != "up") return "'key' takes a key name and 'down' or 'up'";
    ev.pressed = t[3] == "down";
    return {};
  }
  if (word == "stick") {
    ev.kind = InputEvent::kStick;
    if (t.size() != 4) return "'stick' takes <x> <y>";
    // The range test relies on parseCoordinate refusing NaN, since a comparison of NaN with 1
    // would be false and let it through.
    if (!parseCoordinate(t[2], ev.x) || !parseCoordinate(t[3], ev.y) || std::fabs(ev.x) > 1 ||
        std::fabs(ev.y) > 1)
      return "stick x and y are numbers from -1 to 1";
    return {};
  }
  if (word == "background" || word == "foreground") {
    ev.kind = word == "background" ? InputEvent::kBackground : InputEvent::kForeground;
    if (t.size() != 2) return "'" + word + "' takes no arguments";
    return {};
  }
  return "unknown event '" + word + "'";
}

#if defined(__cpp_lib_to_chars) && !defined(VORNIX_PORTABLE_FLOAT_TEXT)
std::string shortest(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
#else
// What to_chars writes, without it: the fewest significant digits that read back as `v`, in
// fixed or scientific notation, whichever is shorter (fixed on a tie).
std::string shortest(float v) {
  if (!std::isfinite(v)) return "0";
  char buf[48];
  int digits = 1;
  // Tries one significant digit, then two, and so on, until the text reads back as the same float.
  // Nine digits are enough for every float, so the loop stops there without a test.
  for (; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
  std::string text(buf);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  // With the point gone, the value is the digits plus an exponent: 1234.5 prints as "1.2345e+03"
  // and becomes "12345" with exponent 3, so the fixed form puts the point after four digits.
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int n = static_cast<int>(mantissa.size());
  std::string scientific = mantissa.substr(0, 1);
  if (n > 1) scientific += "." + mantissa.substr(1);
  std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += buf;
  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number: written out exactly, as every float this large is one.
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(v)));
    fixed = buf;
  } else if (exponent >= 0)
    fixed = mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
  else
    fixed = "0." + std::string(-exponent - 1, '0') + mantissa;
  if (mantissa == "0") fixed = "0";
  // 0.001 is five characters in either form and stays fixed; 100000 is six against five for
  // "1e+05" and goes out in scientific form.
  return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}
#endif

}  // namespace

ReplayParse parseReplay(std::istream& in, const std::string& name, int64_t maxLines) {
  ReplayParse result;
  std::string line;
  int64_t lineNo = 0;
  int64_t lastFrame = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    if (++lineNo > maxLines) {
      result.errorLine = lineNo;
      result.error = name + ":" + std::to_string(lineNo) + ": too many lines for a replay";
      result.events.clear();
      return result;
    }
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string body = line.substr(0, line.find('#'));
    std::istringstream words(body);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    InputEvent ev;
    std::string reason = parseTokens(tokens, ev);
    // Equal frames are allowed, as several events may fall in one: after frame 120, another 120
    // passes and 119 is refused.
    if (reason.empty() && ev.frame < lastFrame) reason = "frame goes back in time";
    if (!reason.empty()) {
      result.errorLine = lineNo;
      result.error = name + ":" + std::to_string(lineNo) + ": " + reason + ": " + line;
      // A caller that ignores the error gets no events rather than the first part of a replay.
      result.events.clear();
      return result;
    }
    lastFrame = ev.frame;
    result.events.push_back(ev);
  }
  return result;
}

ReplayParse loadReplayFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    // It opens and reads as empty, which would play as a replay without events.
    ReplayParse result;
    // errorLine stays 0 here and below, as no line is at fault; ok() therefore looks at the error
    // text as well.
    result.error = path + ": is a directory, not a replay";
    return result;
  }
  std::ifstream in(path);
  if (!in) {
    ReplayParse result;
    result.error = path + ": cannot be read";
    return result;
  }
  return parseReplay(in, path);
}

std::string formatEvent(const InputEvent& e) {
  std::string frame = std::to_string(e.frame);
  switch (e.kind) {
    case InputEvent::kDown:
    case InputEvent::kMove:
    case InputEvent::kUp:
    case InputEvent::kCancel: {
      const char* word = e.kind == InputEvent::kDown   ? "down"
                         : e.kind == InputEvent::kMove ? "move"
                         : e.kind == InputEvent::kUp   ? "up"
                                                       : "cancel";
      return frame + " " + word + " " + std::to_string(e.id) + " " + shortest(e.x) + " " +
             shortest(e.y);
    }
    case InputEvent::kKey:
      return frame + " key " + keyName(e.key) + (e.pressed ? " down" : " up");
    case InputEvent::kStick:
      return frame + " stick " + shortest(e.x) + " " + shortest(e.y);
    case InputEvent::kBackground:
      return frame + " background";
    case InputEvent::kForeground:
      return frame + " foreground";
  }
  // Reached only by a kind outside the enum. The frame number alone is a line parseReplay refuses.
  return frame;
}

const char* keyName(engine::Key key) {
  for (const auto& k : kKeyWords)
    if (k.key == key) return k.word;
  return "back";
}

bool keyFromName(const std::string& name, engine::Key& key) {
  for (const auto& k : kKeyWords)
    if (name == k.word) {
      key = k.key;
      return true;
    }
  return false;
}

ReplayRecorder::~ReplayRecorder() {
  close();
}

bool ReplayRecorder::open(const std::string& path) {
  // Ends a recording still open, so its handle is not lost; mode "w" then empties any file already
  // at the path.
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    engine::log("Record: cannot write %s", path.c_str());
    return false;
  }
  std::fputs("# vornix input recording: <frame> <event> ...\n", file_);
  return true;
}

void ReplayRecorder::write(const InputEvent& event) {
  // Without an open file this does nothing, so callers need not check isOpen() first.
  if (!file_) return;
  std::fputs(formatEvent(event).c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void ReplayRecorder::close() {
  if (file_) std::fclose(file_);
  // Clearing the pointer makes a second close harmless, such as the destructor's after an explicit
  // one.
  file_ = nullptr;
}

}  // namespace desktop

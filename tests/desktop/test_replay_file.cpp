// Replay files: every event kind, comments and blank lines, round trips through the recorder's
// format, and the exact line named for each kind of malformed line.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include <unistd.h>

#include "desktop/ReplayFile.h"

namespace {

using desktop::InputEvent;

// Parses replay text from memory under the made-up name "play.txt", which the error messages must
// repeat along with the line number. Good input is compared event by event with expected values.
// Recorded events are formatted, parsed again and compared with the originals, so writer and
// parser are held to one format. The last tests go through real paths, for failures to open a file
// and for a recording read back from disk.
desktop::ReplayParse parse(const std::string& text) {
  std::istringstream in(text);
  return desktop::parseReplay(in, "play.txt");
}

TEST(ReplayFile, ReadsEveryEventKindInFileOrder) {
  // Mixes the liberties the format allows: leading spaces, a comment after an event, a plus sign
  // and two events on one frame, which must keep their file order.
  const auto r = parse(
      "# a short session\n"
      "\n"
      "0 down 0 256 100\n"
      "0 move 0 256.5 101.25   # same frame, file order\n"
      "  3 up 0 -1.5 +2\n"
      "4 cancel 1 7 8\n"
      "10 down 2 10 20\n"
      "12 key back\n"  // older files: a press
      "13 key right down\n"
      "14 key right up\n"
      "15 stick 0.5 -1\n"
      "40 background\n"
      "41 foreground\n");
  ASSERT_TRUE(r.ok()) << r.error;
  // The coordinates are exact in binary or whole numbers, so plain equality is enough. The bare
  // "key back" must come out as pressed.
  const std::vector<InputEvent> expected = {
      {0, InputEvent::kDown, 0, 256, 100},
      {0, InputEvent::kMove, 0, 256.5f, 101.25f},
      {3, InputEvent::kUp, 0, -1.5f, 2},
      {4, InputEvent::kCancel, 1, 7, 8},
      {10, InputEvent::kDown, 2, 10, 20},
      InputEvent::keyEvent(engine::Key::Back, true, 12),
      InputEvent::keyEvent(engine::Key::Right, true, 13),
      InputEvent::keyEvent(engine::Key::Right, false, 14),
      InputEvent::stickEvent(0.5f, -1, 15),
      {40, InputEvent::kBackground, 0, 0, 0},
      {41, InputEvent::kForeground, 0, 0, 0},
  };
  EXPECT_EQ(r.events, expected);
}

TEST(ReplayFile, FormattedEventsReadBackUnchanged) {
  // Values such as 12.345678 and 0.1 have no exact binary form, so the formatter must print enough
  // digits to give back the same float. Frames never decrease, since the parser refuses a step
  // back in time.
  const std::vector<InputEvent> events = {
      {0, InputEvent::kDown, 0, 12.345678f, 700.1f},
      {5, InputEvent::kMove, 3, 0.1f, 1e-3f},
      {5, InputEvent::kUp, 3, 511, 767},
      {6, InputEvent::kCancel, 2, 1, 2},
      InputEvent::keyEvent(engine::Key::Back, true, 9),
      InputEvent::stickEvent(0.123456789f, -0.0f, 9),
      InputEvent::stickEvent(-1, 1, 10),
      {99, InputEvent::kBackground, 0, 0, 0},
      {120, InputEvent::kForeground, 0, 0, 0},
  };
  // The added keys use frames from 200 upwards, after the last listed frame, 120. The loop ends at
  // Sound, so a key declared after it would not be covered.
  std::vector<InputEvent> withKeys = events;
  // Every game key, down and up.
  for (int k = 0; k <= static_cast<int>(engine::Key::Sound); ++k)
    for (bool pressed : {true, false})
      withKeys.push_back(InputEvent::keyEvent(static_cast<engine::Key>(k), pressed, 200 + k));
  std::string text;
  // The formatter returns a line without its end, so the newline is added here.
  for (const auto& e : withKeys) text += desktop::formatEvent(e) + "\n";
  const auto r = parse(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.events, withKeys);
  // Fixed texts pin the format itself: a change made to both writer and parser would still pass
  // the round trip, yet could break existing recordings.
  EXPECT_EQ(desktop::formatEvent(InputEvent::keyEvent(engine::Key::Previous, true, 7)),
            "7 key previous down");
  EXPECT_EQ(desktop::formatEvent(InputEvent::stickEvent(0.25f, -1, 8)), "8 stick 0.25 -1");
}

struct BadLine {
  const char* line;
  const char* reason;  // a fragment of the message
};

// Every row is wrong in one way and, except for the last, uses a frame that is malformed or later
// than the 5 before it, so the time rule does not hide the reason being tested.
TEST(ReplayFile, MalformedLinesAreNamedWithTheirLineNumber) {
  const BadLine cases[] = {
      {"x down 0 1 2", "frame"},
      {"-1 down 0 1 2", "frame"},
      {"1.5 down 0 1 2", "frame"},
      {"7", "missing event"},
      {"7 tap 0 1 2", "unknown event 'tap'"},
      {"7 down 0 1", "takes <id> <x> <y>"},
      {"7 move 0 1 2 3", "takes <id> <x> <y>"},
      {"7 up -1 1 2", "touch id"},
      {"7 down a 1 2", "touch id"},
      {"7 down 0 1,5 2", "x is not a number"},
      {"7 down 0 nan 2", "x is not a number"},
      {"7 down 0 1 inf", "y is not a number"},
      {"7 down 0 1 2px", "y is not a number"},
      {"7 down 0 +-5 2", "x is not a number"},
      {"7 move 0 1 ++5", "y is not a number"},
      {"7 down 0 + 2", "x is not a number"},
      {"7 stick +-0.5 0", "from -1 to 1"},
      {"7 key", "'key' takes a key name and 'down' or 'up'"},
      {"7 key menu", "'key' takes a key name and 'down' or 'up'"},  // only back may go bare
      {"7 key jump down", "'key' takes a key name and 'down' or 'up'"},
      {"7 key up pressed", "'key' takes a key name and 'down' or 'up'"},
      {"7 key up down now", "'key' takes a key name and 'down' or 'up'"},
      {"7 stick 0", "'stick' takes <x> <y>"},
      {"7 stick 0 0 0", "'stick' takes <x> <y>"},
      {"7 stick 1.5 0", "from -1 to 1"},
      {"7 stick 0 -1.01", "from -1 to 1"},
      {"7 stick nan 0", "from -1 to 1"},
      {"7 background now", "takes no arguments"},
      {"7 foreground 1", "takes no arguments"},
      {"3 down 0 1 2", "back in time"},  // after frame 5 below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Two good lines (one a comment) first, so the bad one is line 4.
    const std::string text = std::string("# header\n5 down 0 1 2\n\n") + c.line + "\n9 up 0 1 2\n";
    const auto r = parse(text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorLine, 4);
    EXPECT_NE(r.error.find("play.txt:4:"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    // The message quotes the offending line as well as its place and reason.
    EXPECT_NE(r.error.find(c.line), std::string::npos) << r.error;
    EXPECT_TRUE(r.events.empty());
  }
}

// The line count is bounded (2^31 in a real file; a small bound here): the first line beyond it
// is refused with its number, counted in 64 bits. A plus sign alone before a number still reads.
TEST(ReplayFile, AFileBeyondTheLineBoundIsRefusedAndPlusSignsReadOnce) {
  // Three lines under a bound of 3 are accepted: the bound is inclusive, and the newline at the
  // end does not start a fourth line.
  std::istringstream three("1 down 0 +1 +2\n# two\n3 up 0 1 2\n");
  const auto fits = desktop::parseReplay(three, "play.txt", 3);
  EXPECT_TRUE(fits.ok()) << fits.error;
  // Stops here if the count is wrong, as the next line indexes into the events.
  ASSERT_EQ(fits.events.size(), 2u);
  EXPECT_EQ(fits.events[0].x, 1.0f);
  // The fourth line is well formed, so only the bound can refuse it; the two blank lines use up
  // places.
  std::istringstream four("1 down 0 1 2\n\n\n4 up 0 1 2\n");
  const auto over = desktop::parseReplay(four, "play.txt", 3);
  EXPECT_FALSE(over.ok());
  EXPECT_EQ(over.errorLine, 4);
  EXPECT_NE(over.error.find("play.txt:4: too many lines"), std::string::npos) << over.error;
}

TEST(ReplayFile, MissingFileIsAnError) {
  const auto r = desktop::loadReplayFile("/nonexistent/vornix/replay.txt");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("cannot be read"), std::string::npos);
}

// On Linux a directory can often be opened for reading and then gives no data, which would look
// like a replay without events, so it needs its own error.
TEST(ReplayFile, ADirectoryIsAnErrorNotAnEmptyReplay) {
  const auto r = desktop::loadReplayFile("/tmp");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("is a directory"), std::string::npos) << r.error;
}

TEST(ReplayRecorder, WritesLinesTheParserAccepts) {
  // A writable array is needed because mkstemp puts the final name over the X characters.
  char path[] = "/tmp/vornix-rec-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is wanted; the recorder opens the file again by its path.
  close(fd);
  {
    // The inner block ends the recorder's life before the file is loaded, so nothing it still
    // holds back at that point is missed.
    desktop::ReplayRecorder rec;
    ASSERT_TRUE(rec.open(path));
    rec.write({2, InputEvent::kDown, 0, 10.5f, 20});
    rec.write(InputEvent::keyEvent(engine::Key::Back, true, 4));
  }
  const auto r = desktop::loadReplayFile(path);
  // Removed before the checks, so that a failing one does not leave the file behind; the events
  // are already in memory.
  std::remove(path);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.events.size(), 2u);
  // The outer parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(r.events[0], (InputEvent{2, InputEvent::kDown, 0, 10.5f, 20}));
  EXPECT_EQ(r.events[1], InputEvent::keyEvent(engine::Key::Back, true, 4));
}

}  // namespace

// The replay format's float fallbacks (built with VORNIX_PORTABLE_FLOAT_TEXT, as on a C++ library
// without floating-point charconv, the web build's) write and read what to_chars and from_chars
// do. The whole replay file suite runs against them in this executable as well.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

#include "desktop/ReplayFile.h"

namespace {

using desktop::InputEvent;

std::string toChars(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

// The x of a touch as the recorder writes it ("0 down 0 X 0").
std::string written(float x) {
  const std::string line = desktop::formatEvent({0, InputEvent::kDown, 0, x, 0});
  const size_t from = std::strlen("0 down 0 ");
  return line.substr(from, line.find(' ', from) - from);
}

TEST(PortableFloatText, WritesWhatToCharsWrites) {
  std::vector<float> values = {0.0f,   -0.0f,  1.0f,     0.5f,       100.0f,       1e-3f,
                               256.5f, 767.0f, 1e7f,     1e8f,       1e-7f,        3e38f,
                               1e-40f, 0.1f,   1.0f / 3, 12.345678f, 123456789.0f, 16777216.0f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> points(-2000, 2000);
  for (int i = 0; i < 20000; ++i) values.push_back(points(random));
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  for (int i = -4000; i < 4000; ++i) values.push_back(static_cast<float>(i) / 8);
  int differ = 0;
  for (float v : values) {
    if (written(v) == toChars(v)) continue;
    if (++differ <= 5) ADD_FAILURE() << "to_chars " << toChars(v) << ", written " << written(v);
  }
  EXPECT_EQ(differ, 0) << "of " << values.size();
}

// The reader takes one plus sign and then what from_chars takes, finite only; a sign after the
// plus ("+-5") is no number.
std::optional<float> fromChars(const std::string& token) {
  const char* begin = token.data();
  if (*begin == '+') {
    ++begin;
    if (*begin == '-') return {};
  }
  float v = 0;
  auto [end, ec] = std::from_chars(begin, token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return {};
  return v;
}

TEST(PortableFloatText, ReadsWhatFromCharsReads) {
  const char* tokens[] = {
      "1.5",    "+2",    "-0",           "1e-40",
      "7.",     ".5",    "1e3",          "1E3",
      "1e+3",   "1e-50", "1e50",         "0x10",
      "++1",    "+-1",   "-+1",          "inf",
      "nan",    "1.5f",  "e5",           "-",
      ".",      "1e",    "3.4028236e38", "0.000000000000000000000000000000000000000000001",
      "00012.5"};
  for (const char* token : tokens) {
    const std::optional<float> expected = fromChars(token);
    std::istringstream in(std::string("0 down 0 ") + token + " 0\n");
    const auto parsed = desktop::parseReplay(in, "t");
    EXPECT_EQ(parsed.ok(), expected.has_value()) << token << ": " << parsed.error;
    if (expected && parsed.ok()) {
      EXPECT_EQ(parsed.events.at(0).x, *expected) << token;
      EXPECT_EQ(std::signbit(parsed.events.at(0).x), std::signbit(*expected)) << token;
    }
  }
}

}  // namespace

// Saturating arithmetic: sums, differences and products that would leave the int range stop at
// its limit; everything inside the range is exact.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "app/SaturatingMath.h"

namespace {

// Runs each call while the table is being built, then compares the stored results in one loop,
// where a failing row is reported by its label and later rows still run. The in-place form is
// checked last, on its own variable.
TEST(SaturatingMath, StopsAtTheLimitsAndIsExactInside) {
  const struct {
    const char* what;
    // Wrapping would show here: 65536 * 65536 is 2^32, whose low 32 bits are 0, and 0 - INT64_MIN
    // is 2^63, too large even for int64_t.
    int got, expected;
  } cases[] = {
      {"add inside", sat::add(5000, 22000), 27000},
      {"add negative inside", sat::add(-5, 3), -2},
      {"add past max", sat::add(INT_MAX - 10, 11), INT_MAX},
      {"add huge 64-bit", sat::add(1, INT64_MAX), INT_MAX},
      {"add past min", sat::add(INT_MIN + 1, -2), INT_MIN},
      {"add most negative 64-bit", sat::add(0, INT64_MIN), INT_MIN},
      {"sub inside", sat::sub(2000, 2000), 0},
      {"sub past min", sat::sub(INT_MIN, 1), INT_MIN},
      {"sub most negative 64-bit", sat::sub(0, INT64_MIN), INT_MAX},
      {"mul inside", sat::mul(-7, 300), -2100},
      {"mul past max", sat::mul(65536, 65536), INT_MAX},
      {"mul past min", sat::mul(INT_MIN, 2), INT_MIN},
      {"mul min by -1", sat::mul(INT_MIN, -1), INT_MAX},
      {"clamp into a range", sat::clamp(2147483647, 1, 8), 8},
      {"clamp below a range", sat::clamp(-2147483648LL, 1, 8), 1},
      {"clamp 64-bit", sat::clamp(INT64_MIN), INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // Only 5000 of room is left, so adding 200000 must stop at the limit, both in the returned value
  // and in the variable.
  int coins = INT_MAX - 5000;
  EXPECT_EQ(sat::addTo(coins, 200000), INT_MAX);
  EXPECT_EQ(coins, INT_MAX);
}

}  // namespace

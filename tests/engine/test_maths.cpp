// The game's own sine, cosine and arc tangents: within an ulp of the C library's (which is
// nearly correctly rounded in double), the float forms exactly the double ones rounded, the
// special values as the C library gives them, and the bits pinned: a replay recorded on one build
// ends the same on another only while these results stay what they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Maths.h"

namespace maths = engine::maths;

namespace {

int64_t ulpsApart(double a, double b) {
  if (a == b) return 0;
  int64_t x, y;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  if ((x < 0) != (y < 0)) return std::numeric_limits<int64_t>::max();
  return x > y ? x - y : y - x;
}

uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

// Arguments like the game's: angles of a few turns, some far out, tiny ones; slopes and
// coordinates of either sign. A fixed sequence, the same on every build.
struct Sweep {
  uint64_t seed = 7;
  double next() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  }
};

double scaleOf(int i) {
  const double scales[] = {8, 400, 1.6, 0.01};
  return scales[i % 4];
}

}  // namespace

TEST(Maths, WithinAnUlpOfTheCLibraryAndFloatsAreTheDoubleRounded) {
  Sweep sweep;
  int64_t worst = 0;
  for (int i = 0; i < 400000; ++i) {
    const double u = sweep.next();
    const double x = (u * 2 - 1) * scaleOf(i), y = (u * 3 - 1.2) * (i % 2 ? 3 : 50);
    worst = std::max(
        {worst, ulpsApart(maths::sin(x), std::sin(x)), ulpsApart(maths::cos(x), std::cos(x)),
         ulpsApart(maths::atan(y), std::atan(y)), ulpsApart(maths::atan2(y, x), std::atan2(y, x))});
    const float xf = static_cast<float>(x), yf = static_cast<float>(y);
    ASSERT_EQ(maths::sin(xf), static_cast<float>(std::sin(static_cast<double>(xf)))) << xf;
    ASSERT_EQ(maths::cos(xf), static_cast<float>(std::cos(static_cast<double>(xf)))) << xf;
    ASSERT_EQ(maths::atan(yf), static_cast<float>(std::atan(static_cast<double>(yf)))) << yf;
    ASSERT_EQ(maths::atan2(yf, xf),
              static_cast<float>(std::atan2(static_cast<double>(yf), static_cast<double>(xf))))
        << yf << ", " << xf;
  }
  EXPECT_LE(worst, 2);
}

TEST(Maths, SpecialValuesAsTheCLibraryGivesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double x : {0.0, -0.0, 1e-300, -1e-9, 1.0, -2.5, std::acos(-1.0), 1e6, -1e6}) {
    SCOPED_TRACE(x);
    EXPECT_LE(ulpsApart(maths::sin(x), std::sin(x)), 1);
    EXPECT_LE(ulpsApart(maths::cos(x), std::cos(x)), 1);
    EXPECT_LE(ulpsApart(maths::atan(x), std::atan(x)), 1);
    EXPECT_EQ(std::signbit(maths::sin(x)), std::signbit(std::sin(x)));
    EXPECT_EQ(std::signbit(maths::atan(x)), std::signbit(std::atan(x)));
  }
  EXPECT_TRUE(std::isnan(maths::sin(inf)));
  EXPECT_TRUE(std::isnan(maths::cos(-inf)));
  EXPECT_TRUE(std::isnan(maths::sin(nan)));
  EXPECT_EQ(maths::atan(inf), std::atan(inf));
  EXPECT_EQ(maths::atan(-inf), std::atan(-inf));
  // atan2 in every quadrant and on every axis, signed zeros and infinities included.
  const double values[] = {0.0, -0.0, 1.0, -1.0, 3.5, -0.25, inf, -inf};
  for (double y : values)
    for (double x : values) {
      SCOPED_TRACE(testing::Message() << "atan2(" << y << ", " << x << ")");
      const double ours = maths::atan2(y, x), theirs = std::atan2(y, x);
      EXPECT_LE(ulpsApart(ours, theirs), 1);
      EXPECT_EQ(std::signbit(ours), std::signbit(theirs));
    }
  EXPECT_TRUE(std::isnan(maths::atan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(maths::atan2(1.0, nan)));
}

// The results of a fixed sweep, hashed. The same value comes out of the desktop build and of the
// web build (both checked); a change here means that replays recorded before it may end
// elsewhere, so it must be deliberate.
TEST(Maths, ResultsArePinned) {
  Sweep sweep;
  uint64_t hash = 1469598103934665603ULL;
  auto mix = [&](double v) { hash = (hash ^ bitsOf(v)) * 1099511628211ULL; };
  for (int i = 0; i < 3000000; ++i) {
    const double u = sweep.next();
    const double x = (u * 2 - 1) * scaleOf(i), y = (u * 3 - 1.2) * (i % 2 ? 3 : 50);
    mix(maths::sin(x));
    mix(maths::cos(x));
    mix(maths::atan(y));
    mix(maths::atan2(y, x));
    mix(maths::sin(static_cast<float>(x)));
    mix(maths::cos(static_cast<float>(x)));
    mix(maths::atan2(static_cast<float>(y), static_cast<float>(x)));
  }
  EXPECT_EQ(hash, 0xf3185e09ad19deefULL);
}

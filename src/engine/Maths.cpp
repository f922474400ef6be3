// Sine, cosine and arc tangents in plain double arithmetic: a reduction to a small argument, then
// a series. Only +, -, *, / and comparisons, so every IEEE build computes the same bits.
#include "engine/Maths.h"

#include <limits>

namespace engine::maths {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// pi / 2 in three parts of 33 significant bits each, so that k times the first two is exact
// for |k| < 2^20 (|x| up to about 1.6 million radians; beyond that the reduction loses bits,
// which no game angle comes near).
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kHalfPiHi = 1.5707963267948966, kHalfPiLo = 6.123233995736766e-17;
constexpr double kPiHi = 3.141592653589793, kPiLo = 1.2246467991473532e-16;

bool isNaN(double x) {
  return x != x;
}
bool isInfinite(double x) {
  return x - x != 0 && !isNaN(x);
}

// Nearest integer of x (|x| < 2^51): adding 1.5 * 2^52 leaves no bits for the fraction, so
// the sum is rounded to an integer (to even on a tie, IEEE's default rounding).
double nearest(double x) {
  constexpr double kShift = 6755399441055744.0;
  return (x + kShift) - kShift;
}

// sin and cos of r, |r| <= pi/4, by their Taylor series (terms to r^19 and r^20: the first left
// out is under 1e-19 of the result).
double sinSmall(double r, double lo) {
  const double z = r * r;
  const double p =
      -1.0 / 6 +
      z * (1.0 / 120 +
           z * (-1.0 / 5040 +
                z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 +
                                                 z * (-1.0 / 1307674368000.0 +
                                                      z * (1.0 / 355687428096000.0 +
                                                           z * (-1.0 / 121645100408832000.0))))))));
  // sin(r + lo) = sin r + lo cos r, to the bits that show.
  return r + (r * (z * p) + lo * (1 - 0.5 * z));
}

double cosSmall(double r, double lo) {
  const double z = r * r;
  const double q =
      1.0 / 24 +
      z * (-1.0 / 720 +
           z * (1.0 / 40320 +
                z * (-1.0 / 3628800 + z * (1.0 / 479001600.0 +
                                           z * (-1.0 / 87178291200.0 +
                                                z * (1.0 / 20922789888000.0 +
                                                     z * (-1.0 / 6402373705728000.0 +
                                                          z * (1.0 / 2432902008176640000.0))))))));
  // 1 - z/2 rounded, and what that rounding lost added back with the small terms.
  const double half = 0.5 * z;
  const double w = 1 - half;
  // cos(r + lo) = cos r - lo sin r.
  return w + (((1 - w) - half) + (z * z * q - r * lo));
}

// x reduced to r + lo in [-pi/4, pi/4] with x = r + lo + k pi/2 (lo: the bits of the
// difference below r's last); returns k mod 4.
int reduce(double x, double* r, double* lo) {
  const double k = nearest(x * kTwoOverPi);
  const double y1 = x - k * kHalfPi1;  // exact: both products are
  const double y2 = k * kHalfPi2;
  *r = y1 - y2;
  *lo = ((y1 - *r) - y2) - k * kHalfPi3;
  return static_cast<int>(static_cast<long long>(k) & 3);  // k mod 4, negative k too
}

// atan of t, |t| <= 0.25, by its series (to t^29: the first left out is under 1e-19).
double atanSmall(double t) {
  const double z = t * t;
  double s = 1.0 / 29;
  for (int n = 27; n >= 3; n -= 2) s = 1.0 / n - z * s;
  // s is now 1/3 - z/5 + z^2/7 - ...; atan t = t - t^3 s
  return t - t * (z * s);
}

// atan(c) for the reduction centres 1/2, 1 and 2, in two parts.
struct Centre {
  double c, hi, lo;
};
constexpr Centre kCentres[] = {
    {0.5, 0.4636476090008061, 2.2698777452961687e-17},
    {1.0, 0.7853981633974483, 3.061616997868383e-17},
    {2.0, 1.1071487177940904, 9.40447137356638e-17},
};

}  // namespace

double sin(double x) {
  if (isNaN(x) || isInfinite(x)) return kNaN;
  if (x > -1e-8 && x < 1e-8) return x;  // the series' first term is the value (and keeps -0)
  double r, lo;
  switch (reduce(x, &r, &lo)) {
    case 0:
      return sinSmall(r, lo);
    case 1:
      return cosSmall(r, lo);
    case 2:
      return -sinSmall(r, lo);
    default:
      return -cosSmall(r, lo);
  }
}

double cos(double x) {
  if (isNaN(x) || isInfinite(x)) return kNaN;
  double r, lo;
  switch (reduce(x, &r, &lo)) {
    case 0:
      return cosSmall(r, lo);
    case 1:
      return -sinSmall(r, lo);
    case 2:
      return -cosSmall(r, lo);
    default:
      return sinSmall(r, lo);
  }
}

double atan(double x) {
  if (isNaN(x)) return x;
  if (x < 0) return -atan(-x);
  if (x < 1e-8) return x;  // keeps -0
  if (isInfinite(x)) return kHalfPiHi;
  // Under tan(0.2318) directly; above tan(1.339) as pi/2 - atan(1/x); between, around the
  // nearest centre c: atan x = atan c + atan((x - c) / (1 + x c)), |that| < 0.236.
  if (x < 0.2361) return atanSmall(x);
  if (x > 4.2361) return kHalfPiHi + (kHalfPiLo + atanSmall(-1 / x));
  const Centre& c = x < 0.7208 ? kCentres[0] : x < 1.3874 ? kCentres[1] : kCentres[2];
  const double t = (x - c.c) / (1 + x * c.c);
  return c.hi + (c.lo + atanSmall(t));
}

double atan2(double y, double x) {
  if (isNaN(x) || isNaN(y)) return kNaN;
  const bool yNegative = y < 0 || (y == 0 && 1 / y < 0);
  const bool xNegative = x < 0 || (x == 0 && 1 / x < 0);
  const double ay = yNegative ? -y : y, ax = xNegative ? -x : x;
  double a;  // the angle for |y|, |x|, in 0..pi/2
  if (ay == 0)
    a = 0;
  else if (ax == 0 || (isInfinite(ay) && !isInfinite(ax)))
    return yNegative ? -kHalfPiHi : kHalfPiHi;
  else if (isInfinite(ay))  // both infinite
    a = kHalfPiHi / 2;
  else if (isInfinite(ax))
    a = 0;
  else if (ay > ax)
    a = kHalfPiHi + (kHalfPiLo - atan(ax / ay));
  else
    a = atan(ay / ax);
  if (xNegative) a = isInfinite(ax) && isInfinite(ay) ? 3 * kHalfPiHi / 2 : kPiHi + (kPiLo - a);
  return yNegative ? -a : a;
}

}  // namespace engine::maths

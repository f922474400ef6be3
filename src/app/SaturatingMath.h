// Saturating 32-bit arithmetic for currencies, materials, levels and scores: a sum or product
// that would leave the int range stops at its limit instead of wrapping (or being undefined).
#pragma once

#include <cstdint>
#include <limits>

namespace sat {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// `v` brought into lo..hi (64-bit in, so callers can compute first and clamp once).
constexpr int clamp(int64_t v, int lo = kMin, int hi = kMax) {
  return v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
}

// Any |b| beyond 2^32 saturates every int a anyway; limiting it first keeps a + b in 64 bits.
constexpr int64_t kFar = int64_t{1} << 32;

constexpr int add(int a, int64_t b) {
  return clamp(int64_t{a} + (b > kFar ? kFar : (b < -kFar ? -kFar : b)));
}

constexpr int sub(int a, int64_t b) {
  return add(a, b < -kFar ? kFar : -b);
}

constexpr int mul(int a, int b) {
  return clamp(int64_t{a} * int64_t{b});
}

// a += b, saturating; returns the new value.
inline int addTo(int& a, int64_t b) {
  return a = add(a, b);
}

}  // namespace sat

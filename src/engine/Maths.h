// The game's own sine, cosine and arc tangents. The C libraries of the desktop (glibc) and of the
// web build (emscripten's musl) compute these differently in the last bit, and a bit is enough
// for a replay to end elsewhere; these use only IEEE double +, -, *, / (no fused multiply-add:
// -ffp-contract=off), so every build gets the same results. Within an ulp of the exact value.
#pragma once

namespace engine::maths {

// Radians.
double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);

// Single precision: the double function rounded to float.
inline float sin(float x) {
  return static_cast<float>(sin(static_cast<double>(x)));
}
inline float cos(float x) {
  return static_cast<float>(cos(static_cast<double>(x)));
}
inline float atan(float x) {
  return static_cast<float>(atan(static_cast<double>(x)));
}
inline float atan2(float y, float x) {
  return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace engine::maths

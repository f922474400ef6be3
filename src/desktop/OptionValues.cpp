// The values both hosts' options take: a count and a layout size.
#include "desktop/OptionValues.h"

#include <charconv>

namespace desktop {

bool parseCount(const std::string& s, int64_t& out) {
  // from_chars reads a leading minus by itself, so "-5" has to be turned away here.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // "12a" stops early and a number too big for 64 bits sets ec; both fail.
  return ec == std::errc() && end == s.data() + s.size();
}

bool parseWindowSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  int64_t ww = 0, hh = 0;
  if (!parseCount(s.substr(0, x), ww) || !parseCount(s.substr(x + 1), hh)) return false;
  if (ww < 1 || hh < 1 || ww > 16384 || hh > 16384) return false;
  // Written only once both sides have passed, so a refused size leaves the caller's values alone.
  w = static_cast<int>(ww);
  h = static_cast<int>(hh);
  return true;
}

}  // namespace desktop

// The values both hosts' options take (desktop arguments, the page's query string): a count and
// a layout size. One reading, so a size the desktop refuses is refused on the web as well.
#pragma once

#include <cstdint>
#include <string>

namespace desktop {

// A whole number 0 or above, all of `s`, no sign.
bool parseCount(const std::string& s, int64_t& out);
// "WxH" in points, each side 1 to 16384.
bool parseWindowSize(const std::string& s, int& w, int& h);

}  // namespace desktop

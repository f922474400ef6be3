// The query string's options.
#include "web/WebOptions.h"

#include <cmath>
#include <cstdlib>

#include "desktop/OptionValues.h"

namespace web {

namespace {

// Gives 0 to 15 for a hex digit in either case and -1 for anything else, so decode can test both
// digits before it builds a byte.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte; a broken escape stays as it is.
std::string decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 &&
               hexDigit(s[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; "%zz", or a "%4" that ends the string, takes
      // the branch below and its '%' is copied alone.
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// Pairs go straight into `options` from left to right: a repeated name overwrites the earlier
// value, and an error returns with the pairs before it already stored.
bool parseQuery(const std::string& query, WebOptions& options, std::string& error) {
  std::string q = query;
  if (!q.empty() && q[0] == '?') q.erase(0, 1);
  size_t start = 0;
  // After the last pair `start` is size + 1, which ends the loop: "a=1" has size 3 and leaves 4.
  // An empty query makes one pass, and its empty pair is skipped.
  while (start <= q.size()) {
    size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    const std::string pair = q.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Splitting comes before decoding, so an escaped %26 or %3D stays inside its name or value.
    // Only the first '=' splits, and a name without one gets an empty value.
    const std::string name = decode(pair.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    if (name == "scene") {
      options.scene = value;
    } else if (name == "replay") {
      options.replayUrl = value;
    } else if (name == "settings") {
      options.settingsUrl = value;
    } else if (name == "frames") {
      if (!desktop::parseCount(value, options.frames)) {
        error = "frames=" + value + ": not a whole number of frames";
        return false;
      }
    } else if (name == "fast") {
      if (value != "0" && value != "1") {
        error = "fast=" + value + ": 0 or 1";
        return false;
      }
      options.fast = value == "1";
    } else if (name == "store") {
      if (value != "accept" && value != "decline") {
        error = "store=" + value + ": accept or decline";
        return false;
      }
      options.storeAccepts = value == "accept";
    } else if (name == "window") {
      if (!desktop::parseWindowSize(value, options.width, options.height)) {
        error = "window=" + value + ": WxH in points, e.g. 390x844";
        return false;
      }
    } else if (name == "record") {
      if (value != "0" && value != "1") {
        error = "record=" + value + ": 0 or 1";
        return false;
      }
      options.record = value == "1";
    } else if (name == "ratio") {
      char* end = nullptr;
      const double r = value.empty() ? 0 : std::strtod(value.c_str(), &end);
      // The empty test comes first because `end` is still null then. `*end` catches trailing text
      // such as "2x", and isfinite catches nan, which both range comparisons would let pass.
      if (value.empty() || *end != '\0' || !std::isfinite(r) || r < 0.25 || r > 8) {
        error = "ratio=" + value + ": canvas pixels per CSS pixel, 0.25 to 8";
        return false;
      }
      options.ratio = r;
    }
  }
  return true;
}

}  // namespace web

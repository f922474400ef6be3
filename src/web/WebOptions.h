// The page's query string as the web host's options, mirroring the desktop's command line:
// scene=NAME, replay=URL, settings=URL, frames=N, fast=1, store=accept|decline, window=WxH, and
// the page's own ratio=R (canvas pixels per CSS pixel) and record=1 (window.vornix.record()).
#pragma once

#include <cstdint>
#include <string>

namespace web {

struct WebOptions {
  std::string scene = "title";  // the screen the loading screen hands over to
  std::string replayUrl;        // a replay file fetched and played from frame 0
  std::string settingsUrl;      // a settings.json seeded into an empty store before start
  int64_t frames = -1;          // stop stepping after this many frames; -1 runs on
  bool fast = false;            // many frames per animation frame, as fast as the page can
  bool storeAccepts = true;     // the sandbox store's answer
  int width = 0, height = 0;    // the layout in points; 0 = the viewport at launch
  // Canvas pixels per CSS pixel (at most devicePixelRatio); 0 = the host's rule (WebHost.cpp,
  // backingRatio).
  double ratio = 0;
  bool record = false;  // keep the input given to the game, as --record writes it
};

// Reads "?a=b&c=d" (the leading '?' optional; values percent-decoded). Unknown names are
// ignored, as a page may carry its own; a value that does not parse is an error: false, with
// `error` naming it.
bool parseQuery(const std::string& query, WebOptions& options, std::string& error);

}  // namespace web

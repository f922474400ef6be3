// Where the game's frame sits in a window whose size no longer matches it: the frame keeps the
// size in points it had at launch (the game laid itself out for it once) and is shown as large as
// fits, centred, at its own aspect ratio, with black bars on the two other sides. Both drawing
// (the GL viewport) and input (window positions to frame points) go through this one mapping.
#pragma once

#include <optional>

#include "engine/Base.h"

namespace desktop {

struct Letterbox {
  engine::Size frame;         // the game's frame in points (the window at launch)
  engine::Size window;        // the window now, in points
  engine::Size pixels;        // its drawable now, in pixels
  engine::Viewport viewport;  // the frame's rectangle in the drawable

  // A window position in points (origin top left, as SDL reports the mouse) in frame points
  // (origin bottom left). A position on a bar gives nothing, or with `clampToFrame` the nearest
  // point on the frame's edge.
  std::optional<engine::Vec2> pointToFrame(float windowX, float windowY, bool clampToFrame) const;
  // The same for a position in fractions 0..1 of the window (how SDL reports fingers).
  std::optional<engine::Vec2> fractionToFrame(float fx, float fy, bool clampToFrame) const;

 private:
  std::optional<engine::Vec2> pixelToFrame(double px, double pyFromTop, bool clampToFrame) const;
};
// Fits `frame` (points) into a window of `window` points and `pixels` pixels. A window of the
// frame's own aspect is filled; a window of zero size gets an empty rectangle.
Letterbox fitFrame(engine::Size frame, engine::Size window, engine::Size pixels);

}  // namespace desktop

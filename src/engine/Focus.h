// The menus' keyboard focus: a highlight that walks between the usable buttons of the running
// scene's menus and the touch areas its layers declare, and presses the focused one with a tap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Renderer;

// One place the focus can rest: a usable menu item or a touch area a layer declares.
struct FocusTarget {
  std::string name;             // the item's image name now, or the area's name
  Rect rect;                    // world points
  Vec2 centre;                  // world points; where a press taps
  const Node* owner = nullptr;  // the item, or the layer that declares the area
  uint64_t ownerSerial = 0;     // owner->serial()
  bool isArea = false;
  bool first = false;  // where a hidden focus shows (FocusArea::first)
  // An item is itself whatever it shows (an animated button changes its image every few
  // frames); an area is its layer's area of that name.
  bool sameAs(const FocusTarget& o) const {
    return ownerSerial == o.ownerSerial && isArea == o.isArea && (!isArea || name == o.name);
  }
};

// The targets of `scene` in walking order: rows from the top down, each row from left to right.
// Only what a tap at the target's centre reaches is a target: an item another menu's item covers,
// or an area under a button, is left out, and so is anything whose centre is outside the window
// (`window`, points). Areas come from visible, touch-enabled layers.
std::vector<FocusTarget> focusTargets(Scene* scene, Size window);

// The target nearest to `from` in the direction of `key` (Up/Down/Left/Right), or -1 when none
// lies that way. Targets wholly past `from` that way come first, then those whose centre lies
// within 45 degrees of it; distance along the direction counts once, the gap across it twice.
int focusNeighbour(const std::vector<FocusTarget>& targets, int from, Key key);

class Focus {
 public:
  // The id of the touch a press taps with: real touches are the mouse (0) and fingers (1 and up).
  static constexpr int kTouchId = 1 << 20;

  // Up, Down, Left, Right, Next, Previous and Press move or use the focus.
  static bool isFocusKey(Key key);

  // A focus key on `scene`. A hidden focus (or one whose target went away) shows on the first
  // target (an area marked `first` if there is one, else the first in walking order) and does
  // nothing else, whatever the key; after that the direction keys move to the
  // nearest target that way (staying put when there is none), Next and Previous walk the order
  // and wrap, and Press returns where to tap. Nothing to focus: nothing happens.
  std::optional<Vec2> handleKey(Scene* scene, Key key, Size window);

  // Forgets the focus: a real touch, a scene change or the end of the director.
  void drop() { focused_.reset(); }
  bool isShown() const { return focused_.has_value(); }
  // The focused target if it still exists on `scene`; the focus is dropped when it does not.
  std::optional<FocusTarget> current(Scene* scene, Size window);

  // The highlight over the focused target, over everything else; `frame` drives its pulse.
  void draw(Renderer& renderer, Scene* scene, Size window, uint64_t frame);

 private:
  std::optional<FocusTarget> focused_;
};

}  // namespace engine

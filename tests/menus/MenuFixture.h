// Shared pieces of the menu screen tests: a harness with a stand-in shop overlay, menu items by
// tag, numbers read back from their digit sprites, and the centre of a design-frame area.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/ScreenKit.h"
#include "menus/TouchArea.h"
#include "support/game/GameHarness.h"
#include "support/game/ShownNumbers.h"
#include "support/game/StandInShop.h"

namespace menus_test {

class MenuTest : public ::testing::Test {
 protected:
  // Window size in points.
  explicit MenuTest(int width = 512, int height = 768) : harness(width, height) {}
  testing_support::GameHarness harness;
  testing_support::StandInShop shop;

  static engine::MenuItemImage* item(const MenuScreen* s, int tag) {
    for (engine::MenuItemImage* i : s->pMenu->items())
      if (i->tag() == tag) return i;
    return nullptr;
  }
  static int shownNumber(const engine::Node* s, int first) {
    return testing_support::shownNumber(s, first);
  }
  static int countTags(const engine::Node* s, int first, int last) {
    int n = 0;
    for (engine::Node* c : s->children()) n += c->tag() >= first && c->tag() <= last;
    return n;
  }
  // Lifts a finger at window point p (down and up there).
  void tapAt(engine::Vec2 p) { harness.tap(p.x, p.y); }
};

// The two window sizes (points) the touch areas are checked at: the design frame and a tall
// phone, where the per-axis stretch moves every edge.
struct WindowSize {
  int width, height;
};
inline const WindowSize kWindowSizes[] = {{512, 768}, {640, 1136}};
inline std::string windowName(const ::testing::TestParamInfo<WindowSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The corners of an area and points just outside each of its edges (0.5 point off).
struct AreaProbe {
  std::vector<engine::Vec2> inside, outside;
};
inline AreaProbe probe(const TouchArea& a) {
  const engine::Rect r = a.rect();
  const float e = 0.5f;
  return {{{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}},
          {{r.minX() - e, r.midY()},
           {r.maxX() + e, r.midY()},
           {r.midX(), r.minY() - e},
           {r.midX(), r.maxY() + e}}};
}

}  // namespace menus_test

// Reading back numbers the screens draw as digit strips: each digit sprite's cell of its strip.
#pragma once

#include "engine/Engine.h"

namespace testing_support {

// The number drawn on `parent` under tags first, first + 1, ... (units digit at `first`).
inline int shownNumber(const engine::Node* parent, int first) {
  int value = 0, place = 1;
  for (int tag = first; engine::Node* n = parent->getChildByTag(tag); ++tag, place *= 10) {
    auto* digit = dynamic_cast<engine::Sprite*>(n);
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    value += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
  }
  return value;
}

// The same for a screen that gives two numbers the same tags: only the digits on the row at
// height `y` (points) count.
inline int shownNumberOnRow(const engine::Node* parent, int first, float y) {
  int value = 0, place = 1;
  for (int tag = first;; ++tag, place *= 10) {
    const engine::Sprite* digit = nullptr;
    for (const engine::Node* c : parent->children())
      if (c->tag() == tag && c->y() > y - 0.5f && c->y() < y + 0.5f)
        digit = dynamic_cast<const engine::Sprite*>(c);
    if (!digit) return value;
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    value += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
  }
}

}  // namespace testing_support

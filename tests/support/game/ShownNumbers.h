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

}  // namespace testing_support

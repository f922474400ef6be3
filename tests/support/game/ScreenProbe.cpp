// Reading a built screen back in tests.
#include "support/game/ScreenProbe.h"

namespace testing_support {

int shownNumber(const engine::Node* parent, int first) {
  int value = 0, place = 1;
  bool any = false;
  for (int tag = first; const engine::Node* n = parent->getChildByTag(tag); ++tag, place *= 10) {
    const auto* digit = dynamic_cast<const engine::Sprite*>(n);
    if (!digit || !digit->frame()) break;
    // The strip is ten equal cells, so the cell index is the digit; adding 0.5 rounds off float
    // error. With a 200-wide strip, x = 60 gives 3, and x = 40 under the next tag gives 2, for 23.
    const float cell = digit->frame()->texture()->contentSize().width / 10;
    value += place * static_cast<int>(digit->frame()->rect().origin.x / cell + 0.5f);
    any = true;
  }
  // Tells a drawn 0 from no digits at all.
  return any ? value : -1;
}

engine::Label* findLabel(const engine::Node* parent, const std::string& text) {
  // Searches direct children only, and the text must match exactly.
  for (engine::Node* child : parent->children())
    if (auto* label = dynamic_cast<engine::Label*>(child); label && label->text() == text)
      return label;
  return nullptr;
}

engine::MenuItemImage* menuItem(const engine::Menu* menu, int tag) {
  // Hidden items are returned too.
  for (engine::MenuItemImage* item : menu->items())
    if (item->tag() == tag) return item;
  return nullptr;
}

engine::Vec2 worldCentre(const engine::Node* node) {
  const engine::Size size = node->contentSize();
  return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

}  // namespace testing_support

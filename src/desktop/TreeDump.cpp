// The node tree as JSON: one object per node, children in drawing order.
#include "desktop/TreeDump.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"

namespace desktop {

// Walks the tree depth first: each call fills one object and nests the results of its own calls
// for the children, so recursion goes as deep as the tree.
nlohmann::json dumpNodeTree(const engine::Node* node) {
  if (!node) return nullptr;
  nlohmann::json j;
  j["class"] = node->className();
  j["image"] = node->imageName();
  j["tag"] = node->tag();
  j["z"] = node->zOrder();
  // Two numbers in braces become a JSON array, so x = 3, y = 4 gives [3, 4].
  j["position"] = {node->x(), node->y()};
  j["anchor"] = {node->anchorPoint().x, node->anchorPoint().y};
  j["scale"] = {node->scaleX(), node->scaleY()};
  j["rotation"] = node->rotation();
  j["visible"] = node->isVisible();
  j["opacity"] = node->opacity();
  j["content_size"] = {node->contentSize().width, node->contentSize().height};
  // A label always shows its text, even an empty one (a counter not drawn yet).
  const std::string text = node->labelText();
  if (dynamic_cast<const engine::Label*>(node) || !text.empty()) j["text"] = text;
  // Nodes that fail these casts get no key at all, which keeps "not applicable" distinct from
  // false.
  if (auto* item = dynamic_cast<const engine::MenuItemImage*>(node))
    j["enabled"] = item->isEnabled();
  if (auto* menu = dynamic_cast<const engine::Menu*>(node)) j["enabled"] = menu->isEnabled();
  if (auto* layer = dynamic_cast<const engine::Layer*>(node)) {
    j["touch_enabled"] = layer->isTouchEnabled();
    j["keypad_enabled"] = layer->isKeypadEnabled();
  }
  // Starting from an explicit array makes a leaf dump [] instead of null.
  nlohmann::json children = nlohmann::json::array();
  for (const engine::Node* child : node->children()) children.push_back(dumpNodeTree(child));
  j["children"] = std::move(children);
  return j;
}

nlohmann::json dumpRunningSceneTree() {
  // With no running scene, the null check in dumpNodeTree supplies the JSON null.
  return dumpNodeTree(engine::Director::instance().runningScene());
}

}  // namespace desktop

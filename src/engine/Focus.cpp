// The menus' keyboard focus: gathering the targets, their walking order, the spatial neighbour of
// a direction key, and the pulsing frame drawn over the focused target.
#include "engine/Focus.h"

#include <algorithm>
#include <cmath>

#include "engine/Maths.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

template <class F>
void walk(Node* node, const F& visit) {
  visit(node);
  for (Node* child : node->children()) walk(child, visit);
}

bool usable(const Menu* menu) {
  return menu->isEnabled() && menu->isVisibleInTree();
}

// The item a tap at `world` reaches: the topmost usable menu's item there, as the director routes.
const MenuItemImage* tappedItem(const std::vector<Menu*>& menus, Vec2 world) {
  for (auto it = menus.rbegin(); it != menus.rend(); ++it)
    if (usable(*it))
      if (const MenuItemImage* item = (*it)->itemAt(world)) return item;
  return nullptr;
}

bool inWindow(Vec2 p, Size window) {
  return Rect(0, 0, window.width, window.height).containsPoint(p);
}

// Rows from the top down, each from left to right. A row gathers the targets whose centres lie
// within half the smaller height of the row's first (highest) centre, so buttons set a few points
// apart on one line still read as one line.
void sortInWalkingOrder(std::vector<FocusTarget>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const FocusTarget& a, const FocusTarget& b) {
    return a.centre.y > b.centre.y;
  });
  for (size_t first = 0; first < targets.size();) {
    size_t end = first + 1;
    while (end < targets.size()) {
      const float tolerance =
          std::min(targets[first].rect.size.height, targets[end].rect.size.height) / 2;
      if (targets[first].centre.y - targets[end].centre.y > tolerance) break;
      ++end;
    }
    std::stable_sort(
        targets.begin() + static_cast<long>(first), targets.begin() + static_cast<long>(end),
        [](const FocusTarget& a, const FocusTarget& b) { return a.centre.x < b.centre.x; });
    first = end;
  }
}

Vec2 directionOf(Key key) {
  switch (key) {
    case Key::Up:
      return {0, 1};
    case Key::Down:
      return {0, -1};
    case Key::Left:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

// Distance between the spans [a0, a1] and [b0, b1]; 0 when they overlap.
float spanGap(float a0, float a1, float b0, float b1) {
  return std::max({0.0f, b0 - a1, a0 - b1});
}

void drawFrame(Renderer& renderer, const Rect& r, float thickness, Color4B color) {
  const float x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  const float t = thickness;
  const Rect bars[4] = {
      {x0 - t, y1, x1 - x0 + 2 * t, t},  // top
      {x0 - t, y0 - t, x1 - x0 + 2 * t, t},
      {x0 - t, y0, t, y1 - y0},  // left
      {x1, y0, t, y1 - y0},
  };
  for (const Rect& b : bars) {
    const Vec2 corners[4] = {
        {b.minX(), b.minY()}, {b.maxX(), b.minY()}, {b.minX(), b.maxY()}, {b.maxX(), b.maxY()}};
    renderer.drawColorQuad(corners, color);
  }
}

}  // namespace

std::vector<FocusTarget> focusTargets(Scene* scene, Size window) {
  std::vector<FocusTarget> targets;
  if (!scene) return targets;
  std::vector<Menu*> menus;
  std::vector<Layer*> layers;
  walk(scene, [&](Node* n) {
    if (auto* menu = dynamic_cast<Menu*>(n)) menus.push_back(menu);
    if (auto* layer = dynamic_cast<Layer*>(n)) layers.push_back(layer);
  });
  for (Menu* menu : menus) {
    if (!usable(menu)) continue;
    for (MenuItemImage* item : menu->items()) {
      const Size size = item->contentSize();
      if (!item->isEnabled() || !item->isVisibleInTree() || size.width <= 0 || size.height <= 0)
        continue;
      const Affine toWorld = item->nodeToWorldTransform();
      const Vec2 centre = toWorld.apply(Vec2(size.width / 2, size.height / 2));
      if (!inWindow(centre, window) || tappedItem(menus, centre) != item) continue;
      targets.push_back({item->imageName(), toWorld.apply(Rect(0, 0, size.width, size.height)),
                         centre, item, item->serial()});
    }
  }
  for (Layer* layer : layers) {
    if (!layer->isTouchEnabled() || !layer->isVisibleInTree()) continue;
    for (const FocusArea& area : layer->focusAreas()) {
      const Vec2 centre(area.rect.midX(), area.rect.midY());
      if (!inWindow(centre, window) || tappedItem(menus, centre)) continue;
      targets.push_back({area.name, area.rect, centre, layer, layer->serial(), true, area.first});
    }
  }
  sortInWalkingOrder(targets);
  return targets;
}

int focusNeighbour(const std::vector<FocusTarget>& targets, int from, Key key) {
  const Vec2 d = directionOf(key);
  const bool horizontal = d.y == 0;
  const FocusTarget& f = targets[static_cast<size_t>(from)];
  // How far past f's leading edge a target's trailing edge lies (points; negative: overlapping).
  auto clearance = [&](const Rect& t) {
    if (horizontal) return d.x > 0 ? t.minX() - f.rect.maxX() : f.rect.minX() - t.maxX();
    return d.y > 0 ? t.minY() - f.rect.maxY() : f.rect.minY() - t.maxY();
  };
  // First the targets wholly beyond f that way; only when there is none, those whose centre is
  // within 45 degrees of the direction.
  for (const bool wholly : {true, false}) {
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
      if (static_cast<int>(i) == from) continue;
      const FocusTarget& t = targets[i];
      const Vec2 delta = t.centre - f.centre;
      const float along = delta.x * d.x + delta.y * d.y;
      const float across = std::fabs(horizontal ? delta.y : delta.x);
      // Not that way: overlapping f (first pass), or outside the 45 degree cone (second).
      if (wholly ? clearance(t.rect) < -1 : along < 1 || along < across) continue;
      const float gap = horizontal
                            ? spanGap(f.rect.minY(), f.rect.maxY(), t.rect.minY(), t.rect.maxY())
                            : spanGap(f.rect.minX(), f.rect.maxX(), t.rect.minX(), t.rect.maxX());
      // Across the direction the centres' offset only breaks ties between overlapping spans.
      const float score = along + 2 * gap + across / 16;
      if (best < 0 || score < bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

bool Focus::isFocusKey(Key key) {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
    case Key::Next:
    case Key::Previous:
    case Key::Press:
      return true;
    default:
      return false;
  }
}

std::optional<Vec2> Focus::handleKey(Scene* scene, Key key, Size window) {
  if (!isFocusKey(key)) return std::nullopt;
  const std::vector<FocusTarget> targets = focusTargets(scene, window);
  if (targets.empty()) {
    drop();
    return std::nullopt;
  }
  int at = -1;
  if (focused_)
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i].sameAs(*focused_)) at = static_cast<int>(i);
  if (at < 0) {
    auto first =
        std::find_if(targets.begin(), targets.end(), [](const FocusTarget& t) { return t.first; });
    focused_ = first != targets.end() ? *first : targets.front();
    return std::nullopt;
  }
  const int n = static_cast<int>(targets.size());
  int to = at;
  switch (key) {
    case Key::Press:
      focused_ = targets[static_cast<size_t>(at)];
      return focused_->centre;
    case Key::Next:
      to = (at + 1) % n;
      break;
    case Key::Previous:
      to = (at + n - 1) % n;
      break;
    default:
      if (int neighbour = focusNeighbour(targets, at, key); neighbour >= 0) to = neighbour;
      break;
  }
  focused_ = targets[static_cast<size_t>(to)];
  return std::nullopt;
}

std::optional<FocusTarget> Focus::current(Scene* scene, Size window) {
  if (!focused_) return std::nullopt;
  for (const FocusTarget& t : focusTargets(scene, window))
    if (t.sameAs(*focused_)) return focused_ = t;  // the target may have moved
  drop();
  return std::nullopt;
}

void Focus::draw(Renderer& renderer, Scene* scene, Size window, uint64_t frame) {
  const std::optional<FocusTarget> target = current(scene, window);
  if (!target) return;
  // A slow pulse (one per second at 60 frames) between a soft and a full gold, over a dark edge
  // that keeps the frame readable on light art as on dark.
  constexpr double kPi = 3.14159265358979323846;
  const double pulse = 0.5 + 0.5 * maths::sin(static_cast<double>(frame % 60) * 2 * kPi / 60);
  const auto alpha = static_cast<uint8_t>(150 + 105 * pulse);
  const Rect& r = target->rect;
  const Rect outer(r.minX() - 2, r.minY() - 2, r.size.width + 4, r.size.height + 4);
  const Vec2 fill[4] = {
      {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
  renderer.drawColorQuad(fill, Color4B{255, 236, 140, static_cast<uint8_t>(24 + 24 * pulse)});
  drawFrame(renderer,
            Rect(outer.minX() - 1, outer.minY() - 1, outer.size.width + 2, outer.size.height + 2),
            6, Color4B{20, 12, 0, 150});
  drawFrame(renderer, outer, 4, Color4B{255, 200, 40, alpha});
}

}  // namespace engine

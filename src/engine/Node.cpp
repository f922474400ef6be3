// Node: transform, children with z order and tags, timers and actions through the director,
// and the recursive visit that draws a subtree. Also Layer and Scene.
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Maths.h"

namespace engine {

namespace {
// Order of arrival across the whole tree: later additions draw after earlier ones at equal z.
unsigned g_arrival = 0;

ActionManager& actions() {
  return Director::instance().actionManager();
}

}  // namespace

Scheduler& Node::scheduler() {
  return Director::instance().scheduler();
}

// Serials start at 1, so no node ever has serial 0. Relaxed ordering is enough because only the
// uniqueness of the number matters, not its order against other memory.
Node::Node() {
  static std::atomic<uint64_t> made{0};
  serial_ = made.fetch_add(1, std::memory_order_relaxed) + 1;
}

Node::~Node() {
  // Nothing may keep calling a node that is gone.
  Scheduler& s = scheduler();
  // The scheduler and the action manager are keyed by the node's address, so both must drop it
  // before the memory goes.
  s.unscheduleAll(this);
  s.resumeTarget(this);
  ActionManager& a = actions();
  a.removeAll(this);
  a.resumeTarget(this);
  std::vector<Node*> old;
  // The list is emptied before the first release, so code run by a child's destructor finds no
  // half-released children here. A child that someone else retains lives on without a parent, and
  // keeps its own timers and actions since cleanup is not called on it.
  old.swap(children_);
  for (Node* child : old) {
    child->parent_ = nullptr;
    child->release();
  }
}

std::string Node::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  // The demangler allocates its result with malloc, so it must be freed here; on failure the
  // pointer is null and free does nothing.
  std::free(demangled);
  // "engine::Sprite" -> "Sprite", "game::BattleScene" -> "BattleScene".
  size_t cut = name.rfind("::");
  // Template names are kept whole, since the last "::" may lie inside the angle brackets and
  // cutting there would leave a broken tail.
  if (cut != std::string::npos && name.find('<') == std::string::npos) name = name.substr(cut + 2);
  return name;
}

// --- children ----------------------------------------------------------------------------------

void Node::addChild(Node* child, int z, int tag) {
  if (!child) return;
  if (child->parent_) {
    log("engine: addChild of a %s that already has a parent", child->className().c_str());
    return;
  }
  // The tree's own reference, given back by removeChild, removeAllChildren or the parent's
  // destructor.
  child->retain();
  child->parent_ = this;
  // Overwrites any z set before the child was added. The tag differs: leaving it out keeps the one
  // the child already has.
  child->z_ = z;
  if (tag != kNoTag) child->tag_ = tag;
  child->orderOfArrival_ = ++g_arrival;
  // Kept sorted by z, then arrival: insert after every child with z <= the new one's.
  auto at = std::upper_bound(children_.begin(), children_.end(), z,
                             [](int zz, const Node* n) { return zz < n->zOrder(); });
  // With children at z 0, 0 and 5, a new child at z 0 goes in at index 2: after its equals, before
  // the 5. The search relies on the list being sorted already, which setZOrder keeps true by
  // sorting at once.
  children_.insert(at, child);
}

void Node::setZOrder(int z) {
  if (!parent_) {
    z_ = z;
    return;
  }
  z_ = z;
  // A fresh arrival number puts the node in front of all siblings with the same z, even when z
  // itself did not change.
  orderOfArrival_ = ++g_arrival;
  parent_->childrenDirty_ = true;
  parent_->sortChildrenIfNeeded();
}

void Node::sortChildrenIfNeeded() {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenDirty_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Taken out of the list before cleanup runs, because a cleanup override may change the tree and
  // make the iterator stale. A nested removal of the same child then finds nothing and cannot
  // release it twice.
  children_.erase(it);
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  child->release();  // may free it: game code holds plain pointers only
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
  // This may free the node, so a caller must not touch it afterwards unless it holds its own
  // reference.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  std::vector<Node*> old;
  // Works on a swapped-out list, so cleanup overrides that add or remove children here cannot
  // disturb the loop.
  old.swap(children_);
  for (Node* child : old) {
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
  }
}

// Looks at direct children only and returns the first match in draw order, so with duplicate tags
// the lowest one wins. Asking for kNoTag finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

// --- transform ---------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
  // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
  double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
  float c = static_cast<float>(maths::cos(radians));
  float s = static_cast<float>(maths::sin(radians));
  Affine t;
  // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, a is 0
  // and b is -1, so (1, 0) goes to (0, -1): clockwise with y up.
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  float ax = anchor_.x * contentSize_.width;
  float ay = anchor_.y * contentSize_.height;
  // Chosen so that the anchor lands exactly on the position. A 100x50 node with anchor (0.5, 0.5),
  // scale 2 and position (10, 10) gets tx = 10 - 100 = -90 and ty = 10 - 50 = -40.
  t.tx = position_.x - (t.a * ax + t.c * ay);
  t.ty = position_.y - (t.b * ax + t.d * ay);
  return t;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform applies first and the root's last.
  // Nothing is cached: every call walks up to the root.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
  return t;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  return nodeToWorldTransform().inverse().apply(world);
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

// --- timers and actions ------------------------------------------------------------------------

void Node::scheduleUpdate() {
  scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
  scheduler().unscheduleUpdate(this);
}
void Node::unscheduleAllCallbacks() {
  scheduler().unscheduleAll(this);
}

Action* Node::runAction(Action* action) {
  return actions().add(action, this);
}
void Node::stopAction(Action* action) {
  actions().remove(action);
}
void Node::stopAllActions() {
  actions().removeAll(this);
}
int Node::numberOfRunningActions() const {
  return actions().count(this);
}

void Node::pause() {
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resume() {
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
}

bool Node::isPaused() const {
  // Asks the scheduler alone; pause and resume keep the action manager in step with it.
  return scheduler().isTargetPaused(this);
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  // A snapshot that keeps the children alive: a clean-up override may change the tree.
  std::vector<Node*> kids = children_;
  // All are retained before the first cleanup, since one child's override may remove a sibling
  // that comes later in the snapshot.
  for (Node* child : kids) child->retain();
  for (Node* child : kids) child->cleanup();
  for (Node* child : kids) child->release();
}

// --- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
  if (!visible_) return;
  sortChildrenIfNeeded();
  // The same product as in nodeToWorldTransform, but built on the way down, so each node costs one
  // multiplication.
  Affine world = parentToWorld.concat(nodeToParentTransform());
  size_t i = 0;
  // Children with negative z go behind this node's own content, the rest in front. With z of -2,
  // -1, 0 and 3, two are drawn, then the node, then the other two; this split needs the sorted
  // list.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world);
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
  if (endsBackdrop_) renderer.markBackdropEnd();
}

// --- layer and scene ---------------------------------------------------------------------------

bool Layer::init() {
  if (!Node::init()) return false;
  setContentSize(Director::instance().winSize());
  return true;
}

bool Scene::init() {
  if (!Node::init()) return false;
  setContentSize(Director::instance().winSize());
  return true;
}

// First means lowest in draw order, not first added: a layer added later at z -1 is returned
// before one at z 0.
Layer* Scene::mainLayer() const {
  for (Node* child : children_)
    if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
  return nullptr;
}

}  // namespace engine

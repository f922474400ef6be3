// The node tree: transforms and bounding boxes, z order and tags, drawing order, removal with
// and without clean-up, lifetimes under the pool and arrays, class names, layers and scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "test_node_probes.h"

using namespace engine;
using probes::Probe;

namespace {

// One row of the bounding box table. The scales and rotation apply about the anchor, a fraction of
// the content size with (0, 0) at the bottom left, and expected is in the parent's coordinates.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  float scaleX, scaleY, rotation;  // rotation in degrees, clockwise
  Rect expected;
};

TEST(NodeGeometry, BoundingBoxFollowsAnchorScaleAndRotation) {
  // A 100 x 50 point node at (200, 300).
  const float d45 = 150 * std::sqrt(0.5f);  // extent of the 45-degree box
  // Worked by hand. At scale 2 by 0.5 the node covers 200 x 25, and with its top right corner at
  // (200, 300) the box starts at (200 - 200, 300 - 25) = (0, 275). Turned 45 degrees, each extent
  // is (100 + 50) * sqrt(0.5), about 106.07, centred on the position.
  const BoxCase cases[] = {
      {"anchor bottom left", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
      {"anchor centre", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
      {"centre, scale 2", {0.5f, 0.5f}, 2, 2, 0, {100, 250, 200, 100}},
      {"top right, scale x 2 y 0.5", {1, 1}, 2, 0.5f, 0, {0, 275, 200, 25}},
      {"centre, 90 degrees", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
      // Clockwise: the node's +x axis turns to point down.
      {"bottom left, 90 degrees clockwise", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
      {"bottom left, -90 degrees", {0, 0}, 1, 1, -90, {150, 300, 50, 100}},
      {"centre, 45 degrees", {0.5f, 0.5f}, 1, 1, 45, {200 - d45 / 2, 300 - d45 / 2, d45, d45}},
      {"centre, mirrored", {0.5f, 0.5f}, -1, 1, 0, {150, 275, 100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node n;  // on the stack: never pooled, never attached
    n.setContentSize({100, 50});
    n.setPosition(200, 300);
    n.setAnchorPoint(c.anchor);
    n.setScaleX(c.scaleX);
    n.setScaleY(c.scaleY);
    n.setRotation(c.rotation);
    Rect box = n.boundingBox();
    // The sizes are compared as well as the minimum corner, because a mirrored node must still
    // give a box of positive width. The tolerance absorbs float rounding in the rotated cases.
    EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3);
    EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
  }
}

TEST(NodeGeometry, WorldTransformIsTheParentsWorldAfterTheNodeToParentTransform) {
  Node parent, child;
  parent.setPosition(100, 100);
  parent.setScale(2);
  parent.setRotation(90);
  child.setPosition(10, 0);
  parent.addChild(&child);  // the stack objects outlive the relation: removed below
  // The child's origin (10, 0) is scaled to (20, 0), turned clockwise to (0, -20), then moved by
  // the parent's position to (100, 80).
  Vec2 w = child.convertToWorldSpace({0, 0});
  EXPECT_NEAR(w.x, 100, 1e-4);
  EXPECT_NEAR(w.y, 80, 1e-4);
  // The round trip uses a point off both axes, so an inverse with swapped or wrongly signed terms
  // would not come back to it.
  Vec2 back = child.convertToNodeSpace({123, 45});
  Vec2 again = child.convertToWorldSpace(back);
  EXPECT_NEAR(again.x, 123, 1e-3);
  EXPECT_NEAR(again.y, 45, 1e-3);
  // Locals are destroyed in reverse order, child first, so a parent still holding it would be left
  // with a dead pointer. A count of 1 afterwards shows that the parent gave back the reference it
  // took.
  parent.removeChild(&child, false);
  EXPECT_EQ(child.refCount(), 1u);
}

TEST(NodeGeometry, AffineConcatAppliesTheRightOperandFirstAndInverseUndoesIt) {
  Affine move{1, 0, 0, 1, 10, 20};
  Affine scale{2, 0, 0, 3, 0, 0};
  // (1, 1) becomes (2, 3) and then (12, 23). The opposite order would give (22, 63), so the result
  // tells the two apart.
  Vec2 p = move.concat(scale).apply({1, 1});  // scale, then move
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 23);
  // A rotation (0.6² + 0.8² = 1) with a translation, so the inverse has to undo both parts.
  Affine any{0.6f, -0.8f, 0.8f, 0.6f, 5, -7};
  Vec2 q = any.inverse().apply(any.apply({3, 4}));
  EXPECT_NEAR(q.x, 3, 1e-5);
  EXPECT_NEAR(q.y, 4, 1e-5);
}

// Records the order in which nodes draw.
class Drawer : public Node {
 public:
  // The log is borrowed, not copied: the vector must outlive the last frame in which the node
  // draws.
  static Drawer* make(std::vector<std::string>* log, const std::string& name) {
    auto* d = createObject<Drawer>();
    d->log_ = log;
    d->name_ = name;
    return d;
  }
  void draw(Renderer&, const Affine& world) override {
    log_->push_back(name_);
    // Keeps the x translation of the transform handed in, so a test can see where the node would
    // land in the world.
    worldX_ = world.tx;
  }
  float worldX_ = 0;

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

// Gives each test its own harness and a scene already handed to the director. The scene pointer is
// not retained here; the director keeps the scene alive across frames.
class NodeTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.director().runWithScene(scene);
  }
  testing_support::EngineHarness h;
  Scene* scene = nullptr;
};

TEST_F(NodeTreeTest, ChildrenDrawInZOrderThenInsertionOrderAroundTheirParent) {
  std::vector<std::string> order;
  auto* root = Drawer::make(&order, "root");
  scene->addChild(root);
  root->addChild(Drawer::make(&order, "z1 first"), 1);
  root->addChild(Drawer::make(&order, "z-1"), -1);
  root->addChild(Drawer::make(&order, "z0"), 0);
  root->addChild(Drawer::make(&order, "z1 second"), 1);
  auto* late = Drawer::make(&order, "moved to z-5");
  root->addChild(late, 3);
  // The z order changes after insertion, so the children must be sorted again before drawing:
  // added at 3, this node still has to come out ahead of z-1.
  late->setZOrder(-5);
  auto* hidden = Drawer::make(&order, "hidden");
  root->addChild(hidden, 2);
  hidden->addChild(Drawer::make(&order, "child of hidden"));
  // Hiding a node skips its whole subtree, so neither it nor its child, visible in its own right,
  // may appear in the list.
  hidden->setVisible(false);
  // Exactly one frame, since each further one would append all the names again.
  h.step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"moved to z-5", "z-1", "root", "z0", "z1 first",
                                             "z1 second"}));
}

TEST_F(NodeTreeTest, DrawingUsesTheWorldTransform) {
  std::vector<std::string> order;
  auto* parent = Drawer::make(&order, "parent");
  auto* child = Drawer::make(&order, "child");
  parent->setPosition(100, 0);
  child->setPosition(20, 0);
  parent->addChild(child);
  scene->addChild(parent);
  h.step(1);
  EXPECT_FLOAT_EQ(parent->worldX_, 100);
  EXPECT_FLOAT_EQ(child->worldX_, 120);
}

TEST_F(NodeTreeTest, TagsFindAndRemoveChildren) {
  auto* a = Probe::create();
  auto* b = Probe::create();
  scene->addChild(a, 0, 7);
  scene->addChild(b, 0, 8);
  EXPECT_EQ(scene->getChildByTag(7), a);
  EXPECT_EQ(scene->getChildByTag(8), b);
  EXPECT_EQ(scene->getChildByTag(9), nullptr);
  scene->removeChildByTag(7);
  EXPECT_EQ(scene->getChildByTag(7), nullptr);
  EXPECT_EQ(scene->children().size(), 1u);
  scene->removeAllChildren();
  EXPECT_TRUE(scene->children().empty());
  EXPECT_EQ(b->parent(), nullptr);  // still alive: the pool holds it until the frame ends
  // Counted after the removals, while both probes still live, so the drain at the end of the next
  // frame must bring it down by two.
  int alive = probes::g_alive;
  h.step(1);
  EXPECT_EQ(probes::g_alive, alive - 2);
}

TEST_F(NodeTreeTest, RemovingWithCleanUpStopsActionsAndTimersOfTheWholeSubtree) {
  auto* parent = Probe::create();
  auto* child = Probe::create();
  parent->addChild(child);
  scene->addChild(parent);
  for (Probe* p : {parent, child}) {
    p->runAction(MoveBy::create(1.0, {10, 0}));
    // An interval of 0 fires once per frame, which is why one step below gives exactly one tick.
    p->schedule(&Probe::tick, 0);
  }
  // Once removed, the node has no parent to hold it and the step would free it. This reference
  // carries it through to the release at the end.
  parent->retain();
  parent->removeFromParent(false);  // without clean-up everything keeps running
  h.step(1);
  EXPECT_EQ(child->ticks.size(), 1u);
  EXPECT_EQ(child->numberOfRunningActions(), 1);
  scene->addChild(parent);
  parent->removeFromParent(true);
  EXPECT_EQ(parent->numberOfRunningActions(), 0);
  // The child is checked too, as the clean-up was asked of its parent and has to reach down the
  // tree.
  EXPECT_EQ(child->numberOfRunningActions(), 0);
  EXPECT_FALSE(child->isScheduled(&Probe::tick));
  h.step(1);
  EXPECT_EQ(child->ticks.size(), 1u);
  parent->release();
}

TEST_F(NodeTreeTest, ANodeNeverAttachedIsFreedAtTheEndOfTheFrame) {
  int alive = probes::g_alive;
  auto* loose = Probe::create();
  // Neither a timer nor a running action may keep its node alive, or the count below would not
  // fall back.
  loose->schedule(&Probe::tick, 0);
  loose->runAction(MoveBy::create(1.0, {1, 0}));
  EXPECT_EQ(probes::g_alive, alive + 1);
  h.step(1);
  EXPECT_EQ(probes::g_alive, alive);
  EXPECT_EQ(h.director().scheduler().timerCount(), 0u);
  h.step(2);  // nothing left that would call the freed node
}

TEST_F(NodeTreeTest, AnArrayKeepsARemovedNodeAliveUntilItLetsGo) {
  auto* list = Array<Node>::create();
  // The array itself starts out in the pool and would go at the first step without this.
  list->retain();
  auto* n = Probe::create();
  scene->addChild(n);
  list->push(n);
  int alive = probes::g_alive;
  n->removeFromParent();
  h.step(2);
  EXPECT_EQ(probes::g_alive, alive);
  EXPECT_TRUE(list->contains(n));
  // The array holds the last reference by now, so the probe dies here, without waiting for a
  // frame, and n must not be used afterwards.
  list->remove(n);
  EXPECT_EQ(probes::g_alive, alive - 1);
  EXPECT_TRUE(list->empty());
  list->release();
}

// Autoreleases a fresh probe while it is being destroyed by a drain.
class Chain : public Ref {
 public:
  // Runs while the pool is emptying, so create() adds to the pool in the middle of its own drain.
  ~Chain() override { Probe::create(); }
};

TEST_F(NodeTreeTest, ObjectsPooledDuringADrainWaitForTheNextOne) {
  int alive = probes::g_alive;
  (new Chain())->autorelease();
  h.step(1);  // frees the chain, which pools a probe
  EXPECT_EQ(probes::g_alive, alive + 1);
  EXPECT_EQ(AutoreleasePool::instance().size(), 1u);
  h.step(1);
  EXPECT_EQ(probes::g_alive, alive);
}

// The classes come from two namespaces, probes and engine, and neither prefix may show in the
// name.
TEST_F(NodeTreeTest, ClassNameIsTheMostDerivedTypeWithoutNamespaces) {
  EXPECT_EQ(Probe::create()->className(), "Probe");
  EXPECT_EQ(Layer::create()->className(), "Layer");
  EXPECT_EQ(scene->className(), "Scene");
  EXPECT_EQ(Node::create()->className(), "Node");
}

TEST_F(NodeTreeTest, LayersAndScenesHaveTheWindowSizeAndTheMainLayerIsTheFirstLayer) {
  Size win = h.director().winSize();
  EXPECT_EQ(win, Size(512, 768));
  EXPECT_EQ(Layer::create()->contentSize(), win);
  EXPECT_EQ(scene->contentSize(), win);
  EXPECT_EQ(scene->position(), Vec2(0, 0));
  EXPECT_EQ(scene->mainLayer(), nullptr);
  // A plain node, placed ahead of the layers both in insertion and in z order, must be passed over
  // when the main layer is looked up.
  scene->addChild(Node::create(), -1);
  auto* first = Layer::create();
  scene->addChild(first, 1);
  scene->addChild(Layer::create(), 2);
  EXPECT_EQ(scene->mainLayer(), first);
}

TEST_F(NodeTreeTest, VisibleInTreeNeedsEveryAncestorVisible) {
  auto* a = Node::create();
  auto* b = Node::create();
  a->addChild(b);
  scene->addChild(a);
  EXPECT_TRUE(b->isVisibleInTree());
  // Hiding the parent leaves the child's own flag untouched, so isVisible() stays true while the
  // check through the ancestors turns false.
  a->setVisible(false);
  EXPECT_FALSE(b->isVisibleInTree());
  EXPECT_TRUE(b->isVisible());
}

}  // namespace

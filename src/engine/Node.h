// The node tree: Node (transform, children, timers, actions, drawing), Layer (touches and keys)
// and Scene (the root of what the director shows). Positions are in points, origin bottom left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Base.h"
#include "engine/Scheduler.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
 public:
  static Node* create() { return createObject<Node>(); }
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // Class name of the most derived type, for state dumps ("BattleScene").
  std::string className() const;
  // Unique for the life of the process: unlike the node's address, never given to another node,
  // so it names a node that may have gone (the menu focus holds on to it).
  uint64_t serial() const { return serial_; }

  // --- children: drawn in z order, then insertion order; the tree retains them ---
  virtual void addChild(Node* child, int z = 0, int tag = kNoTag);
  // With clean-up: stops the actions and timers of the child and all its descendants.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  const std::vector<Node*>& children() const { return children_; }
  Node* parent() const { return parent_; }
  int zOrder() const { return z_; }
  void setZOrder(int z);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  static constexpr int kNoTag = -1;

  // --- transform ---
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 position() const { return position_; }
  float x() const { return position_.x; }
  float y() const { return position_.y; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 anchorPoint() const { return anchor_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setRotation(float degrees) { rotation_ = degrees; }  // clockwise
  float rotation() const { return rotation_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Size contentSize() const { return contentSize_; }
  // Axis-aligned box of (0, 0, width, height) under the node-to-parent transform.
  Rect boundingBox() const;
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpace(Vec2 world) const;

  // --- appearance: visibility hides the subtree; opacity (0..255) does not cascade ---
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Visible itself and every ancestor visible.
  bool isVisibleInTree() const;
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t opacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B color() const { return color_; }

  // --- per-frame update and timers (run by the director's scheduler) ---
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  template <class T>
  void schedule(void (T::*method)(float), double interval = 0, unsigned repeat = kRepeatForever,
                double delay = 0) {
    T* self = static_cast<T*>(this);
    scheduler().schedule(
        this, CallbackKey::of(method), [self, method](float dt) { (self->*method)(dt); }, interval,
        repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*method)(float), double delay) {
    schedule(method, 0, 0, delay);
  }
  template <class T>
  void unschedule(void (T::*method)(float)) {
    scheduler().unschedule(this, CallbackKey::of(method));
  }
  template <class T>
  bool isScheduled(void (T::*method)(float)) const {
    return scheduler().isScheduled(this, CallbackKey::of(method));
  }
  void unscheduleAllCallbacks();

  // --- actions: many may run at once; running one returns it so it can be stopped ---
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopAllActions();
  int numberOfRunningActions() const;

  // Pauses and resumes this node's own timers, update and actions (not its children's).
  void pause();
  void resume();
  bool isPaused() const;

  // Stops actions and timers of this node and all descendants.
  virtual void cleanup();

  // --- drawing ---
  // Draws this node and its visible subtree; `parentToWorld` is the parent's world transform.
  virtual void visit(Renderer& renderer, const Affine& parentToWorld);
  // Draws this node's own content with its world transform; nodes without an image draw nothing.
  virtual void draw(Renderer& renderer, const Affine& nodeToWorld) {
    (void)renderer;
    (void)nodeToWorld;
  }

  // What a frame draws up to the end of this node (its subtree included) is a backdrop: while it
  // draws the same frame after frame (a game frozen under a panel, this node the dim over it),
  // the renderer shows it from a picture kept of it instead of drawing every layer again.
  // Changes nothing that is seen; only while the node is visible.
  void setEndsStillBackdrop(bool on) { endsBackdrop_ = on; }
  bool endsStillBackdrop() const { return endsBackdrop_; }

  // Node properties for tree dumps; subclasses add theirs (image file, label text, ...).
  virtual std::string imageName() const { return {}; }
  virtual std::string labelText() const { return {}; }

 protected:
  static Scheduler& scheduler();
  void sortChildrenIfNeeded();

  std::vector<Node*> children_;
  Node* parent_ = nullptr;
  uint64_t serial_;
  int z_ = 0;
  int tag_ = kNoTag;
  unsigned orderOfArrival_ = 0;
  bool childrenDirty_ = false;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  Size contentSize_;
  bool visible_ = true;
  bool endsBackdrop_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
};

struct Touch {
  int id = 0;
  Vec2 location;          // points, origin bottom left
  Vec2 previousLocation;  // location at the previous event of this touch
  Vec2 startLocation;     // where the touch began
};
using TouchSet = std::vector<Touch>;
// A touch's phase. A cancelled touch ends without its action (the system took it away).
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Hardware keys and game-pad buttons as the game sees them. Back and Menu are a phone's keys; the
// rest come from a keyboard or a game pad through the host's bindings. Up/Down/Left/Right steer in
// a battle and move the focus in menus; Next/Previous walk the focus in order; Press presses the
// focused button.
enum class Key { Back, Menu, Up, Down, Left, Right, Next, Previous, Press, Pause, Sound };

// A rectangle a layer's touch handlers answer to, named for the focus and its tests ("start").
struct FocusArea {
  std::string name;
  Rect rect;           // world points
  bool first = false;  // a hidden focus shows here first (a panel's default answer)
};

// A layer has the window's size at position 0 and can take touch sets and hardware keys.
class Layer : public Node {
 public:
  static Layer* create() { return createObject<Layer>(); }
  bool init() override;

  void setTouchEnabled(bool on) { touchEnabled_ = on; }
  bool isTouchEnabled() const { return touchEnabled_; }
  void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
  bool isKeypadEnabled() const { return keypadEnabled_; }

  virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
  virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
  virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
  // A touch the platform took back: it ends, and presses nothing. A layer that keeps state for a
  // touch (a drag) lets it go here too.
  virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
  virtual void keyPressed(Key key) { (void)key; }
  virtual void keyReleased(Key key) { (void)key; }
  // True while the layer flies something with the direction keys (a battle in play): those keys
  // then steer it and do not move the menu focus.
  virtual bool steersWithKeys() const { return false; }
  // The touch areas the layer answers to now, for the menu focus to reach without a mouse. Asked
  // afresh whenever the focus moves or draws, so the list follows the layer's state (a panel up
  // or not); only asked while the layer is visible and touch-enabled.
  virtual std::vector<FocusArea> focusAreas() const { return {}; }

 private:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
};

class Scene : public Node {
 public:
  static Scene* create() { return createObject<Scene>(); }
  bool init() override;
  // The scene's first layer child, whose class names the screen in state dumps.
  Layer* mainLayer() const;
};

}  // namespace engine

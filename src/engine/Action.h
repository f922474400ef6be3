// Timed actions run on nodes: moves, fades, rotation, blinking, delays, sequences, repeats,
// call-backs and frame animations. The action manager advances them by the frame's dt.
#pragma once

#include <functional>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "engine/Base.h"

namespace engine {

class Node;
class Animation;
class SpriteFrame;

class Action : public Ref {
 public:
  virtual void start(Node* target);
  // Advances by dt seconds.
  virtual void step(double dt) = 0;
  virtual bool isDone() const = 0;
  // Called when the action ends or is stopped; `target()` is null afterwards.
  virtual void stop();
  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 protected:
  Node* target_ = nullptr;  // not retained: actions die with their target's clean-up
  int tag_ = -1;
};

// An action with a duration in seconds; `update(t)` receives progress 0..1.
class IntervalAction : public Action {
 public:
  double duration() const { return duration_; }
  double elapsed() const { return elapsed_; }
  void start(Node* target) override;
  void step(double dt) override;
  bool isDone() const override;
  virtual void update(float t) = 0;

 protected:
  explicit IntervalAction(double duration);
  double duration_;
  double elapsed_ = 0;
  bool firstStep_ = true;
};

// Moves by a displacement over the duration. Each step adds its own increment to the node's
// current position, so concurrent moves add up and other position changes are kept.
class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(double duration, Vec2 delta);
  void start(Node* target) override;
  void update(float t) override;

 private:
  MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  Vec2 delta_;
  Vec2 applied_;  // displacement added so far
};

// Fades from the node's opacity when the action starts.
class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(double duration, uint8_t opacity);
  void start(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
  uint8_t from_ = 0, to_;
};
class FadeIn : public FadeTo {  // to 255
 public:
  static FadeIn* create(double duration);

 private:
  using FadeTo::FadeTo;
};
class FadeOut : public FadeTo {  // to 0
 public:
  static FadeOut* create(double duration);

 private:
  using FadeTo::FadeTo;
};

class RotateBy : public IntervalAction {  // relative, degrees clockwise
 public:
  static RotateBy* create(double duration, float degrees);
  void start(Node* target) override;
  void update(float t) override;

 private:
  RotateBy(double d, float deg) : IntervalAction(d), degrees_(deg) {}
  float degrees_;
  float start_ = 0;
};

// Blinks `times` times over the duration: each of the `times` equal slices shows the opposite
// visibility in its first half. Ends (or, stopped early, leaves) visibility as it was at the start.
class Blink : public IntervalAction {
 public:
  static Blink* create(double duration, int times);
  void start(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  Blink(double d, int times) : IntervalAction(d), times_(times) {}
  int times_;
  bool originalVisible_ = true;
};

class Delay : public IntervalAction {
 public:
  static Delay* create(double duration);
  void update(float) override {}

 private:
  using IntervalAction::IntervalAction;
};

// Runs actions one after another.
class Sequence : public IntervalAction {
 public:
  static Sequence* create(std::initializer_list<IntervalAction*> actions);
  static Sequence* create(const std::vector<IntervalAction*>& actions);
  ~Sequence() override;
  void start(Node* target) override;
  void step(double dt) override;
  bool isDone() const override;
  void update(float) override {}
  void stop() override;

 private:
  explicit Sequence(const std::vector<IntervalAction*>& actions);
  std::vector<IntervalAction*> actions_;  // retained
  size_t current_ = 0;
  double carry_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(IntervalAction* action);
  ~RepeatForever() override;
  void start(Node* target) override;
  void step(double dt) override;
  bool isDone() const override { return false; }
  void stop() override;

 private:
  explicit RepeatForever(IntervalAction* a);
  IntervalAction* inner_;  // retained
};

// Instant call-backs (duration 0, usable inside sequences).
class CallBack : public IntervalAction {
 public:
  static CallBack* create(std::function<void()> fn);
  void start(Node* target) override;
  void update(float t) override;

 private:
  explicit CallBack(std::function<void()> fn) : IntervalAction(0), fn_(std::move(fn)) {}
  std::function<void()> fn_;
  bool called_ = false;
};
// The same, receiving the node that runs the action.
class CallBackNode : public IntervalAction {
 public:
  static CallBackNode* create(std::function<void(Node*)> fn);
  void start(Node* target) override;
  void update(float t) override;

 private:
  explicit CallBackNode(std::function<void(Node*)> fn) : IntervalAction(0), fn_(std::move(fn)) {}
  std::function<void(Node*)> fn_;
  bool called_ = false;
};

// Shows the frames of an animation on a sprite, each for the animation's delay; optionally
// restores the sprite's original image when it ends.
class Animate : public IntervalAction {
 public:
  static Animate* create(Animation* animation);
  ~Animate() override;
  void start(Node* target) override;
  void update(float t) override;
  void stop() override;
  Animation* animation() const { return animation_; }

 private:
  explicit Animate(Animation* a);
  Animation* animation_;             // retained
  SpriteFrame* original_ = nullptr;  // retained while running
  int shown_ = -1;
};

// Runs every node's actions. Actions of paused nodes, or while the director is paused, wait.
class ActionManager {
 public:
  Action* add(Action* action, Node* target);  // retains the action until it ends
  void remove(Action* action);
  void removeAll(Node* target);
  int count(const Node* target) const;
  bool isRunning(const Action* action) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isPaused(const Node* target) const;
  void update(double dt);

  ActionManager();
  ~ActionManager();

 private:
  struct Entry;
  std::vector<Entry*> entries_;
  std::unordered_set<const Node*> paused_;  // a whole scene is paused during a transition
  bool updating_ = false;
  void purge();  // frees entries of finished or stopped actions, outside a step
};

}  // namespace engine

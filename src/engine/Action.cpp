// Actions and the action manager. Actions are stepped with the frame's dt; an action may be
// stopped (even re-entrantly, from a call-back it runs) and then stops touching its target.
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// Sixty steps of 1/60 s must finish a one-second action.
constexpr double kEpsilon = 1e-9;

// How close to its end an action counts as ended (seconds). The relative part covers durations
// given as float values (0.1f is 1.5e-9 s above 0.1), as the scheduler's timers do.
double tolerance(double duration) {
  // For a one-second action this gives about 1.01e-7 s, and for 0.1f about 1.1e-8 s, which is more
  // than the 1.5e-9 s that the float conversion adds.
  return kEpsilon + std::fabs(duration) * 1e-7;
}

template <class T>
T* autoreleased(T* action) {
  // Gives up the creating reference, so whoever keeps the action must retain it, as Sequence,
  // RepeatForever and ActionManager::add do.
  action->autorelease();
  return action;
}
}  // namespace

void Action::start(Node* target) {
  target_ = target;
}

void Action::stop() {
  // The null target doubles as the stopped signal: update() methods return on it, and the loops in
  // Sequence::step and RepeatForever::step test it after running an inner action.
  target_ = nullptr;
}

// --- interval actions ------------------------------------------------------------------------

IntervalAction::IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  // Keeps isDone() false until one step has run, so an action of duration 0, such as a call-back,
  // still gets its update(1).
  firstStep_ = true;
}

void IntervalAction::step(double dt) {
  firstStep_ = false;
  // Not capped at the duration: Sequence and RepeatForever read the excess to pass unused time on.
  elapsed_ += dt;
  float t = 1;
  // A zero duration never reaches the division, and the last step leaves t at exactly 1, so the
  // end value is hit without rounding. With a duration of 2 s, 0.5 s elapsed gives 0.25.
  if (duration_ > 0 && elapsed_ + tolerance(duration_) < duration_)
    t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  update(t);
}

bool IntervalAction::isDone() const {
  return !firstStep_ && elapsed_ + tolerance(duration_) >= duration_;
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
  return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::start(Node* target) {
  IntervalAction::start(target);
  // Under RepeatForever each run must count from zero again, so that it adds the full displacement
  // once more from wherever the node now is.
  applied_ = {};
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Only the increment since the last step, so other moves and direct changes are kept.
  Vec2 want = delta_ * t;
  // With a delta of 100, progress 0.25 and then 0.5 adds 25 each time. If something else moved the
  // node by 10 in between, those 10 stay.
  target_->setPosition(target_->position() + (want - applied_));
  applied_ = want;
}

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
  return autoreleased(new FadeTo(duration, opacity));
}
FadeIn* FadeIn::create(double duration) {
  return autoreleased(new FadeIn(duration, 255));
}
FadeOut* FadeOut::create(double duration) {
  return autoreleased(new FadeOut(duration, 0));
}

void FadeTo::start(Node* target) {
  IntervalAction::start(target);
  // Read at start rather than at creation, so a fade inside a sequence begins from the opacity the
  // earlier actions left.
  from_ = target->opacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // The difference may be negative: from 200 to 0, progress 0.25 gives 150.
  double value = from_ + (static_cast<double>(to_) - from_) * t;
  target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))));
}

RotateBy* RotateBy::create(double duration, float degrees) {
  return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->rotation();
}

void RotateBy::update(float t) {
  // Sets an angle computed from the starting one, so unlike MoveBy it overwrites rotation changes
  // made by others while it runs.
  if (target_) target_->setRotation(start_ + degrees_ * t);
}

Blink* Blink::create(double duration, int times) {
  // At least one blink, which keeps the slice length in update() finite.
  return autoreleased(new Blink(duration, times < 1 ? 1 : times));
}

void Blink::start(Node* target) {
  IntervalAction::start(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  // The end needs its own case: fmod at t = 1 can give a phase of 0, which would leave the toggled
  // state showing.
  if (t >= 1) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each of the `times` slices shows the toggled state in its first half.
  double slice = 1.0 / times_;
  // With two blinks a slice is 0.5: t = 0.6 has phase 0.1, below 0.25, and shows the toggled
  // state, while t = 0.8 has phase 0.3 and shows the original.
  double phase = std::fmod(static_cast<double>(t), slice);
  bool toggled = phase < slice / 2;
  target_->setVisible(toggled ? !originalVisible_ : originalVisible_);
}

void Blink::stop() {
  // Must come before the base stop(), which clears the target.
  if (target_) target_->setVisible(originalVisible_);
  IntervalAction::stop();
}

Delay* Delay::create(double duration) {
  return autoreleased(new Delay(duration));
}

// --- sequence and repeat ---------------------------------------------------------------------

static double totalDuration(const std::vector<IntervalAction*>& actions) {
  double d = 0;
  // Null entries count as 0 here and are skipped by the constructor, so the total matches the
  // actions kept.
  for (auto* a : actions) d += a ? a->duration() : 0;
  return d;
}

Sequence::Sequence(const std::vector<IntervalAction*>& actions)
    : IntervalAction(totalDuration(actions)) {
  for (auto* a : actions) {
    if (!a) continue;
    a->retain();
    actions_.push_back(a);
  }
}

Sequence* Sequence::create(std::initializer_list<IntervalAction*> actions) {
  return create(std::vector<IntervalAction*>(actions));
}
Sequence* Sequence::create(const std::vector<IntervalAction*>& actions) {
  return autoreleased(new Sequence(actions));
}

Sequence::~Sequence() {
  for (auto* a : actions_) a->release();
}

void Sequence::start(Node* target) {
  IntervalAction::start(target);
  current_ = 0;
  carry_ = 0;
  // Only the first action starts now. The others start when their turn comes, so they capture the
  // node's state at that moment.
  if (!actions_.empty()) actions_[0]->start(target);
}

void Sequence::step(double dt) {
  firstStep_ = false;
  elapsed_ += dt;
  double remaining = dt;
  while (current_ < actions_.size()) {
    IntervalAction* a = actions_[current_];
    // With two actions of 0.5 s and a dt of 0.6, the first ends with 0.1 s over and the second is
    // stepped by 0.1 in the same call. A call-back reached with nothing left over still runs, with
    // a step of 0.
    a->step(remaining);
    if (!target_) return;  // stopped by a call-back inside
    if (!a->isDone()) return;
    // Time beyond the finished action's end belongs to the next one.
    carry_ = std::max(0.0, a->elapsed() - a->duration());
    remaining = carry_;
    a->stop();
    ++current_;
    if (current_ < actions_.size()) actions_[current_]->start(target_);
  }
}

bool Sequence::isDone() const {
  // Judged by position in the list, not by elapsed time, so the last action has finished too. An
  // empty sequence is done after its first step.
  return !firstStep_ && current_ >= actions_.size();
}

void Sequence::stop() {
  // Earlier actions were stopped as they finished and later ones have not started, so only the
  // current one needs stopping.
  if (target_ && current_ < actions_.size()) actions_[current_]->stop();
  IntervalAction::stop();
}

RepeatForever::RepeatForever(IntervalAction* a) : inner_(a) {
  inner_->retain();
}

RepeatForever* RepeatForever::create(IntervalAction* action) {
  if (!action) return nullptr;
  return autoreleased(new RepeatForever(action));
}

RepeatForever::~RepeatForever() {
  inner_->release();
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  inner_->start(target);
}

void RepeatForever::step(double dt) {
  inner_->step(dt);
  while (target_ && inner_->isDone()) {
    // Read before start() resets the elapsed time. With an inner duration of 0.5 and a dt of 1.2,
    // the excess is 0.7, then 0.2, and the third run continues from 0.2 on the next frame.
    double left = inner_->elapsed() - inner_->duration();
    inner_->stop();
    inner_->start(target_);
    // An instant inner action runs once per step, not in an endless loop.
    if (inner_->duration() <= kEpsilon || left <= kEpsilon) break;
    inner_->step(left);
  }
}

void RepeatForever::stop() {
  if (target_) inner_->stop();
  Action::stop();
}

// --- call-backs ------------------------------------------------------------------------------

CallBack* CallBack::create(std::function<void()> fn) {
  return autoreleased(new CallBack(std::move(fn)));
}

void CallBack::start(Node* target) {
  IntervalAction::start(target);
  called_ = false;
}

void CallBack::update(float) {
  if (called_ || !target_) return;
  // Set before the call, so that stepping this action again from inside the function cannot run it
  // twice.
  called_ = true;
  // A copy: the call may release the last reference to this action's owner.
  auto fn = fn_;
  if (fn) fn();
}

CallBackNode* CallBackNode::create(std::function<void(Node*)> fn) {
  return autoreleased(new CallBackNode(std::move(fn)));
}

void CallBackNode::start(Node* target) {
  IntervalAction::start(target);
  called_ = false;
}

void CallBackNode::update(float) {
  if (called_ || !target_) return;
  called_ = true;
  auto fn = fn_;
  if (fn) fn(target_);
}

// --- animate ---------------------------------------------------------------------------------

Animate::Animate(Animation* a) : IntervalAction(a->duration()), animation_(a) {
  animation_->retain();
}

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  return autoreleased(new Animate(animation));
}

Animate::~Animate() {
  animation_->release();
  // Still held if the action is destroyed without stop(), as when the manager's destructor
  // releases its entries.
  if (original_) original_->release();
}

void Animate::start(Node* target) {
  IntervalAction::start(target);
  shown_ = -1;
  if (original_) original_->release();
  original_ = nullptr;
  auto* sprite = dynamic_cast<Sprite*>(target);
  if (!sprite) return;
  original_ = sprite->frame();
  if (original_) original_->retain();
  // Shows a frame at once instead of waiting for the first step. On a target that is not a sprite,
  // the action only lets its time pass.
  update(0);
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const auto& frames = animation_->frames();
  if (!sprite || frames.empty()) return;
  const int n = static_cast<int>(frames.size());
  // Frame i shows from i * delay to (i + 1) * delay; the elapsed time avoids rounding in t.
  double delay = animation_->delayPerUnit();
  int index = n - 1;
  if (t < 1 && delay > 0)
    index = std::min(n - 1, static_cast<int>((elapsed_ + tolerance(delay)) / delay));
  if (index != shown_) {
    sprite->setFrame(frames[static_cast<size_t>(index)]);
    shown_ = index;
  }
}

void Animate::stop() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  // Done while the target is still set and before the release below, which may drop the last
  // reference to the frame.
  if (sprite && original_ && animation_->restoreOriginalFrame()) sprite->setFrame(original_);
  if (original_) original_->release();
  original_ = nullptr;
  IntervalAction::stop();
}

// --- the manager -----------------------------------------------------------------------------

struct ActionManager::Entry {
  Action* action;  // retained
  Node* target;
  // Entries are marked first and freed in purge(), so update() can keep using its indices and
  // pointers while call-backs stop actions.
  bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  for (Entry* e : entries_) {
    e->action->release();
    delete e;
  }
}

Action* ActionManager::add(Action* action, Node* target) {
  if (!action || !target) return action;
  if (isRunning(action)) {
    log("engine: an action can run only once at a time");
    return action;
  }
  action->retain();
  // Allocated separately, so the pointer update() holds stays valid when a call-back adds an
  // action and the vector grows.
  entries_.push_back(new Entry{action, target});
  action->start(target);
  return action;
}

void ActionManager::remove(Action* action) {
  // Compare pointers only: a finished action may already be gone.
  for (Entry* e : entries_) {
    if (e->dead || e->action != action) continue;
    e->dead = true;
    e->action->stop();
    // During an update the entry must outlive this call, and the outermost update() purges it at
    // its end.
    if (!updating_) purge();
    return;
  }
}

void ActionManager::removeAll(Node* target) {
  // Every node calls this when it dies: purge only when it had something.
  bool marked = false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i];
    if (e->dead || e->target != target) continue;
    e->dead = marked = true;
    e->action->stop();
  }
  if (marked && !updating_) purge();
}

int ActionManager::count(const Node* target) const {
  int n = 0;
  for (const Entry* e : entries_) n += (!e->dead && e->target == target) ? 1 : 0;
  return n;
}

bool ActionManager::isRunning(const Action* action) const {
  for (const Entry* e : entries_)
    if (!e->dead && e->action == action) return true;
  return false;
}

void ActionManager::pauseTarget(Node* target) {
  // The pause belongs to the node, not to its entries: actions added later wait too, and one
  // resume undoes several pauses.
  paused_.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
  paused_.erase(target);
}

bool ActionManager::isPaused(const Node* target) const {
  return paused_.count(target) != 0;
}

void ActionManager::update(double dt) {
  // A call-back may call update() again. Only the outermost call purges, since the outer loop
  // still relies on its entries.
  const bool outer = !updating_;
  updating_ = true;
  const size_t n = entries_.size();  // actions started during this step begin with the next
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i];
    if (e->dead || isPaused(e->target)) continue;
    Action* action = e->action;
    Node* target = e->target;
    // The step may remove this action or drop the node's last other reference, so both are held
    // until the loop is finished with them.
    action->retain();
    target->retain();
    action->step(dt);
    // An entry already marked dead was stopped by whoever marked it, so it is not stopped again.
    if (!e->dead && action->isDone()) {
      e->dead = true;
      action->stop();
    }
    target->release();
    action->release();
  }
  if (outer) {
    updating_ = false;
    purge();
  }
}

void ActionManager::purge() {
  std::vector<Entry*> dead;
  auto it =
      std::stable_partition(entries_.begin(), entries_.end(), [](Entry* e) { return !e->dead; });
  // Dead entries leave the list before anything is released, because a release can run destructors
  // that call back into the manager. The stable partition keeps the running actions in the order
  // they were added.
  dead.assign(it, entries_.end());
  entries_.erase(it, entries_.end());
  for (Entry* e : dead) {
    e->action->release();
    delete e;
  }
}

}  // namespace engine

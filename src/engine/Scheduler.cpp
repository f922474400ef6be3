// The scheduler: per-frame updates and timers of nodes. Entries removed while a step runs are
// only marked and purged after it, and targets are retained while their callback runs, so a
// callback may unschedule itself, remove its node or replace the scene.
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
// Time is summed in double; six frames of 1/60 s must make 0.1 s. The relative part covers
// intervals given as float literals (0.1f is 1.5e-9 s above 0.1).
double tolerance(double interval) {
  return 1e-9 + std::fabs(interval) * 1e-7;
}
}  // namespace

struct Scheduler::Timer {
  Node* target;
  CallbackKey key;
  std::function<void(float)> fn;
  double interval;  // seconds; 0 = every step
  unsigned repeat;  // runs left after the next one; kRepeatForever never ends
  double delay;     // seconds before the first run
  double elapsed = 0;
  bool waitingDelay = false;
  bool dead = false;
};

struct Scheduler::UpdateEntry {
  Node* target;
  bool dead = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  for (Timer* t : timers_) delete t;
  for (UpdateEntry* u : updates_) delete u;
}

void Scheduler::schedule(Node* target, const CallbackKey& key, std::function<void(float)> fn,
                         double interval, unsigned repeat, double delay) {
  if (interval < 0) interval = 0;
  for (Timer* t : timers_) {
    if (!t->dead && t->target == target && t->key == key) {
      t->interval = interval;  // the re-schedule rule: elapsed time and runs left stay
      return;
    }
  }
  auto* t = new Timer{target, key, std::move(fn), interval, repeat, delay};
  t->waitingDelay = delay > 0;
  timers_.push_back(t);
}

void Scheduler::unschedule(Node* target, const CallbackKey& key) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i];
    if (t->dead || t->target != target || !(t->key == key)) continue;
    if (updating_) {
      t->dead = true;
    } else {
      timers_.erase(timers_.begin() + static_cast<long>(i));
      delete t;
    }
    return;
  }
}

bool Scheduler::isScheduled(const Node* target, const CallbackKey& key) const {
  for (const Timer* t : timers_)
    if (!t->dead && t->target == target && t->key == key) return true;
  return false;
}

void Scheduler::unscheduleAll(Node* target) {
  // Every node calls this when it dies: purge only when it had something.
  bool marked = false;
  for (Timer* t : timers_)
    if (t->target == target && !t->dead) t->dead = marked = true;
  for (UpdateEntry* u : updates_)
    if (u->target == target && !u->dead) u->dead = marked = true;
  if (marked && !updating_) purge();
}

void Scheduler::scheduleUpdate(Node* target) {
  if (isUpdateScheduled(target)) return;
  updates_.push_back(new UpdateEntry{target});
}

void Scheduler::unscheduleUpdate(Node* target) {
  bool marked = false;
  for (UpdateEntry* u : updates_)
    if (u->target == target && !u->dead) u->dead = marked = true;
  if (marked && !updating_) purge();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  for (const UpdateEntry* u : updates_)
    if (!u->dead && u->target == target) return true;
  return false;
}

void Scheduler::pauseTarget(Node* target) {
  paused_.insert(target);
}

void Scheduler::resumeTarget(Node* target) {
  paused_.erase(target);
}

bool Scheduler::isTargetPaused(const Node* target) const {
  return paused_.count(target) != 0;
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (const Timer* t : timers_) n += t->dead ? 0 : 1;
  return n;
}

void Scheduler::update(double dt) {
  const bool outer = !updating_;
  updating_ = true;

  // Entries added during this step wait for the next one: their time starts after it.
  const size_t nUpdates = updates_.size();
  const size_t nTimers = timers_.size();
  for (size_t i = 0; i < nUpdates; ++i) {
    UpdateEntry* u = updates_[i];
    if (u->dead || isTargetPaused(u->target)) continue;
    Node* target = u->target;
    target->retain();
    target->update(static_cast<float>(dt));
    target->release();
  }

  for (size_t i = 0; i < nTimers; ++i) {
    Timer* t = timers_[i];
    if (t->dead || isTargetPaused(t->target)) continue;
    t->elapsed += dt;
    Node* target = t->target;
    target->retain();
    // Copy: the callback may reschedule and so change the stored function's captures.
    auto fire = [&](double reported) {
      auto fn = t->fn;
      fn(static_cast<float>(reported));
      if (t->dead) return false;
      if (t->repeat == 0) {
        t->dead = true;
        return false;
      }
      if (t->repeat != kRepeatForever) --t->repeat;
      return true;
    };
    if (t->waitingDelay) {
      if (t->elapsed + tolerance(t->delay) >= t->delay) {
        double reported = t->elapsed;
        t->elapsed -= t->delay;
        t->waitingDelay = false;
        if (fire(reported) && t->interval == 0) t->elapsed = 0;
      }
    } else if (t->interval == 0) {
      double reported = t->elapsed;
      t->elapsed = 0;
      fire(reported);
    } else {
      // A long step may owe several runs; stop as soon as the timer is unscheduled.
      while (!t->dead && t->elapsed + tolerance(t->interval) >= t->interval) {
        t->elapsed -= t->interval;
        if (!fire(t->interval)) break;
        // Re-scheduled to every frame by its own run: it owes nothing more in this step (the
        // loop would never end).
        if (t->interval == 0) {
          t->elapsed = 0;
          break;
        }
      }
    }
    target->release();
  }

  if (outer) {
    updating_ = false;
    purge();
  }
}

void Scheduler::purge() {
  std::vector<Timer*> dead;
  auto t = std::stable_partition(timers_.begin(), timers_.end(), [](Timer* x) { return !x->dead; });
  dead.assign(t, timers_.end());
  timers_.erase(t, timers_.end());
  for (Timer* x : dead) delete x;  // destroying the function may release captured objects
  auto u = std::remove_if(updates_.begin(), updates_.end(), [](UpdateEntry* x) {
    if (!x->dead) return false;
    delete x;
    return true;
  });
  updates_.erase(u, updates_.end());
}

}  // namespace engine

// The scheduler: per-frame updates and timed callbacks of nodes, advanced by the director.
// Timers keep their own elapsed time in double precision; re-scheduling only changes the interval.
#pragma once

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

// Identifies a scheduled member function of a target, so that re-scheduling finds it again.
struct CallbackKey {
  const std::type_info* type = nullptr;
  std::array<unsigned char, 16> bytes{};
  bool operator==(const CallbackKey& o) const {
    return (type == o.type || (type && o.type && *type == *o.type)) && bytes == o.bytes;
  }
  template <class T>
  static CallbackKey of(void (T::*method)(float)) {
    static_assert(sizeof(method) <= 16, "member pointer too large");
    CallbackKey key;
    key.type = &typeid(method);
    std::memcpy(key.bytes.data(), &method, sizeof(method));
    return key;
  }
};

inline constexpr unsigned kRepeatForever = UINT_MAX;

class Scheduler {
 public:
  // Timer: first run after `delay` (or after `interval` when delay is 0), then every `interval`
  // seconds (0 = every frame). `repeat` N means N + 1 runs in all; kRepeatForever never ends.
  // If `key` is already scheduled for `target`, only its interval changes: its elapsed time and
  // remaining runs stay as they were.
  void schedule(Node* target, const CallbackKey& key, std::function<void(float)> fn,
                double interval, unsigned repeat = kRepeatForever, double delay = 0);
  void unschedule(Node* target, const CallbackKey& key);
  bool isScheduled(const Node* target, const CallbackKey& key) const;
  void unscheduleAll(Node* target);  // timers and the per-frame update

  // Per-frame update: calls target->update(dt) once every step.
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  bool isUpdateScheduled(const Node* target) const;

  // Paused targets keep their state and do not advance.
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  // One step: per-frame updates in scheduling order, then timers in scheduling order.
  // Callbacks may schedule, unschedule, remove nodes or replace the scene during the step.
  void update(double dt);

  size_t timerCount() const;

 private:
  struct Timer;
  struct UpdateEntry;
  std::vector<Timer*> timers_;
  std::vector<UpdateEntry*> updates_;
  std::unordered_set<const Node*> paused_;  // a whole scene is paused during a transition
  bool updating_ = false;
  void purge();

 public:
  Scheduler();
  ~Scheduler();
};

}  // namespace engine

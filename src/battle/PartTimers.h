// Timers of a battle part: they run on the part's layer, so that they pause, resume and go with it
// as the layer's own do, and are keyed by the part's member, so that re-scheduling finds them.
#pragma once

#include "engine/Engine.h"

namespace battle {

// As Node::schedule: the first run after `delay` (or `interval` when it is 0), then every
// `interval` seconds; `repeat` N means N + 1 runs. Already scheduled: only the interval changes.
template <class Part>
void scheduleOn(engine::Node& layer, Part& part, void (Part::*method)(float), double interval,
                unsigned repeat = engine::kRepeatForever, double delay = 0) {
  Part* self = &part;
  engine::Director::instance().scheduler().schedule(
      &layer, engine::CallbackKey::of(method), [self, method](float dt) { (self->*method)(dt); },
      interval, repeat, delay);
}

template <class Part>
void unscheduleOn(engine::Node& layer, void (Part::*method)(float)) {
  engine::Director::instance().scheduler().unschedule(&layer, engine::CallbackKey::of(method));
}

template <class Part>
bool isScheduledOn(const engine::Node& layer, void (Part::*method)(float)) {
  return engine::Director::instance().scheduler().isScheduled(&layer,
                                                              engine::CallbackKey::of(method));
}

}  // namespace battle

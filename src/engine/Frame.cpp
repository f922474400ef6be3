// One frame as every host runs it, and fixed-step pacing against a host clock of any rate.
#include "engine/Frame.h"

#include <utility>

#include "engine/Director.h"

namespace engine {

FrameLoop::FrameLoop(FrameLoopConfig config) : config_(std::move(config)) {}

bool FrameLoop::stepOnly(bool* inputArrived) {
  if (config_.deliverInput && config_.deliverInput(frame_)) *inputArrived = true;
  auto& director = Director::instance();
  // In the background the game neither advances nor draws; the frame still counts.
  const bool animating = director.isAnimating();
  if (animating) director.step(kFrameSeconds);
  ++frame_;
  return animating;
}

bool FrameLoop::drawIfDue(double now, bool inputArrived) {
  const auto& director = Director::instance();
  if (!config_.drawEveryFrame && director.isPaused() && !inputArrived &&
      now - lastPausedDraw_ < kPausedRedrawSeconds)
    return false;
  draw();
  if (director.isPaused()) lastPausedDraw_ = now;
  return true;
}

bool FrameLoop::step() {
  bool input = false;
  return stepOnly(&input);
}

bool FrameLoop::runFrame(double now, bool inputArrived) {
  return stepOnly(&inputArrived) && drawIfDue(now, inputArrived);
}

bool FrameLoop::runFrames(int count, double now, bool inputArrived) {
  bool drew = false;
  for (int i = 0; i < count; ++i) {
    const bool stepped = stepOnly(&inputArrived);
    if (stepped && (config_.drawEveryFrame || i == count - 1))
      drew = drawIfDue(now, inputArrived) || drew;
    if (config_.drawEveryFrame) inputArrived = false;
  }
  return drew;
}

void FrameLoop::draw() {
  auto& director = Director::instance();
  if (config_.viewport) director.setViewport(config_.viewport());
  director.drawScene();
  if (config_.present) config_.present();
  ++drawn_;
}

int FramePacer::stepsDue(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    owed_ = 0;
    return 1;
  }
  if (now > last_) owed_ += now - last_;
  last_ = now;
  constexpr double kEnough = kFrameSeconds * (1 - kEarlyTolerance);
  int steps = 0;
  while (owed_ >= kEnough && steps < kMaxStepsPerTick) {
    owed_ -= kFrameSeconds;
    ++steps;
  }
  // Behind by more than a tick can make up: the time is dropped, not the steps' order.
  if (owed_ >= kEnough) owed_ = 0;
  return steps;
}

double FramePacer::nextDue() const {
  if (!started_) return last_;
  return owed_ >= kFrameSeconds ? last_ : last_ + (kFrameSeconds - owed_);
}

}  // namespace engine

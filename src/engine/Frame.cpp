// One frame as every host runs it, and fixed-step pacing against a host clock of any rate.
#include "engine/Frame.h"

#include <utility>

#include "engine/Director.h"

namespace engine {

FrameLoop::FrameLoop(FrameLoopConfig config) : config_(std::move(config)) {}

bool FrameLoop::runFrame(double now, bool inputArrived, bool drawWanted) {
  if (config_.deliverInput && config_.deliverInput(frame_)) inputArrived = true;
  auto& director = Director::instance();
  bool drew = false;
  // In the background the game neither advances nor draws; the frame still counts.
  if (director.isAnimating()) {
    director.step(kFrameSeconds);
    if (drawWanted && (config_.drawEveryFrame || !director.isPaused() || inputArrived ||
                       now - lastPausedDraw_ >= kPausedRedrawSeconds)) {
      draw();
      drew = true;
      if (director.isPaused()) lastPausedDraw_ = now;
    }
  }
  ++frame_;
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

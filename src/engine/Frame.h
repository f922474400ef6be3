// One frame of the game as every host runs it (step, draw, present), and the fixed-step pacing
// for a host whose clock ticks at any rate (a browser's animation frames at 60, 120 or 30 Hz).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Base.h"

namespace engine {

// Game time of one step, seconds. The game advances in these steps only.
constexpr double kFrameSeconds = 1.0 / 60.0;

struct FrameLoopConfig {
  // Draw after every step, paused or not (headless runs, tests, benchmarks). Otherwise a paused
  // director is redrawn only after input and every kPausedRedrawSeconds.
  bool drawEveryFrame = false;
  // Before frame N is stepped: deliver the input recorded for frame N (a replay); true when it
  // delivered any. Events the host polls itself it delivers before calling runFrame; both count
  // as frame N's input.
  std::function<bool(int64_t frame)> deliverInput;
  // Where the scene is drawn in the framebuffer; empty keeps the director's viewport.
  std::function<Viewport()> viewport;
  // Shows the drawn frame (swaps buffers); empty when the host presents by itself (a browser,
  // on return from the animation frame).
  std::function<void()> present;
};

// The frame counter and the one step-draw-present sequence. Frame N is the N-th frame run,
// counted also while the game is in the background (the director stopped: nothing is stepped or
// drawn): recorded input names these numbers, on every host.
class FrameLoop {
 public:
  static constexpr double kPausedRedrawSeconds = 0.25;

  explicit FrameLoop(FrameLoopConfig config);

  // Runs frame frame(): its recorded input, one step of kFrameSeconds unless the director is
  // stopped, then the draw (see FrameLoopConfig::drawEveryFrame). `now` is the host's clock in
  // seconds, used only to space a paused screen's redraws; `inputArrived` says that the host
  // delivered input for this frame (a paused screen is then redrawn at once). True when drawn.
  bool runFrame(double now = 0, bool inputArrived = false);
  // Runs `count` frames in one tick of a paced host (FramePacer::stepsDue): each stepped, only
  // the last one drawn (every one with drawEveryFrame). `inputArrived` belongs to the first.
  // True when a frame was drawn.
  bool runFrames(int count, double now, bool inputArrived = false);

  // The two halves of a frame, for a host that times them apart (the benchmarks). step() is
  // frame frame()'s input and step; true when the director stepped (it was not stopped).
  bool step();
  // Draws the scene as it stands and presents it (also a resized window's redraw).
  void draw();

  int64_t frame() const { return frame_; }  // frames run so far: the number of the next one
  int64_t framesDrawn() const { return drawn_; }
  // Host clock seconds at which a paused screen is next redrawn by itself.
  double pausedRedrawDue() const { return lastPausedDraw_ + kPausedRedrawSeconds; }

 private:
  bool stepOnly(bool* inputArrived);  // step(), telling whether the frame's input arrived
  bool drawIfDue(double now, bool inputArrived);

  FrameLoopConfig config_;
  int64_t frame_ = 0;
  int64_t drawn_ = 0;
  double lastPausedDraw_ = -1e300;  // host clock seconds
};

// How many fixed steps are due at each tick of a host clock of any rate. A 120 Hz display runs
// a step every other tick, a 60 Hz one every tick (timestamp jitter tolerated), a slow one
// several steps in one tick and draws once. Game time never runs faster than one kFrameSeconds
// step per kFrameSeconds of the clock; after a stall (a hidden page, a debugger) at most
// kMaxStepsPerTick run and the rest of the time is dropped, never the steps themselves: frame
// numbers still count every step, so recorded input lands where it was recorded.
class FramePacer {
 public:
  static constexpr int kMaxStepsPerTick = 4;
  // A tick this early (fraction of a step) still runs the step: timestamps jitter.
  static constexpr double kEarlyTolerance = 0.25;

  // Steps to run at host time `now` (seconds, non-decreasing). The first tick runs one.
  int stepsDue(double now);
  // Forget the time that passed (back from the background, after pausing the loop): the next
  // tick runs one step and counts from there.
  void restart() { started_ = false; }
  // Host time at which the next step falls due (a host that sleeps waits until then).
  double nextDue() const;

 private:
  bool started_ = false;
  double last_ = 0;  // host seconds of the previous tick
  double owed_ = 0;  // seconds of clock not yet stepped; may be slightly negative (early step)
};

}  // namespace engine

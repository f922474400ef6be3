// The desktop host: owns the window, boots the engine and the game, runs the event loop (mouse
// and fingers as touches, keys and game pads as game keys, minimise as background), paces 60
// frames per second, and carries out the tooling options.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/AppStartup.h"
#include "desktop/InputTranslator.h"
#include "desktop/Options.h"
#include "desktop/ReplayFile.h"
#include "engine/Frame.h"
#include "engine/TouchTracker.h"
#include "window/Window.h"

class GameApplication;
namespace engine {
class Label;
}

namespace desktop {

class Host {
 public:
  // `replay` holds the already checked events of --replay (empty without it).
  Host(HostOptions options, std::vector<InputEvent> replay);
  ~Host();
  // Runs until --frames is reached or the window is closed; the process exit status.
  int run();

 private:
  bool boot();
  std::string findResources();  // the resource folder, or empty (logged with every place tried)
  bool openWindow();            // SDL, the hints and the window of the options
  void startAfterFirstFrame();  // what the first frame does not need: game pads, sound
  void shutdown();
  void pollEvents();                        // window events, mouse, fingers, keys
  bool deliverReplayEvents(int64_t frame);  // the replay's events of that frame; true if any
  void deliver(const InputEvent& event);    // to the game, and to the recording
  void runHostAction(HostAction action);    // the host's own keys (F11)
  void afterDraw();                         // counts a frame shown, and the logs that go with it
  void logFirstFrame();                     // its wall-clock time, and where the time to it went
  void logFramesShown();  // --show-fps: a running count of frames shown, for measuring
  void pace();
  bool writeOutputs();

  HostOptions options_;
  std::vector<InputEvent> replay_;
  size_t replayNext_ = 0;
  Window window_;
  AppStartup startup_;
  GameApplication* app_ = nullptr;  // owned by startup_ once launched
  ReplayRecorder recorder_;

  // Frame numbers (frame 0 is the first after launch), the step and the draw.
  std::unique_ptr<engine::FrameLoop> loop_;
  bool quit_ = false;
  bool background_ = false;      // minimised or hidden: neither stepped nor drawn
  bool inputThisFrame_ = false;  // a paused director is redrawn at once after input
  bool drewAnything_ = false;
  int64_t framesShown_ = 0;  // frames drawn and presented
  uint64_t launchedAt_ = 0;  // performance counter when run() started
  struct StartupTimes {      // performance counter when each start-up step was done
    uint64_t video = 0, window = 0, engine = 0, screen = 0;
  } startupTimes_;
  bool startedAfterFirstFrame_ = false;
  uint64_t lastShownLog_ = 0;  // --show-fps: performance counter of the last "frames shown" line
  uint64_t nextFrameAt_ = 0;   // performance counter deadline of the next frame
  InputTranslator input_;
  engine::TouchTracker touches_;
};

}  // namespace desktop

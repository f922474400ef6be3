// The browser host: reads the page's options, brings the store in from IndexedDB, fetches a
// replay or a settings file, opens WebGL on the page's canvas and boots the game on it; then the
// browser's animation frames drive the engine's one frame at fixed 1/60 s steps. Touches, the
// mouse and keys become the game's input; a hidden page is the background.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppStartup.h"
#include "desktop/KeyTable.h"
#include "desktop/ReplayFile.h"
#include "engine/Frame.h"
#include "engine/TouchTracker.h"
#include "web/WebOptions.h"
#include "window/Letterbox.h"

class GameApplication;

namespace web {

class WebHost {
 public:
  static WebHost& instance();

  // Starts the asynchronous boot; false (and the error in the page) when the options are wrong.
  bool start(const std::string& query);

  // Called from JavaScript and the html5 callbacks.
  void fetched(int tag, bool ok, const std::string& error);
  void pageVisible(bool visible);
  bool animationFrame(double millis);
  void touch(int phase, long identifier, double x, double y);  // phase: 0 down, 1 move, 2 up
  void mouse(int phase, double x, double y);
  bool key(bool down, const std::string& key, const std::string& code, bool shift, bool shortcut,
           bool repeat);
  void resized();

  int64_t frame() const { return loop_ ? loop_->frame() : 0; }
  std::string sceneName() const;
  std::string stateDump() const;
  // record=1: every input event the game was given so far, a line each in the replay format
  // with the frame it came before (what --record writes); empty otherwise.
  const std::string& record() const { return record_; }

 private:
  void storeReady();
  void fetchNext();
  void boot();
  bool openCanvas();
  double backingRatio(double cssW, double cssH, double deviceRatio) const;
  void watchInput();
  void deliver(const desktop::InputEvent& event);
  void firstTap();
  void persistIfSaved();

  WebOptions options_;
  std::vector<desktop::InputEvent> replay_;
  size_t replayNext_ = 0;
  AppStartup startup_;
  GameApplication* app_ = nullptr;
  std::unique_ptr<engine::FrameLoop> loop_;
  engine::FramePacer pacer_;
  engine::Size frame_;  // the layout, points
  desktop::Letterbox letterbox_;
  engine::TouchTracker touches_;
  std::map<long, int> fingers_;  // the browser's touch identifier -> touch id (1..)
  bool mouseDown_ = false;
  bool background_ = false;  // the game told it went to the background (a hidden page, a replay)
  bool pageHidden_ = false;  // the page is hidden: no frames run
  bool inputArrived_ = false;
  bool fullscreenAsked_ = false;
  std::map<desktop::KeyboardKey, engine::Key> heldKeys_;  // keyboard keys down, as bound then
  bool booted_ = false;
  int lastFlushes_ = 0;
  size_t lastCalls_ = 0;
  std::string record_;
};

}  // namespace web

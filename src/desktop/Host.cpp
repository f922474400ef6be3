// The desktop host: boots window, engine and game; turns SDL events into touches, keys and
// background/foreground; steps fixed 1/60 s frames; writes dumps and screenshots at the end.
#include "desktop/Host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppStartup.h"
#include "app/GameApplication.h"
#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "desktop/InputDelivery.h"
#include "desktop/ResourceDir.h"
#include "desktop/SceneFactories.h"
#include "desktop/Screenshot.h"
#include "desktop/TreeDump.h"
#include "engine/Engine.h"
#include "platform/DesktopPlatform.h"
#include "sdl/SdlBackends.h"

namespace desktop {

namespace {

constexpr int kIdleWaitMs = 250;  // background: wake up this often to look at events
constexpr int kHeadlessWidth = 512, kHeadlessHeight = 768;  // points

// Written beside the target and renamed onto it once whole, as a screenshot is: a full disk
// leaves no empty or cut file under the name. A pipe or a device is written as it is.
bool writeJson(const std::string& path, const nlohmann::json& j) {
  std::error_code ec;
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind != std::filesystem::file_type::not_found &&
      kind != std::filesystem::file_type::regular) {
    std::ofstream out(path);
    out << j.dump(2) << '\n';
    out.close();
    if (out) return true;
    engine::log("Host: cannot write %s", path.c_str());
    return false;
  }
  const std::string part = path + ".part";
  {
    std::ofstream out(part);
    out << j.dump(2) << '\n';
    out.close();
    if (out && std::rename(part.c_str(), path.c_str()) == 0) return true;
  }
  std::remove(part.c_str());
  engine::log("Host: cannot write %s (is the disk full?)", path.c_str());
  return false;
}

double secondsSince(uint64_t counter) {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// The host's clock for the frame loop, seconds.
double clockNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

Host::Host(HostOptions options, std::vector<InputEvent> replay)
    : options_(std::move(options)), replay_(std::move(replay)) {}

Host::~Host() {
  shutdown();
}

bool Host::boot() {
  engine::setLogVerbose(options_.verbose);
  sdl::installBackends();
  const std::string resources = findResources();
  if (resources.empty()) return false;
  LoadingLayer::decodeSplashAhead(resources);  // while the window opens
  if (!openWindow()) return false;
  // Laid out for the window as opened: --fullscreen shows that frame letterboxed. Sound waits
  // for the first frame (startAfterFirstFrame).
  engine::StartupConfig config{window_.frameInPoints(), window_.frameInPixels(), resources,
                               resolveDataDir(options_)};
  config.audioLater = true;
  config.warmDriver = true;
  // Named before the store opens, so that what it says of the save it finds (damaged, the one
  // before it loaded, a temporary a crash left) is in the file too; a few MB of detail at most.
  std::error_code madeDir;
  std::filesystem::create_directories(config.dataDir, madeDir);
  engine::setLogFile(config.dataDir + "/vornix.log");
  if (!startup_.start(config, &registerGameScenes)) return false;
  startupTimes_.engine = SDL_GetPerformanceCounter();
  engine::logDebug("Host: resources from %s", resources.c_str());
  setHandOverScene(options_.scene);
  // A recording that cannot be made is an output that cannot be made: exit 1 before playing.
  if (!options_.recordFile.empty() && !recorder_.open(options_.recordFile)) return false;
  DesktopPlatform::Config platform;
  if (!options_.headless) platform.openUrl = openInBrowser;  // headless runs only record
  platform.storeAccepts = options_.storeAccepts;
  // A window's store waits on the real clock; a headless run's on its fixed frames.
  if (!options_.headless) platform.clock = [] { return secondsSince(0); };
  installDesktopPlatform(std::move(platform));
  app_ = &startup_.launch();
  engine::FrameLoopConfig loop;
  loop.drawEveryFrame = options_.headless;
  loop.deliverInput = [this](int64_t frame) { return deliverReplayEvents(frame); };
  loop.viewport = [this] { return window_.letterbox().viewport; };
  loop.present = [this] { window_.swap(); };
  loop_ = std::make_unique<engine::FrameLoop>(std::move(loop));
  startupTimes_.screen = SDL_GetPerformanceCounter();
  // Launch switches the director's frame-rate overlay off; --show-fps turns it back on.
  if (options_.showFps) engine::Director::instance().setDisplayStats(true);
  return true;
}

std::string Host::findResources() {
  const ResourceLookup lookup = findResourceDir(currentResourcePlaces());
  if (lookup.dir.empty()) {
    std::string tried;
    for (const auto& dir : lookup.tried) tried += (tried.empty() ? "" : ", ") + dir;
    engine::log("Host: no resource folder; tried %s (VORNIX_RESOURCES names one)", tried.c_str());
  }
  return lookup.dir;
}

bool Host::openWindow() {
  if (options_.headless) {
    // Offscreen Mesa and no sound card: the same run on every machine.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // The mouse is touch 0 and fingers are real touches; no synthesised duplicates either way.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The game reads keys, never text: X's input method need not parse the locale's whole compose
  // table, which it does as SDL starts (about 15 ms of every launch). A table the user names is
  // still read; programs the game opens later see the environment as it was.
  const bool skipCompose = !options_.headless && !getenv("XCOMPOSEFILE");
  if (skipCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool videoUp = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (skipCompose) unsetenv("XCOMPOSEFILE");
  if (!videoUp) {
    engine::log("Host: SDL cannot start: %s", SDL_GetError());
    return false;
  }
  startupTimes_.video = SDL_GetPerformanceCounter();
  WindowConfig config;
  config.headless = options_.headless;
  config.resizable = !options_.headless;
  config.fullscreen = options_.fullscreen;
  if (options_.width > 0) {
    config.width = options_.width;
    config.height = options_.height;
  } else if (options_.headless) {
    config.width = kHeadlessWidth;
    config.height = kHeadlessHeight;
  } else {
    const engine::Size s = Window::defaultPortraitSize();
    config.width = static_cast<int>(s.width);
    config.height = static_cast<int>(s.height);
  }
  const bool open = window_.open(config);
  startupTimes_.window = SDL_GetPerformanceCounter();
  return open;
}

void Host::startAfterFirstFrame() {
  startedAfterFirstFrame_ = true;
  // Game pads are opened as SDL announces them (those already plugged in too). Headless runs
  // take input only from their replay.
  if (!options_.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::log("Host: no game pads: %s", SDL_GetError());
  // Nothing plays before the loading screen hands over, a second later.
  engine::Audio::instance().open();
}

void Host::shutdown() {
  startup_.stop();
  uninstallDesktopPlatform();
  engine::setLogFile("");
  app_ = nullptr;
  recorder_.close();
  input_.closePads();
  if (window_.isOpen()) window_.close();
  if (SDL_WasInit(0)) SDL_Quit();
}

int Host::run() {
  launchedAt_ = SDL_GetPerformanceCounter();
  if (!boot()) {
    shutdown();
    return 1;
  }
  nextFrameAt_ = SDL_GetPerformanceCounter();
  const uint64_t started = nextFrameAt_;
  while (!quit_) {
    if (options_.frames >= 0 && loop_->frame() >= options_.frames) break;
    inputThisFrame_ = false;
    if (!options_.headless)
      pollEvents();
    else if (SDL_QuitRequested())  // Ctrl-C; input comes only from the replay
      quit_ = true;
    if (quit_) break;
    if (loop_->runFrame(clockNow(), inputThisFrame_)) afterDraw();
    if (framesShown_ > 0 && !startedAfterFirstFrame_) startAfterFirstFrame();
    if (!options_.headless) pace();
  }
  const int64_t frames = loop_->frame();
  if (options_.showFps) {
    const double s = secondsSince(started);
    engine::log("fps: %.1f on average over %lld frames, %lld shown",
                s > 0 ? static_cast<double>(frames) / s : 0.0, static_cast<long long>(frames),
                static_cast<long long>(framesShown_));
  }
  // Every clean end (the window closed, a quit, SIGTERM or SIGINT, the last of --frames) saves
  // what was written without a flush, such as the sound option.
  engine::Settings::instance().flushIfUnsaved();
  const bool outputsOk = writeOutputs();
  shutdown();
  return outputsOk ? 0 : 1;
}

bool Host::deliverReplayEvents(int64_t frame) {
  const size_t first = replayNext_;
  while (replayNext_ < replay_.size() && replay_[replayNext_].frame <= frame)
    deliver(replay_[replayNext_++]);
  return replayNext_ != first;
}

void Host::deliver(const InputEvent& in) {
  InputEvent event = in;
  event.frame = loop_->frame();
  switch (event.kind) {
    case InputEvent::kDown:
    case InputEvent::kMove:
    case InputEvent::kUp:
    case InputEvent::kCancel:
    case InputEvent::kKey:
    case InputEvent::kStick:
      // A move or lift of a touch that never began is dropped.
      if (!deliverToDirector(event, touches_)) return;
      break;
    case InputEvent::kBackground:
      if (background_) return;
      background_ = true;
      app_->applicationDidEnterBackground();
      break;
    case InputEvent::kForeground:
      if (!background_) return;
      background_ = false;
      app_->applicationWillEnterForeground();
      break;
  }
  inputThisFrame_ = true;
  recorder_.write(event);
}

void Host::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A paused screen is drawn again at once at its new size, not at the next slow redraw.
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_EXPOSED))
      inputThisFrame_ = true;
    if (const auto action = input_.hostAction(e)) runHostAction(*action);
    for (const InputEvent& ev : input_.translate(e, window_.letterbox())) deliver(ev);
  }
  if (input_.quitRequested()) quit_ = true;
}

void Host::runHostAction(HostAction action) {
  switch (action) {
    case HostAction::Fullscreen:
      window_.setFullscreen(!window_.isFullscreen());
      inputThisFrame_ = true;  // a paused screen is drawn at once at its new size
      break;
  }
}

void Host::afterDraw() {
  drewAnything_ = true;
  ++framesShown_;
  if (framesShown_ == 1) logFirstFrame();
  if (options_.showFps) logFramesShown();
}

void Host::logFirstFrame() {
  // Measuring scripts read this line (in vornix.log always, on the terminal with --show-fps):
  // the wall clock of the first frame, launch time against their own clock.
  const double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto* out = options_.showFps ? &engine::log : &engine::logDebug;
  out("first frame shown at %.6f, %.3f s after the host started", wall, secondsSince(launchedAt_));
  const auto between = [](uint64_t from, uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
  };
  const StartupTimes& t = startupTimes_;
  engine::logDebug(
      "Host: to the first frame: video %.3f s, window and GL %.3f s, engine %.3f s, loading "
      "screen %.3f s, drawn and shown %.3f s",
      between(launchedAt_, t.video), between(t.video, t.window), between(t.window, t.engine),
      between(t.engine, t.screen), between(t.screen, SDL_GetPerformanceCounter()));
}

void Host::logFramesShown() {
  // Measuring scripts read a running count of presented frames (CPU per frame shown).
  if (lastShownLog_ == 0 || secondsSince(lastShownLog_) >= 1.0) {
    lastShownLog_ = SDL_GetPerformanceCounter();
    engine::log("frames shown: %lld", static_cast<long long>(framesShown_));
  }
}

void Host::pace() {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / 60;
  auto& director = engine::Director::instance();
  if (background_ || !director.isAnimating()) {
    SDL_WaitEventTimeout(nullptr, kIdleWaitMs);  // minimised: nothing to draw, just listen
    nextFrameAt_ = SDL_GetPerformanceCounter();
    return;
  }
  if (director.isPaused() && !inputThisFrame_) {
    // Paused: sleep until input arrives or the next slow redraw is due.
    const double left = loop_->pausedRedrawDue() - clockNow();
    if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000) + 1);
    nextFrameAt_ = SDL_GetPerformanceCounter();
    return;
  }
  nextFrameAt_ += period;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (nextFrameAt_ > now) {
    SDL_Delay(static_cast<Uint32>((nextFrameAt_ - now) * 1000 / freq));
  } else if (now - nextFrameAt_ > 5 * period) {
    nextFrameAt_ = now;  // far behind (a stall): do not race to catch up
  }
}

bool Host::writeOutputs() {
  bool ok = true;
  if (!options_.dumpStateFile.empty())
    ok &= writeJson(options_.dumpStateFile, dumpGameState(loop_ ? loop_->frame() : 0));
  if (!options_.dumpTreeFile.empty())
    ok &= writeJson(options_.dumpTreeFile, dumpRunningSceneTree());
  if (!options_.screenshotFile.empty()) {
    // Drawing the unchanged scene again reproduces the last frame; the swap left the back
    // buffer undefined.
    auto& director = engine::Director::instance();
    director.setViewport(window_.letterbox().viewport);
    director.drawScene();
    const engine::Size px = window_.sizeInPixels();
    ok &= saveScreenshot(options_.screenshotFile, static_cast<int>(px.width),
                         static_cast<int>(px.height));
  }
  return ok;
}

}  // namespace desktop

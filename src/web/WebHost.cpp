// The browser host: boot in steps (store, fetches, canvas, engine), then the animation frames.
#include "web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/GameApplication.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "desktop/InputDelivery.h"
#include "desktop/KeyTable.h"
#include "desktop/SceneFactories.h"
#include "engine/Backends.h"
#include "engine/Engine.h"
#include "platform/DesktopPlatform.h"
#include "web/WebBackends.h"
#include "web/WebJs.h"
#include "web/WebStore.h"

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kResources = "/resources";  // where vornix.data puts the images and sounds
constexpr const char* kReplayPath = "/tmp/replay.txt";
// The design canvas, units (every full-window image has this many texels).
constexpr double kDesignWidth = 512, kDesignHeight = 768;
// fast=1: steps per animation frame (the last one drawn); a replay of a few thousand frames then
// plays in seconds.
constexpr int kFastStepsPerTick = 120;
enum FetchTag { kFetchSettings = 1, kFetchReplay = 2 };

// The browser's key names of the keys the table binds (letters by the character they type, the
// rest by their DOM name; the keypad's Enter by its code).
struct DomKey {
  const char* key;
  desktop::KeyboardKey to;
};
const DomKey kDomKeys[] = {
    {"ArrowUp", desktop::KeyboardKey::Up},
    {"w", desktop::KeyboardKey::W},
    {"ArrowDown", desktop::KeyboardKey::Down},
    {"s", desktop::KeyboardKey::S},
    {"ArrowLeft", desktop::KeyboardKey::Left},
    {"a", desktop::KeyboardKey::A},
    {"ArrowRight", desktop::KeyboardKey::Right},
    {"d", desktop::KeyboardKey::D},
    {"Tab", desktop::KeyboardKey::Tab},
    {"Enter", desktop::KeyboardKey::Return},
    {" ", desktop::KeyboardKey::Space},
    {"p", desktop::KeyboardKey::P},
    {"m", desktop::KeyboardKey::M},
    {"Escape", desktop::KeyboardKey::Escape},
    {"BrowserBack", desktop::KeyboardKey::BrowserBack},
    {"GoBack", desktop::KeyboardKey::BrowserBack},
    {"ContextMenu", desktop::KeyboardKey::Menu},
    {"F11", desktop::KeyboardKey::F11},
};

std::optional<desktop::KeyboardKey> domKey(const std::string& key, const std::string& code) {
  if (code == "NumpadEnter") return desktop::KeyboardKey::KeypadEnter;
  std::string k = key;
  if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z') k[0] = static_cast<char>(k[0] - 'A' + 'a');
  for (const DomKey& d : kDomKeys)
    if (k == d.key) return d.to;
  return std::nullopt;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  // 3: the browser took the touch back (a system gesture, a scroll it claimed).
  const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART    ? 0
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE   ? 1
                    : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? 3
                                                           : 2;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) WebHost::instance().touch(phase, t.identifier, t.targetX, t.targetY);
  }
  return EM_TRUE;  // no synthesised mouse events, no scrolling or zooming of the page
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0) return EM_FALSE;
  const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? 0
                    : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1
                                                         : 2;
  WebHost::instance().mouse(phase, e->targetX, e->targetY);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  return WebHost::instance().key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->code, e->shiftKey,
                                 e->ctrlKey || e->altKey || e->metaKey, e->repeat)
             ? EM_TRUE
             : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  WebHost::instance().resized();
  return EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void*) {
  WebHost::instance().resized();
  return EM_FALSE;
}

EM_BOOL onAnimationFrame(double millis, void*) {
  return WebHost::instance().animationFrame(millis) ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebHost& WebHost::instance() {
  static WebHost host;
  return host;
}

bool WebHost::start(const std::string& query) {
  web_install_api();
  // Every line to window.vornix.log and the console, once.
  engine::setLogQuiet(true);
  engine::setLogSink([](const std::string& line) { web_log_line(line.c_str()); });
  engine::setLogVerbose(true);
  std::string error;
  desktop::registerGameScenes();
  if (!parseQuery(query, options_, error)) {
    error = "Vornix: " + error;
  } else if (!hasSceneFactory(options_.scene)) {
    std::string known;
    for (const auto& n : sceneFactoryNames()) known += (known.empty() ? "" : ", ") + n;
    error = "Vornix: no screen named '" + options_.scene + "' (known: " + known + ")";
  }
  if (!error.empty()) {
    engine::log("%s", error.c_str());
    web_show_error(error.c_str());
    return false;
  }
  webStore().open([this] { storeReady(); });
  return true;
}

void WebHost::storeReady() {
  fetchNext();
}

// The fetches run one after another: the settings file (only into an empty store, as the
// desktop replay tests start from a fresh data folder), then the replay.
void WebHost::fetchNext() {
  const std::string settings = std::string(WebStore::kDir) + "/" + engine::Settings::kFileName;
  if (!options_.settingsUrl.empty()) {
    const std::string url = std::move(options_.settingsUrl);
    options_.settingsUrl.clear();
    std::error_code ec;
    if (std::filesystem::exists(settings, ec)) {
      engine::log("Host: the store already holds a save; settings=%s is not seeded", url.c_str());
    } else if (webStore().available()) {
      web_fetch(url.c_str(), settings.c_str(), kFetchSettings);
      return;
    }
  }
  if (!options_.replayUrl.empty()) {
    const std::string url = std::move(options_.replayUrl);
    options_.replayUrl.clear();
    web_fetch(url.c_str(), kReplayPath, kFetchReplay);
    return;
  }
  boot();
}

void WebHost::fetched(int tag, bool ok, const std::string& error) {
  if (!ok) {
    const std::string text = "Vornix: cannot fetch the " +
                             std::string(tag == kFetchReplay ? "replay" : "settings") + ": " +
                             error;
    engine::log("%s", text.c_str());
    web_show_error(text.c_str());
    return;
  }
  if (tag == kFetchReplay) {
    desktop::ReplayParse parsed = desktop::loadReplayFile(kReplayPath);
    if (!parsed.ok()) {
      const std::string text = "Vornix: malformed replay: " + parsed.error;
      engine::log("%s", text.c_str());
      web_show_error(text.c_str());
      return;
    }
    replay_ = std::move(parsed.events);
  }
  fetchNext();
}

bool WebHost::openCanvas() {
  double cssW = 0, cssH = 0, ratio = 1;
  web_viewport(&cssW, &cssH, &ratio);
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    web_show_error("Vornix needs WebGL, which this browser does not offer here.");
    return false;
  }
  // The layout: window=WxH, else the viewport at launch, in points (CSS pixels).
  frame_ = options_.width > 0 ? engine::Size{static_cast<float>(options_.width),
                                             static_cast<float>(options_.height)}
                              : engine::Size{static_cast<float>(std::floor(cssW)),
                                             static_cast<float>(std::floor(cssH))};
  if (frame_.width < 1 || frame_.height < 1) frame_ = {1, 1};
  resized();
  return true;
}

// Canvas pixels per CSS pixel. The art is drawn for the 512x768 design canvas (a full-window
// image is 512x768 texels), so a canvas with one pixel per texel of it, on both axes, shows every
// texel the art has; more pixels only magnify it, as the page's stretch to the device's pixels
// does, and sharpen the labels and the edges, for the whole of the fill (at 390x844 and ratio 3:
// 2.96 Mpx a frame against 0.57 at the art's 1.31; on a software rasteriser the battle then drew
// about half its frames; docs/WEB.md has the figures). So: the art's density, never under one
// pixel a CSS pixel, never over the device's ratio; ratio=R in the address picks another.
double WebHost::backingRatio(double cssW, double cssH, double deviceRatio) const {
  if (options_.ratio > 0) return std::min(deviceRatio, options_.ratio);
  const double fit = std::min(cssW / frame_.width, cssH / frame_.height);  // CSS px a point
  if (!(fit > 0)) return std::min(deviceRatio, 1.0);
  const double art =
      std::max(kDesignWidth / (frame_.width * fit), kDesignHeight / (frame_.height * fit));
  return std::min(deviceRatio, std::max(1.0, art));
}

void WebHost::resized() {
  double cssW = 0, cssH = 0, deviceRatio = 1;
  web_viewport(&cssW, &cssH, &deviceRatio);
  const double ratio = backingRatio(cssW, cssH, deviceRatio);
  // The canvas fills the viewport, stretched by the page from its own pixels to the device's;
  // the frame sits in it letterboxed.
  const int pw = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  emscripten_set_element_css_size(kCanvas, cssW, cssH);
  emscripten_set_canvas_element_size(kCanvas, pw, ph);
  letterbox_ = desktop::fitFrame(frame_, {static_cast<float>(cssW), static_cast<float>(cssH)},
                                 {static_cast<float>(pw), static_cast<float>(ph)});
  inputArrived_ = true;  // a paused screen is drawn again at once at its new size
}

void WebHost::boot() {
  if (!openCanvas()) return;
  const double ratio = letterbox_.pixels.width / std::max(1.0f, letterbox_.window.width);
  engine::setBackends(webBackends());
  engine::StartupConfig config{frame_,
                               {static_cast<float>(std::lround(frame_.width * ratio)),
                                static_cast<float>(std::lround(frame_.height * ratio))},
                               kResources,
                               WebStore::kDir};
  config.audioLater = true;
  config.warmDriver = true;
  if (!startup_.start(config, &desktop::registerGameScenes)) {
    web_show_error("Vornix: the engine cannot start on this canvas.");
    return;
  }
  setHandOverScene(options_.scene);
  DesktopPlatform::Config platform;
  platform.openUrl = [](const std::string& url) {
    std::string error;
    if (!engine::backends().openUrl(url, &error))
      engine::log("Platform: cannot open %s: %s", url.c_str(), error.c_str());
  };
  platform.storeAccepts = options_.storeAccepts;
  installDesktopPlatform(std::move(platform));
  app_ = &startup_.launch();
  lastFlushes_ = engine::Settings::instance().flushCount();

  engine::FrameLoopConfig loop;
  loop.deliverInput = [this](int64_t frame) {
    bool any = false;
    while (replayNext_ < replay_.size() && replay_[replayNext_].frame <= frame) {
      deliver(replay_[replayNext_++]);
      any = true;
    }
    return any;
  };
  loop.viewport = [this] { return letterbox_.viewport; };
  loop_ = std::make_unique<engine::FrameLoop>(std::move(loop));
  booted_ = true;
  watchInput();
  web_watch_lifecycle();
  emscripten_request_animation_frame_loop(&onAnimationFrame, nullptr);
}

void WebHost::watchInput() {
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, &onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, &onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, &onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, &onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, &onMouse);
  // A drag that leaves the canvas still moves and ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &onKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &onResize);
  emscripten_set_orientationchange_callback(nullptr, EM_FALSE, &onOrientation);
}

bool WebHost::animationFrame(double millis) {
  if (!booted_) return true;
  // Past frames=N nothing is stepped; the canvas keeps the last frame. A hidden page runs no
  // frames at all (browsers mostly send it no animation frames anyway). A replay's background
  // is another matter: its frames count on (the director, stopped, neither steps nor draws), as
  // on desktop, so that its foreground arrives at its recorded frame.
  if (pageHidden_ || (options_.frames >= 0 && loop_->frame() >= options_.frames)) return true;
  const double now = millis / 1000.0;
  int64_t steps = options_.fast ? kFastStepsPerTick : pacer_.stepsDue(now);
  if (options_.frames >= 0) steps = std::min(steps, options_.frames - loop_->frame());
  bool input = std::exchange(inputArrived_, false);
  if (loop_->frame() == 0 && steps > 0) {
    // Frame 0 on its own and drawn; then the sound device opens (suspended until the first
    // touch), as the desktop opens its device after the first frame.
    loop_->runFrame(now, input);
    engine::Audio::instance().open();
    input = false;
    --steps;
  }
  // The browser shows one frame per animation frame: a tick of several steps (a slow device,
  // fast=1) draws only its last, so drawn frames are dropped, never steps.
  if (steps > 0) loop_->runFrames(static_cast<int>(steps), now, input);
  persistIfSaved();
  const bool done = options_.frames >= 0 && loop_->frame() >= options_.frames;
  web_api_flags(loop_->framesDrawn() > 0, done);
  return true;
}

// Every save reaches IndexedDB at the end of the animation frame that made it: the store's
// flushes and the leaderboard, which the platform side writes when a score is submitted.
void WebHost::persistIfSaved() {
  const int flushes = engine::Settings::instance().flushCount();
  const auto* side = dynamic_cast<DesktopPlatform*>(platformSide());
  const size_t calls = side ? side->calls().size() : 0;
  if (flushes != lastFlushes_ || calls != lastCalls_) {
    lastFlushes_ = flushes;
    lastCalls_ = calls;
    webStore().persist();
  }
}

void WebHost::deliver(const desktop::InputEvent& in) {
  switch (in.kind) {
    case desktop::InputEvent::kBackground:
      if (background_) return;
      background_ = true;
      app_->applicationDidEnterBackground();
      break;
    case desktop::InputEvent::kForeground:
      if (!background_) return;
      background_ = false;
      app_->applicationWillEnterForeground();
      pacer_.restart();
      break;
    default:
      if (!desktop::deliverToDirector(in, touches_)) return;
      break;
  }
  inputArrived_ = true;
  if (options_.record) {
    desktop::InputEvent at = in;
    at.frame = frame();
    record_ += desktop::formatEvent(at) + "\n";
  }
}

void WebHost::pageVisible(bool visible) {
  if (!booted_) return;
  pageHidden_ = !visible;
  desktop::InputEvent e;
  e.kind = visible ? desktop::InputEvent::kForeground : desktop::InputEvent::kBackground;
  deliver(e);
  // A page that goes away may not come back: what is saved reaches IndexedDB now.
  if (!visible) webStore().persist();
}

void WebHost::firstTap() {
  // The sound device opened suspended after the first frame; browsers let it start sounding
  // only in a touch's or a key's handler.
  resumeWebAudio();
}

void WebHost::touch(int phase, long identifier, double x, double y) {
  if (!booted_) return;
  firstTap();
  if (phase == 2 && !std::exchange(fullscreenAsked_, true)) web_fullscreen_portrait();
  desktop::InputEvent e;
  auto it = fingers_.find(identifier);
  if (phase == 0) {
    if (it != fingers_.end()) return;  // a start the browser repeated
    const int id = desktop::freeTouchId(fingers_);
    const auto at = letterbox_.pointToFrame(static_cast<float>(x), static_cast<float>(y), false);
    if (!at) return;  // on a bar
    fingers_[identifier] = id;
    e.kind = desktop::InputEvent::kDown;
    e.id = id;
    e.x = at->x;
    e.y = at->y;
  } else {
    if (it == fingers_.end()) return;
    const auto at = letterbox_.pointToFrame(static_cast<float>(x), static_cast<float>(y), true);
    if (!at) return;
    e.kind = phase == 1   ? desktop::InputEvent::kMove
             : phase == 2 ? desktop::InputEvent::kUp
                          : desktop::InputEvent::kCancel;
    e.id = it->second;
    e.x = at->x;
    e.y = at->y;
    if (phase >= 2) fingers_.erase(it);
  }
  deliver(e);
}

void WebHost::mouse(int phase, double x, double y) {
  if (!booted_) return;
  if (phase == 0) firstTap();
  if ((phase != 0) != mouseDown_) return;  // moves without the button, or a second press
  const auto at = letterbox_.pointToFrame(static_cast<float>(x), static_cast<float>(y), phase != 0);
  if (!at) return;
  desktop::InputEvent e;
  e.kind = phase == 0   ? desktop::InputEvent::kDown
           : phase == 1 ? desktop::InputEvent::kMove
                        : desktop::InputEvent::kUp;
  e.id = 0;
  e.x = at->x;
  e.y = at->y;
  mouseDown_ = phase != 2;
  deliver(e);
}

bool WebHost::key(bool down, const std::string& key, const std::string& code, bool shift,
                  bool shortcut, bool repeat) {
  if (!booted_) return false;
  const auto k = domKey(key, code);
  if (!k) return false;
  const auto binding = desktop::keyTableBinding(*k, shift, shortcut);
  if (!binding) return false;
  if (down) firstTap();
  if (binding->kind == desktop::Binding::kHost) {
    if (down && !repeat && binding->action == desktop::HostAction::Fullscreen)
      web_fullscreen_portrait();
    return true;
  }
  if (repeat) return true;
  // A key held through Shift and back (Tab) comes up under the binding it went down with.
  const auto held = heldKeys_.find(*k);
  if (down) {
    if (held != heldKeys_.end()) return true;
    heldKeys_[*k] = binding->key;
    deliver(desktop::InputEvent::keyEvent(binding->key, true));
  } else {
    if (held == heldKeys_.end()) return true;
    const engine::Key gameKey = held->second;
    heldKeys_.erase(held);
    for (const auto& [other, g] : heldKeys_)
      if (g == gameKey) return true;  // W and Up held together are one Up
    deliver(desktop::InputEvent::keyEvent(gameKey, false));
  }
  return true;  // the page neither scrolls nor moves its focus on the game's keys
}

std::string WebHost::sceneName() const {
  if (!booted_) return "";
  return dumpGameState(frame())["scene"].get<std::string>();
}

std::string WebHost::stateDump() const {
  if (!booted_) return "";
  return dumpGameState(frame()).dump(2) + "\n";
}

}  // namespace web

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_fetched(int tag, int ok, const char* error) {
  web::WebHost::instance().fetched(tag, ok != 0, error ? error : "");
}
EMSCRIPTEN_KEEPALIVE void web_page_visible(int visible) {
  web::WebHost::instance().pageVisible(visible != 0);
}
EMSCRIPTEN_KEEPALIVE double web_api_frame() {
  return static_cast<double>(web::WebHost::instance().frame());
}
// The strings stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_api_scene() {
  static std::string s;
  s = web::WebHost::instance().sceneName();
  return s.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_api_record() {
  return web::WebHost::instance().record().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_api_dump_state() {
  static std::string s;
  s = web::WebHost::instance().stateDump();
  return s.c_str();
}
}

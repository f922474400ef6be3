// The director: runs and replaces scenes (at once, cross-fade, fade through a colour), pauses and
// resumes the game, owns the scheduler, action manager and renderer, and routes input.
// The host drives it: `step` once per frame with the frame's dt, then `drawScene`.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Action.h"
#include "engine/Focus.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/TouchTracker.h"

namespace engine {

class Label;
class Menu;
class MenuItemImage;

class Director {
 public:
  static Director& instance();

  // Set up by the host once the GL context exists: window size in points and in pixels.
  bool init(Size points, Size pixels);
  // Releases scenes, caches and GL objects (end of process or end of a test).
  void shutdown();
  bool isInitialized() const { return initialized_; }

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void replaceSceneCrossFade(Scene* scene, double seconds);
  void replaceSceneFade(Scene* scene, double seconds, Color3B color);
  Scene* runningScene() const { return running_; }
  bool isTransitioning() const { return transition_ != nullptr; }

  // While paused no updates, timers or actions run; the screen is still drawn and touches are
  // still delivered.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double animationInterval() const { return interval_; }
  // Stopped animation: the host neither steps nor draws (application in the background). Keys
  // and the stick held when the application left steer no more.
  void stopAnimation() {
    animating_ = false;
    clearSteering();
  }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool displayStats() const { return displayStats_; }

  Size winSize() const { return points_; }          // points
  Size winSizeInPixels() const { return pixels_; }  // pixels
  float contentScaleFactor() const;                 // pixels per point
  // Where in the window's framebuffer the scene is drawn (pixels, origin bottom left); the rest
  // is cleared black. The whole window of init() until set: a host letterboxes a resized window
  // here, while the sizes above stay as they were at launch.
  void setViewport(Viewport viewport) { viewport_ = viewport; }
  Viewport viewport() const { return viewport_; }

  // One frame of game time: timers, updates and actions (unless paused), transition progress,
  // scene swaps, then the autorelease pool is drained.
  void step(double dt);
  // Draws the running scene (and the transition) into the default framebuffer.
  void drawScene();
  uint64_t frameCount() const { return frames_; }
  // Runs at the start of every step with its dt (seconds), paused or not, before the scene swap:
  // services that live outside the scene graph (work handed over from other threads, platform
  // timers). Hooks may add or remove hooks; a removed hook is not called again. Returns an id.
  int addFrameHook(std::function<void(double dt)> hook);
  void removeFrameHook(int id);

  // Input from the host, in points with the origin at the bottom left. Ignored during a transition.
  void touches(TouchPhase phase, const TouchSet& touches);
  // A raw event of touch `id` tracked by `tracker` and routed as a set of one; false when the
  // tracker dropped it (a move or end of a touch it never saw, a flood of new ones).
  bool deliverTouch(TouchTracker& tracker, TouchPhase phase, int id, Vec2 location);
  void touchesBegan(const TouchSet& touches);
  void touchesMoved(const TouchSet& touches);
  void touchesEnded(const TouchSet& touches);
  void touchesCancelled(const TouchSet& touches);
  // Keys reach every keypad-enabled layer of the running scene. The focus keys (Focus::isFocusKey)
  // then move or press the menu focus, unless one of those layers steers with them.
  void keyPressed(Key key);
  // The menu focus of the running scene; a real touch and a scene change drop it.
  Focus& focus() { return focus_; }
  // To every keypad-enabled layer of the running scene, as keyPressed; also during a transition,
  // so that no layer is left waiting for the release of a key it saw go down.
  void keyReleased(Key key);

  // Held keys and the pad stick, for steering. The host calls keyDown and keyUp: they keep track
  // of the held direction keys, then deliver keyPressed and keyReleased.
  void keyDown(Key key);
  void keyUp(Key key);
  // The pad's stick after its dead zone, -1..1 per axis with y up. While no layer of the running
  // scene steers with keys, a stick pushed past half way presses the direction key it points to
  // (once; it is released when the stick comes back under 0.3).
  void stickMoved(Vec2 stick);
  // Steering, -1..1 per axis with y up: the stick while it is off centre, otherwise the held
  // direction keys (a diagonal has length 1). Zero when nothing is held.
  Vec2 steering() const;
  // Forgets held keys and the stick (the application leaves the screen, a scene is swapped in).
  void clearSteering();
  // True when a layer of the running scene flies something with the direction keys.
  bool sceneSteersWithKeys() const;

  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actionManager() { return actions_; }
  Renderer& renderer() { return renderer_; }

 private:
  Director() = default;
  struct Transition;
  void finishTransition();
  void startTransition(Scene* scene, double seconds, bool throughColor, Color3B color);
  // The scene (or the transition's two) once; `check`: only as far as the renderer's backdrop
  // check needs.
  void drawFrame(bool check);
  void ignoreDuringTransition(TouchPhase phase, const TouchSet& touches);
  // True when the touch is taken by a menu item (or ignored); false when layers should see it.
  bool routeToMenuItem(Scene* scene, TouchPhase phase, const Touch& touch);
  void deliverToLayers(Scene* scene, TouchPhase phase, const TouchSet& touches);

  Scheduler scheduler_;
  ActionManager actions_;
  Renderer renderer_;
  Scene* running_ = nullptr;  // retained
  Scene* next_ = nullptr;     // retained; swapped in at the start of the next step
  Transition* transition_ = nullptr;
  bool releaseTextures_ = false;  // an outgoing scene was let go this step
  bool initialized_ = false;
  bool paused_ = false;
  bool animating_ = true;
  bool displayStats_ = false;
  double interval_ = 1.0 / 60.0;
  Size points_, pixels_;
  Viewport viewport_;
  uint64_t frames_ = 0;
  void deliverKey(Key key, bool pressed);  // keyPressed or keyReleased
  void deliverKeyToLayers(Scene* scene, Key key, bool pressed);
  uint32_t heldKeys_ = 0;  // bit per Key held down
  Vec2 stick_;
  bool stickPressing_ = false;  // the stick holds stickKey_ down in a menu
  Key stickKey_ = Key::Up;
  std::vector<std::pair<int, std::function<void(double)>>> frameHooks_;
  int nextFrameHookId_ = 1;
  // A touch that began on a menu item: the menu owns it until it ends. The claim holds the menu
  // and the item alive until then.
  struct MenuClaim {
    int touchId;
    Retained<Menu> menu;
    Retained<MenuItemImage> item;
  };
  std::vector<MenuClaim> claims_;
  Transition* pendingAfter_ = nullptr;  // asked for while another transition still runs
  std::vector<int> ignoredTouches_;     // ids of touches begun during a transition
  void dropClaims();
  void releaseClaim(std::vector<MenuClaim>::iterator it);
  MenuItemImage* menuItemAt(Scene* scene, Vec2 location) const;
  bool steersWithKeys(Scene* scene) const;
  // A tap of the focus's own touch at `location`, through the normal routing.
  void tapForFocus(Vec2 location);
  Focus focus_;

  // Frame-rate overlay (host option): wall-clock time between drawn frames, never game time.
  void drawStats();
  void releaseStats();
  Label* statsLabel_ = nullptr;  // retained
  double statsLastClock_ = 0;    // seconds of the host clock
  double statsSeconds_ = 0;
  int statsFrames_ = 0;
};

}  // namespace engine

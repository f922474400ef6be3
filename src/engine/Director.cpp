// The director: scene changes (at once, cross-fade, fade through a colour), pause, the frame
// step and drawing, and the routing of touches and keys to menus and layers.
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-9;
// Texture bytes of prefetched images uploaded per frame: one full-window image (512x768, 1.5 MB)
// and change, so that a frame takes at most one such copy.
constexpr size_t kPrefetchUploadBytesPerFrame = 2u << 20;

// Nodes of a subtree in drawing order (z, then arrival), parents before their children.
template <class F>
void walk(Node* node, const F& visit) {
  visit(node);
  for (Node* child : node->children()) walk(child, visit);
}

void pauseTree(Node* node) {
  walk(node, [](Node* n) { n->pause(); });
}

// Every layer of the scene, front to back, each retained so that a handler removing one cannot
// free it mid-delivery; releaseAll lets them go.
std::vector<Layer*> retainedLayersFrontToBack(Scene* scene) {
  std::vector<Layer*> layers;
  walk(scene, [&](Node* n) {
    if (auto* layer = dynamic_cast<Layer*>(n)) layers.push_back(layer);
  });
  std::reverse(layers.begin(), layers.end());
  for (Layer* l : layers) l->retain();
  return layers;
}

void releaseAll(const std::vector<Layer*>& layers) {
  for (Layer* l : layers) l->release();
}

bool isInScene(const Node* node, const Scene* scene) {
  for (const Node* n = node; n; n = n->parent())
    if (n == scene) return true;
  return false;
}
}  // namespace

struct Director::Transition {
  Scene* from = nullptr;  // retained; paused for the whole transition
  double duration = 0;    // seconds
  double elapsed = 0;
  bool throughColor = false;
  Color3B color;
  bool started = false;  // false until the incoming scene is swapped in
};

namespace {
// The last phase of a touch: its routing ends with it.
bool ends(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}
}  // namespace

Director& Director::instance() {
  static Director director;
  return director;
}

bool Director::init(Size points, Size pixels) {
  points_ = points;
  pixels_ = pixels;
  viewport_ = {0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height)};
  bool ok = renderer_.initGL();
  if (!ok) log("engine: the renderer could not be set up; nothing will be drawn");
  initialized_ = true;
  paused_ = false;
  animating_ = true;
  frames_ = 0;
  return ok;
}

void Director::shutdown() {
  dropClaims();
  focus_.drop();
  clearSteering();
  finishTransition();  // releases the outgoing scene of a transition, started or pending
  delete pendingAfter_;
  pendingAfter_ = nullptr;
  ignoredTouches_.clear();
  for (Scene** slot : {&next_, &running_}) {
    if (Scene* s = *slot) {
      *slot = nullptr;
      s->cleanup();
      s->release();
    }
  }
  // Objects freed by a drain may autorelease others; a few rounds empty the pool.
  for (int i = 0; i < 8 && AutoreleasePool::instance().size() > 0; ++i)
    AutoreleasePool::instance().drain();
  releaseStats();
  AnimationCache::instance().clear();
  TextureCache::instance().clear();
  AutoreleasePool::instance().drain();
  if (initialized_) renderer_.releaseGL();
  initialized_ = false;
  paused_ = false;
  animating_ = true;
  frames_ = 0;
  releaseTextures_ = false;
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_ || next_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  running_ = scene;
  releaseTextures_ = true;  // starts the cache's count of what was asked for since
}

void Director::replaceScene(Scene* scene) {
  startTransition(scene, 0, false, {});
}

void Director::replaceSceneCrossFade(Scene* scene, double seconds) {
  startTransition(scene, seconds, false, {});
}

void Director::replaceSceneFade(Scene* scene, double seconds, Color3B color) {
  startTransition(scene, seconds, true, color);
}

void Director::startTransition(Scene* scene, double seconds, bool throughColor, Color3B color) {
  if (!scene) return;
  scene->retain();
  delete pendingAfter_;
  pendingAfter_ = nullptr;
  if (next_) {
    // Two requests before a step: the later wins; the earlier scene never ran.
    next_->cleanup();
    next_->release();
  }
  next_ = scene;
  if (transition_ && !transition_->started) {
    delete transition_;
    transition_ = nullptr;
  }
  if (seconds > 0) {
    auto* pending = new Transition();
    pending->duration = seconds;
    pending->throughColor = throughColor;
    pending->color = color;
    if (transition_) {
      // One still running: it ends at the swap; keep the new request aside until then.
      pendingAfter_ = pending;
    } else {
      transition_ = pending;
    }
  }
}

void Director::finishTransition() {
  Transition* t = transition_;
  transition_ = nullptr;
  if (!t) return;
  if (t->from) {
    t->from->cleanup();
    t->from->release();
    releaseTextures_ = true;
  }
  delete t;
}

void Director::pause() {
  paused_ = true;
}
void Director::resume() {
  paused_ = false;
}

float Director::contentScaleFactor() const {
  return points_.width > 0 ? pixels_.width / points_.width : 1.0f;
}

int Director::addFrameHook(std::function<void(double)> hook) {
  frameHooks_.emplace_back(nextFrameHookId_, std::move(hook));
  return nextFrameHookId_++;
}

void Director::removeFrameHook(int id) {
  for (auto& h : frameHooks_)
    if (h.first == id) h.second = nullptr;
}

void Director::step(double dt) {
  ++frames_;
  // By index: a hook may add hooks (they run from the next step) or remove any hook.
  const size_t nHooks = frameHooks_.size();
  for (size_t i = 0; i < nHooks; ++i) {
    if (!frameHooks_[i].second) continue;
    auto hook = frameHooks_[i].second;  // copy: the hook may remove itself
    hook(dt);
  }
  std::erase_if(frameHooks_, [](const auto& h) { return !h.second; });
  // A scene comes in this step: one run since the last step (the first), or one to swap in.
  const bool changesScene = next_ != nullptr || releaseTextures_;
  if (next_) {
    Scene* incoming = next_;
    next_ = nullptr;
    Transition* pending = nullptr;
    if (transition_ && transition_->started) {
      finishTransition();
      pending = pendingAfter_;
      pendingAfter_ = nullptr;
    } else {
      pending = transition_;
      transition_ = nullptr;
    }
    Scene* outgoing = running_;
    running_ = incoming;
    dropClaims();
    focus_.drop();
    clearSteering();
    if (outgoing && pending) {
      pending->from = outgoing;  // our reference moves to the transition
      pending->started = true;
      pauseTree(outgoing);
      transition_ = pending;
    } else {
      delete pending;
      if (outgoing) {
        outgoing->cleanup();
        outgoing->release();
        releaseTextures_ = true;
      }
    }
  }
  if (!paused_) {
    scheduler_.update(dt);
    actions_.update(dt);
  }
  if (transition_ && transition_->started) {
    transition_->elapsed += dt;
    if (transition_->elapsed + kEpsilon >= transition_->duration) finishTransition();
  }
  AutoreleasePool::instance().drain();
  // The old scene is gone and the new one is up: what only the old one showed can go now (the
  // first scene has nothing to free, but what was asked for before it starts to age).
  if (releaseTextures_) {
    releaseTextures_ = false;
    TextureCache::instance().releaseUnused();
  }
  // Images decoded ahead for a screen to come go up a few a frame, not all in the frame that
  // builds it; not during a transition, whose frames draw two scenes and whose end frees what
  // nobody asked for. Nor is a file decoded ahead on this thread in a frame that builds a
  // screen (before this step, or in it for the next) or swaps one in.
  TextureCache::instance().uploadPrefetched(transition_ ? 0 : kPrefetchUploadBytesPerFrame,
                                            !changesScene && !next_);
}

void Director::drawScene() {
  if (!initialized_) return;
  renderer_.beginFrame(points_, viewport_, Color4F{0, 0, 0, 1});
  // A frame whose last frame had a still backdrop is looked over first (nothing drawn), so that
  // the renderer knows whether the picture it keeps still shows it. Not in a letterboxed window,
  // whose scaled frame the rasteriser rounds at blended edges differently once a copy splits it.
  const bool wholeWindow = viewport_ == Viewport{0, 0, static_cast<int>(pixels_.width),
                                                 static_cast<int>(pixels_.height)};
  if (wholeWindow && renderer_.wantsBackdropCheck()) {
    renderer_.beginBackdropCheck();
    drawFrame(true);
    renderer_.endBackdropCheck();
  }
  renderer_.beginBackdropPass();
  drawFrame(false);
  renderer_.endBackdropPass();
  if (displayStats_) drawStats();
  renderer_.endFrame();
}

void Director::drawFrame(bool check) {
  const Affine identity;
  Transition* t = (transition_ && transition_->started) ? transition_ : nullptr;
  if (!t) {
    if (running_) running_->visit(renderer_, identity);
    if (!check && running_ && focus_.isShown()) focus_.draw(renderer_, running_, points_, frames_);
    return;
  }
  double p = t->duration > 0 ? std::clamp(t->elapsed / t->duration, 0.0, 1.0) : 1.0;
  if (t->throughColor) {
    // First half: the old scene darkens into the colour; second half: the new one emerges.
    Scene* shown = p < 0.5 ? t->from : running_;
    double cover = p < 0.5 ? p * 2 : (1 - p) * 2;
    if (shown) shown->visit(renderer_, identity);
    const Vec2 corners[4] = {
        {0, 0}, {points_.width, 0}, {0, points_.height}, {points_.width, points_.height}};
    renderer_.drawColorQuad(corners, Color4B{t->color.r, t->color.g, t->color.b,
                                             static_cast<uint8_t>(cover * 255 + 0.5)});
    return;
  }
  // The outgoing scene stands still (paused) under the incoming one: a backdrop.
  if (t->from) t->from->visit(renderer_, identity);
  renderer_.markBackdropEnd();
  if (check) return;
  renderer_.setGlobalAlpha(static_cast<float>(p));
  if (running_) running_->visit(renderer_, identity);
  renderer_.setGlobalAlpha(1);
}

// --- input -------------------------------------------------------------------------------------

void Director::dropClaims() {
  for (MenuClaim& c : claims_) c.item->unselect();
  claims_.clear();
}

void Director::touchesBegan(const TouchSet& touches) {
  this->touches(TouchPhase::Began, touches);
}
void Director::touchesMoved(const TouchSet& touches) {
  this->touches(TouchPhase::Moved, touches);
}
void Director::touchesEnded(const TouchSet& touches) {
  this->touches(TouchPhase::Ended, touches);
}
void Director::touchesCancelled(const TouchSet& touches) {
  this->touches(TouchPhase::Cancelled, touches);
}

bool Director::deliverTouch(TouchTracker& tracker, TouchPhase phase, int id, Vec2 location) {
  const std::optional<Touch> t = tracker.track(phase, id, location);
  if (!t) return false;
  touches(phase, TouchSet{*t});
  return true;
}

void Director::touches(TouchPhase phase, const TouchSet& touches) {
  // A finger or the mouse takes over from the keys: the focus hides until the next focus key.
  if (phase == TouchPhase::Began)
    for (const Touch& t : touches)
      if (t.id != Focus::kTouchId) focus_.drop();
  if (!running_) return;
  if (isTransitioning()) {
    ignoreDuringTransition(phase, touches);
    return;
  }
  Scene* scene = running_;
  scene->retain();
  TouchSet forLayers;
  for (const Touch& touch : touches)
    if (!routeToMenuItem(scene, phase, touch)) forLayers.push_back(touch);
  if (!forLayers.empty()) deliverToLayers(scene, phase, forLayers);
  scene->release();
}

void Director::ignoreDuringTransition(TouchPhase phase, const TouchSet& touches) {
  // Input is ignored while scenes change; so are the later phases of touches begun then.
  for (const Touch& t : touches) {
    auto it = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), t.id);
    if (phase == TouchPhase::Began && it == ignoredTouches_.end()) ignoredTouches_.push_back(t.id);
    if (ends(phase) && it != ignoredTouches_.end()) ignoredTouches_.erase(it);
  }
}

bool Director::routeToMenuItem(Scene* scene, TouchPhase phase, const Touch& touch) {
  auto ignored = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), touch.id);
  if (ignored != ignoredTouches_.end()) {
    if (ends(phase)) ignoredTouches_.erase(ignored);
    return true;
  }
  auto claim = std::find_if(claims_.begin(), claims_.end(),
                            [&](const MenuClaim& c) { return c.touchId == touch.id; });
  if (phase == TouchPhase::Began) {
    if (claim != claims_.end()) {
      // A new touch with an id still held (a lost end): let the old claim go.
      claim->item->unselect();
      releaseClaim(claim);
    }
    MenuItemImage* item = menuItemAt(scene, touch.location);
    if (!item) return false;
    claims_.push_back({touch.id, Retained<Menu>(static_cast<Menu*>(item->parent())),
                       Retained<MenuItemImage>(item)});
    item->select();
    return true;
  }
  if (claim == claims_.end()) return false;
  MenuItemImage* item = claim->item.get();
  bool inside =
      item->isVisibleInTree() && item->isEnabled() && item->containsWorldPoint(touch.location);
  if (phase == TouchPhase::Moved) {
    if (inside)
      item->select();
    else
      item->unselect();
    return true;
  }
  // Ended or cancelled: the claim ends; an end inside a still usable item fires it.
  item->retain();
  item->unselect();
  releaseClaim(claim);
  auto* menu = dynamic_cast<Menu*>(item->parent());
  bool fire = phase == TouchPhase::Ended && inside && menu && menu->isEnabled() &&
              isInScene(item, running_);
  if (fire) item->activate();
  item->release();
  return true;
}

void Director::deliverToLayers(Scene* scene, TouchPhase phase, const TouchSet& touches) {
  // Every touch-enabled layer, front to back, kept alive while it handles the set.
  const std::vector<Layer*> layers = retainedLayersFrontToBack(scene);
  for (Layer* layer : layers) {
    // A handler may have switched touches off, removed a layer or replaced the scene.
    if (!layer->isTouchEnabled() || !isInScene(layer, scene)) continue;
    switch (phase) {
      case TouchPhase::Began:
        layer->touchesBegan(touches);
        break;
      case TouchPhase::Moved:
        layer->touchesMoved(touches);
        break;
      case TouchPhase::Ended:
        layer->touchesEnded(touches);
        break;
      case TouchPhase::Cancelled:
        layer->touchesCancelled(touches);
        break;
    }
  }
  releaseAll(layers);
}

void Director::releaseClaim(std::vector<MenuClaim>::iterator it) {
  claims_.erase(it);
}

MenuItemImage* Director::menuItemAt(Scene* scene, Vec2 location) const {
  // Menus in drawing order; the last drawn is the topmost and is asked first.
  std::vector<Menu*> menus;
  walk(scene, [&](Node* n) {
    if (auto* menu = dynamic_cast<Menu*>(n)) menus.push_back(menu);
  });
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
    Menu* menu = *it;
    if (!menu->isEnabled() || !menu->isVisibleInTree()) continue;
    if (MenuItemImage* item = menu->itemAt(location)) return item;
  }
  return nullptr;
}

void Director::keyPressed(Key key) {
  if (!running_ || isTransitioning()) return;
  Scene* scene = running_;
  scene->retain();
  // Asked before the layers hear the key: the key they steer with is theirs alone.
  const bool toFocus = Focus::isFocusKey(key) && !steersWithKeys(scene);
  deliverKeyToLayers(scene, key, true);
  // A layer's answer may have changed the scene; the focus belongs to the one still running.
  if (toFocus && running_ == scene && !next_ && !isTransitioning())
    if (std::optional<Vec2> tap = focus_.handleKey(scene, key, points_)) tapForFocus(*tap);
  scene->release();
}

bool Director::steersWithKeys(Scene* scene) const {
  bool steers = false;
  walk(scene, [&](Node* n) {
    if (auto* layer = dynamic_cast<Layer*>(n))
      if (layer->isKeypadEnabled() && layer->steersWithKeys()) steers = true;
  });
  return steers;
}

// --- held keys and the stick ------------------------------------------------------------------

namespace {
constexpr float kStickPress = 0.5f;    // a stick past this in a menu presses a direction key
constexpr float kStickRelease = 0.3f;  // ... and releases it again below this
uint32_t bitOf(Key key) {
  return 1u << static_cast<int>(key);
}
}  // namespace

void Director::deliverKeyToLayers(Scene* scene, Key key, bool pressed) {
  // Every keypad-enabled layer, front to back, kept alive while it handles the key.
  const std::vector<Layer*> layers = retainedLayersFrontToBack(scene);
  for (Layer* layer : layers) {
    if (!layer->isKeypadEnabled() || !isInScene(layer, scene)) continue;
    if (pressed)
      layer->keyPressed(key);
    else
      layer->keyReleased(key);
  }
  releaseAll(layers);
}

void Director::keyReleased(Key key) {
  if (!running_) return;
  Scene* scene = running_;
  scene->retain();
  deliverKeyToLayers(scene, key, false);
  scene->release();
}

void Director::keyDown(Key key) {
  // Input is ignored while scenes change; a key pressed then does not steer afterwards either.
  if (running_ && !isTransitioning()) heldKeys_ |= bitOf(key);
  keyPressed(key);
}

void Director::keyUp(Key key) {
  heldKeys_ &= ~bitOf(key);
  keyReleased(key);
}

void Director::deliverKey(Key key, bool pressed) {
  if (pressed)
    keyPressed(key);
  else
    keyReleased(key);
}

void Director::stickMoved(Vec2 stick) {
  stick_ = stick;
  const bool wasPressing = stickPressing_;
  const Key was = stickKey_;
  if (sceneSteersWithKeys()) {
    stickPressing_ = false;
  } else {
    const float ax = std::abs(stick.x), ay = std::abs(stick.y);
    const float m = std::max(ax, ay);
    if (m < kStickRelease) {
      stickPressing_ = false;
    } else if (m >= kStickPress) {
      stickPressing_ = true;
      stickKey_ =
          ax >= ay ? (stick.x > 0 ? Key::Right : Key::Left) : (stick.y > 0 ? Key::Up : Key::Down);
    }
  }
  if (wasPressing && (!stickPressing_ || stickKey_ != was)) deliverKey(was, false);
  if (stickPressing_ && (!wasPressing || stickKey_ != was)) deliverKey(stickKey_, true);
}

Vec2 Director::steering() const {
  if (stick_.x != 0 || stick_.y != 0) return stick_;
  auto held = [this](Key k) { return (heldKeys_ & bitOf(k)) ? 1.0f : 0.0f; };
  Vec2 v(held(Key::Right) - held(Key::Left), held(Key::Up) - held(Key::Down));
  if (v.x != 0 && v.y != 0) v = v * 0.70710678f;
  return v;
}

void Director::clearSteering() {
  heldKeys_ = 0;
  stick_ = {};
  stickPressing_ = false;
}

bool Director::sceneSteersWithKeys() const {
  return running_ && steersWithKeys(running_);
}

void Director::tapForFocus(Vec2 location) {
  const TouchSet tap = {Touch{Focus::kTouchId, location, location, location}};
  touches(TouchPhase::Began, tap);
  touches(TouchPhase::Ended, tap);
}

}  // namespace engine

// LoadingLayer: splash art, the profile read into the globals, the named frame animations once
// the splash is on screen, and the hand-over to the next screen one second later.
#include "app/LoadingLayer.h"

#include <cstdio>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SceneRegistry.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr double kHandOverSeconds = 1.0;
constexpr double kNoticeSeconds = 3.0;  // with a notice about saving on screen
constexpr double kCrossFadeSeconds = 0.3;
constexpr int kFighterCount = 4;
constexpr const char* kSplashImage = "splash_bg.png";

// One row per named animation. Fighter rows are registered once per fighter n = 1..4: the name
// takes n, the frames "p<n-1>_<k>.png". Other rows take frames firstFrame .. firstFrame+count-1.
struct LoadingAnimation {
  const char* name;
  bool perFighter;
  const char* frameFormat;
  int firstFrame;
  int frameCount;
  double delaySeconds;  // per frame
};

const LoadingAnimation kLoadingAnimations[] = {
    {"MyPlane%d Left Animation", true, "p%d_%d.png", 0, 2, 0.15},
    {"MyPlane%d Stop Animation", true, "p%d_%d.png", 2, 2, 0.15},
    {"MyPlane%d Right Animation", true, "p%d_%d.png", 4, 2, 0.15},
    {"Enemy Plane Explosion", false, "explosion1_%d.png", 0, 7, 0.05},
    {"My Plane Explosion", false, "explosion0_%d.png", 0, 7, 0.05},
    {"Diamond Animation0", false, "diamend0_%d.png", 0, 4, 0.1},
    {"Diamond Animation1", false, "diamend1_%d.png", 0, 4, 0.1},
    {"PowerUp Item", false, "powerup0_%d.png", 0, 2, 0.1},
    {"Shield Item", false, "powerup1_%d.png", 0, 2, 0.1},
    {"Heart Item", false, "powerup2_%d.png", 0, 2, 0.1},
    {"Equip2 Animation", false, "thunder_%d.png", 0, 2, 0.1},
};

template <class... Args>
std::string format(const char* fmt, Args... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// The sprite shows its previous image again when the animation ends.
engine::Animation* buildAnimation(const std::vector<std::string>& files, double delay) {
  engine::Animation* a = engine::Animation::create();
  for (const auto& f : files) a->addFrameWithFile(f);
  a->setDelayPerUnit(delay);
  a->setRestoreOriginalFrame(true);
  return a;
}

}  // namespace

engine::Scene* LoadingLayer::scene() {
  engine::Scene* scene = engine::Scene::create();
  LoadingLayer* layer = LoadingLayer::create();
  if (scene && layer) scene->addChild(layer);
  return scene;
}

LoadingLayer* LoadingLayer::create() {
  return engine::createObject<LoadingLayer>();
}

LoadingLayer::~LoadingLayer() = default;

bool LoadingLayer::init() {
  if (!engine::Layer::init()) return false;

  engine::Sprite* splash = engine::Sprite::create(kSplashImage);
  CommonUtiles::setNormalScale(splash);
  splash->setPosition(winSize.width / 2, winSize.height / 2);
  addChild(splash);

  loadProfile();
  g_iLevel = 0;
  // The screen it hands over to is decoded on a worker during the second it stays up.
  prefetchScene(handOverScene());
  // The animations' fifty-odd images wait until the splash has been drawn: the first frame needs
  // the splash alone, and the launch shows it that much sooner.
  schedule(&LoadingLayer::LoadAnimations);

  // A session that cannot save is told so once, here, where every launch passes, and given
  // time to read it.
  double handOver = kHandOverSeconds;
  const std::string& notice = engine::Settings::instance().notice();
  if (!notice.empty()) {
    engine::Label* label = engine::Label::create(
        notice, "arial", 15, engine::Size(winSize.width * 0.95f, winSize.height * 0.1f));
    label->setColor(engine::Color3B{255, 80, 80});
    label->setPosition(winSize.width / 2, winSize.height * 0.12f);
    addChild(label, 1);
    handOver = kNoticeSeconds;
  }
  schedule(&LoadingLayer::NextScene, handOver);
  return true;
}

void LoadingLayer::draw(engine::Renderer& renderer, const engine::Affine& nodeToWorld) {
  engine::Layer::draw(renderer, nodeToWorld);
  splashDrawn_ = true;
}

void LoadingLayer::decodeSplashAhead(const std::string& resourceDir) {
  engine::TextureCache& cache = engine::TextureCache::instance();
  cache.setResourceDir(resourceDir);
  cache.prefetch(kSplashImage);
}

void LoadingLayer::LoadAnimations(float /*dt*/) {
  if (splashDrawn_) loadAnimationsOnce();
}

void LoadingLayer::loadAnimationsOnce() {
  if (animationsLoaded_) return;
  animationsLoaded_ = true;
  unschedule(&LoadingLayer::LoadAnimations);
  registerAnimations();
}

void LoadingLayer::NextScene(float /*dt*/) {
  unschedule(&LoadingLayer::NextScene);
  // The next screen finds the animations even if no frame was ever drawn here.
  loadAnimationsOnce();
  engine::Scene* next = createSceneByName(handOverScene());
  if (!next) {
    engine::log("Loading: cannot hand over to \"%s\"; staying on the loading screen",
                handOverScene().c_str());
    return;
  }
  engine::Director::instance().replaceSceneCrossFade(next, kCrossFadeSeconds);
}

void LoadingLayer::registerAnimations() {
  auto& cache = engine::AnimationCache::instance();
  for (const auto& row : kLoadingAnimations) {
    const int instances = row.perFighter ? kFighterCount : 1;
    for (int n = 1; n <= instances; ++n) {
      std::vector<std::string> files;
      for (int k = row.firstFrame; k < row.firstFrame + row.frameCount; ++k)
        files.push_back(row.perFighter ? format(row.frameFormat, n - 1, k)
                                       : format(row.frameFormat, k));
      const std::string name = row.perFighter ? format(row.name, n) : std::string(row.name);
      cache.add(buildAnimation(files, row.delaySeconds), name);
    }
  }
}

// SplashScene: title music, logo, blinking prompt, the cloud band and the way to the main menu.
#include "menus/SplashScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"
#include "menus/MenuDump.h"

namespace {
// Runs a title screen whose only moving state is an array of cloud sprites. The constructor
// creates the array, init fills it and schedules OnTimerBackground, and each tick shifts the
// clouds and wraps those that have left the window. A lifted finger asks for the "menu" scene by
// name, so this code does not depend on the menu's class.
constexpr const char* kTitleMusic = "sound/titlemusic.mp3";
constexpr float kCloudSpeed = 40;       // design units per second
constexpr uint8_t kCloudOpacity = 120;  // of 255
constexpr double kBlinkSeconds = 0.5;
constexpr double kCrossFadeSeconds = 0.3;
}  // namespace

SplashScene::SplashScene() {
  // Exists before init, so that the destructor may always release it.
  arrClouds = engine::Array<engine::Sprite>::create();
  // Paired with the single release in the destructor; the two must be kept or removed together.
  arrClouds->retain();
}

SplashScene::~SplashScene() {
  arrClouds->release();
}

void SplashScene::keyPressed(engine::Key key) {
  if (key == engine::Key::Sound) CommonUtiles::toggleSound();
}

bool SplashScene::init() {
  if (!engine::Layer::init()) return false;

  CommonUtiles::playBKGSound(kTitleMusic, true);
  // The pause has to follow the start, since it acts on music already begun. With bOptionMusic
  // false the track is held, not left unstarted.
  if (!bOptionMusic) engine::Audio::instance().pauseMusic();

  CommonUtiles::loadBKGImage(this, "menubg.png", 0);
  setTouchEnabled(true);
  setKeypadEnabled(true);

  engine::Sprite* logo = engine::Sprite::create("logo.png");
  CommonUtiles::setAdjustScale(logo);
  logo->setPosition(winSize.width / 2, getY(550));
  addChild(logo, 2);

  pPress = engine::Sprite::create("pressx.png");
  CommonUtiles::setAdjustScale(pPress);
  pPress->setPosition(winSize.width / 2, getY(690));
  addChild(pPress, 2);
  pPress->runAction(engine::RepeatForever::create(engine::Blink::create(kBlinkSeconds, 1)));

  // The second cloud sits one screen height above the first: together an endless band.
  for (float fy : {0.5f, 1.5f}) {
    engine::Sprite* cloud = engine::Sprite::create("cloudsblack.png");
    CommonUtiles::setNormalScale(cloud);
    cloud->setPosition(windowAt(0.5f, fy));
    cloud->setOpacity(kCloudOpacity);
    addChild(cloud, 1);
    arrClouds->push(cloud);
  }

  schedule(&SplashScene::OnTimerBackground);
  return true;
}

void SplashScene::OnTimerBackground(float dt) {
  // Scaling by dt keeps the speed the same at any frame rate: a frame of 0.1 s with fScaleY at 1
  // moves the clouds by 4.
  const float step = fScaleY * kCloudSpeed * dt;
  const float band = winSize.height * static_cast<float>(arrClouds->count());
  for (engine::Sprite* cloud : *arrClouds) {
    // Adding the whole band, instead of setting a fixed place, keeps the spacing exact. In a
    // window 768 high with clouds of the same height, one at -390 has its top at -6 and goes up by
    // 1536 to 1146, still 768 above the other at 378.
    if (cloud->y() + cloud->contentSize().height / 2 * fScaleY < 0)
      cloud->setPosition(cloud->x(), cloud->y() + band);
    cloud->setPosition(cloud->x(), cloud->y() - step);
  }
}

void SplashScene::touchesEnded(const engine::TouchSet& /*touches*/) {
  crossFadeToScene("menu", kCrossFadeSeconds);
}

std::vector<engine::FocusArea> SplashScene::focusAreas() const {
  return {engine::FocusArea{"press", pPress->boundingBox()}};
}

void SplashScene::dumpState(nlohmann::json& out) const {
  nlohmann::json clouds = nlohmann::json::array();
  for (const engine::Sprite* cloud : *arrClouds)
    clouds.push_back(menudump::point(cloud->position()));
  out["title"] = {{"arrClouds", clouds}, {"bPressVisible", pPress && pPress->isVisible()}};
}

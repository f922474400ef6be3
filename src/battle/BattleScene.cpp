// BattleScene set-up: sound preloads, the record's initial values, the stacked background, the
// squadron, the HUD, the hidden overlays, the three button groups and the battle's timers.
#include "battle/BattleScene.h"

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

using engine::Vec2;

namespace {

// Sound effects held for the whole battle.
constexpr const char* kBattleEffects[] = {"sound/explode4.mp3", "sound/explode5.mp3",
                                          "sound/explode6.mp3", "sound/toolcatch.mp3"};
constexpr const char* kBattleMusic = "sound/shot.mp3";

// Strip images the battle's digit drawing can ask for.
constexpr const char* kDigitStrips[] = {"score.png", "num_xxbig.png", "num_small.png",
                                        "num_money.png"};

constexpr double kStartShieldSeconds = 7.0;
constexpr double kMainShotSeconds = 0.25;
constexpr double kChildShotSeconds = 1.0 / 6.0;

// Takes the battle's own reference on a new array, which the destructor gives back; each retained
// array therefore has to appear in the destructor's list too.
template <class T>
T* retained(T* object) {
  object->retain();
  return object;
}

// A hidden sprite scaled to the window, at its centre.
engine::Sprite* addFullScreen(BattleScene* layer, const char* image, int z) {
  engine::Sprite* s = engine::Sprite::create(image);
  CommonUtiles::setNormalScale(s);
  s->setPosition(windowAt(0.5f, 0.5f));
  s->setVisible(false);
  layer->addChild(s, z);
  return s;
}

}  // namespace

BattleScene::BattleScene() {
  engine::Audio& audio = engine::Audio::instance();
  // The table is read by fixed index here but looped over whole in the destructor, so an effect
  // added to it is unloaded without being preloaded unless this code is extended as well.
  for (int i = 0; i < 3; ++i) audio.preloadEffect(kBattleEffects[i]);
  audio.preloadMusic(kBattleMusic);
  audio.preloadEffect(kBattleEffects[3]);
}

BattleScene::~BattleScene() {
  for (const char* effect : kBattleEffects) engine::Audio::instance().unloadEffect(effect);
  if (pShieldEndAction) pShieldEndAction->release();
  // The null check matters when init stops at a failed Layer::init: initVariable has not run then,
  // and the pointers still hold the record's null defaults.
  for (engine::Ref* array : std::initializer_list<engine::Ref*>{
           arrEnemy, arrMainBullet, arrChildBullet, arrEnemyBullet, arrDiamond, arrBackground})
    if (array) array->release();
}

bool BattleScene::init() {
  if (!engine::Layer::init()) return false;
  g_bBattleSceneFlag = true;
  setKeypadEnabled(true);  // the back key has no handler in the battle
  setTouchEnabled(true);
  // Has to come before the image, background and menu steps: they fill the arrays and pointers
  // that this call creates or resets, and running it later would wipe the shield state and the
  // score they start from.
  initVariable();
  // The battle comes back after every visit to the menus: what it is built with stays warm in
  // the texture cache in between, so that starting the next one decodes nothing again.
  engine::TextureCache& textures = engine::TextureCache::instance();
  // The cache's earlier setting is remembered and put back after the build, so only textures
  // loaded during these three steps fall under the battle's choice.
  const bool warm = textures.keepWarm();
  textures.setKeepWarm(true);
  initLoadImage();
  initBackground();
  initMenu();
  textures.setKeepWarm(warm);
  return true;
}

void BattleScene::initVariable() {
  g_iSceneType = 6;  // battle
  arrEnemy = retained(engine::Array<EnemyPlane>::create());
  arrMainBullet = retained(engine::Array<engine::Sprite>::create());
  arrChildBullet = retained(engine::Array<engine::Sprite>::create());
  arrEnemyBullet = retained(engine::Array<engine::Sprite>::create());
  arrDiamond = retained(engine::Array<engine::Sprite>::create());
  arrBackground = retained(engine::Array<engine::Sprite>::create());
  ptTouch = ptLastTouch = Vec2(0, 0);
  iTiltDir = 0;
  iScore = 0;
  bMyPlaneDead = false;
  bTouching = false;
  iSaveMeCount = 0;
  iHeartItemState = iShieldItemState = iPowerUpItemState = 0;
  fHeartItemSpeedX = fShieldItemSpeedX = fPowerUpItemSpeedX = 0;
  pShopLayer = nullptr;
  bBossAppeared = false;
  bEquip2Active = false;
  pResultPanel = nullptr;
  pShieldEndAction = nullptr;
  bShieldActive = false;  // raised with the start shield in initBackground
  bPaused = false;
  iPendingTool = 0;
  iWaveCount = 0;
}

void BattleScene::initLoadImage() {
  for (const char* strip : kDigitStrips) engine::TextureCache::instance().add(strip);
}

// The order counts. The HUD step creates the squadron, and the shooting timers started after it
// read pMyPlane without a null check.
void BattleScene::initBackground() {
  startBattleMusic();
  initRenderTexture();
  waves_.addGround(groundImage());
  initHud();
  startShooting();
  waves_.addWarning();
  startEnemies();
  scheduleUpdate();
  initOverlays();
}

void BattleScene::startBattleMusic() {
  CommonUtiles::playBKGSound(kBattleMusic, true);
  // The track is started even with the sound off and paused at once, so that a later resume has
  // music to continue.
  if (!bOptionMusic) engine::Audio::instance().pauseMusic();
}

void BattleScene::initRenderTexture() {
  pRenderTexture = engine::RenderTexture::create(static_cast<int>(winSize.width),
                                                 static_cast<int>(winSize.height));
  pRenderTexture->setPosition(windowAt(0.5f, 0.5f));
  addChild(pRenderTexture, 100);
  pRenderTexture->setVisible(false);
}

void BattleScene::initHud() {
  hud_.addLifeBar();
  items_.build();

  // Sits between the life bar and the HP label because the label needs both: the frame for its
  // position and the main plane for its first figure.
  initSquadron();

  hud_.addHPLabel(pMyPlane->pMainPlane->iHP);
  hud_.drawStartScore();

  panels_.addGameOver();

  // At z 52 the flash covers the HUD at 50 but stays below the dim layer at 60. The main shooting
  // timer shows and hides it.
  pDamageFlash = addFullScreen(this, "red_bg.png", 52);
}

// A fresh squadron at rest on the layer (the battle's start and a save-me).
void BattleScene::addSquadron() {
  pMyPlane = MyPlane::create();
  addChild(pMyPlane, 20);
  MainPlane* plane = pMyPlane->pMainPlane;
  // The main shooting timer compares iLastHP with the plane's HP. Resetting it here keeps a
  // save-me from measuring the new plane against the dead one's last HP, which would flash the
  // screen red on the first tick.
  iLastHP = plane->iMaxHP;
  battle::loopAnimation(plane->pBody,
                        battle::format("MyPlane%d Stop Animation", plane->iFighterType));
}

// The squadron, and the shield every battle starts with.
void BattleScene::initSquadron() {
  addSquadron();
  pShield = engine::Sprite::create("shield.png");
  // Reads the squadron's position, so addSquadron must have run first.
  pShield->setPosition(battle::mainPlanePosition(pMyPlane));
  CommonUtiles::setAdjustScale(pShield);
  // The shield hangs on the layer, one step above the squadron at z 20, and not on the squadron
  // itself. It therefore survives when a game over discards the squadron, and onSaveMe can use the
  // same sprite again.
  addChild(pShield, 21);
  pShield->setVisible(false);
  bShieldActive = true;
  // onSaveMe cancels this callback before scheduling its own, since a leftover release would end
  // the new shield early.
  schedule(&BattleScene::onReleaseShield, kStartShieldSeconds);
}

void BattleScene::startShooting() {
  // Four main volleys a second against six from the companions, each of those with six bullets.
  // The main callback also handles the level-out and the damage flash, so changing its interval
  // changes how quickly those react and how much HP loss counts as one tick.
  schedule(&BattleScene::onTimerMainShooting, kMainShotSeconds);
  schedule(&BattleScene::onTimerChildShooting, kChildShotSeconds);
}

void BattleScene::startEnemies() {
  waves_.start();
}

void BattleScene::onLevelUp() {
  waves_.onLevelUp();
}

std::string BattleScene::groundImage() const {
  return battle::format("img_bg_level_%d.png", g_iLevel);
}

void BattleScene::initOverlays() {
  panels_.addPauseAndDialog();

  tools_.addMessageAndThunder();
}

void BattleScene::initMenu() {
  // Wraps a member function as a menu callback, with one image for both button states. The lambda
  // holds a bare `this`, which works because the menus are children of this layer.
  auto item = [this](const char* image, void (BattleScene::*callback)(engine::Node*)) {
    return engine::MenuItemImage::create(
        image, image, [this, callback](engine::Node* n) { (this->*callback)(n); });
  };

  engine::MenuItemImage* saveMe = item("btn_saveme.png", &BattleScene::onSaveMe);
  CommonUtiles::setNormalScale(saveMe);
  saveMe->setPosition(getX(172), getY(418));
  engine::MenuItemImage* gameEnd = item("btn_gameend.png", &BattleScene::onGameEnd);
  CommonUtiles::setNormalScale(gameEnd);
  gameEnd->setPosition(getX(327), getY(418));
  pSaveMeMenu = engine::Menu::create({saveMe, gameEnd});
  // With the menu at the origin, the item positions above are plain window points.
  pSaveMeMenu->setPosition(0, 0);
  addChild(pSaveMeMenu, 61);
  // More than looks: BattlePanels::shown takes this menu's visibility as the sign that the
  // game-over panel is up, so a menu left visible would also block steering.
  pSaveMeMenu->setVisible(false);

  pPauseItem = item("btn_pause.png", &BattleScene::onPause);
  CommonUtiles::setAdjustScale(pPauseItem);
  pPauseItem->setPosition(getX(473), getY(62));
  pSoundItem = item("btn_sound.png", &BattleScene::onSound);
  CommonUtiles::setAdjustScale(pSoundItem);
  pSoundItem->setPosition(getX(473), getY(141));
  pPauseMenu = engine::Menu::create({pPauseItem, pSoundItem});
  pPauseMenu->setPosition(0, 0);
  // At z 50 the pause and sound buttons lie under the dim layer, while the save-me menu at 61 lies
  // above it.
  addChild(pPauseMenu, 50);
  // The item is always created with the sound-on image, so a battle entered with the sound off has
  // to swap both states here; onSound does the same on each later switch.
  if (!bOptionMusic) {
    pSoundItem->setNormalImage(engine::Sprite::create("btn_nosound.png"));
    pSoundItem->setSelectedImage(engine::Sprite::create("btn_nosound.png"));
  }

  tools_.addButtons();
}

void BattleScene::DrawNum(int value, Vec2 pos, bool leftAligned, int z, int tagBase, int type) {
  hud_.drawNum(value, pos, leftAligned, z, tagBase, type);
}

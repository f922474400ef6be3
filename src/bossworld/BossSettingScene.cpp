// The Underworld screen: level title, unlock price and keys owned, the unlock with its turning
// light, and the start button that sends the player through the equipment shop.
#include "bossworld/BossSettingScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"

namespace {

constexpr double kFadeSeconds = 0.3;       // every screen change of this screen
constexpr double kLightTurnSeconds = 1.0;  // the unlock light turns once ...
constexpr double kLightFadeSeconds = 0.1;  // ... then fades; the buttons wait for both
constexpr int kKeyCountTag = 300;          // the key count's digits, 300..399

enum Tag { kCoinAdd = 1, kDiamondAdd = 2, kBack = 3, kUnlock = 4, kStart = 5 };

constexpr engine::Color3B kTitleColour{249, 203, 21};
constexpr engine::Color3B kPriceColour{252, 243, 5};
constexpr engine::Color3B kLackColour{255, 0, 0};

// A centred text label of size 15 in a box of `boxWidth` x 0.1 window heights, scaled uniformly,
// at window fractions (fx, fy), on `layer` at z 1.
engine::Label* addText(engine::Layer* layer, const std::string& text, const char* font,
                       float boxWidth, engine::Color3B colour, float fx, float fy) {
  engine::Label* label =
      engine::Label::create(text, font, 15, {winSize.width * boxWidth, winSize.height * 0.1f},
                            engine::HAlign::Center, engine::VAlign::Center);
  label->setColor(colour);
  CommonUtiles::setAdjustScale(label);
  label->setPosition(windowAt(fx, fy));
  layer->addChild(label, 1);
  return label;
}

void setNextSceneFlag(bool on) {
  g_bNextSceneFlag = on;
  saveProfile({PKey::NextSceneFlag});
}

}  // namespace

UnlockPrice unlockPrice(int level) {
  const int64_t l = level;
  return {l * 10, l * 1000 + 1000};
}

bool canPayUnlock(int level) {
  const UnlockPrice price = unlockPrice(level);
  return g_iToolCount1 >= price.keys && g_iCoins >= price.coins;
}

bool BossSettingScene::init() {
  if (!engine::Layer::init()) return false;
  g_iSceneType = kSceneBossSetting;
  g_bBattleSceneFlag = false;
  for (const char* strip : {"num_money.png", "num_small.png", "num_levelup.png"})
    engine::TextureCache::instance().add(strip);
  addSprite("black_bg.png", 0.5f, 0.5f, false, 0);
  addSprite("blackhole_bg.png", 0.5f, 0.52f, false, 0);
  initMenu();
  return true;
}

void BossSettingScene::initMenu() {
  const int level = g_iBossWorldLevel;
  const UnlockPrice price = unlockPrice(level);
  const std::vector<engine::MenuItemImage*> header = initHeader();

  addSprite(format("driver_s%d.png", g_iPlayerType - 1), 0.09f, 0.89f, true);
  addText(this, format("Underworld Level %d", level), "Arial", 1.0f, kTitleColour, 0.5f, 0.37f);
  pPriceLabel =
      addText(this,
              format("Need Golden Key for Unlocking : %lld, Coin : %lld",
                     static_cast<long long>(price.keys), static_cast<long long>(price.coins)),
              "Arial", 1.5f, kPriceColour, 0.5f, 0.31f);
  pAmountLabel = addText(this, format("Current Amount : %d", g_iToolCount1), "arial", 1.5f,
                         engine::Color3B{}, 0.5f, 0.28f);
  pKeyIcon = addSprite("got_tool0.png", 0.5f, 0.21f, true);
  if (!g_bBossWorldFlag)
    DrawNum(g_iToolCount1, windowAt(0.54f, 0.24f), kDigitRight, kKeyCountTag, 1);

  pLockItem = button("btn_lock_yes.png", kUnlock, 0.5f, 0.1f, true);
  pLockItem->setDisabledImage(engine::Sprite::create("btn_lock_no.png"));
  pStartItem = button("btn_start_yes.png", kStart, 0.5f, 0.1f, true);

  // Judged once, here: coins bought in the shop over this screen do not enable the unlock.
  if (!canPayUnlock(level)) {
    pLockItem->setEnabled(false);
    pLackLabel = addText(this, "Lack of material", "arial", 1.5f, kLackColour, 0.5f, 0.03f);
  }

  const bool unlocked = g_bBossWorldFlag;
  pStartItem->setVisible(unlocked);
  pLockItem->setVisible(!unlocked);
  pPriceLabel->setVisible(!unlocked);
  pAmountLabel->setVisible(!unlocked);
  pKeyIcon->setVisible(!unlocked);

  engine::MenuItemImage* back = button("btn_back.png", kBack, 0.85f, 0.125f, true);
  setMenu({header[0], header[1], pStartItem, pLockItem, back});
  onButton(kBack, [this](engine::Node*) { onBack(); });
  iBackButtonTag = kBack;
  onButton(kUnlock, [this](engine::Node*) { onUnlock(); });
  onButton(kStart, [this](engine::Node*) { onStart(); });
}

void BossSettingScene::onUnlock() {
  const int level = g_iBossWorldLevel;
  // The button is off when the price cannot be paid; the balance is checked again so that no
  // path can take it below zero.
  if (!canPayUnlock(level)) return;
  const UnlockPrice price = unlockPrice(level);
  g_iCoins = static_cast<int>(g_iCoins - price.coins);
  g_iToolCount1 = static_cast<int>(g_iToolCount1 - price.keys);
  redrawCoins();

  pLockItem->setVisible(false);
  pStartItem->setVisible(true);
  pMenu->setEnabled(false);
  pPriceLabel->setVisible(false);
  pAmountLabel->setVisible(false);
  pKeyIcon->setVisible(false);
  removeTagRange(this, kKeyCountTag, kKeyCountTag + 99);

  g_bBossWorldFlag = true;
  saveProfile({PKey::BossWorldFlag, PKey::CoinS, PKey::Tool1Count});

  engine::Sprite* light = addSprite("effect_light.png", 0.5f, 0.59f, true, 3);
  light->runAction(engine::Sequence::create({engine::RotateBy::create(kLightTurnSeconds, 360),
                                             engine::FadeOut::create(kLightFadeSeconds),
                                             engine::CallBack::create([this] { UnlockShow(); })}));
}

void BossSettingScene::UnlockShow() {
  pMenu->setEnabled(true);
}

void BossSettingScene::onStart() {
  setNextSceneFlag(true);
  if (engine::Scene* shop = createSceneByName("equip")) {
    engine::Director::instance().replaceSceneCrossFade(shop, kFadeSeconds);
    return;
  }
  // No shop to start the boss battle: a flag left set would send the next normal start there.
  setNextSceneFlag(false);
}

// A screen that is not registered leaves this one running (the registry logs it).
void BossSettingScene::onBack() {
  if (engine::Scene* menu = createSceneByName("menu"))
    engine::Director::instance().replaceSceneCrossFade(menu, kFadeSeconds);
}

void BossSettingScene::dumpState(nlohmann::json& out) const {
  const UnlockPrice price = unlockPrice(g_iBossWorldLevel);
  out["underworld"] = {
      {"level", g_iBossWorldLevel},
      {"unlocked", g_bBossWorldFlag},
      {"priceKeys", price.keys},
      {"priceCoins", price.coins},
      {"startShown", pStartItem->isVisible()},
      {"unlockShown", pLockItem->isVisible()},
      {"unlockEnabled", pLockItem->isEnabled()},
      {"menuEnabled", pMenu->isEnabled()},
      {"lackOfMaterial", pLackLabel != nullptr},
      {"shopOpen", pShopLayer != nullptr},
  };
}

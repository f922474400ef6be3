// EquipShopScene: set-up, the price and stock table, purchases with their message box, and the
// start of the battle.
#include "menus/EquipShopScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SaturatingMath.h"
#include "app/SceneRegistry.h"
#include "menus/TouchArea.h"

namespace {

// Sells battle equipment from a four-row table and leads on to the battle. initMenu draws prices
// and stock from the table; touchesEnded matches a lifted finger against the same rows and calls
// buyItem or startBattle. buyItem works directly on the global balances and stocks, saves them,
// updates the labels and starts the fading message, which showMsg hides at the end.
constexpr double kCrossFadeSeconds = 0.3;
constexpr double kMessageSeconds = 1.5;  // the fade of "Completed!"

// One row per item: its stock, what pays for it, where price and stock are drawn.
struct EquipItem {
  // Points at the global stock, so a purchase through the table changes the real count.
  int* stock;
  PKey stockKey;
  int price;
  bool paidInCoins;  // else in diamonds
  TouchArea buyArea;
  float priceY;  // window fraction; the price sits at x 0.788
  float stockY;  // window fraction; the stock label sits at x 0.114
};

// Item k is row k - 1, and stockLabel uses the same order. Each row must pair a stock with its own
// profile key, or a purchase would be saved under another item.
const EquipItem kEquipItems[] = {
    {&g_iEquip1, PKey::Equip1Count, 400, true, {353, 260, 97, 725}, 0.69f, 0.659f},
    {&g_iEquip2, PKey::Equip2Count, 10, false, {353, 340, 97, 725}, 0.585f, 0.553f},
    {&g_iEquip3, PKey::Equip3Count, 10, false, {353, 422, 97, 725}, 0.48f, 0.449f},
    {&g_iEquip4, PKey::Equip4Count, 50, false, {353, 505, 97, 725}, 0.375f, 0.343f},
};
constexpr TouchArea kStartArea = {159, 628, 189, 697};

// Makes the label only; the caller places it and adds it to the scene.
engine::Label* blackStock(int value) {
  engine::Label* label = engine::Label::create(format("%d", value), "arial", 15,
                                               {winSize.width * 0.5f, winSize.height * 0.1f});
  label->setColor({0, 0, 0});
  CommonUtiles::setAdjustScale(label);
  return label;
}

}  // namespace

bool EquipShopScene::init() {
  if (!engine::Layer::init()) return false;
  g_iSceneType = kSceneEquipShop;
  g_bBattleSceneFlag = false;
  auto& textures = engine::TextureCache::instance();
  for (const char* strip : {"num_money.png", "num_small.png", "num_levelup.png"})
    textures.add(strip);
  CommonUtiles::loadBKGImage(this, "tool_bg.png", 0);
  setTouchEnabled(true);
  initMenu();
  return true;
}

void EquipShopScene::initMenu() {
  setMenu(initHeader());
  addSprite(format("driver_s%d.png", g_iPlayerType - 1), 0.09f, 0.89f, true);

  for (int k = 1; k <= 4; ++k) {
    const EquipItem& item = kEquipItems[k - 1];
    // All four prices start at tag 300. They can share it because prices are fixed and this class
    // never removes them by tag.
    DrawNum(item.price, windowAt(0.788f, item.priceY), kDigitLeft, 300, 2);
    engine::Label* label = blackStock(*item.stock);
    label->setPosition(windowAt(0.114f, item.stockY));
    addChild(label, 1);
    *stockLabel(k) = label;
  }

  pMsgBox = addSprite("msg.png", 0.5f, 0.2f, true, 3);
  pMsgBox->setVisible(false);
  // The "!" is a filler that is not seen: the label stays hidden until buyItem sets its text.
  pMsgLabel =
      engine::Label::create("!", "arial", 30, {winSize.width * 0.5f, winSize.height * 0.1f});
  pMsgLabel->setColor({255, 255, 255});
  const engine::Size box = pMsgBox->contentSize();
  // The label is a child of the box, so its position is counted in the box's own space and half
  // the box's size centres it.
  pMsgLabel->setPosition(box.width / 2, box.height / 2);
  pMsgLabel->setVisible(false);
  pMsgBox->addChild(pMsgLabel);
}

// Returns the address of the label member, so initMenu can store a label through it and buyItem
// can read it back. k must be 1 to 4; it is not checked.
engine::Label** EquipShopScene::stockLabel(int k) {
  engine::Label** labels[] = {&pEquip1Label, &pEquip2Label, &pEquip3Label, &pEquip4Label};
  return labels[k - 1];
}

void EquipShopScene::buyItem(int k) {
  const EquipItem& item = kEquipItems[k - 1];
  // A reference, so the subtraction below reaches the global balance.
  int& balance = item.paidInCoins ? g_iCoins : g_iDiamonds;
  // Tested before anything changes, so a refused purchase leaves no trace. An exact balance is
  // enough: 400 coins buy item 1 and leave 0.
  if (balance < item.price) return;
  balance -= item.price;
  *item.stock = sat::add(*item.stock, 1);
  // Runs after both values have changed, so the payment and the item are saved together.
  saveProfile({item.paidInCoins ? PKey::CoinS : PKey::Diamonds, item.stockKey});
  if (item.paidInCoins)
    redrawCoins();
  else
    redrawDiamonds();
  (*stockLabel(k))->setText(format("%d", *item.stock));

  // A second purchase within the fade starts it again from full opacity.
  pMsgLabel->setText("Completed!");
  // Needed for every purchase, because showMsg hid both nodes after the last one.
  pMsgBox->setVisible(true);
  pMsgLabel->setVisible(true);
  // Without this the earlier sequence would still reach its showMsg and hide the new message
  // early: with purchases at 0 s and 1 s, at 1.5 s instead of 2.5 s.
  pMsgBox->stopAllActions();
  pMsgBox->setOpacity(255);
  pMsgBox->runAction(engine::Sequence::create(
      {engine::FadeOut::create(kMessageSeconds), engine::CallBack::create([this] { showMsg(); })}));
}

void EquipShopScene::showMsg() {
  pMsgBox->setVisible(false);
  pMsgLabel->setVisible(false);
}

void EquipShopScene::startBattle() {
  const char* battle = "battle";
  if (g_bNextSceneFlag) {
    // The request for a boss battle holds for one start only; saving the cleared flag keeps it
    // from coming back after a restart.
    g_bNextSceneFlag = false;
    saveProfile({PKey::NextSceneFlag});
    battle = "bossbattle";
  }
  crossFadeToScene(battle, kCrossFadeSeconds);
}

void EquipShopScene::touchesEnded(const engine::TouchSet& touches) {
  if (touches.empty()) return;
  const engine::Vec2 location = touches.front().location;
  // No test ends the search, so a touch acts on every area that contains it. The start area and
  // the buy areas must therefore not overlap.
  if (kStartArea.contains(location)) startBattle();
  for (int k = 1; k <= 4; ++k)
    if (kEquipItems[k - 1].buyArea.contains(location)) buyItem(k);
}

std::vector<engine::FocusArea> EquipShopScene::focusAreas() const {
  std::vector<engine::FocusArea> areas;
  // Built from the table that touchesEnded tests, so keys and touches reach the same places.
  for (int k = 1; k <= 4; ++k)
    areas.push_back({format("buy%d", k), kEquipItems[k - 1].buyArea.rect()});
  areas.push_back({"start", kStartArea.rect()});
  return areas;
}

// Reads the labels and the box without null checks, so it may run only after initMenu. Stocks and
// label texts are both written, which shows whether they agree.
void EquipShopScene::dumpState(nlohmann::json& out) const {
  out["equip"] = {
      {"g_iEquip", {g_iEquip1, g_iEquip2, g_iEquip3, g_iEquip4}},
      {"pEquipLabel",
       {pEquip1Label->text(), pEquip2Label->text(), pEquip3Label->text(), pEquip4Label->text()}},
      {"bMsgShown", pMsgBox->isVisible()},
      {"iMsgOpacity", pMsgBox->opacity()},
      {"pMsgLabel", pMsgLabel->text()},
      {"bMenuEnabled", pMenu && pMenu->isEnabled()},
      {"bTouchEnabled", isTouchEnabled()},
      {"bShopOpen", pShopLayer != nullptr},
  };
}

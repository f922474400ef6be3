// The screen kit: the shop-overlay seam and the menu-screen base.
#include "app/ScreenKit.h"

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"

namespace {
// The slot is a function-local static, so it is built on the first call and a registration made
// during another file's static initialisation already finds it usable. It stays empty until
// registerShopOverlay fills it.
ShopOverlayFactory& shopFactory() {
  static ShopOverlayFactory factory;
  return factory;
}

constexpr float kHeaderY = 0.96f;
constexpr float kCoinBalanceX = 0.13f;
constexpr float kDiamondBalanceX = 0.68f;
constexpr int kShopZ = 10;  // the overlay's z-order on every menu screen
}  // namespace

void registerShopOverlay(ShopOverlayFactory factory) {
  shopFactory() = std::move(factory);
}

// An empty std::function throws when called, so the slot is tested first. The null result is what
// tells openShop to give the screen its input back.
engine::Layer* openShopOverlay(engine::Node* parent, ShopHost* host, int kind, int z) {
  if (!shopFactory()) {
    engine::log("No shop overlay is registered");
    return nullptr;
  }
  return shopFactory()(parent, host, kind, z);
}

void MenuScreen::DrawNum(int value, engine::Vec2 pos, int alignment, int tagBase, int type) {
  constexpr float kMenuDigitGap = 0;  // menu numbers sit digit against digit
  drawDigitStrip(this, value, pos, alignment, kMenuDigitGap, 1, tagBase, digitStrip(type));
}

// The whole tag range goes, not just as many digits as the new value has. Going from 1000 to 999
// with `first` 100, the old number holds tags 100 to 103 and the new one only 100 to 102, so the
// last old digit would otherwise stay on screen.
void MenuScreen::redrawNum(int value, engine::Vec2 pos, int alignment, int first, int last,
                           int type) {
  removeTagRange(this, first, last);
  DrawNum(value, pos, alignment, first, type);
}

const char* MenuScreen::digitStrip(int type) const {
  return type == 1 ? "num_money.png" : "num_small.png";
}

// The sound key is handled ahead of the guards, so it works even while the menu is disabled. The
// back key needs a non-zero iBackButtonTag and an enabled menu, which openShop switches off.
void MenuScreen::keyPressed(engine::Key key) {
  if (key == engine::Key::Sound) CommonUtiles::toggleSound();
  if (key != engine::Key::Back || iBackButtonTag == 0 || !pMenu || !pMenu->isEnabled()) return;
  for (engine::MenuItemImage* item : pMenu->items())
    if (item->tag() == iBackButtonTag && item->isEnabled() && item->isVisible()) {
      // The handler run here may change the menu being walked, so the loop is left at once.
      item->activate();
      return;
    }
}

// The tag is looked up when the button is pressed, not when it is made, so onButton may be called
// before or after button(). An unbound tag is logged and otherwise ignored.
void MenuScreen::backCallBack(engine::Node* item) {
  auto it = handlers_.find(item->tag());
  if (it == handlers_.end()) {
    engine::log("%s: no handler for button %d", className().c_str(), item->tag());
    return;
  }
  it->second(item);
}

void MenuScreen::onButton(int tag, Handler handler) {
  handlers_[tag] = std::move(handler);
}

void MenuScreen::openShop(int kind) {
  setInputEnabled(false);
  pShopLayer = openShopOverlay(this, this, kind, kShopZ);
  // Without an overlay nothing would ever turn the screen back on.
  if (!pShopLayer) setInputEnabled(true);
}

// The range starts at the tag base initHeader draws with, so the first redraw also removes the
// digits drawn there.
void MenuScreen::redrawCoins() {
  redrawNum(g_iCoins, windowAt(kCoinBalanceX, kHeaderY), kDigitLeft, 100, 199, 1);
}

void MenuScreen::redrawDiamonds() {
  redrawNum(g_iDiamonds, windowAt(kDiamondBalanceX, kHeaderY), kDigitLeft, 200, 299, 1);
}

// With bReenableTouches false, `on` true leaves the touches as they are and brings back only the
// menu; `on` false turns both off in either case.
void MenuScreen::setInputEnabled(bool on) {
  if (pMenu) pMenu->setEnabled(on);
  if (bReenableTouches || !on) setTouchEnabled(on);
  if (on) pShopLayer = nullptr;  // the overlay closes itself after this call
}

// The balances are drawn at once, but the two buttons are only returned: they appear once the
// screen passes them to setMenu. Their handlers are bound here under tags 1 and 2, so a screen's
// own buttons need other tags.
std::vector<engine::MenuItemImage*> MenuScreen::initHeader(bool uniformDiamondIcon) {
  addSprite("coin_pre.png", 0.1f, kHeaderY, false);
  DrawNum(g_iCoins, windowAt(kCoinBalanceX, kHeaderY), kDigitLeft, 100, 1);
  addSprite("diamond_pre.png", 0.65f, kHeaderY, uniformDiamondIcon);
  DrawNum(g_iDiamonds, windowAt(kDiamondBalanceX, kHeaderY), kDigitLeft, 200, 1);
  onButton(1, [this](engine::Node*) { openShop(1); });
  onButton(2, [this](engine::Node*) { openShop(2); });
  return {button("coin_add.png", 1, 0.4f, kHeaderY, true),
          button("diamond_add.png", 2, 0.9f, kHeaderY, true)};
}

engine::MenuItemImage* MenuScreen::button(const std::string& image, int tag, float fx, float fy,
                                          bool uniform, const std::string& selected) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(
      image, selected.empty() ? image : selected, [this](engine::Node* n) { backCallBack(n); });
  item->setTag(tag);
  if (uniform)
    CommonUtiles::setAdjustScale(item);
  else
    CommonUtiles::setNormalScale(item);
  item->setPosition(windowAt(fx, fy));
  return item;
}

engine::Sprite* MenuScreen::addSprite(const std::string& image, float fx, float fy, bool uniform,
                                      int z) {
  return addScaledSprite(this, image, windowAt(fx, fy), uniform, z);
}

// pMenu is null until this runs, which is why keyPressed and setInputEnabled test it.
void MenuScreen::setMenu(const std::vector<engine::MenuItemImage*>& items) {
  pMenu = engine::Menu::create(items);
  // At the origin, the window positions button() gave the items hold unchanged on this layer.
  pMenu->setPosition(0, 0);
  addChild(pMenu, 1);
}

// ShopLayer: set-up, the two menus with their pages, the button handler, the purchase credit.
#include "menus/ShopLayer.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SaturatingMath.h"
#include "app/ScreenNotice.h"
#include "platform/AdsManager.h"
#include "platform/PurchaseReport.h"

// Lays a currency shop over a running screen and turns each button press into a page turn, a coin
// purchase, a diamond pack request or the closing of the shop. showMenu builds two pages of rows,
// and backCallBack decides by the item's tag alone, so the tag ranges tie the rows to the pack
// tables. Coins are exchanged for diamonds at once, while bought diamonds arrive later through the
// purchase receiver, which finds the open shop through this pointer. init sets the pointer as its
// last step; close and the destructor clear it. registerOverlay installs the hooks by which the
// shop is opened, credited and dumped.
ShopLayer* __sharedShopScene = nullptr;

namespace {

// Pack indices run from 0 to kPacks - 1 and are used directly on coinNum, coinDiamondNum and
// diamondNum, so those tables need at least this many entries.
constexpr int kPacks = 8;
constexpr int kPacksOnPage1 = 6;
constexpr int kRowGap = 15;  // design units between pack bars

enum Tag {
  kClose = 1,
  // Each pack range must stay kPacks wide and clear of the other tags: packRow adds the pack index
  // to the first tag and backCallBack subtracts it again. Tag 12, for example, is diamond pack
  // index 2.
  kFirstCoinPack = 2,      // .. 9
  kFirstDiamondPack = 10,  // .. 17
  kCoinNext = 18,
  kCoinPrevious = 19,
  kDiamondNext = 20,
  kDiamondPrevious = 21,
};

// Children of a pack bar, at fractions of the bar's unscaled size; the coin and the diamond
// rows differ only in these places and images.
struct RowLayout {
  const char* icon;
  float iconX;
  float timesX;
  float amountX;
  const char* buyButton;
  bool showsPrice;  // the diamonds a coin pack costs, under its buy button
};
constexpr RowLayout kCoinRow = {"charge_ic_coin.png",  0.1f, 0.21f, 0.24f,
                                "charge_btn_coin.png", true};
constexpr RowLayout kDiamondRow = {"charge_ic_diamond.png",  0.14f, 0.265f, 0.3f,
                                   "charge_btn_diamond.png", false};
constexpr float kRowY = 0.5f;
// A diamond pack asked for and not yet credited: a caption on its row, its buy button dimmed.
constexpr int kPendingTag = 900;
// This tag and kPendingTag lie clear of the digit tags on the same bar, which start at 100, so
// getChildByTag finds the button or the caption and not a digit.
constexpr int kBuyButtonTag = 901;
constexpr float kPendingX = 0.62f;
constexpr float kPendingFontSize = 16;  // points, on the unscaled bar
constexpr uint8_t kDimmedOpacity = 110;
const engine::Color3B kPendingColour{255, 230, 120};
constexpr float kBuyButtonX = 0.85f;
constexpr float kPriceX = 0.825f, kPriceY = 0.37f;

void saveBalances() {
  saveProfile({PKey::CoinS, PKey::Diamonds});
}

// Why a purchase is not made: it could not be credited whole.
constexpr const char* kCoinsFull = "Too many coins to add this pack";
constexpr const char* kDiamondsFull = "Too many diamonds to add this pack";

// The amount is taken off the limit instead of being added to the balance, so the test cannot
// itself overflow for amounts of 0 or more. With a balance of 2147483600 and an amount of 100 the
// bound is 2147483547, and the answer is false.
bool fitsWhole(int balance, int amount) {
  return balance <= std::numeric_limits<int>::max() - amount;
}

void refuse(const char* why) {
  engine::log("ShopLayer: purchase not made: %s", why);
  showScreenNotice(why);
}

// The fractions apply to the parent's own unscaled size, so children can be placed before the
// parent is scaled and still keep their places on it.
engine::Sprite* addChildSprite(engine::Node* parent, const char* image, float fx, float fy) {
  engine::Sprite* s = engine::Sprite::create(image);
  const engine::Size size = parent->contentSize();
  s->setPosition(size.width * fx, size.height * fy);
  parent->addChild(s, 1);
  return s;
}

}  // namespace

ShopLayer* ShopLayer::create() {
  return engine::createObject<ShopLayer>();
}

ShopLayer::~ShopLayer() {
  // The comparison protects a newer shop: if another one has taken over the pointer, destroying
  // this one must not erase that entry.
  if (__sharedShopScene == this) __sharedShopScene = nullptr;
}

bool ShopLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::TextureCache::instance().add("charge_font_b.png");
  engine::TextureCache::instance().add("num_small.png");

  engine::Sprite* shade = engine::Sprite::create("black_alpha.png");
  shade->setPosition(windowAt(0.5f, 0.5f));
  CommonUtiles::setNormalScale(shade);
  addChild(shade);

  engine::Sprite* title = engine::Sprite::create("charge_title.png");
  title->setPosition(windowAt(0.5f, 0.85f));
  CommonUtiles::setNormalScale(title);
  addChild(title);

  engine::MenuItemImage* back = engine::MenuItemImage::create(
      "charge_back.png", "charge_back.png", [this](engine::Node* n) { backCallBack(n); });
  back->setTag(kClose);
  back->setPosition(windowAt(0.1f, 0.9f));
  CommonUtiles::setNormalScale(back);
  engine::Menu* menu = engine::Menu::create({back});
  // The items carry window positions, so the menu itself has to sit at the origin; any other place
  // would shift them.
  menu->setPosition(0, 0);
  addChild(menu);

  // Set only after the base layer has started and the shared parts are built, so an init that
  // fails leaves the pointer as it was.
  __sharedShopScene = this;
  return true;
}

// Meant to be called once per shop: buildPages adds two new pages and overwrites the pointers to
// them, while pages built earlier would stay on the layer.
void ShopLayer::showMenu(int kind) {
  if (kind == 1)
    initCoinMenu();
  else
    initDiamondMenu();
}

void ShopLayer::initCoinMenu() {
  buildPages(true, pCoinMenu1, pCoinMenu2);
}

void ShopLayer::initDiamondMenu() {
  buildPages(false, pDiamondMenu1, pDiamondMenu2);
}

// Makes the whole row one menu item. The buy button is only a sprite on it, so the bar carries
// both the callback and the pack's tag.
engine::MenuItemImage* ShopLayer::packRow(int pack, bool coins) {
  const RowLayout& row = coins ? kCoinRow : kDiamondRow;
  engine::MenuItemImage* bar = engine::MenuItemImage::create(
      "charge_barbg.png", "charge_barbg.png", [this](engine::Node* n) { backCallBack(n); });
  const engine::Size size = bar->contentSize();  // unscaled
  addChildSprite(bar, row.icon, row.iconX, kRowY);
  addChildSprite(bar, "charge_x.png", row.timesX, kRowY);
  DrawNum(bar, coins ? coinNum[pack] : diamondNum[pack],
          {size.width * row.amountX, size.height * kRowY}, kDigitLeft, 100, 1);
  addChildSprite(bar, row.buyButton, kBuyButtonX, kRowY)->setTag(kBuyButtonTag);
  // Only diamond packs wait for a report from outside. The caption starts hidden, and showPending
  // decides when it is seen.
  if (!coins) {
    engine::Label* pending = engine::Label::create("Pending...", "arial", kPendingFontSize);
    pending->setColor(kPendingColour);
    pending->setPosition(size.width * kPendingX, size.height * kRowY);
    pending->setTag(kPendingTag);
    pending->setVisible(false);
    bar->addChild(pending, 2);
  }
  if (row.showsPrice)
    DrawNum(bar, coinDiamondNum[pack], {size.width * kPriceX, size.height * kPriceY}, kDigitLeft,
            100, 0);

  bar->setTag((coins ? kFirstCoinPack : kFirstDiamondPack) + pack);
  CommonUtiles::setNormalScale(bar);
  // Rows start again from the top on the second page: pack index 6 gives r = 0 and index 7 gives r
  // = 1.
  const int r = pack < kPacksOnPage1 ? pack : pack - kPacksOnPage1;
  // The bar's size is unscaled, so height and gap are scaled together to get the step between
  // rows. For a bar 65 units high with both scales at 1, the step is 80 and the row with r = 2
  // lies 160 below the first.
  bar->setPosition(winSize.width * 0.5f,
                   winSize.height * 0.75f - (size.height + kRowGap) * fScaleY * fScaleRetina * r);
  return bar;
}

void ShopLayer::buildPages(bool coins, engine::Menu*& page1, engine::Menu*& page2) {
  auto pageButton = [this](const char* image, int tag, float fx) {
    engine::MenuItemImage* b =
        engine::MenuItemImage::create(image, image, [this](engine::Node* n) { backCallBack(n); });
    b->setTag(tag);
    b->setPosition(windowAt(fx, 0.17f));
    CommonUtiles::setNormalScale(b);
    return b;
  };
  std::vector<engine::MenuItemImage*> first, second;
  for (int pack = 0; pack < kPacks; ++pack)
    (pack < kPacksOnPage1 ? first : second).push_back(packRow(pack, coins));
  first.push_back(pageButton("charge_next.png", coins ? kCoinNext : kDiamondNext, 0.74f));
  second.push_back(pageButton("charge_upper.png", coins ? kCoinPrevious : kDiamondPrevious, 0.26f));
  page1 = engine::Menu::create(first);
  page2 = engine::Menu::create(second);
  for (engine::Menu* page : {page1, page2}) {
    page->setPosition(0, 0);
    addChild(page);
  }
  page2->setVisible(false);
  // The pending state is kept by AdsManager and not by the shop, so a pack requested before this
  // shop was opened must be marked now. The page pointers are already set, because page1 and page2
  // are references to the members.
  if (!coins) showPending();
}

// Refreshes both diamond pages, the hidden one included, so turning the page needs no further
// update. Pages that were not built are skipped, so a credit arriving while the coin menu is open
// changes no rows.
void ShopLayer::showPending() {
  for (engine::Menu* page : {pDiamondMenu1, pDiamondMenu2}) {
    if (!page) continue;
    for (engine::MenuItemImage* item : page->items()) {
      // The page buttons fall outside the pack range: tag 20 gives 10 and tag 21 gives 11, both
      // past the last index, 7.
      const int pack = item->tag() - kFirstDiamondPack;
      if (pack < 0 || pack >= kPacks) continue;  // the page button
      const bool pending = AdsManager::purchasePending(pack);
      if (engine::Node* caption = item->getChildByTag(kPendingTag)) caption->setVisible(pending);
      if (engine::Node* buy = item->getChildByTag(kBuyButtonTag))
        buy->setOpacity(pending ? kDimmedOpacity : 255);
    }
  }
}

bool ShopLayer::packPending(int pack) const {
  return AdsManager::purchasePending(pack);
}

void ShopLayer::DrawNum(engine::Node* target, int value, engine::Vec2 pos, int alignment,
                        int tagBase, int type) {
  constexpr float kShopDigitGap = 0;
  drawDigitStrip(target, value, pos, alignment, kShopDigitGap, 1, tagBase,
                 type == 1 ? "charge_font_b.png" : "num_small.png");
}

void ShopLayer::backCallBack(engine::Node* item) {
  const int tag = item->tag();
  auto turnPage = [](engine::Menu* show, engine::Menu* hide) {
    if (show) show->setVisible(true);
    if (hide) hide->setVisible(false);
  };
  bool closing = false;
  if (tag == kCoinNext) {
    turnPage(pCoinMenu2, pCoinMenu1);
  } else if (tag == kCoinPrevious) {
    turnPage(pCoinMenu1, pCoinMenu2);
  } else if (tag == kDiamondNext) {
    turnPage(pDiamondMenu2, pDiamondMenu1);
  } else if (tag == kDiamondPrevious) {
    turnPage(pDiamondMenu1, pDiamondMenu2);
  } else if (tag >= kFirstCoinPack && tag < kFirstCoinPack + kPacks) {
    buyCoins(tag - kFirstCoinPack);
  } else if (tag >= kFirstDiamondPack && tag < kFirstDiamondPack + kPacks) {
    // The diamonds come with the report. A pack on its way already asks for nothing more.
    const int pack = tag - kFirstDiamondPack;
    // Room in the balance is tested before the pending state, so a press on a waiting row still
    // brings the notice when the pack would not fit. If it fits, a press on a waiting row sends no
    // second request.
    if (!fitsWhole(g_iDiamonds, diamondNum[pack]))
      refuse(kDiamondsFull);  // paid money the balance could not hold: never asked for
    else if (!packPending(pack))
      AdsManager::sendBuyDiamondPack(pack);
    // Runs after the request, so the pressed row is dimmed at once if AdsManager now reports it as
    // pending.
    showPending();
  } else if (tag == kClose) {
    closing = true;
  } else {
    engine::log("ShopLayer: no button %d", tag);
  }
  // Every press, whether or not anything changed, writes the balances back.
  saveBalances();
  // Last: closing releases this overlay.
  if (closing) close();
}

// Changes the balances in memory only; the save follows at the end of backCallBack. Both tests
// come before the first change, so either both balances move or neither does. With 50 diamonds and
// a price of 20, 30 diamonds remain.
void ShopLayer::buyCoins(int pack) {
  const int price = coinDiamondNum[pack];
  if (g_iDiamonds < price) return;  // too few diamonds: ignored silently
  // Diamonds taken for coins the balance cannot hold would be lost: nothing is taken.
  if (!fitsWhole(g_iCoins, coinNum[pack])) {
    refuse(kCoinsFull);
    return;
  }
  g_iCoins += coinNum[pack];
  g_iDiamonds -= price;
  redrawBeneath(true);
}

// The credit comes first, so that the header is redrawn after the balance has changed. The rows
// are then read afresh from AdsManager, and a caption disappears only if its pack is no longer
// pending by that time.
void ShopLayer::DrawDiamond(int amount) {
  creditDiamonds(amount);
  redrawBeneath(false);
  showPending();
}

void ShopLayer::redrawBeneath(bool coins) {
  // The screen beneath redraws its own header; the battles have none and leave it empty.
  if (!pHost) return;
  // A coin purchase changes both balances, so the coin redraw is added to the diamond redraw and
  // does not replace it.
  if (coins) pHost->redrawCoins();
  pHost->redrawDiamonds();
}

void ShopLayer::close() {
  if (pHost) pHost->setInputEnabled(true);
  // From here on the purchase receiver finds no open shop and returns false, and the state dump
  // reports the shop as closed.
  if (__sharedShopScene == this) __sharedShopScene = nullptr;
  removeAllChildren(true);
  // Must stay the last statement: the parent may hold the last reference, so the object may be
  // gone when this call returns.
  removeFromParent(true);
}

void ShopLayer::dumpState(nlohmann::json& out) const {
  const bool coins = pCoinMenu1 != nullptr;
  engine::Menu* page1 = coins ? pCoinMenu1 : pDiamondMenu1;
  engine::Menu* page2 = coins ? pCoinMenu2 : pDiamondMenu2;
  // Before showMenu has run, both pages are null, so nothing is shown and the record reads "none",
  // page 1 and an empty pack list.
  engine::Menu* shown = page1 && page1->isVisible() ? page1 : page2;
  nlohmann::json packs = nlohmann::json::array();
  if (shown) {
    const int first = coins ? kFirstCoinPack : kFirstDiamondPack;
    for (const engine::MenuItemImage* item : shown->items()) {
      const int pack = item->tag() - first;
      if (pack < 0 || pack >= kPacks) continue;  // the page button
      nlohmann::json row = {{"iPack", pack + 1},
                            {"iAmount", coins ? coinNum[pack] : diamondNum[pack]}};
      if (coins) row["iPrice"] = coinDiamondNum[pack];
      packs.push_back(row);
    }
  }
  out["shop"] = {{"bOpen", true},
                 {"sMenu", coins           ? "coins"
                           : pDiamondMenu1 ? "diamonds"
                                           : "none"},
                 {"iPage", shown && shown == page2 ? 2 : 1},
                 {"arrPacks", packs}};
}

void ShopLayer::registerOverlay() {
  registerShopOverlay([](engine::Node* parent, ShopHost* host, int kind, int z) -> engine::Layer* {
    ShopLayer* shop = ShopLayer::create();
    if (!shop) return nullptr;
    // Kept as a plain pointer and used by redrawBeneath and close, so the host must live for as
    // long as the shop is open. Null is allowed and skips those calls.
    shop->pHost = host;
    shop->setPosition(0, 0);
    parent->addChild(shop, z);
    shop->showMenu(kind);
    return shop;
  });
  // The result tells the caller whether an open shop took the diamonds. On false nothing has been
  // credited here, and the credit is left to the caller.
  setPurchaseReceiver([](int diamonds) {
    if (!__sharedShopScene) return false;
    __sharedShopScene->DrawDiamond(diamonds);
    return true;
  });
  // Whatever screen lies beneath: the overlay is not the screen's main layer.
  setStateDumpSection("shop", [] {
    // The closed record is the default; an open shop replaces the whole "shop" entry through
    // dumpState.
    nlohmann::json out = {{"shop", {{"bOpen", false}}}};
    if (__sharedShopScene) __sharedShopScene->dumpState(out);
    return out["shop"];
  });
}

// ShopLayer: the currency shop overlay any screen lays over itself: coins bought for diamonds,
// diamond packs requested from the platform, and purchased diamonds credited when they arrive.
#pragma once

#include "app/ScreenKit.h"
#include "app/StateDump.h"
#include "engine/Engine.h"

class ShopLayer : public engine::Layer, public StateDumpable {
 public:
  static ShopLayer* create();
  ~ShopLayer() override;
  bool init() override;

  // Kind 1 builds the coin menu, any other kind the diamond menu (both pages, page 2 hidden).
  void showMenu(int kind);
  void initCoinMenu();
  void initDiamondMenu();
  // The shared digit strip drawn on `target` (a pack bar) at z-order 1: type 1
  // "charge_font_b.png", any other "num_small.png"; tags tagBase + i.
  void DrawNum(engine::Node* target, int value, engine::Vec2 pos, int alignment, int tagBase,
               int type);
  // Every button: close (1), coin packs (2..9), diamond packs (10..17), pages (18..21). Each
  // press ends by saving "CoinS" and "Diamonds" with a flush.
  void backCallBack(engine::Node* item);
  // Credits purchased diamonds (the purchase report) and redraws the header beneath.
  void DrawDiamond(int amount);

  // The screen beneath: its header is redrawn and its input switched back on through it.
  ShopHost* pHost = nullptr;
  engine::Menu* pCoinMenu1 = nullptr;  // coin packs 1..6 and the next-page button
  engine::Menu* pCoinMenu2 = nullptr;  // coin packs 7..8 and the previous-page button
  engine::Menu* pDiamondMenu1 = nullptr;
  engine::Menu* pDiamondMenu2 = nullptr;

  // "shop": "bOpen" true, "sMenu" ("coins" or "diamonds"), "iPage" (1 or 2) and "arrPacks", the
  // packs of the shown page in order ("iPack" 1..8, "iAmount" bought, "iPrice" in diamonds for
  // coin packs).
  void dumpState(nlohmann::json& out) const override;

  // Registers the overlay with the screen kit, the purchase report and the state dump, where
  // "shop" is the open overlay's record or {"bOpen": false} (at start-up).
  static void registerOverlay();

 private:
  engine::MenuItemImage* packRow(int pack, bool coins);
  void buildPages(bool coins, engine::Menu*& page1, engine::Menu*& page2);
  void buyCoins(int pack);
  void close();
  // The rows of diamond packs on their way show it (see AdsManager::purchasePending).
  void showPending();
  bool packPending(int pack) const;
  void redrawBeneath(bool coins);
};

// The open overlay, or null: set when one is built, emptied when it closes or is destroyed.
extern ShopLayer* __sharedShopScene;

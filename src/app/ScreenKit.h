// The screen kit: scene()/create() for every screen from its init(), the seam through which any
// screen lays the currency shop over itself, and the menu-screen base (header, digits, buttons).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"

// CRTP base that gives screen T its static scene() and create(). Base is the layer class T
// extends (engine::Layer, MenuScreen, or another screen such as BattleScene for a variant); a
// variant's own scene()/create() hide its base screen's.
//   class MainMenuScene : public Screen<MainMenuScene, MenuScreen> { ... };
template <class T, class Base = engine::Layer>
class Screen : public Base {
 public:
  using Base::Base;
  // Constructs T, runs its init() and hands it to the autorelease pool; null if init() fails.
  static T* create() { return engine::createObject<T>(); }
  // A new scene holding one new T layer (an empty scene, and the log line of the failing init,
  // if the layer could not be built).
  static engine::Scene* scene() {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = create()) scene->addChild(layer);
    return scene;
  }
};

// What the currency shop overlay needs of the screen it lies over. The opener switches its own
// input off before opening; the overlay's close button calls setInputEnabled(true).
class ShopHost {
 public:
  virtual ~ShopHost() = default;
  // Header balances after a purchase; screens without a header (the battles) draw nothing.
  virtual void redrawCoins() {}
  virtual void redrawDiamonds() {}
  void redrawBalances() {
    redrawCoins();
    redrawDiamonds();
  }
  // The screen's own menu and touches, as that screen takes them.
  virtual void setInputEnabled(bool on) = 0;
};

// Builds the shop overlay over `parent` at z-order `z`, showing its coin menu (kind 1) or its
// diamond menu (any other kind), and returns it. The overlay lives in a higher layer, so it
// registers itself here at start-up; with none registered this logs and returns null.
using ShopOverlayFactory =
    std::function<engine::Layer*(engine::Node* parent, ShopHost* host, int kind, int z)>;
void registerShopOverlay(ShopOverlayFactory factory);
engine::Layer* openShopOverlay(engine::Node* parent, ShopHost* host, int kind, int z);

// Base of the five menu screens (main menu, equipment shop, fighter and companion upgrades,
// Underworld): `pMenu`, the shared header (coin balance tags 100.., diamond balance tags 200..,
// add buttons tags 1 and 2 that open the shop), the screen's DrawNum, and backCallBack
// dispatching on the pressed button's tag through a table the screen fills in.
class MenuScreen : public engine::Layer, public ShopHost {
 public:
  using Handler = std::function<void(engine::Node* item)>;

  MenuScreen() { setKeypadEnabled(true); }
  // The sound key switches the sound as the battle's button does; the back key presses the
  // screen's back button, if it has one, as a tap would (not while the shop overlay is open).
  void keyPressed(engine::Key key) override;

  // The shared digit strip on this layer at z-order 1 with no gap: alignment 0 centred,
  // 1 left-aligned (the number begins at pos), 2 right-aligned; tags tagBase + i.
  void DrawNum(int value, engine::Vec2 pos, int alignment, int tagBase, int type);
  // Removes the children tagged first .. last, then draws the number with tags from `first`.
  void redrawNum(int value, engine::Vec2 pos, int alignment, int first, int last, int type);

  // The button handler of every item made with button(): runs the handler of the item's tag.
  void backCallBack(engine::Node* item);

  // Shop overlay: switches this screen's input off and lays the overlay over it at z 10.
  void openShop(int kind);
  void redrawCoins() override;     // tags 100..199 at (0.13, 0.96) of the window
  void redrawDiamonds() override;  // tags 200..299 at (0.68, 0.96)
  void setInputEnabled(bool on) override;

  engine::Menu* pMenu = nullptr;
  engine::Layer* pShopLayer = nullptr;  // the open overlay, or null (owned by the node tree)

 protected:
  // The strip image of a DrawNum type. Default: 1 "num_money.png", any other "num_small.png".
  virtual const char* digitStrip(int type) const;

  // Icons, balances and the two add buttons (tags 1 and 2, already bound to openShop). Returns
  // the two buttons so the screen can put them first in its menu. `uniformDiamondIcon` scales
  // the diamond icon uniformly instead of per axis (the fighter upgrade's header).
  std::vector<engine::MenuItemImage*> initHeader(bool uniformDiamondIcon = false);
  // A menu item calling backCallBack, tagged `tag`, at window fractions (fx, fy), scaled
  // uniformly (setAdjustScale) or per axis (setNormalScale). `selected` defaults to `image`.
  engine::MenuItemImage* button(const std::string& image, int tag, float fx, float fy, bool uniform,
                                const std::string& selected = {});
  // A sprite at window fractions on this layer at `z`, scaled uniformly or per axis.
  engine::Sprite* addSprite(const std::string& image, float fx, float fy, bool uniform, int z = 1);
  // pMenu at (0, 0), z-order 1, holding `items` in that order.
  void setMenu(const std::vector<engine::MenuItemImage*>& items);
  // What backCallBack does for `tag` (replaces an earlier handler of that tag).
  void onButton(int tag, Handler handler);
  // Whether the shop's close turns this layer's touches back on (the menu always comes back).
  bool bReenableTouches = true;
  // Tag of the menu item the back key presses; 0 when the screen has no way back.
  int iBackButtonTag = 0;

 private:
  std::map<int, Handler> handlers_;
};

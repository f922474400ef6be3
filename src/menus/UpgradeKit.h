// What the fighter and the companion upgrade screens share: prices in 64 bits and paying them,
// saving the keys an upgrade changes, the upgrade button's images, their text labels and the way
// back to the main menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ScreenKit.h"
#include "engine/Engine.h"

// Base of the two upgrade screens: the menu screen plus their upgrade and back buttons. Closing
// the shop overlay turns the menu (and the companion screen's touches) back on and leaves the
// upgrade button as it was: the upgrade test runs when the screen is built, after an upgrade and,
// on the companion screen, when another companion is shown.
class UpgradeScreen : public MenuScreen {
 protected:
  // Enables the upgrade button and shows or hides the screen's "Lack of material" text from the
  // balances now.
  virtual void applyUpgradeTest() = 0;
  // Appends to `items` the upgrade button (tag `upgradeTag` at (0.5, upgradeY) of the window,
  // "btn_strang_yes.png", "btn_strang_no.png" while disabled), running `onUpgrade`, and the back
  // button (tag 3 at (0.85, backY)), which returns to the main menu through a 0.3 s cross-fade.
  // Returns the upgrade button.
  engine::MenuItemImage* addUpgradeButtons(std::vector<engine::MenuItemImage*>& items,
                                           int upgradeTag, float upgradeY, float backY,
                                           std::function<void()> onUpgrade);
};

namespace upgrade {

// Whether `balance` covers `price`. Balances are stored as 32-bit values, so a price above
// INT32_MAX can never be paid (and a negative balance pays nothing).
bool canPay(int balance, int64_t price);
// Takes a price that canPay accepted off the balance (computed in 64 bits; never below 0).
void pay(int& balance, int64_t price);

// A text label in a box of (boxW, boxH) window fractions, centred both ways, at window fractions
// (fx, fy), scaled uniformly (setAdjustScale), added to `parent` at z-order `z`.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                        float boxW, float boxH, engine::Color3B color, float fx, float fy, int z);

// A price as a digit strip can show it: prices past INT32_MAX are drawn as INT32_MAX (they are
// unaffordable either way).
int shownPrice(int64_t price);

}  // namespace upgrade

// BossSettingScene: the Underworld screen. Shows the current boss-world level, unlocks it for
// golden keys and coins, and starts its boss battle through the equipment shop.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/ScreenKit.h"
#include "app/StateDump.h"

// The price of unlocking Underworld level L: L x 10 golden keys (g_iToolCount1) and L x 1000 +
// 1000 coins. 64-bit, so that a level read from a damaged store cannot overflow the sums.
struct UnlockPrice {
  int64_t keys;
  int64_t coins;
};
UnlockPrice unlockPrice(int level);
// The player holds at least the price of `level` in keys and in coins.
bool canPayUnlock(int level);

class BossSettingScene : public Screen<BossSettingScene, MenuScreen>, public StateDumpable {
 public:
  bool init() override;
  // Labels, numbers and the five buttons, in the screen's order.
  void initMenu();
  // End of the unlock light: the buttons answer again.
  void UnlockShow();

  // "underworld": level, lock state, price and what the buttons show.
  void dumpState(nlohmann::json& out) const override;

  engine::MenuItemImage* pStartItem = nullptr;  // tag 5, shown while the level is unlocked
  engine::MenuItemImage* pLockItem = nullptr;   // tag 4, shown while it is locked
  engine::Label* pPriceLabel = nullptr;
  engine::Label* pAmountLabel = nullptr;
  engine::Sprite* pKeyIcon = nullptr;
  engine::Label* pLackLabel = nullptr;  // "Lack of material", or null when the price is payable

 private:
  void onUnlock();
  void onStart();
  void onBack();
};

// The fighter upgrade screen: the chosen fighter's level, power and prices now and next, and the
// upgrade that pays coins, diamonds and material 2 for one more level (1 to 8).
#pragma once

#include <optional>

#include "app/StateDump.h"
#include "menus/UpgradeKit.h"

// Price of raising a fighter from one level to the next.
struct FighterPrice {
  int coins;      // 5000 x level
  int diamonds;   // iDiamond[level - 1]
  int materials;  // iEquip[level - 1], paid from g_iToolCount2
};
// The price from `level` to level + 1; none at the top level 8 (or for a stored level outside
// 1..7, which the price tables do not cover).
std::optional<FighterPrice> fighterUpgradePrice(int level);
// The power shown for fighter `type` (1..4) at `level`: 500 per level above 1, from 5500 for
// fighter 1 and from 5000 for the others.
int fighterPower(int type, int level);

class AirplaneScene : public Screen<AirplaneScene, UpgradeScreen>, public StateDumpable {
 public:
  bool init() override;
  // Shows the completion message once the slide has ended.
  void LevelupShow();
  // Replaces the running scene with a fresh fighter upgrade screen at once.
  void NextLevel();
  void dumpState(nlohmann::json& out) const override;

  engine::MenuItemImage* pUpgradeButton = nullptr;
  engine::Sprite* pPlane = nullptr;
  engine::Sprite* pLevelupMove = nullptr;  // created by an upgrade
  engine::Sprite* pMsgBox = nullptr;       // created by LevelupShow
  engine::Label* pLackLabel = nullptr;     // "Lack of material", shown when a balance is short

 protected:
  // 1 "num_money.png", 2 "num_small.png", any other "num_levelup.png".
  const char* digitStrip(int type) const override;

 private:
  void initMenu();
  void applyUpgradeTest() override;
  void onUpgrade();
  int level() const;
  bool canUpgrade() const;
};

// The companion upgrade screen: browse the six companions with two arrows and raise one of them a
// level for coins and four materials. Prices are 64-bit, whatever level a companion holds.
#pragma once

#include <cstdint>
#include <string>

#include "app/StateDump.h"
#include "menus/UpgradeKit.h"

// Price of raising a companion from `level` to level + 1: coins 1000 at level 1, otherwise
// 5000 x (level - 1); 10 x level of each of materials 3 to 6; no diamonds. A stored level below 1
// is priced as level 1.
struct ChildPrice {
  int64_t coins;
  int64_t materials;  // of each of the four
};
ChildPrice childUpgradePrice(int level);

class AnimalScene : public Screen<AnimalScene, UpgradeScreen>, public StateDumpable {
 public:
  static constexpr int kChildCount = 6;

  bool init() override;
  // Shows companion `index` (0..5): texts, prices, picture, materials and the upgrade test.
  void ChangeChildLevel(int index);
  // Ends an upgrade: input back on, the same companion shown with its new numbers.
  void LevelupShow();
  void touchesEnded(const engine::TouchSet& touches) override;
  // The arrows' areas for the keys: "previous" and "next".
  std::vector<engine::FocusArea> focusAreas() const override;
  void dumpState(nlohmann::json& out) const override;

  int iChildIndex = 0;
  engine::MenuItemImage* pUpgradeButton = nullptr;
  std::string arrChildName[kChildCount];
  std::string arrWeaponName[kChildCount];
  engine::Label* pNameLabel = nullptr;
  engine::Label* pLevelLabel = nullptr;
  engine::Label* pWeaponLabel = nullptr;
  engine::Label* pPlusLabel = nullptr;
  engine::Label* pLvNowLabel = nullptr;
  engine::Label* pLvNextLabel = nullptr;
  engine::Label* pLackLabel = nullptr;  // "Lack of Material!", shown when the price is not covered
  engine::Sprite* pChildPicture = nullptr;

 protected:
  // 1 "num_money.png", any other "num_levelup.png".
  const char* digitStrip(int type) const override;

 private:
  void initMenu();
  void onUpgrade();
  // The profile keeps companion levels up to kMaxCompanionLevel; a level raised past it would be
  // cut back at the next start, so the top level takes no upgrade (and lacks nothing).
  bool atTopLevel() const;
  bool canUpgrade() const;
  void drawNumbers(int level);
  void applyUpgradeTest() override;
  void setUpgradeInput(bool on);
};

// EquipShopScene: the stop before a battle. Header with the balances, the four kinds of battle
// equipment with prices and stock, purchases saved at once, and the start area that leads into
// the normal battle, or into the boss battle the Underworld screen asked for.
#pragma once

#include "app/ScreenKit.h"
#include "app/StateDump.h"
#include "engine/Engine.h"

class EquipShopScene : public Screen<EquipShopScene, MenuScreen>, public StateDumpable {
 public:
  bool init() override;
  void initMenu();
  // Item k (1..4): with enough coins (item 1) or diamonds (items 2..4) pays its price, adds one
  // to its stock, saves both keys, redraws the balance and the stock and shows "Completed!".
  // Without enough nothing happens at all.
  void buyItem(int k);
  // The boss battle when g_bNextSceneFlag is set (the flag is cleared and saved first),
  // otherwise the normal battle; a 0.3 s cross-fade.
  void startBattle();
  // End of the message's fade: hides the box and its text.
  void showMsg();
  // The five touch areas of the design frame; the first lifted finger of the set is tested.
  void touchesEnded(const engine::TouchSet& touches) override;
  // The same areas for the keys: "buy1" to "buy4" and "start".
  std::vector<engine::FocusArea> focusAreas() const override;

  void dumpState(nlohmann::json& out) const override;

  engine::Label* pEquip1Label = nullptr;  // stock of each item, "%d"
  engine::Label* pEquip2Label = nullptr;
  engine::Label* pEquip3Label = nullptr;
  engine::Label* pEquip4Label = nullptr;
  engine::Sprite* pMsgBox = nullptr;   // "msg.png", hidden until a purchase
  engine::Label* pMsgLabel = nullptr;  // child of pMsgBox

 private:
  engine::Label** stockLabel(int k);
};

// BattleToolBar: the battle's three tools (the strike, the thunder rush, full power): their buttons
// and counts, what each does, the rush's thunder over the plane, and the buy dialog's unit for
// diamonds when a count is used up, with the message box that says it was bought.
#pragma once

#include "app/GameProfile.h"
#include "battle/BattleRecord.h"
#include "engine/Engine.h"

class EnemyPlane;

namespace battle {

class BattleHud;
class BattlePanels;
class BattleToolBar;

// One tool button of the battle, by its buy-dialog kind (iPendingTool): 3 the strike, 2 the
// thunder rush, 1 full power. Counts are drawn left-aligned in "num_small.png" at z 50.
struct BattleTool {
  int kind;
  const char* image;  // the button, and the dialog's icon
  void (BattleToolBar::*callback)(engine::Node*);
  int x, y;            // the button (design units)
  int* count;          // the profile count it uses
  PKey key;            // the count's profile key
  int countX, countY;  // the count's digits (design units)
  int tagBase;         // first digit tag
  int price;           // diamonds for one unit in the dialog
};
// Top to bottom: the strike, the rush, full power.
extern const BattleTool kBattleTools[3];
const BattleTool& battleTool(int kind);

// What the tool bar asks of the battle around it.
class ToolBarOwner {
 public:
  // The strike's blow to one enemy in the window (the boss battle has its own); the enemy may
  // leave arrEnemy.
  virtual void strikeEnemy(EnemyPlane& enemy) = 0;
  // The dialog's yes without the diamonds for it: the shop over the battle, the dialog left open.
  virtual void openShopOverBattle() = 0;

 protected:
  ~ToolBarOwner() = default;
};

// Its timers run on the layer, keyed by its own members (battle/PartTimers.h).
class BattleToolBar {
 public:
  // The tools live on `layer` and keep their state in `record` (pToolMenu, bEquip2Active,
  // iPendingTool, pMsgBox, pMsgLabel, pThunder); the counts are drawn by `hud` and the dialog
  // shown by `panels`.
  BattleToolBar(engine::Node& layer, BattleRecord& record, BattleHud& hud, BattlePanels& panels,
                ToolBarOwner& owner)
      : layer_(layer), r_(record), hud_(hud), panels_(panels), owner_(owner) {}

  // The three buttons (pToolMenu, z 50), each count drawn as its button is made.
  void addButtons();
  // The message box and its label (z 21) and the thunder (z 19) over the squadron, hidden.
  void addMessageAndThunder();

  // The buttons: full power, the rush and the strike.
  void onEquip1(engine::Node* item);
  void onEquip2(engine::Node* item);
  void onEquip3(engine::Node* item);
  void onEquip3Event(float dt);    // one explosion of the strike, every 0.1 s
  void onEndEquip3(float dt);      // the strike's resolution, 1.1 s after the tap
  void onReleaseEquip2(float dt);  // the rush's 5 s are up
  void showMsg();                  // end of the message box's fade

  // A touch ended on the open buy dialog: yes, or no.
  void answerBuyDialog(engine::Vec2 at);

  // The frame update's step 10: the thunder over the main plane while the rush runs.
  void placeThunder();

 private:
  // A unit used (count, store, redraw) or, at count 0, the offer to buy one.
  bool useTool(int kind);
  void buyPendingTool();

  engine::Node& layer_;
  BattleRecord& r_;
  BattleHud& hud_;
  BattlePanels& panels_;
  ToolBarOwner& owner_;
};

}  // namespace battle

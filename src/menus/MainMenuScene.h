// MainMenuScene: the hub. Header with the balances, the chosen fighter (pilot pictures, the
// plane in its idle loop, power and stars), the best score, fighter selection (previous, next,
// dice) written through to the store, and the ways to the shops, upgrades, Underworld and the
// platform's leaderboards and web pages.
#pragma once

#include <string>

#include "app/ScreenKit.h"
#include "app/StateDump.h"
#include "engine/Engine.h"

class MainMenuScene : public Screen<MainMenuScene, MenuScreen>, public StateDumpable {
 public:
  bool init() override;
  void initMenu();
  // Shows the fighter now in g_iPlayerType: pilots, plane and its idle loop, power, stars
  // (this count is not capped, unlike the one drawn at set-up).
  void changeCharacter();
  // v is a fighter number before wrapping (g_iPlayerType - 1, + 1, or any lrand48 value):
  // g_iPlayerType = v mod 4 with 0 as 4, saved at once, then changeCharacter().
  void selectFighter(long v);
  // The five touch areas of the design frame; the first lifted finger of the set is tested.
  void touchesEnded(const engine::TouchSet& touches) override;
  // The same five areas for the keys: "equip", "previous", "next", "underworld", "companions".
  std::vector<engine::FocusArea> focusAreas() const override;

  void dumpState(nlohmann::json& out) const override;

  // Power of fighter `type` (1..4) at its level in g_iPlayerLevel, and the star count of a power.
  static int fighterPower(int type);
  static int starCount(int power);

  engine::Sprite* pDriverB = nullptr;   // pilot portrait, "driver_b%d.png"
  engine::Sprite* pDriverSN = nullptr;  // pilot name, "driver_sn%d.png"
  engine::Sprite* pDriverN = nullptr;   // fighter name, "driver_n%d.png"
  engine::Sprite* pPlane = nullptr;     // "p%d_2.png", the image of button 6
  int iPower = 0;                       // the power drawn under tags 400..
  int iStarCount = 0;                   // stars drawn under tags 500..

 private:
  void drawPower(int maxStars);
  void openLeaderboards();
  void openWebPage(int tag);
};

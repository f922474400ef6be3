// Registers every screen the game has by name. A new screen adds one line to kScreens.
#include "desktop/SceneFactories.h"

#include "app/SceneRegistry.h"
#include "battle/BattleScene.h"
#include "bossworld/BossBattleScene.h"
#include "bossworld/BossSettingScene.h"
#include "menus/AirplaneScene.h"
#include "menus/AnimalScene.h"
#include "menus/EquipShopScene.h"
#include "menus/MainMenuScene.h"
#include "menus/ShopLayer.h"
#include "menus/SplashScene.h"

namespace desktop {

namespace {
struct NamedScreen {
  const char* name;
  engine::Scene* (*scene)();
  // Its large images (decoded ahead while a screen that leads to it is up), and where it leads.
  ScenePreload preload;
};
// The battle's hidden panels (game over, pause, buy dialog, the damage flash, the dim) and its
// score digits. The result panel is not among them: it would be held through the whole run for
// the one time it shows.
const std::vector<std::string> kBattlePanels = {
    "black_alpha.png",    "font_gameover.png", "red_bg.png",   "font_gamepause.png",
    "alertdialog_bg.png", "font_warning.png",  "num_xxbig.png"};
std::vector<std::string> with(std::vector<std::string> images,
                              const std::vector<std::string>& more) {
  images.insert(images.end(), more.begin(), more.end());
  return images;
}
// Where a screen leads: every way out, the most taken first (the workers decode in that order).
// What is decoded ahead is held until the next change, so a list names only what the screen a way
// leads to shows at once, not what it may show later: the main menu's four ways hold 6 MB at most.
// The battles lead on only at their end, minutes later: nothing is held for it through the run;
// their panels ask for the way out when the end nears (pause, game over, a won boss).
const NamedScreen kScreens[] = {
    // title screen after loading
    {"title", &SplashScene::scene, {{"menubg.png", "cloudsblack.png", "logo.png"}, {"menu"}}},
    // main menu and fighter selection
    {"menu",
     &MainMenuScene::scene,
     {{"select_bg.png"}, {"equip", "fighter", "underworld", "companions"}}},
    // equipment shop before a battle
    {"equip", &EquipShopScene::scene, {{"tool_bg.png"}, {"battle", "bossbattle"}}},
    // a normal-world run
    {"battle", &BattleScene::scene, {with({"img_bg_level_0.png"}, kBattlePanels), {}}},
    // Underworld level select and unlock
    {"underworld",
     &BossSettingScene::scene,
     {{"black_bg.png", "blackhole_bg.png"}, {"equip", "menu"}}},
    // the boss battle at the stored level
    {"bossbattle", &BossBattleScene::scene, {with({"black_bg.png"}, kBattlePanels), {}}},
    // fighter upgrade (an upgrade rebuilds it with the images it already shows)
    {"fighter", &AirplaneScene::scene, {{"black_bg.png", "p_levelup_bg.png"}, {"menu"}}},
    // companion upgrade
    {"companions", &AnimalScene::scene, {{"anim_center_bg.png"}, {"menu"}}},
};
}  // namespace

void registerGameScenes() {
  for (const auto& s : kScreens) {
    registerSceneFactory(s.name, s.scene);
    registerScenePreload(s.name, s.preload);
  }
  // Not a screen: the overlay every screen lays over itself, and the receiver of purchases.
  ShopLayer::registerOverlay();
}

}  // namespace desktop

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
// The battle's ground at the first stage, its hidden panels (game over, pause, buy dialog, the
// damage flash, the dim) and the result panel it shows at the end.
const std::vector<std::string> kBattlePanels = {
    "black_alpha.png",    "font_gameover.png", "red_bg.png",      "font_gamepause.png",
    "alertdialog_bg.png", "got_bg.png",        "font_warning.png"};
std::vector<std::string> with(std::vector<std::string> images,
                              const std::vector<std::string>& more) {
  images.insert(images.end(), more.begin(), more.end());
  return images;
}
const NamedScreen kScreens[] = {
    // title screen after loading
    {"title", &SplashScene::scene, {{"menubg.png", "cloudsblack.png", "logo.png"}, {"menu"}}},
    // main menu and fighter selection
    {"menu",
     &MainMenuScene::scene,
     {{"select_bg.png"}, {"equip", "fighter", "companions", "underworld"}}},
    // equipment shop before a battle
    {"equip", &EquipShopScene::scene, {{"tool_bg.png"}, {"battle", "bossbattle"}}},
    // a normal-world run
    {"battle", &BattleScene::scene, {with({"img_bg_level_0.png"}, kBattlePanels), {"menu"}}},
    // Underworld level select and unlock
    {"underworld",
     &BossSettingScene::scene,
     {{"black_bg.png", "blackhole_bg.png"}, {"equip", "menu"}}},
    // the boss battle at the stored level
    {"bossbattle",
     &BossBattleScene::scene,
     {with({"black_bg.png"}, kBattlePanels), {"underworld"}}},
    // fighter upgrade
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

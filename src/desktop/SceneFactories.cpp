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
};
const NamedScreen kScreens[] = {
    {"title", &SplashScene::scene},            // title screen after loading
    {"menu", &MainMenuScene::scene},           // main menu and fighter selection
    {"equip", &EquipShopScene::scene},         // equipment shop before a battle
    {"battle", &BattleScene::scene},           // a normal-world run
    {"underworld", &BossSettingScene::scene},  // Underworld level select and unlock
    {"bossbattle", &BossBattleScene::scene},   // the boss battle at the stored level
    {"fighter", &AirplaneScene::scene},        // fighter upgrade
    {"companions", &AnimalScene::scene},       // companion upgrade
};
}  // namespace

void registerGameScenes() {
  for (const auto& s : kScreens) registerSceneFactory(s.name, s.scene);
  // Not a screen: the overlay every screen lays over itself, and the receiver of purchases.
  ShopLayer::registerOverlay();
}

}  // namespace desktop

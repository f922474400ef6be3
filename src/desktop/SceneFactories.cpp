// Registers every screen the game has by name. New screens add one line to kScreens as their
// issues land ("title", "menu", "shop", "upgrade", "companions", "underworld", "boss").
#include "desktop/SceneFactories.h"

#include "app/SceneRegistry.h"
#include "battle/BattleScene.h"
#include "bossworld/BossSettingScene.h"
#include "menus/AirplaneScene.h"
#include "menus/AnimalScene.h"

namespace desktop {

namespace {
struct NamedScreen {
  const char* name;
  engine::Scene* (*scene)();
};
const NamedScreen kScreens[] = {
    {"battle", &BattleScene::scene},
    {"underworld", &BossSettingScene::scene},
    {"fighter", &AirplaneScene::scene},
    {"companions", &AnimalScene::scene},
};
}  // namespace

void registerGameScenes() {
  for (const auto& s : kScreens) registerSceneFactory(s.name, s.scene);
}

}  // namespace desktop

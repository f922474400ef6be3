// The screens' preload lists: for every change of screen the registry knows (each screen to each
// one it leads to), the next screen, built after a second on the one before it, decodes none of
// its large images (backgrounds, panels) in the frame that builds it. An image the art adds to a
// screen without adding it to the screen's list fails here. The battles' ways out are asked for
// by their panels (pause, game over), and walked from those panels here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "engine/Engine.h"
#include "support/game/GameHarness.h"

namespace {

using engine::TextureCache;

// A second on the screen, and as long again as the decoding workers need on a loaded machine (a
// minute at most): what the walks check is the lists, not the workers' speed.
void aSecond(testing_support::GameHarness& game) {
  game.step(60);
  const Uint64 deadline = SDL_GetTicks64() + 60000;
  while (TextureCache::instance().prefetchesUnderWay() && SDL_GetTicks64() < deadline) {
    SDL_Delay(1);
    game.step(1);
  }
}

// The images decoded on the spot while `build` ran that are too large for an atlas page.
std::vector<std::string> largeImagesDecodedDuring(const std::function<void()>& build) {
  testing_support::LogCapture capture;
  build();
  const std::string marker = "Texture cache: ";
  const std::string decoded = " decoded when asked for";
  std::vector<std::string> large;
  for (const std::string& line : capture.lines()) {
    const size_t at = line.find(marker), end = line.find(decoded);
    if (at == std::string::npos || end == std::string::npos) continue;
    const std::string name = line.substr(at + marker.size(), end - at - marker.size());
    const engine::Texture* t = TextureCache::instance().get(name);
    if (t && (t->pixelWidth() > TextureCache::kAtlasMaxSide ||
              t->pixelHeight() > TextureCache::kAtlasMaxSide))
      large.push_back(name);
  }
  return large;
}

TEST(ScenePreload, EveryChangeFindsTheNextScreensLargeImagesDecodedAhead) {
  testing_support::GameHarness game;
  int changes = 0;
  for (const std::string& from : sceneFactoryNames()) {
    const ScenePreload* preload = scenePreload(from);
    ASSERT_NE(preload, nullptr) << from << " has no preload list";
    for (const std::string& to : preload->leadsTo) {
      SCOPED_TRACE(from + " -> " + to);
      ASSERT_TRUE(hasSceneFactory(to));
      ASSERT_TRUE(crossFadeToScene(from));
      aSecond(game);  // on it, with time for the decoding workers
      const auto decoded = largeImagesDecodedDuring([&] { ASSERT_TRUE(crossFadeToScene(to)); });
      EXPECT_TRUE(decoded.empty())
          << "not in the list of \"" << to << "\": " << testing::PrintToString(decoded);
      game.step(30);  // through the cross-fade
      ++changes;
    }
  }
  EXPECT_GE(changes, 5);  // the walk itself ran
}

}  // namespace

namespace {
BattleScene* runningBattle() {
  engine::Scene* s = engine::Director::instance().runningScene();
  return s ? dynamic_cast<BattleScene*>(s->mainLayer()) : nullptr;
}
}  // namespace

// Each way out of both battles, one step at a time, a second apart: the panel that leads out is
// shown, then each later step (the result panel, the screen left to) decodes no large image.
TEST(ScenePreload, TheBattlesWaysOutFindTheirLargeImagesDecodedAhead) {
  using Step = std::function<void(BattleScene*)>;
  const Step pause = [](BattleScene* b) { b->onPause(nullptr); };
  const Step leave = [](BattleScene* b) {
    const engine::Rect area = battle::pauseLeaveArea();
    b->answerPause({area.midX(), area.midY()});
  };
  const Step gameOver = [](BattleScene* b) { b->onShowGameOver(0); };
  const Step result = [](BattleScene* b) { b->onGameEnd(nullptr); };
  const Step goOn = [](BattleScene* b) { b->onContinue(nullptr); };
  struct Way {
    const char* battle;
    std::vector<std::pair<const char*, Step>> steps;  // the first shows the panel
    const char* endsIn;
  };
  const Way ways[] = {
      {"battle", {{"pause", pause}, {"leave", leave}}, "MainMenuScene"},
      {"battle", {{"game over", gameOver}, {"result", result}, {"go", goOn}}, "MainMenuScene"},
      {"bossbattle", {{"pause", pause}, {"leave", leave}}, "BossSettingScene"},
      {"bossbattle", {{"game over", gameOver}, {"end", result}}, "BossSettingScene"},
  };
  testing_support::GameHarness game;
  for (const Way& way : ways) {
    ASSERT_TRUE(crossFadeToScene(way.battle));
    game.step(30);  // through the cross-fade
    BattleScene* battle = runningBattle();
    ASSERT_NE(battle, nullptr) << way.battle;
    for (const auto& [name, step] : way.steps) {
      SCOPED_TRACE(std::string(way.battle) + ": " + name);
      aSecond(game);
      const auto decoded = largeImagesDecodedDuring([&] { step(battle); });
      EXPECT_TRUE(decoded.empty()) << testing::PrintToString(decoded);
    }
    game.step(30);
    const engine::Scene* now = engine::Director::instance().runningScene();
    ASSERT_TRUE(now && now->mainLayer());
    EXPECT_EQ(now->mainLayer()->className(), way.endsIn) << way.battle;
  }
}

// The screens' preload lists: for every change of screen the registry knows (each screen to each
// one it leads to), the next screen, built after a second on the one before it, decodes none of
// its large images (backgrounds, panels) in the frame that builds it. An image the art adds to a
// screen without adding it to the screen's list fails here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/Engine.h"
#include "support/game/GameHarness.h"

namespace {

using engine::TextureCache;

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
      // A second on it, and as long again as the decoding workers need on a loaded machine (a
      // minute at most): what this checks is the lists, not the workers' speed.
      game.step(60);
      const Uint64 deadline = SDL_GetTicks64() + 60000;
      while (TextureCache::instance().prefetchesUnderWay() && SDL_GetTicks64() < deadline) {
        SDL_Delay(1);
        game.step(1);
      }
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

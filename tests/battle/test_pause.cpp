// Pause and sound: the pause button and its panel, the automatic pause after a return from the
// background (and none under another panel), the resume and leave areas, the sound switch.
#include <algorithm>
#include <chrono>
#include <thread>

#include "BattleFixture.h"
#include "app/GameApplication.h"
#include "app/SceneRegistry.h"
#include "engine/TextureCache.h"

namespace battle_test {
namespace {

class MenuStandIn : public Screen<MenuStandIn> {};

// Inside the resume and leave areas, and outside both (design units).
constexpr float kResumeX = 170, kLeaveX = 337, kAreaY = 430, kOutsideY = 600;

class PauseTest : public BattleTest {
 protected:
  bool called(const std::string& what) const {
    const auto& calls = engine::Audio::instance().history();
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
};

TEST_F(PauseTest, ThePauseButtonOpensThePanelAndFreezesTheBattle) {
  start();
  tapDesign(473, 62);
  EXPECT_TRUE(b->record().bPaused);
  EXPECT_TRUE(b->record().pDimLayer->isVisible() && b->record().pPauseTitle->isVisible());
  EXPECT_TRUE(h->director().isPaused());
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_FALSE(b->record().pPauseMenu->isEnabled());
  EXPECT_TRUE(b->record().pToolMenu->isEnabled());
  nlohmann::json dump;
  b->dumpState(dump);
  EXPECT_EQ(dump["battle"]["panel"], "pause");
}

TEST_F(PauseTest, ATapOutsideBothAreasKeepsThePauseAndResumeEndsIt) {
  start();
  b->showPauseMenu();
  tapDesign(kResumeX, kOutsideY);
  EXPECT_TRUE(b->record().bPaused);
  EXPECT_TRUE(h->director().isPaused());
  tapDesign(kResumeX, kAreaY);
  EXPECT_FALSE(b->record().bPaused);
  EXPECT_FALSE(h->director().isPaused());
  EXPECT_TRUE(g_bBattleSceneFlag);
  EXPECT_FALSE(b->record().pDimLayer->isVisible() || b->record().pPauseTitle->isVisible());
  EXPECT_TRUE(b->record().pPauseMenu->isEnabled());
}

TEST_F(PauseTest, LeavingGoesToTheMenuAndKeepsTheStoreAsItWas) {
  registerSceneFactory("menu", &MenuStandIn::scene);
  start();
  b->record().iScore = 25000;
  const int flushes = engine::Settings::instance().flushCount();
  b->showPauseMenu();
  tapDesign(kLeaveX, kAreaY);
  EXPECT_FALSE(h->director().isPaused());
  EXPECT_TRUE(g_bBattleSceneFlag);
  h->step(8);  // the 0.1 s fade through black
  EXPECT_NE(dynamic_cast<MenuStandIn*>(h->director().runningScene()->mainLayer()), nullptr);
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes);
  EXPECT_EQ(engine::Settings::instance().getInt("BestScore", -1), -1);
  EXPECT_EQ(g_iBestScore, 0);
}

TEST_F(PauseTest, ReturningFromTheBackgroundPausesARunningBattleOnly) {
  struct Case {
    const char* what;
    void (*open)(BattleScene*);
    const char* panel;
  } cases[] = {
      {"running", [](BattleScene*) {}, "pause"},
      {"paused", [](BattleScene* s) { s->showPauseMenu(); }, "pause"},
      {"dialog",
       [](BattleScene* s) {
         g_iEquip4 = 0;
         s->toolBar().onEquip1(nullptr);
       },
       "dialog"},
      {"game over", [](BattleScene* s) { s->onShowGameOver(0); }, "gameover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    c.open(b);
    GameApplication app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    h->step(1);
    nlohmann::json dump;
    b->dumpState(dump);
    EXPECT_EQ(dump["battle"]["panel"], c.panel);
    EXPECT_EQ(b->record().pPauseTitle->isVisible(), std::string(c.panel) == "pause");
  }
}

TEST_F(PauseTest, SoundOffCutsEffectsAndMusicAndSoundOnResumesTheMusic) {
  bOptionMusic = true;
  start();
  engine::Audio::instance().clearHistory();
  tapDesign(473, 141);
  EXPECT_FALSE(bOptionMusic);
  EXPECT_TRUE(called("stopAllEffects"));
  EXPECT_TRUE(called("pauseMusic"));
  EXPECT_EQ(b->record().pSoundItem->imageName(), "btn_nosound.png");
  EXPECT_FALSE(engine::Settings::instance().getBool("MusicOption", true));
  engine::Audio::instance().clearHistory();
  tapDesign(473, 141);
  EXPECT_TRUE(bOptionMusic);
  EXPECT_TRUE(called("resumeMusic"));
  EXPECT_FALSE(called("stopAllEffects"));
  EXPECT_EQ(b->record().pSoundItem->imageName(), "btn_sound.png");
  EXPECT_TRUE(engine::Settings::instance().getBool("MusicOption", false));
}

// Under every panel the battle stands still: within a few frames the battle and the dim come
// from one kept picture, and the window shows what drawing it all would.
TEST_F(PauseTest, UnderEveryPanelTheFrozenBattleIsShownFromAPictureWithTheSamePixels) {
  struct Case {
    const char* what;
    void (*open)(BattleScene*);
  } cases[] = {
      {"pause", [](BattleScene* s) { s->showPauseMenu(); }},
      {"dialog",
       [](BattleScene* s) {
         g_iEquip4 = 0;
         s->toolBar().onEquip1(nullptr);
       }},
      {"game over", [](BattleScene* s) { s->onShowGameOver(0); }},
      {"result",
       [](BattleScene* s) {
         s->onShowGameOver(0);
         s->onGameEnd(nullptr);
       }},
  };
  engine::Renderer& renderer = h->director().renderer();
  const engine::Size px = h->director().winSizeInPixels();
  const int w = static_cast<int>(px.width), hh = static_cast<int>(px.height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    h->step(90);  // enemies on their way, bullets flying
    c.open(b);
    // A panel that leads out has the way out decoded ahead, and every upload changes the picture:
    // wait until the uploads are done (a minute at most), then the third still frame reuses it.
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (int frame = 0; frame < 60000; ++frame) {
      const uint64_t generation = engine::Texture::contentGeneration();
      h->step(1);
      if (!cache.prefetchesUnderWay() && generation == engine::Texture::contentGeneration()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    h->step(3);
    EXPECT_TRUE(renderer.backdropReusedLastFrame());
    const double fill = renderer.pixelsShadedLastFrame();
    std::vector<uint8_t> shown, whole;
    ASSERT_TRUE(renderer.readFramebuffer(w, hh, shown));
    renderer.setBackdropCaching(false);
    h->director().drawScene();
    ASSERT_TRUE(renderer.readFramebuffer(w, hh, whole));
    // The battle's own layers and the dim over the whole window are gone from the fill.
    EXPECT_GT(renderer.pixelsShadedLastFrame(), fill + 0.9 * w * hh);
    renderer.setBackdropCaching(true);
    EXPECT_TRUE(shown == whole);
  }
}

}  // namespace
}  // namespace battle_test

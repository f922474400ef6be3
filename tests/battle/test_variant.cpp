// The battle as a base: a variant screen overrides the operations the boss battle changes and the
// set-up and timers reach the override; the run's way out goes to the menu by name.
#include "BattleFixture.h"
#include "app/SceneRegistry.h"
#include "enemies/EnemyPlane.h"

namespace battle_test {
namespace {

// A variant as the boss battle is made: its own scene type, its own enemies' start with a timer of
// its own instead of the waves, and its own strike.
class VariantBattle : public Screen<VariantBattle, BattleScene> {
 public:
  void initVariable() override {
    BattleScene::initVariable();
    g_iSceneType = 7;
  }
  void startEnemies() override {
    ++appearances;
    schedule(&VariantBattle::onAppear, 6.0);
  }
  void onAppear(float dt) {
    (void)dt;
    ++appearances;
  }
  void strikeEnemy(EnemyPlane& enemy) override { struck.push_back(&enemy); }
  void leave(const std::string& name) { leaveTo(name, 0.3); }
  int appearances = 0;
  std::vector<EnemyPlane*> struck;
};

TEST_F(BattleTest, AVariantsOverridesRunInTheSetUpAndInTheToolBar) {
  VariantBattle* v = h->runScreen<VariantBattle>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(g_iSceneType, 7);
  EXPECT_EQ(v->appearances, 1);  // its start, at once
  // The waves never started: no wave, no wave timer.
  EXPECT_EQ(v->record().arrEnemy->size(), 0u);
  EXPECT_EQ(v->record().iWaveCount, 0);
  EXPECT_FALSE(v->waves().isRunning());
  h->stepSeconds(6.0);
  EXPECT_EQ(v->appearances, 2);
  EXPECT_EQ(v->record().iWaveCount, 0);

  // The strike's resolution hands each enemy in the window to the variant's blow, and only those.
  EnemyPlane* inside = EnemyPlane::initEnemyPlane(2, {256, 500}, v);
  EnemyPlane* above = EnemyPlane::initEnemyPlane(2, {256, 900}, v);
  for (EnemyPlane* e : {inside, above}) {
    v->addChild(e);
    v->record().arrEnemy->push(e);
  }
  v->toolBar().onEndEquip3(0);
  EXPECT_EQ(v->struck, std::vector<EnemyPlane*>{inside});
  EXPECT_EQ(v->record().arrEnemy->size(), 2u);  // the variant's blow destroys nothing
}

// Stands in for the main menu, which lowers the battle flag as it starts.
class MenuStandIn : public Screen<MenuStandIn> {
 public:
  bool init() override {
    if (!engine::Layer::init()) return false;
    g_bBattleSceneFlag = false;
    return true;
  }
};

TEST_F(BattleTest, ContinueLeavesForTheScreenNamedMenuWithTheDirectorRunning) {
  registerSceneFactory("menu", &MenuStandIn::scene);
  start();
  engine::Director& d = h->director();
  d.pause();
  g_bBattleSceneFlag = false;
  b->onContinue(nullptr);
  EXPECT_FALSE(d.isPaused());
  h->stepSeconds(0.3 + 2.0 / 60);  // the cross-fade
  ASSERT_NE(d.runningScene(), nullptr);
  EXPECT_NE(dynamic_cast<MenuStandIn*>(d.runningScene()->mainLayer()), nullptr);
  EXPECT_FALSE(g_bBattleSceneFlag);  // the menu's own start has the last word
}

TEST_F(BattleTest, LeavingForAScreenWithoutAFactoryKeepsTheBattleFrozen) {
  VariantBattle* v = h->runScreen<VariantBattle>();
  ASSERT_NE(v, nullptr);
  engine::Director& d = h->director();
  d.pause();
  g_bBattleSceneFlag = false;
  testing_support::LogCapture log;
  v->leave("nowhere");
  EXPECT_TRUE(d.isPaused());
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_TRUE(log.contains("nowhere"));
  h->step(30);
  EXPECT_EQ(d.runningScene()->mainLayer(), v);
}

}  // namespace
}  // namespace battle_test

// The boss battle: the one boss of the level half a second in, the win with its banner and
// result, the strike against the boss, the ways back to the Underworld, and a whole level played
// from the Underworld screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "battle/BattleHelpers.h"
#include "battle/MyPlane.h"
#include "bossworld/BossBattleScene.h"
#include "bossworld/BossSettingScene.h"
#include "enemies/EnemyPlane.h"
#include "engine/Settings.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

namespace {

class BossBattleTest : public ::testing::Test {
 protected:
  std::unique_ptr<testing_support::GameHarness> h;
  BossBattleScene* b = nullptr;

  void SetUp() override { fresh(); }
  // A new process on a new store: every case of a table starts from here.
  void fresh() {
    engine::Director::instance().resume();  // a result left it paused
    h.reset();
    srand48(20261224);
    h = std::make_unique<testing_support::GameHarness>();
  }
  void TearDown() override { h.reset(); }

  BossBattleScene* start(int level, bool unlocked = true) {
    g_iBossWorldLevel = level;
    g_bBossWorldFlag = unlocked;
    b = h->runScreen<BossBattleScene>();
    return b;
  }
  // Runs until the boss is in (0.5 s) and brings it into view, above the squadron.
  EnemyPlane* bossInView() {
    h->step(31);
    EXPECT_EQ(b->record().arrEnemy->size(), 1u);
    if (b->record().arrEnemy->size() != 1) return nullptr;
    EnemyPlane* boss = b->record().arrEnemy->at(0);
    boss->setPosition(boss->position() + engine::Vec2(0, -winSize.height));
    return boss;
  }
  void strike() { b->toolBar().onEndEquip3(0); }
  engine::Layer* running() { return h->director().runningScene()->mainLayer(); }

  // Children of the battle layer showing `image`.
  int countImage(const std::string& image) const {
    return static_cast<int>(
        std::count_if(b->children().begin(), b->children().end(),
                      [&](engine::Node* n) { return n->imageName() == image; }));
  }
  // The number drawn with digits cut from `strip` on the row y (points), read left to right.
  int numberOnRow(const std::string& strip, float y) const {
    std::vector<const engine::Sprite*> digits;
    for (engine::Node* n : b->children())
      if (n->imageName() == strip && std::fabs(n->y() - y) < 0.5f)
        digits.push_back(dynamic_cast<const engine::Sprite*>(n));
    std::sort(digits.begin(), digits.end(),
              [](const engine::Sprite* l, const engine::Sprite* r) { return l->x() < r->x(); });
    int value = 0;
    for (const engine::Sprite* d : digits) {
      const float cell = d->frame()->texture()->contentSize().width / 10;
      value = value * 10 + static_cast<int>(d->frame()->rect().origin.x / cell + 0.5f);
    }
    return digits.empty() ? -1 : value;
  }
  static int stored(const char* key) { return engine::Settings::instance().getInt(key, -1); }
  // The value of `key` in settings.json as it is on disk now (-1 when absent or unreadable).
  int onDisk(const char* key) const {
    std::ifstream in(h->dataDir() + "/settings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Settings::Values values;
    std::string why;
    if (!engine::Settings::decode(text, values, why)) return -1;
    auto it = values.find(key);
    if (it == values.end()) return -1;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return static_cast<int>(std::get<int64_t>(it->second));
  }
};

TEST_F(BossBattleTest, TheLevelsBossComesAloneHalfASecondIn) {
  struct Case {
    int level, type;
  };
  for (Case c : {Case{1, 6}, Case{2, 7}, Case{5, 6}, Case{8, 9}}) {
    SCOPED_TRACE(c.level);
    fresh();
    start(c.level);
    EXPECT_EQ(g_iSceneType, kSceneBossBattle);
    ASSERT_EQ(b->record().arrBackground->size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const engine::Sprite* ground = b->record().arrBackground->at(static_cast<size_t>(i));
      EXPECT_EQ(ground->imageName(), "black_bg.png");
      EXPECT_EQ(ground->position(), windowAt(0.5f, i == 0 ? 0.5f : 1.5f));
      EXPECT_EQ(ground->zOrder(), 0);
    }
    b->record().bEquip2Active = true;  // a rush running when the boss comes ends
    h->step(29);
    EXPECT_EQ(b->record().arrEnemy->size(), 0u);
    EXPECT_FALSE(b->record().bBossAppeared);
    h->step(1);
    ASSERT_EQ(b->record().arrEnemy->size(), 1u);
    const EnemyPlane* boss = b->record().arrEnemy->at(0);
    EXPECT_EQ(boss->iEnemyType, c.type);
    EXPECT_EQ(boss->iParentType, 2);
    EXPECT_EQ(boss->pBossBattleScene, static_cast<EnemyOwner*>(b));
    EXPECT_EQ(boss->pBattleScene, nullptr);
    EXPECT_EQ(boss->iFlyingType, 3);
    EXPECT_EQ(boss->planePosition(), windowAt(0.5f, 1.5f));
    EXPECT_GT(boss->iKillScore, 0);
    EXPECT_EQ(b->iBossScore, boss->iKillScore);
    EXPECT_TRUE(b->record().bBossAppeared);
    EXPECT_FALSE(b->record().bEquip2Active);
    EXPECT_EQ(g_iLevel, 0);
    // The warning blinks at (0.5, 0.6) of the window for 1 s, then leaves through the top in 2 s.
    EXPECT_EQ(b->record().pWarning->position(), windowAt(0.5f, 0.6f));
    h->stepSeconds(3.1);
    EXPECT_TRUE(b->record().pWarning->isVisible());
    EXPECT_NEAR(b->record().pWarning->y(), winSize.height * 1.6f, 0.01f);
  }
}

TEST_F(BossBattleTest, NoWaveFollowsTheBoss) {
  start(1);
  h->stepSeconds(7);  // past the normal battle's first wave period
  ASSERT_EQ(b->record().arrEnemy->size(), 1u);
  EXPECT_TRUE(b->record().arrEnemy->at(0)->isBoss());
  EXPECT_EQ(b->record().iWaveCount, 0);
}

TEST_F(BossBattleTest, WinAdvancesAndLocksTheLevelThenShowsTheResult) {
  struct Case {
    int level, materials;
  };
  for (Case c : {Case{1, 5}, Case{3, 15}}) {
    SCOPED_TRACE(c.level);
    fresh();
    g_iBestScore = 777;
    g_iCoins = 123;
    start(c.level);
    EnemyPlane* boss = bossInView();
    ASSERT_NE(boss, nullptr);
    boss->iLife = 500;  // exactly what the strike takes
    strike();
    EXPECT_EQ(b->record().arrEnemy->size(), 0u);
    EXPECT_EQ(g_iBossWorldLevel, c.level + 1);
    EXPECT_FALSE(g_bBossWorldFlag);
    EXPECT_EQ(stored("BossWorldLevel"), c.level + 1);
    EXPECT_FALSE(engine::Settings::instance().getBool("BossWorldFlag", true));
    EXPECT_EQ(countImage("font_gamewin.png"), 1);
    EXPECT_TRUE(b->record().pDimLayer->isVisible());
    EXPECT_TRUE(b->record().bMyPlaneDead);

    h->step(119);
    EXPECT_EQ(b->record().pResultPanel, nullptr);
    EXPECT_FALSE(h->director().isPaused());
    h->step(2);
    ASSERT_NE(b->record().pResultPanel, nullptr);
    EXPECT_TRUE(h->director().isPaused());
    EXPECT_FALSE(g_bBattleSceneFlag);
    EXPECT_EQ(b->record().pMyPlane, nullptr);
    EXPECT_EQ(countImage("planestar.png"), 5);
    EXPECT_EQ(numberOnRow("num_xxbig.png", getY(338)), b->iBossScore);
    EXPECT_EQ(numberOnRow("num_small.png", getY(390)), 0);    // coins
    EXPECT_EQ(numberOnRow("num_small.png", getY(425)), 777);  // best score, as it was
    EXPECT_EQ(g_iCoins, 123);
    EXPECT_EQ(g_iBestScore, 777);
    EXPECT_FALSE(engine::Settings::instance().contains("BestScore"));
    EXPECT_EQ(g_iToolCount1, c.materials);
    EXPECT_EQ(g_iToolCount2, c.materials);
    EXPECT_EQ(g_iToolCount3 + g_iToolCount4, c.materials);
    EXPECT_EQ(g_iToolCount5 + g_iToolCount6, c.materials);
    EXPECT_EQ(stored("Tool1Count"), c.materials);
    EXPECT_EQ(stored("Tool3Count") + stored("Tool4Count"), c.materials);
    // The four amounts share one row beside the icons: read together they are m four times.
    const engine::Sprite* key = nullptr;
    for (engine::Node* n : b->children())
      if (n->imageName() == "got_tool0.png") key = dynamic_cast<engine::Sprite*>(n);
    ASSERT_NE(key, nullptr);
    const float row = key->y() + key->boundingBox().size.height * 0.3f;
    const std::string m = std::to_string(c.materials);
    EXPECT_EQ(numberOnRow("num_money.png", row), std::stoi(m + m + m + m));
  }
}

// The level and the materials it earns reach the disk together, at the win: a quit, a kill or a
// pause-and-leave in the two seconds before the result can no longer keep the one without the
// other. The result then shows exactly what was saved.
TEST_F(BossBattleTest, TheWinIsSavedWholeAtOnceAndTheResultShowsWhatWasSaved) {
  for (int seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    fresh();
    srand48(seed);  // all four choices of the two slots
    start(3);
    EnemyPlane* boss = bossInView();
    ASSERT_NE(boss, nullptr);
    boss->iLife = 1;
    const int flushes = engine::Settings::instance().flushCount();
    strike();
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);
    EXPECT_EQ(onDisk("BossWorldLevel"), 4);
    EXPECT_EQ(onDisk("BossWorldFlag"), 0);
    EXPECT_EQ(onDisk("Tool1Count"), 15);
    EXPECT_EQ(onDisk("Tool2Count"), 15);
    EXPECT_EQ(onDisk("Tool3Count") + onDisk("Tool4Count"), 15);
    EXPECT_EQ(onDisk("Tool5Count") + onDisk("Tool6Count"), 15);
    const bool fourth = onDisk("Tool4Count") == 15, sixth = onDisk("Tool6Count") == 15;

    h->stepSeconds(2.1);
    ASSERT_NE(b->record().pResultPanel, nullptr);
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);  // nothing more to save
    EXPECT_EQ(countImage("got_tool3.png"), fourth ? 1 : 0);
    EXPECT_EQ(countImage("got_tool2.png"), fourth ? 0 : 1);
    EXPECT_EQ(countImage("got_tool5.png"), sixth ? 1 : 0);
    EXPECT_EQ(countImage("got_tool4.png"), sixth ? 0 : 1);
    EXPECT_EQ(g_iToolCount1, 15);
  }
}

TEST_F(BossBattleTest, PausingAndLeavingBetweenTheWinAndTheResultKeepsThePayout) {
  start(2);
  EnemyPlane* boss = bossInView();
  ASSERT_NE(boss, nullptr);
  boss->iLife = 1;
  strike();
  h->stepSeconds(0.5);
  b->showPauseMenu();
  const engine::Vec2 leave(getX(337), getY(430));
  h->tap(leave.x, leave.y);
  h->stepSeconds(0.5);
  ASSERT_NE(dynamic_cast<BossSettingScene*>(running()), nullptr);
  h->restartProfile();
  EXPECT_EQ(g_iBossWorldLevel, 3);
  EXPECT_FALSE(g_bBossWorldFlag);
  EXPECT_EQ(g_iToolCount1, 10);
  EXPECT_EQ(g_iToolCount2, 10);
  EXPECT_EQ(g_iToolCount3 + g_iToolCount4, 10);
  EXPECT_EQ(g_iToolCount5 + g_iToolCount6, 10);
}

TEST_F(BossBattleTest, WinAtTheTopLevelLocksItAgain) {
  start(kMaxBossWorldLevel);
  EnemyPlane* boss = bossInView();
  ASSERT_NE(boss, nullptr);
  boss->iLife = 1;
  strike();
  EXPECT_EQ(g_iBossWorldLevel, kMaxBossWorldLevel);
  EXPECT_FALSE(g_bBossWorldFlag);
  EXPECT_EQ(stored("BossWorldLevel"), kMaxBossWorldLevel);
  h->stepSeconds(2.1);
  EXPECT_EQ(g_iToolCount1, 5 * kMaxBossWorldLevel);  // paid for the level won
}

TEST_F(BossBattleTest, StrikeTakesFiveHundredOnScreenAndClearsEnemyBullets) {
  start(1);
  h->step(31);
  ASSERT_EQ(b->record().arrEnemy->size(), 1u);
  EnemyPlane* boss = b->record().arrEnemy->at(0);
  boss->iLife = 501;
  strike();  // still above the window: untouched
  EXPECT_EQ(boss->iLife, 501);
  boss->setPosition(boss->position() + engine::Vec2(0, -winSize.height));
  engine::Sprite* bullet = engine::Sprite::create("bullet_0.png");
  b->addChild(bullet);
  b->record().arrEnemyBullet->push(bullet);
  strike();
  EXPECT_EQ(boss->iLife, 1);
  ASSERT_EQ(b->record().arrEnemy->size(), 1u);
  EXPECT_EQ(b->record().arrEnemyBullet->size(), 0u);
  EXPECT_EQ(bullet->parent(), nullptr);
  EXPECT_EQ(g_iBossWorldLevel, 1);
  EXPECT_TRUE(g_bBossWorldFlag);
}

TEST_F(BossBattleTest, BossShotDownByTheSquadronWinsToo) {
  start(2);
  EnemyPlane* boss = bossInView();
  ASSERT_NE(boss, nullptr);
  boss->iLife = 1;
  for (int frame = 0; frame < 600 && b->record().arrEnemy->size() > 0; ++frame) h->step(1);
  EXPECT_EQ(b->record().arrEnemy->size(), 0u);
  EXPECT_EQ(g_iBossWorldLevel, 3);
  EXPECT_EQ(countImage("font_gamewin.png"), 1);
}

// Shot down, and in the second before the game over a bullet already in flight destroys the boss:
// the kill stands (the level is won and stored), so the run ends as a win and only as a win.
TEST_F(BossBattleTest, ABossKilledWhileTheSquadronIsFallingEndsTheRunAsAWinOnly) {
  start(1);
  EnemyPlane* boss = bossInView();
  ASSERT_NE(boss, nullptr);
  boss->iLife = 1;
  for (auto timer : {&BattleScene::onTimerMainShooting, &BattleScene::onTimerChildShooting,
                     &BattleScene::onReleaseShield})
    b->unschedule(timer);
  for (engine::Array<engine::Sprite>* list :
       {b->record().arrMainBullet, b->record().arrChildBullet}) {
    for (engine::Sprite* s : list->snapshot()) s->removeFromParent(true);
    list->clear();
  }
  b->record().bShieldActive = false;
  const MainPlane* plane = b->record().pMyPlane->pMainPlane;
  auto addBullet = [this](engine::Array<engine::Sprite>* list, const char* image, engine::Vec2 at,
                          int damage) {
    engine::Sprite* s = engine::Sprite::create(image);
    CommonUtiles::setAdjustScale(s);
    s->setPosition(at);
    b->addChild(s, 40, damage);
    list->push(s);
  };
  addBullet(b->record().arrEnemyBullet, "bullet_1.png",
            battle::mainPlanePosition(b->record().pMyPlane), plane->iHP + 1);
  h->step(1);
  ASSERT_TRUE(b->record().bMyPlaneDead);
  ASSERT_EQ(b->record().arrEnemy->size(), 1u);
  addBullet(b->record().arrMainBullet, "player_bullet_0.png", boss->planePosition(), 10);
  h->step(1);
  ASSERT_EQ(b->record().arrEnemy->size(), 0u);
  EXPECT_EQ(stored("BossWorldLevel"), 2);

  h->stepSeconds(2.1);
  EXPECT_EQ(dumpGameState()["battle"]["panel"], "result");
  EXPECT_FALSE(b->record().pGameOverTitle->isVisible());
  EXPECT_FALSE(b->record().pSaveMeMenu->isVisible());
  EXPECT_EQ(b->record().iSaveMeCount, 0);
  EXPECT_EQ(g_adsNum, 0);  // no game-over adverts
  EXPECT_EQ(countImage("font_gamewin.png"), 1);
  EXPECT_EQ(g_iToolCount1, 5);
  EXPECT_EQ(stored("Tool1Count"), 5);
}

TEST_F(BossBattleTest, EveryWayOutLeadsToTheUnderworld) {
  // Won: the go button of the result, and the next level shows locked.
  start(1);
  EnemyPlane* boss = bossInView();
  ASSERT_NE(boss, nullptr);
  boss->iLife = 1;
  strike();
  h->stepSeconds(2.1);
  engine::MenuItemImage* go = nullptr;
  for (engine::Node* n : b->children())
    if (auto* menu = dynamic_cast<engine::Menu*>(n))
      for (engine::MenuItemImage* item : menu->items())
        if (item->imageName() == "got_btngo.png") go = item;
  ASSERT_NE(go, nullptr);
  const engine::Vec2 at = testing_support::worldCentre(go);
  h->tap(at.x, at.y);
  EXPECT_FALSE(h->director().isPaused());
  h->stepSeconds(0.5);
  auto* underworld = dynamic_cast<BossSettingScene*>(running());
  ASSERT_NE(underworld, nullptr);
  EXPECT_EQ(g_iBossWorldLevel, 2);
  EXPECT_TRUE(underworld->pLockItem->isVisible());
  EXPECT_FALSE(underworld->pStartItem->isVisible());

  // Given up after a loss: nothing paid, the same level still unlocked.
  g_iToolCount1 = 0;
  start(2, true);
  h->step(40);
  b->onGameEnd(nullptr);
  h->stepSeconds(0.5);
  underworld = dynamic_cast<BossSettingScene*>(running());
  ASSERT_NE(underworld, nullptr);
  EXPECT_EQ(g_iBossWorldLevel, 2);
  EXPECT_TRUE(g_bBossWorldFlag);
  EXPECT_TRUE(underworld->pStartItem->isVisible());
  EXPECT_EQ(g_iToolCount1, 0);
}

TEST_F(BossBattleTest, DumpCarriesTheBossScoreInTheBattleRecord) {
  start(4);
  h->step(31);
  ASSERT_EQ(b->record().arrEnemy->size(), 1u);
  const nlohmann::json dump = dumpGameState();
  EXPECT_EQ(dump.at("scene"), "BossBattleScene");
  EXPECT_EQ(dump.at("battle").at("iBossScore"), b->record().arrEnemy->at(0)->iKillScore);
  EXPECT_EQ(dump.at("battle").at("iScore"), 0);
  EXPECT_EQ(dump.at("globals").at("g_iSceneType"), kSceneBossBattle);
}

// A newcomer with the keys and coins for level 1 and a fully upgraded fighter: unlock, start
// through the equipment shop, beat the boss, see the result, and come back to level 2 locked.
TEST_F(BossBattleTest, ANewcomerUnlocksBeatsAndReturnsToTheNextLockedLevel) {
  // The equipment shop lives in the menus; a stand-in screen takes its place, and its start
  // button is pressed below by doing what that button does.
  registerSceneFactory("equip", [] {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create());
    return scene;
  });
  g_iToolCount1 = 10;
  g_iCoins = 2000;
  g_iPlayerLevel[0] = 8;
  for (int& level : g_iChildPlayerLevel) level = 8;
  auto* screen = h->runScreen<BossSettingScene>();
  ASSERT_NE(screen, nullptr);
  engine::Vec2 at = testing_support::worldCentre(screen->pLockItem);
  h->tap(at.x, at.y);
  EXPECT_TRUE(g_bBossWorldFlag);
  h->stepSeconds(1.2);
  at = testing_support::worldCentre(screen->pStartItem);
  h->tap(at.x, at.y);
  h->stepSeconds(0.5);
  ASSERT_EQ(dynamic_cast<BossSettingScene*>(running()), nullptr);  // in the shop
  ASSERT_TRUE(g_bNextSceneFlag);
  g_bNextSceneFlag = false;
  h->director().replaceSceneCrossFade(createSceneByName("bossbattle"), 0.3);
  h->stepSeconds(0.5);
  b = dynamic_cast<BossBattleScene*>(running());
  ASSERT_NE(b, nullptr);

  for (int frame = 0; frame < 60 * 60 && !b->record().pResultPanel; ++frame) h->step(1);
  ASSERT_NE(b->record().pResultPanel, nullptr) << "the boss was not beaten within a minute";
  EXPECT_EQ(g_iToolCount1, 5);
  b->onContinue(nullptr);
  h->stepSeconds(0.5);
  screen = dynamic_cast<BossSettingScene*>(running());
  ASSERT_NE(screen, nullptr);
  const nlohmann::json u = dumpGameState().at("underworld");
  EXPECT_EQ(u.at("level"), 2);
  EXPECT_EQ(u.at("unlocked"), false);
  EXPECT_EQ(u.at("unlockShown"), true);
  EXPECT_EQ(u.at("lackOfMaterial"), true);  // 5 keys and no coins left for 20 keys, 3000 coins
  registerSceneFactory("equip", nullptr);
}

TEST(BossType, EveryLevelGivesABossType) {
  // The store keeps levels from 1; a level below that still names a boss, the one before.
  EXPECT_EQ(BossBattleScene::bossTypeOf(0), 9);
  EXPECT_EQ(BossBattleScene::bossTypeOf(-2), 7);
  EXPECT_EQ(BossBattleScene::bossTypeOf(4), 9);
}

}  // namespace

// Battle set-up: the nodes of the layer with their images, z-orders, visibility and places; the
// HUD; sound on and off; the tool counts; the first wave and the battle's timers.
#include <algorithm>

#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

TEST_F(BattleTest, NodesOfTheLayerHaveTheirImagesZOrdersAndVisibility) {
  start();
  struct Row {
    const char* field;
    engine::Node* node;
    const char* image;
    int z;
    bool visible;
  };
  // The table is filled after start() because it copies the node pointers out of the battle record
  // as they stand at that moment. A null image means that the row checks parent, z-order and
  // visibility but no picture.
  const Row rows[] = {
      {"pHeartItem", b->record().pHeartItem, "powerup2_0.png", 10, false},
      {"pShieldItem", b->record().pShieldItem, "powerup1_0.png", 10, false},
      {"pPowerUpItem", b->record().pPowerUpItem, "powerup0_0.png", 10, false},
      {"pPauseTitle", b->record().pPauseTitle, "font_gamepause.png", 61, false},
      {"pWarning", b->record().pWarning, "font_warning.png", 11, false},
      {"pHPBarFrame", b->record().pHPBarFrame, "bar_frame.png", 50, true},
      {"pDimLayer", b->record().pDimLayer, "black_alpha.png", 60, false},
      {"pGameOverTitle", b->record().pGameOverTitle, "font_gameover.png", 61, false},
      {"pDamageFlash", b->record().pDamageFlash, "red_bg.png", 52, false},
      {"pShield", b->record().pShield, "shield.png", 21, false},
      {"pDialogBg", b->record().pDialogBg, "alertdialog_bg.png", 61, false},
      {"pMsgBox", b->record().pMsgBox, "msg.png", 21, false},
      {"pThunder", b->record().pThunder, "thunder_0.png", 19, false},
      {"pMyPlane", b->record().pMyPlane, "", 20, true},
      {"pRenderTexture", b->record().pRenderTexture, nullptr, 100, false},
      {"pSaveMeCostLabel", b->record().pSaveMeCostLabel, nullptr, 61, false},
      {"pHPLabel", b->record().pHPLabel, nullptr, 50, true},
      {"pSaveMeMenu", b->record().pSaveMeMenu, nullptr, 61, false},
      {"pPauseMenu", b->record().pPauseMenu, nullptr, 50, true},
      {"pToolMenu", b->record().pToolMenu, nullptr, 50, true},
  };
  for (const Row& r : rows) {
    // A null node ends the test here, since the next checks dereference it. The field name in each
    // message tells which row failed.
    ASSERT_NE(r.node, nullptr) << r.field;
    EXPECT_EQ(r.node->parent(), b) << r.field;
    EXPECT_EQ(r.node->zOrder(), r.z) << r.field;
    EXPECT_EQ(r.node->isVisible(), r.visible) << r.field;
    if (r.image) {
      EXPECT_EQ(r.node->imageName(), r.image) << r.field;
    }
  }
  // The bar hangs from its frame and the message label from its box, not from the layer, so
  // neither would pass the parent check in the table.
  EXPECT_EQ(b->record().pHPBar->parent(), b->record().pHPBarFrame);
  EXPECT_FLOAT_EQ(b->record().pHPBar->percentage(), 100);
  EXPECT_EQ(b->record().pMsgLabel->parent(), b->record().pMsgBox);
  EXPECT_EQ(b->record().pMsgLabel->text(), "!");
  EXPECT_FALSE(b->record().pMsgLabel->isVisible());
  EXPECT_EQ(b->record().pHPLabel->position(), b->record().pHPBarFrame->position());
  EXPECT_EQ(b->record().pShopLayer, nullptr);
  EXPECT_EQ(b->record().pResultPanel, nullptr);
  EXPECT_EQ(g_iSceneType, 6);
  EXPECT_TRUE(g_bBattleSceneFlag);
  EXPECT_TRUE(b->isTouchEnabled());
}

TEST_F(BattleTest, BackgroundPairIsStackedAndScrollsOneUnitPerFrameFiveDuringTheRush) {
  g_iLevel = 2;
  start();
  quiet();
  // The size is asserted because at(0) and at(1) are read next. The two centres, 384 and 1152, lie
  // one window height of 768 apart, so the pair meets without a gap.
  ASSERT_EQ(b->record().arrBackground->size(), 2u);
  engine::Sprite* lower = b->record().arrBackground->at(0);
  engine::Sprite* upper = b->record().arrBackground->at(1);
  EXPECT_EQ(lower->imageName(), "img_bg_level_2.png");
  EXPECT_EQ(lower->position(), Vec2(256, 384));
  EXPECT_EQ(upper->position(), Vec2(256, 1152));
  EXPECT_EQ(lower->zOrder(), 0);
  const float y = lower->y();
  h->step(10);
  EXPECT_NEAR(lower->y(), y - 10 * getY(767), 1e-3);
  // The flag is set directly, so the rush's speed is tested without spending a tool. The expected
  // 15 steps are counted from the same y: ten ordinary frames plus one rush frame worth five.
  b->record().bEquip2Active = true;
  h->step(1);
  EXPECT_NEAR(lower->y(), y - 15 * getY(767), 1e-3);
  // The rush ends here so that the wrap below is measured with the ordinary step of one unit.
  b->record().bEquip2Active = false;
  // Wrap: a sprite below -0.5 window heights goes up two window heights before its step.
  lower->setPosition(256, -0.5f * 768 - 0.5f);
  // The sprite stands at -384.5, just under the limit of -384, so it goes up by 1536 to 1151.5 and
  // then takes this frame's step down.
  h->step(1);
  EXPECT_NEAR(lower->y(), -0.5f * 768 - 0.5f + 2 * 768 - getY(767), 1e-3);
}

// Index of the first history entry equal to `entry` at or after `from`, or -1.
int findFrom(const std::vector<std::string>& history, const std::string& entry, size_t from = 0) {
  // The index is unsigned, so a negative int passed as `from` would become a huge value and the
  // loop would not run. Callers therefore keep their start position at zero or more.
  for (size_t i = from; i < history.size(); ++i)
    if (history[i] == entry) return static_cast<int>(i);
  return -1;
}

TEST_F(BattleTest, WithSoundOffTheMusicIsPausedAtOnceAndTheSoundButtonShowsNoSound) {
  bOptionMusic = false;
  // The history is cleared before start(), because the set-up itself makes the audio calls under
  // test.
  engine::Audio::instance().clearHistory();
  start();
  const auto& history = engine::Audio::instance().history();
  int play = findFrom(history, "playMusic sound/shot.mp3 loop");
  ASSERT_GE(play, 0);
  // The search begins at the play entry, so a pause made before the music started cannot satisfy
  // it. A pause that never came gives -1, which also fails, since `play` is known to be at least
  // 0.
  EXPECT_GT(findFrom(history, "pauseMusic", play), play);
  EXPECT_EQ(b->record().pSoundItem->normalImage()->imageName(), "btn_nosound.png");
  EXPECT_EQ(b->record().pSoundItem->selectedImage()->imageName(), "btn_nosound.png");
}

TEST_F(BattleTest, WithSoundOnTheBattleMusicLoopsAndTheSoundsAreHeldForTheBattle) {
  bOptionMusic = true;
  engine::Audio::instance().clearHistory();
  start();
  const auto& history = engine::Audio::instance().history();
  // Preloads in construction order, before the music starts.
  int at = 0;
  // Each search starts from the last entry found, which checks the order while letting other audio
  // calls stand in between.
  for (const char* entry : {"preloadEffect sound/explode4.mp3", "preloadEffect sound/explode5.mp3",
                            "preloadEffect sound/explode6.mp3", "preloadMusic sound/shot.mp3",
                            "preloadEffect sound/toolcatch.mp3", "playMusic sound/shot.mp3 loop"}) {
    int next = findFrom(history, entry, at);
    EXPECT_GE(next, at) << entry;
    // A missing entry returns -1; taking the maximum keeps the last good position, so one failure
    // does not spoil the searches for the entries after it.
    at = std::max(at, next);
  }
  EXPECT_EQ(findFrom(history, "pauseMusic"), -1);
  EXPECT_EQ(b->record().pSoundItem->normalImage()->imageName(), "btn_sound.png");

  // Leaving the battle unloads the four effects.
  engine::Audio::instance().clearHistory();
  // The history was emptied just before, so any unload found below belongs to leaving the battle.
  // The four unloads may come in any order, as each search starts at the beginning.
  h->director().replaceScene(engine::Scene::create());
  h->step(2);
  for (const char* effect :
       {"sound/explode4.mp3", "sound/explode5.mp3", "sound/explode6.mp3", "sound/toolcatch.mp3"})
    EXPECT_GE(findFrom(engine::Audio::instance().history(), std::string("unloadEffect ") + effect),
              0)
        << effect;
}

TEST_F(BattleTest, ToolButtonsShowTheirCountsAZeroCountShowsTheDigitZero) {
  // The counts are set before start(), which builds the buttons and their digits. Zero, a
  // two-digit number and a one-digit number cover the digit layouts checked below.
  g_iEquip2 = 0;
  g_iEquip3 = 12;
  g_iEquip4 = 3;
  start();
  const std::vector<engine::MenuItemImage*> items = b->record().pToolMenu->items();
  ASSERT_EQ(items.size(), 3u);
  const char* images[] = {"btn_tool0.png", "btn_tool1.png", "btn_tool2.png"};
  const int buttonY[] = {392, 492, 592};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->imageName(), images[i]);
    EXPECT_EQ(items[i]->position(), Vec2(getX(49), getY(buttonY[i])));
  }
  // The digits of a count carry consecutive tags from tagBase, units first: the 12 has its 2 at
  // tag 300 and its 1 at tag 301.
  struct Count {
    int tagBase, digits, countY;
  };
  for (Count c : {Count{200, 1, 420}, Count{300, 2, 520}, Count{400, 1, 620}}) {
    for (int i = 0; i < c.digits; ++i) {
      auto* digit = dynamic_cast<engine::Sprite*>(b->getChildByTag(c.tagBase + i));
      // The cast gives null both for an absent tag and for a node that is no sprite, so the
      // assertion below covers either case.
      ASSERT_NE(digit, nullptr) << c.tagBase + i;
      ASSERT_NE(digit->frame(), nullptr);
      // The digit's cell in the ten-cell strip: units first.
      const int value = c.tagBase == 200 ? 0 : (c.tagBase == 300 ? 12 : 3);
      // For 12, i = 0 gives 12 % 10 = 2 and i = 1 gives 12 / 10 = 1. The digit is then recognised
      // by its offset in the strip, so a 2 must start two cells from the left.
      const int shown = (i == 0 ? value : value / 10) % 10;
      const float cell = digit->frame()->texture()->contentSize().width / 10;
      EXPECT_FLOAT_EQ(digit->frame()->rect().origin.x, shown * cell) << c.tagBase + i;
      EXPECT_EQ(digit->imageName(), "num_small.png");
      EXPECT_FLOAT_EQ(digit->y(), getY(c.countY));
      EXPECT_EQ(digit->zOrder(), 50);
    }
    // The tag after the last digit must be free (201, 302 and 401), which rules out padding zeros.
    EXPECT_EQ(b->getChildByTag(c.tagBase + c.digits), nullptr);
  }
  const auto pauseItems = b->record().pPauseMenu->items();
  ASSERT_EQ(pauseItems.size(), 2u);
  EXPECT_EQ(pauseItems[0], b->record().pPauseItem);
  EXPECT_EQ(b->record().pPauseItem->position(), Vec2(getX(473), getY(62)));
  EXPECT_EQ(b->record().pSoundItem->position(), Vec2(getX(473), getY(141)));
}

struct WavePeriodCase {
  int level;
  int periodFrames;  // the wave timer's period at that stage, in frames of 1/60 s
};

class WavePeriodTest : public BattleTest, public ::testing::WithParamInterface<WavePeriodCase> {};

// The count is read two frames before the period ends and two frames after it, so the check does
// not hang on the exact frame. In stage 0 these are frames 358 and 362 after start().
TEST_P(WavePeriodTest, TheSecondWaveComesOnePeriodAfterTheFirst) {
  const WavePeriodCase c = GetParam();
  g_iLevel = c.level;
  start();
  ASSERT_EQ(b->record().iWaveCount, 1);
  h->step(c.periodFrames - 2);
  EXPECT_EQ(b->record().iWaveCount, 1);
  h->step(4);
  EXPECT_EQ(b->record().iWaveCount, 2);
}

// The cases fit 360 frames less 30 for each stage, with a floor of 180. Stage 6 reaches the floor
// exactly (360 - 6 * 30 = 180); stages 7 and 12 show that the period shrinks no further.
INSTANTIATE_TEST_SUITE_P(Stages, WavePeriodTest,
                         ::testing::Values(WavePeriodCase{0, 360}, WavePeriodCase{1, 330},
                                           WavePeriodCase{6, 180}, WavePeriodCase{7, 180},
                                           WavePeriodCase{12, 180}));

// No frame is stepped here after start(), so the first wave must already be out. The timers are
// only checked for being scheduled, not for when they fire.
TEST_F(BattleTest, TheFirstWaveComesAtOnceAndTheBattleTimersRun) {
  start();
  EXPECT_EQ(b->record().iWaveCount, 1);
  EXPECT_FALSE(b->record().arrEnemy->empty());
  EXPECT_TRUE(b->waves().isRunning());
  EXPECT_TRUE(b->isScheduled(&BattleScene::onTimerMainShooting));
  EXPECT_TRUE(b->isScheduled(&BattleScene::onTimerChildShooting));
  EXPECT_TRUE(b->isScheduled(&BattleScene::onReleaseShield));
}

}  // namespace
}  // namespace battle_test

// The main menu: set-up, power and stars (capped at opening, not after a switch), fighter
// switching with its write-back, the dice from lrand48, the buttons by tag, the five touch areas
// at their edges, the ways to screens that do not exist yet, and the notice of a web page the
// build has no address for.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"
#include "app/ScreenNotice.h"
#include "menus/MainMenuScene.h"
#include "menus/MenuFixture.h"
#include "platform/AdsManager.h"

namespace {

using menus_test::MenuTest;
using testing_support::LogCapture;

class MainMenuTest : public MenuTest {
 protected:
  using MenuTest::MenuTest;
  MainMenuScene* open() { return harness.runScreen<MainMenuScene>(); }
  // Lets a started cross-fade finish.
  void settle() { harness.stepSeconds(0.5); }
};

// The five areas in the design frame (x, y, w, h) and what each one does.
const TouchArea kEquipArea{168, 742, 172, 702}, kPreviousArea{121, 257, 21, 693},
    kNextArea{378, 257, 21, 693}, kUnderworldArea{15, 753, 95, 681},
    kCompanionsArea{425, 742, 71, 691};

TEST_F(MainMenuTest, SetUpEntersTheMenuWithTheTitleMusic) {
  g_iLevel = 3;
  g_bBattleSceneFlag = true;
  engine::Audio::instance().clearHistory();
  MainMenuScene* m = open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(g_iSceneType, 1);
  EXPECT_EQ(g_iLevel, 0);
  EXPECT_FALSE(g_bBattleSceneFlag);
  EXPECT_EQ(engine::Audio::instance().musicFile(), "sound/titlemusic.mp3");
  // The eight buttons, in menu order, with the plane last.
  std::vector<int> tags;
  for (engine::MenuItemImage* i : m->pMenu->items()) tags.push_back(i->tag());
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 8, 7, 4, 5, 6}));
  EXPECT_EQ(item(m, 6)->normalImage(), m->pPlane);
  EXPECT_EQ(item(m, 6)->selectedImage(), nullptr);  // the plane is its own pressed image
  EXPECT_GT(m->pPlane->numberOfRunningActions(), 0);
}

TEST_F(MainMenuTest, PowerAndStarsAreCappedOnOpeningButNotAfterASwitch) {
  struct Case {
    int fighter, level, power, openingStars, switchedStars;
  };
  for (Case c : {Case{1, 5, 7500, 5, 6}, Case{2, 8, 8500, 5, 8}, Case{3, 1, 5000, 1, 1},
                 Case{1, 1, 5500, 2, 2}}) {
    SCOPED_TRACE(c.fighter * 10 + c.level);
    g_iPlayerLevel[c.fighter - 1] = c.level;
    g_iPlayerType = c.fighter;
    MainMenuScene* m = open();
    EXPECT_EQ(shownNumber(m, 400), c.power);
    EXPECT_EQ(countTags(m, 500, 549), c.openingStars);
    // Away and back again by previous and next.
    m->selectFighter(c.fighter + 1);
    m->selectFighter(g_iPlayerType - 1);
    ASSERT_EQ(g_iPlayerType, c.fighter);
    EXPECT_EQ(shownNumber(m, 400), c.power);
    EXPECT_EQ(countTags(m, 400, 449), 4);
    EXPECT_EQ(countTags(m, 500, 549), c.switchedStars);
    EXPECT_EQ(m->iStarCount, c.switchedStars);
    g_iPlayerLevel[c.fighter - 1] = 1;
  }
}

TEST_F(MainMenuTest, StarsFormARowCentredOnTheWindow) {
  g_iPlayerLevel[1] = 8;
  g_iPlayerType = 2;
  MainMenuScene* m = open();
  m->changeCharacter();  // 8 stars
  const float w = m->getChildByTag(500)->contentSize().width * fScaleN * fScaleRetina;
  for (int i = 0; i < 8; ++i) {
    engine::Node* star = m->getChildByTag(500 + i);
    ASSERT_NE(star, nullptr) << i;
    EXPECT_FLOAT_EQ(star->x(), winSize.width / 2 + (i + 0.5f - 4) * w) << i;
    EXPECT_FLOAT_EQ(star->y(), winSize.height * 0.17f) << i;
  }
}

TEST_F(MainMenuTest, ArrowsWrapAroundAndEveryChangeIsInTheStoreAtOnce) {
  struct Case {
    int from;
    TouchArea area;
    int to;
  };
  for (Case c : {Case{1, kPreviousArea, 4}, Case{4, kNextArea, 1}, Case{2, kNextArea, 3},
                 Case{3, kPreviousArea, 2}}) {
    SCOPED_TRACE(c.from);
    g_iPlayerType = c.from;
    MainMenuScene* m = open();
    tapAt({c.area.rect().midX(), c.area.rect().midY()});
    EXPECT_EQ(g_iPlayerType, c.to);
    // Pilots and plane follow.
    const int n = c.to - 1;
    EXPECT_EQ(m->pDriverB->imageName(), format("driver_b%d.png", n));
    EXPECT_EQ(m->pDriverSN->imageName(), format("driver_sn%d.png", n));
    EXPECT_EQ(m->pDriverN->imageName(), format("driver_n%d.png", n));
    EXPECT_EQ(m->pPlane->imageName(), format("p%d_2.png", n));
    harness.restartProfile();  // as if the game were killed right after
    EXPECT_EQ(g_iPlayerType, c.to);
  }
}

TEST_F(MainMenuTest, TheDiceTakesItsFighterFromLrand48) {
  MainMenuScene* m = open();
  for (long seed : {1L, 2L, 3L, 42L, 1000L}) {
    SCOPED_TRACE(seed);
    srand48(seed);
    const long draw = lrand48();
    const int expected = draw % 4 == 0 ? 4 : static_cast<int>(draw % 4);
    srand48(seed);
    item(m, 5)->activate();
    EXPECT_EQ(g_iPlayerType, expected);
    EXPECT_EQ(engine::Settings::instance().getInt("PlayerType", 0), expected);
  }
}

TEST_F(MainMenuTest, ShopButtonsOpenTheOverlayAndSwitchTheScreenOff) {
  struct Case {
    int tag, kind;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{4, 2}}) {
    SCOPED_TRACE(c.tag);
    g_iPlayerType = 1;
    MainMenuScene* m = open();
    item(m, c.tag)->activate();
    EXPECT_EQ(shop.kind, c.kind);
    ASSERT_NE(m->pShopLayer, nullptr);
    EXPECT_FALSE(m->pMenu->isEnabled());
    EXPECT_FALSE(m->isTouchEnabled());
    // A touch area under the open overlay does nothing.
    tapAt({kNextArea.rect().midX(), kNextArea.rect().midY()});
    EXPECT_EQ(g_iPlayerType, 1);
  }
}

class MainMenuAreaTest : public MainMenuTest,
                         public ::testing::WithParamInterface<menus_test::WindowSize> {
 protected:
  MainMenuAreaTest() : MainMenuTest(GetParam().width, GetParam().height) {}
};

TEST_P(MainMenuAreaTest, EveryTouchAreaActsAtItsEdgesAndNotJustOutside) {
  struct Case {
    const char* name;
    TouchArea area;
  };
  for (Case c :
       {Case{"equip", kEquipArea}, Case{"previous", kPreviousArea}, Case{"next", kNextArea},
        Case{"underworld", kUnderworldArea}, Case{"companions", kCompanionsArea}}) {
    const menus_test::AreaProbe p = menus_test::probe(c.area);
    for (bool inside : {true, false}) {
      for (engine::Vec2 at : inside ? p.inside : p.outside) {
        SCOPED_TRACE(std::string(c.name) + (inside ? " inside " : " outside ") +
                     std::to_string(at.x) + "," + std::to_string(at.y));
        g_iPlayerType = 2;
        open();
        LogCapture log;
        tapAt(at);
        const bool changedScreen = harness.director().isTransitioning();
        const bool changedFighter = g_iPlayerType != 2;
        // A screen not built yet is asked for by name and answers with a log line.
        const bool askedForScreen = changedScreen || log.contains("No screen named");
        // Exactly the area's own action, and only inside it.
        const std::string name = c.name;
        const bool fighterArea = name == "previous" || name == "next";
        EXPECT_EQ(askedForScreen, inside && !fighterArea);
        EXPECT_EQ(changedFighter, inside && fighterArea);
        if (name == "equip") {
          EXPECT_EQ(changedScreen, inside);
        }
        if (changedScreen) settle();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, MainMenuAreaTest, ::testing::ValuesIn(menus_test::kWindowSizes),
                         menus_test::windowName);

TEST_F(MainMenuTest, TheStartAreaLeadsToTheEquipmentShop) {
  open();
  tapAt({kEquipArea.rect().midX(), kEquipArea.rect().midY()});
  settle();
  EXPECT_EQ(harness.director().runningScene()->mainLayer()->className(), "EquipShopScene");
}

TEST_F(MainMenuTest, LaterScreensGoByNameAndWaitWithALogLine) {
  struct Case {
    const char* name;
    TouchArea area;  // or the plane button when w is 0
  };
  for (Case c : {Case{"fighter", {}}, Case{"underworld", kUnderworldArea},
                 Case{"companions", kCompanionsArea}}) {
    SCOPED_TRACE(c.name);
    MainMenuScene* m = open();
    if (!hasSceneFactory(c.name)) {
      LogCapture log;
      if (c.area.w == 0)
        item(m, 6)->activate();
      else
        tapAt({c.area.rect().midX(), c.area.rect().midY()});
      EXPECT_TRUE(log.contains(std::string("No screen named \"") + c.name + "\""));
      EXPECT_FALSE(harness.director().isTransitioning());
    }
    // Once the screen is registered, the same way reaches it (a stand-in here).
    engine::Scene* reached = nullptr;
    registerSceneFactory(c.name, [&reached] { return reached = engine::Scene::create(); });
    if (c.area.w == 0)
      item(m, 6)->activate();
    else
      tapAt({c.area.rect().midX(), c.area.rect().midY()});
    settle();
    EXPECT_EQ(harness.director().runningScene(), reached);
    registerSceneFactory(c.name, nullptr);
  }
}

// Records what reaches the platform side, by operation name.
class RecordingSide : public PlatformSide {
 public:
  explicit RecordingSide(std::vector<std::string>* out) : out_(out) {}
  void call(const PlatformMethod& m, const PlatformArgs& args) override {
    std::string line = m.operation;
    for (const PlatformArg& a : args)
      line += " " + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a))
                                                    : std::get<std::string>(a));
    out_->push_back(line);
  }

 private:
  std::vector<std::string>* out_;
};

TEST_F(MainMenuTest, RankingAndWebPageButtonsGoThroughTheBridge) {
  struct Case {
    int tag, bestScore;
    std::vector<std::string> calls;  // operation names; web pages checked by name only
  };
  for (const Case& c : {Case{7, 0, {"showLeaderboards"}},
                        Case{7, 1234, {"updateTopScoreLeaderboard 1234", "showLeaderboards"}}}) {
    SCOPED_TRACE(c.bestScore);
    std::vector<std::string> sent;
    auto previous = setPlatformSide(std::make_unique<RecordingSide>(&sent));
    g_iBestScore = c.bestScore;
    MainMenuScene* m = open();
    item(m, c.tag)->activate();
    EXPECT_EQ(sent, c.calls);
    setPlatformSide(std::move(previous));
  }
  // The two web pages when the build names them; without an address, a notice says so.
  for (int tag : {3, 8}) {
    SCOPED_TRACE(tag);
    std::vector<std::string> sent;
    auto previous = setPlatformSide(std::make_unique<RecordingSide>(&sent));
    MainMenuScene* m = open();
    item(m, tag)->activate();
    const char* url = tag == 3 ? storePageUrl() : socialPageUrl();
    if (url && *url) {
      EXPECT_EQ(sent, (std::vector<std::string>{std::string("OpenURL ") + url}));
      EXPECT_EQ(screenNotice(), nullptr);
    } else {
      EXPECT_TRUE(sent.empty());
      ASSERT_NE(screenNotice(), nullptr);
      EXPECT_EQ(screenNotice()->text(), tag == 3 ? "MORE GAMES: no web page is set up in this build"
                                                 : "Share: no web page is set up in this build");
    }
    hideScreenNotice();
    setPlatformSide(std::move(previous));
  }
}

}  // namespace

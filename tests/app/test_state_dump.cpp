// The state dump: the running screen, the director's state, every global by code name, and the
// keys a StateDumpable screen adds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "app/SceneRegistry.h"
#include "app/StateDump.h"
#include "support/game/GameHarness.h"

namespace {

using testing_support::GameHarness;

// A layer with a record of its own; the static scene() has the form that the scene registry takes
// as a factory.
class RecordLayer : public engine::Layer, public StateDumpable {
 public:
  static engine::Scene* scene() {
    auto* s = engine::Scene::create();
    s->addChild(engine::createObject<RecordLayer>());
    return s;
  }
  // Adds its own key beside the general ones. The nested braces make a JSON object, so the value
  // is read as record, then iValue.
  void dumpState(nlohmann::json& out) const override { out["record"] = {{"iValue", 42}}; }
};

TEST(StateDump, NamesTheScreenAndEveryGlobal) {
  GameHarness h;
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  g_iCoins = 321;
  // Index 3 is the last of four levels, so the check covers the array's far end as well as its
  // size.
  g_iPlayerLevel[3] = 8;
  g_iChildPlayerLevel[0] = 5;
  g_iSceneType = kSceneBattle;
  g_adsNum = 2;
  g_bPauseflag = true;
  h.step(3);
  const nlohmann::json j = dumpGameState();
  EXPECT_EQ(j.at("scene"), "LoadingLayer");
  EXPECT_EQ(j.at("frame"), 3);
  EXPECT_EQ(j.at("transitioning"), false);
  EXPECT_EQ(j.at("director_paused"), false);
  const auto& g = j.at("globals");
  // Walks the profile's own key table, so a key added there must also turn up in the dump.
  for (const auto& k : profileKeys()) EXPECT_TRUE(g.contains(k.global)) << k.global;
  EXPECT_EQ(g.at("g_iCoins"), 321);
  // Not set in this test, so 20 is the balance already there once the harness is up.
  EXPECT_EQ(g.at("g_iDiamonds"), 20);
  EXPECT_EQ(g.at("bOptionMusic"), true);
  ASSERT_TRUE(g.at("g_iPlayerLevel").is_array());
  ASSERT_EQ(g.at("g_iPlayerLevel").size(), 4u);
  EXPECT_EQ(g.at("g_iPlayerLevel")[3], 8);
  ASSERT_EQ(g.at("g_iChildPlayerLevel").size(), 6u);
  EXPECT_EQ(g.at("g_iChildPlayerLevel")[0], 5);
  EXPECT_EQ(g.at("g_iLevel"), 0);
  // The scene type is dumped as its number, not as a name.
  EXPECT_EQ(g.at("g_iSceneType"), 6);
  EXPECT_EQ(g.at("g_adsNum"), 2);
  EXPECT_EQ(g.at("g_bBattleSceneFlag"), false);
  EXPECT_EQ(g.at("g_bPauseflag"), true);
  EXPECT_EQ(dumpGameState(77).at("frame"), 77);  // the host passes its own frame count
}

TEST(StateDump, ShowsTheTransitionAndTheScreensOwnRecord) {
  GameHarness h;
  registerSceneFactory("record", &RecordLayer::scene);
  // The hand-over scene outlives this test, so its old value is kept and put back once the dump is
  // taken.
  const std::string previous = handOverScene();
  setHandOverScene("record");
  ASSERT_NE(h.runScreen<LoadingLayer>(), nullptr);
  // By step 61 the loading screen has begun handing over and the transition is still running; 30
  // steps later it is done and the record layer is the running screen.
  h.step(61);
  EXPECT_EQ(dumpGameState().at("transitioning"), true);
  h.step(30);
  // Pausing waits until the transition is over, so the dump shows a paused director with no
  // transition.
  h.director().pause();
  const nlohmann::json j = dumpGameState();
  setHandOverScene(previous);
  EXPECT_EQ(j.at("scene"), "RecordLayer");
  EXPECT_EQ(j.at("transitioning"), false);
  EXPECT_EQ(j.at("director_paused"), true);
  EXPECT_EQ(j.at("record").at("iValue"), 42);
}

}  // namespace

// The screen notice on the real menu screens and over the shop overlay: a plate that covers none
// of the buttons or touch areas of the screen it is shown on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameProfile.h"
#include "app/ScreenNotice.h"
#include "engine/Engine.h"
#include "engine/Focus.h"
#include "menus/AirplaneScene.h"
#include "menus/AnimalScene.h"
#include "menus/EquipShopScene.h"
#include "menus/MainMenuScene.h"
#include "platform/DesktopPlatform.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

namespace {

// Opens menu screens, with and without the shop overlay, in three window sizes and checks that the
// notice's plate stays inside the window, clears the focus targets and goes away on time. A case
// supplies a function that opens its screen and, where needed, one that runs once the notice is
// up; the test then measures the plate through the running scene. The comparison here is strict,
// so rectangles that only share an edge do not overlap: 0 to 10 and 10 to 20 are apart.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class ScreenNoticeTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  // googletest sets the parameter before it constructs the fixture, so the window size can be read
  // here.
  ScreenNoticeTest() : harness(GetParam().first, GetParam().second) {}
  void SetUp() override { installDesktopPlatform({}); }
  void TearDown() override {
    // A failed ASSERT leaves the test body before the notice has run out, so it is taken down here
    // as well.
    hideScreenNotice();
    uninstallDesktopPlatform();
  }
  testing_support::GameHarness harness;
};

// The longest notice the game shows, on every menu screen, and over the shop's two kinds.
TEST_P(ScreenNoticeTest, APlateThatCoversNoButton) {
  const std::string text = "Sandbox store: 1200 diamonds, no money was charged";
  MainMenuScene* menu = nullptr;
  // The shop closed by its X while the notice it raised still shows.
  const auto closeShop = [&] {
    // A std::function because the search calls itself; it goes depth first and tests a node before
    // its children. `menu` is captured by reference and filled in by the case's `open`, which must
    // therefore run first.
    std::function<engine::Node*(engine::Node*)> find = [&](engine::Node* n) -> engine::Node* {
      if (n->imageName() == "charge_back.png") return n;
      for (engine::Node* c : n->children())
        if (engine::Node* f = find(c)) return f;
      return nullptr;
    };
    engine::Node* x = find(menu->pShopLayer);
    // A failure here ends only the lambda; the test loop still goes on to its own checks.
    ASSERT_NE(x, nullptr);
    const engine::Vec2 at = testing_support::worldCentre(x);
    harness.tap(at.x, at.y);
    ASSERT_EQ(menu->pShopLayer, nullptr);
  };
  const struct {
    const char* screen;
    std::function<void()> open;
    std::function<void()> then;
  } cases[] = {
      {"main menu", [&] { harness.runScreen<MainMenuScene>(); }, {}},
      {"coin shop over the main menu",
       [&] { harness.runScreen<MainMenuScene>()->openShop(1); },
       {}},
      {"diamond shop over the main menu",
       [&] { harness.runScreen<MainMenuScene>()->openShop(2); },
       {}},
      {"main menu, its shop closed under the notice",
       [&] {
         menu = harness.runScreen<MainMenuScene>();
         menu->openShop(2);
       },
       closeShop},
      {"equipment shop", [&] { harness.runScreen<EquipShopScene>(); }, {}},
      {"fighter upgrade", [&] { harness.runScreen<AirplaneScene>(); }, {}},
      {"companion upgrade", [&] { harness.runScreen<AnimalScene>(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    c.open();
    harness.step(1);
    showScreenNotice(text);
    if (c.then) {
      c.then();
      harness.step(1);
    }
    engine::Label* label = screenNotice();
    ASSERT_NE(label, nullptr);
    engine::Scene* scene = harness.director().runningScene();
    const engine::Node* plate = label->parent();
    ASSERT_NE(plate, scene) << "the text lies on a plate";
    ASSERT_EQ(plate->parent(), scene);
    EXPECT_EQ(plate->imageName(), "notice_bg.png");
    const engine::Rect box = plate->boundingBox();  // the scene's space is the window's
    const engine::Size win = harness.director().winSize();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), win.width);
    EXPECT_GE(box.minY(), 0);
    EXPECT_LE(box.maxY(), win.height);
    // the text fits on it
    EXPECT_GE(box.size.width, label->contentSize().width * label->scaleX() * plate->scaleX());
    for (const engine::FocusTarget& t : engine::focusTargets(scene, win))
      EXPECT_FALSE(overlaps(box, t.rect)) << "covers " << t.name;
    // Both paths come to 121 frames after the notice was raised, as a case with a follow-up has
    // already spent one: 1 + 120.
    harness.step(c.then ? 120 : 121);  // 2 s, then it goes
    EXPECT_EQ(screenNotice(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenNoticeTest,
                         ::testing::Values(std::pair{512, 768}, std::pair{640, 1136},
                                           std::pair{360, 640}),
                         [](const auto& info) {
                           // googletest allows only letters, digits and underscores in these
                           // names, hence the x: 640x1136.
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace

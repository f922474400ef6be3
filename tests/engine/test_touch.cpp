// Touch routing: menus claim touches that begin on their usable items (topmost first), the
// item shows its selected image while pressed and fires on an end inside; every other touch
// goes as a set to the touch-enabled layers; several fingers at once.
#include <gtest/gtest.h>

#include "test_node_probes.h"

using namespace engine;
using probes::ProbeLayer;

namespace {

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = probes::sceneWith(&layer);
    h.director().runWithScene(scene);
    menu = Menu::create({});
    layer->addChild(menu, 1);
    item = addItem(menu, {100, 100}, &fired);
  }
  // A 40 x 20 point item centred at `at`, counting its taps.
  MenuItemImage* addItem(Menu* m, Vec2 at, int* counter) {
    auto* it = MenuItemImage::create("", "", [counter](Node*) { ++*counter; });
    it->setNormalImage(probes::solidSprite(40, 20, 255, 255, 255, "normal"));
    it->setSelectedImage(probes::solidSprite(40, 20, 255, 0, 0, "selected"));
    it->setPosition(at);
    m->addChild(it);
    return it;
  }
  testing_support::EngineHarness h;
  Scene* scene = nullptr;
  ProbeLayer* layer = nullptr;
  Menu* menu = nullptr;
  MenuItemImage* item = nullptr;
  int fired = 0;
};

TEST_F(TouchTest, AMenuClaimsATouchOnItsItemWhichShowsItsSelectedImageAndFiresOnEndInside) {
  EXPECT_EQ(item->contentSize(), Size(40, 20));
  h.touchDown(110, 105);
  EXPECT_TRUE(item->isSelected());
  EXPECT_TRUE(item->selectedImage()->isVisible());
  EXPECT_FALSE(item->normalImage()->isVisible());
  h.touchMove(115, 108);
  EXPECT_EQ(fired, 0);
  h.touchUp(115, 108);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(item->normalImage()->isVisible());
  EXPECT_TRUE(layer->events.empty());  // the layer never heard of it
}

TEST_F(TouchTest, MovingOffTheItemUnselectsItAndAnEndOutsideDoesNotFire) {
  h.touchDown(100, 100);
  h.touchMove(300, 300);
  EXPECT_FALSE(item->isSelected());
  h.touchMove(101, 101);
  EXPECT_TRUE(item->isSelected());
  h.touchMove(300, 300);
  h.touchUp(300, 300);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(layer->events.empty());  // still the menu's touch
}

TEST_F(TouchTest, ACancelledTouchEndsItsClaimWithoutFiringAndReachesLayersAsCancelled) {
  h.touchDown(100, 100);
  ASSERT_TRUE(item->isSelected());
  h.touchCancel(100, 100);  // inside the item: still no tap
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(layer->events.empty());
  // The finger is free again: a later touch with its id off the item is the layer's, and the
  // tracker forgot the cancelled one, so a move of it before a new begin goes nowhere.
  h.touchMove(300, 300);
  h.touchDown(300, 300);
  h.touchCancel(310, 300);
  EXPECT_EQ(layer->events,
            (std::vector<std::string>{"began 0:(300,300)", "cancelled 0:(310,300)"}));
  h.touchMove(320, 300);
  EXPECT_EQ(layer->events.size(), 2u);
  EXPECT_EQ(fired, 0);
}

struct UnusableCase {
  const char* name;
  std::function<void(Menu*, MenuItemImage*)> spoil;
};

TEST_F(TouchTest, DisabledOrHiddenItemsAndMenusTakeNoTapsAndTheLayerGetsThem) {
  const UnusableCase cases[] = {
      {"item disabled", [](Menu*, MenuItemImage* i) { i->setEnabled(false); }},
      {"item hidden", [](Menu*, MenuItemImage* i) { i->setVisible(false); }},
      {"menu disabled", [](Menu* m, MenuItemImage*) { m->setEnabled(false); }},
      {"menu hidden", [](Menu* m, MenuItemImage*) { m->setVisible(false); }},
      {"menu's parent hidden", [](Menu* m, MenuItemImage*) { m->parent()->setVisible(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    item->setEnabled(true);
    item->setVisible(true);
    menu->setEnabled(true);
    menu->setVisible(true);
    layer->setVisible(true);
    layer->events.clear();
    c.spoil(menu, item);
    h.tap(100, 100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 0:(100,100)", "ended 0:(100,100)"}));
  }
}

TEST_F(TouchTest, ADisabledItemWithADisabledImageShowsIt) {
  item->setDisabledImage(probes::solidSprite(40, 20, 90, 90, 90, "disabled"));
  item->setEnabled(false);
  EXPECT_TRUE(item->disabledImage()->isVisible());
  EXPECT_FALSE(item->normalImage()->isVisible());
  item->setEnabled(true);
  EXPECT_FALSE(item->disabledImage()->isVisible());
  EXPECT_TRUE(item->normalImage()->isVisible());
}

TEST_F(TouchTest, TheTopmostMenuGetsTheTouchFirst) {
  int lowerFired = 0, upperFired = 0;
  auto* lower = Menu::create({});
  auto* upper = Menu::create({});
  layer->addChild(upper, 5);
  layer->addChild(lower, 3);
  addItem(lower, {300, 300}, &lowerFired);
  addItem(upper, {310, 305}, &upperFired);
  h.tap(305, 302);  // inside both
  EXPECT_EQ(upperFired, 1);
  EXPECT_EQ(lowerFired, 0);
  h.tap(285, 295);  // only the lower one
  EXPECT_EQ(lowerFired, 1);
}

TEST_F(TouchTest, EveryTouchEnabledLayerGetsTheSetFrontToBackAndLayersSwitchInputAtRunTime) {
  std::vector<std::string> order;
  auto* back = layer;
  auto* front = ProbeLayer::create();
  scene->addChild(front, 10);
  back->onBegan = [&] { order.push_back("back"); };
  front->onBegan = [&] { order.push_back("front"); };
  h.touchDown(400, 400);
  EXPECT_EQ(order, (std::vector<std::string>{"front", "back"}));
  front->setTouchEnabled(false);
  h.touchUp(400, 400);
  EXPECT_EQ(back->events.back(), "ended 0:(400,400)");
  EXPECT_EQ(front->events.back(), "began 0:(400,400)");
}

TEST_F(TouchTest, EachFingerHasItsOwnOwner) {
  // Finger 1 presses the item, finger 2 lands elsewhere; both move and lift.
  h.touchDown(100, 100, 1);
  h.touchDown(400, 500, 2);
  h.touchMove(102, 102, 1);
  h.touchMove(410, 510, 2);
  h.touchUp(410, 510, 2);
  EXPECT_TRUE(item->isSelected());
  EXPECT_EQ(fired, 0);
  h.touchUp(102, 102, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(layer->events, (std::vector<std::string>{"began 2:(400,500)", "moved 2:(410,510)",
                                                     "ended 2:(410,510)"}));
  // A set of two fingers that begin together away from the menu arrives as one set.
  layer->events.clear();
  TouchSet both(2);
  both[0].id = 4;
  both[0].location = {10, 10};
  both[1].id = 5;
  both[1].location = {20, 30};
  h.director().touchesBegan(both);
  EXPECT_EQ(layer->events, (std::vector<std::string>{"began 4:(10,10) 5:(20,30)"}));
  // One finger of a set on the item: the menu takes that one, the layer the other.
  layer->events.clear();
  both[0].location = {100, 100};
  both[0].id = 6;
  h.director().touchesBegan(both);
  EXPECT_TRUE(item->isSelected());
  EXPECT_EQ(layer->events, (std::vector<std::string>{"began 5:(20,30)"}));
}

TEST_F(TouchTest, AnItemCallbackMayReplaceTheSceneOrRemoveItsOwnMenu) {
  ProbeLayer* nextLayer = nullptr;
  Scene* next = probes::sceneWith(&nextLayer);
  item->setCallback([&](Node* self) {
    self->parent()->removeFromParent(true);  // the menu and the item with it
    Director::instance().replaceScene(next);
  });
  h.tap(100, 100);
  h.step(2);
  EXPECT_EQ(h.director().runningScene(), next);
  h.tap(100, 100);
  EXPECT_EQ(nextLayer->events.size(), 2u);
}

}  // namespace

namespace {

TEST_F(TouchTest, AnItemThatBecomesUnusableWhilePressedDoesNotFire) {
  const UnusableCase cases[] = {
      {"menu disabled", [](Menu* m, MenuItemImage*) { m->setEnabled(false); }},
      {"item disabled", [](Menu*, MenuItemImage* i) { i->setEnabled(false); }},
      {"item hidden", [](Menu*, MenuItemImage* i) { i->setVisible(false); }},
      {"menu removed", [](Menu* m, MenuItemImage*) { m->removeFromParent(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.touchDown(100, 100);
    ASSERT_TRUE(item->isSelected());
    c.spoil(menu, item);
    h.touchUp(100, 100);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(layer->events.empty());
    if (&c == &cases[std::size(cases) - 1]) break;  // the last case freed the menu
    menu->setEnabled(true);
    item->setEnabled(true);
    item->setVisible(true);
  }
}

}  // namespace

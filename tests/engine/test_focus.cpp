// The menu focus: targets from menus and declared areas, the walking order and its wrap, the
// direction keys' neighbours, a press that is a tap, and the focus lost to a touch, a scene
// change or a vanished target; a steering layer keeps the direction keys.
#include <gtest/gtest.h>

#include <array>

#include "test_node_probes.h"

using namespace engine;
using probes::ProbeLayer;

namespace {

// A probe layer that declares touch areas and may claim the direction keys.
class AreaLayer : public ProbeLayer {
 public:
  static AreaLayer* create() { return createObject<AreaLayer>(); }
  std::vector<FocusArea> areas;
  bool steering = false;
  std::vector<Key> keys;
  std::vector<FocusArea> focusAreas() const override { return areas; }
  bool steersWithKeys() const override { return steering; }
  void keyPressed(Key k) override { keys.push_back(k); }
};

// Window 512 x 768. Two rows and a stray:
//   "a" (100,600)   "b" (300,604)        row 1 (b a few points higher, still the same row)
//   "c" (100,400)   area "d" (300,400)   row 2
//                   "e" (330,200)        row 3
class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    layer = AreaLayer::create();
    scene->addChild(layer);
    layer->setKeypadEnabled(true);
    h.director().runWithScene(scene);
    menu = Menu::create({});
    layer->addChild(menu, 1);
    a = addItem(menu, "a", {100, 600});
    b = addItem(menu, "b", {300, 604});
    c = addItem(menu, "c", {100, 400});
    e = addItem(menu, "e", {330, 200});
    layer->areas = {{"d", Rect(270, 380, 60, 40)}};
  }
  MenuItemImage* addItem(Menu* m, const std::string& name, Vec2 at) {
    auto* it = MenuItemImage::create("", "", [this, name](Node*) { fired.push_back(name); });
    it->setNormalImage(probes::solidSprite(40, 20, 255, 255, 255, name));
    it->setPosition(at);
    m->addChild(it);
    return it;
  }
  std::string focused() {
    auto t = h.director().focus().current(h.director().runningScene(), h.director().winSize());
    return t ? t->name : "-";
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const FocusTarget& t : focusTargets(scene, h.director().winSize())) out.push_back(t.name);
    return out;
  }
  void key(Key k) { h.director().keyPressed(k); }

  testing_support::EngineHarness h;
  Scene* scene = nullptr;
  AreaLayer* layer = nullptr;
  Menu* menu = nullptr;
  MenuItemImage *a = nullptr, *b = nullptr, *c = nullptr, *e = nullptr;
  std::vector<std::string> fired;
};

TEST_F(FocusTest, TheFirstKeyShowsTheFirstTargetThenNextWalksRowsAndWrapsPreviousWalksBack) {
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(focused(), "-");
  key(Key::Next);
  EXPECT_EQ(focused(), "a");  // shown, not moved
  std::string walked;
  for (int i = 0; i < 5; ++i) {
    key(Key::Next);
    walked += focused();
  }
  EXPECT_EQ(walked, "bcdea");
  key(Key::Previous);
  EXPECT_EQ(focused(), "e");
  key(Key::Previous);
  EXPECT_EQ(focused(), "d");
}

TEST_F(FocusTest, DirectionKeysGoToTheNearestTargetThatWayAndStayPutWhenThereIsNone) {
  struct Case {
    const char* from;
    Key key;
    const char* to;
  };
  const Case cases[] = {
      {"a", Key::Right, "b"}, {"a", Key::Down, "c"},  {"a", Key::Left, "a"}, {"a", Key::Up, "a"},
      {"b", Key::Down, "d"},  {"c", Key::Right, "d"}, {"d", Key::Down, "e"}, {"e", Key::Up, "d"},
      {"e", Key::Left, "c"},  {"d", Key::Left, "c"},  {"d", Key::Up, "b"},   {"e", Key::Right, "e"},
  };
  const std::vector<FocusTarget> targets = focusTargets(scene, h.director().winSize());
  auto index = [&](const char* name) {
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i].name == name) return static_cast<int>(i);
    return -1;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " -> " + k.to);
    const int to = focusNeighbour(targets, index(k.from), k.key);
    EXPECT_EQ(to < 0 ? k.from : targets[static_cast<size_t>(to)].name, k.to);
  }
  // Through the director: the first arrow only shows the focus.
  key(Key::Down);
  EXPECT_EQ(focused(), "a");
  key(Key::Down);
  key(Key::Right);
  EXPECT_EQ(focused(), "d");
}

TEST_F(FocusTest, OnlyWhatATapReachesIsATarget) {
  e->setEnabled(false);
  c->setVisible(false);
  // A second menu on top whose item covers b: a tap there reaches the cover, not b.
  Menu* top = Menu::create({});
  layer->addChild(top, 2);
  addItem(top, "cover", {300, 604});
  addItem(top, "offscreen", {600, 100});
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "cover", "d"}));
  // An area under a button and the areas of a layer without touches are out too.
  layer->areas.push_back({"under a", Rect(80, 590, 40, 20)});
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "cover", "d"}));
  layer->setTouchEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "cover"}));
  menu->setEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"cover"}));
}

TEST_F(FocusTest, PressIsATapAtTheTargetsCentreThroughTheNormalRouting) {
  key(Key::Press);  // shows the focus on "a"; presses nothing
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(focused(), "a");
  key(Key::Press);
  EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(layer->events.empty());  // the menu took the tap, as it takes a real one
  EXPECT_FALSE(a->isSelected());

  // An area: the layers get the same began and ended a real tap at its centre gives them.
  key(Key::Next);
  key(Key::Next);
  key(Key::Next);
  ASSERT_EQ(focused(), "d");
  key(Key::Press);
  const std::string id = std::to_string(Focus::kTouchId);
  EXPECT_EQ(layer->events,
            (std::vector<std::string>{"began " + id + ":(300,400)", "ended " + id + ":(300,400)"}));
  EXPECT_EQ(focused(), "d");  // the synthetic tap leaves the focus where it was
  layer->events.clear();
  h.tap(300, 400);
  EXPECT_EQ(layer->events, (std::vector<std::string>{"began 0:(300,400)", "ended 0:(300,400)"}));
  // The layers heard every key as well.
  EXPECT_EQ(layer->keys.size(), 6u);
}

TEST_F(FocusTest, ARealTouchASceneChangeOrAVanishedTargetDropsTheFocus) {
  key(Key::Next);
  key(Key::Next);
  ASSERT_EQ(focused(), "b");
  h.touchDown(10, 10);
  EXPECT_EQ(focused(), "-");
  h.touchUp(10, 10);
  key(Key::Next);
  EXPECT_EQ(focused(), "a");  // shown afresh on the first target

  key(Key::Next);
  b->setVisible(false);
  EXPECT_EQ(focused(), "-");
  EXPECT_FALSE(h.director().focus().isShown());
  b->setVisible(true);
  EXPECT_EQ(focused(), "-");  // gone once is forgotten

  key(Key::Next);
  ASSERT_EQ(focused(), "a");
  h.director().replaceScene(Scene::create());
  h.step();
  EXPECT_FALSE(h.director().focus().isShown());
}

// A target is the item itself, not the image it shows (an animated button changes it every few
// frames); an item removed and replaced by a new one at the same place is another target.
TEST_F(FocusTest, AnItemKeepsTheFocusWhenItsImageChangesAndANewItemIsAnotherTarget) {
  key(Key::Next);
  key(Key::Next);
  ASSERT_EQ(focused(), "b");
  b->setNormalImage(probes::solidSprite(40, 20, 0, 0, 0, "b-next-frame"));
  h.step();
  EXPECT_EQ(focused(), "b-next-frame");
  key(Key::Next);
  EXPECT_EQ(focused(), "c");  // walked on from b, not restarted

  key(Key::Previous);
  ASSERT_EQ(focused(), "b-next-frame");
  const Vec2 at = b->position();
  menu->removeChild(b);                   // freed at once: the menu held the last reference
  b = addItem(menu, "b-next-frame", at);  // the allocator may well hand it b's address
  EXPECT_EQ(focused(), "-");
  h.step();
  EXPECT_EQ(focused(), "-");
}

// An area marked `first` is where a hidden focus shows, wherever it falls in the walking order.
TEST_F(FocusTest, AHiddenFocusShowsOnTheAreaMarkedFirst) {
  layer->areas = {{"d", Rect(270, 380, 60, 40), true}};
  key(Key::Next);
  EXPECT_EQ(focused(), "d");
  key(Key::Next);
  EXPECT_EQ(focused(), "e");  // then the usual order
  key(Key::Next);
  EXPECT_EQ(focused(), "a");
}

TEST_F(FocusTest, ASteeringLayerKeepsTheDirectionKeysAndTheFocusStaysStill) {
  layer->steering = true;
  for (Key k : {Key::Next, Key::Down, Key::Press}) key(k);
  EXPECT_FALSE(h.director().focus().isShown());
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(layer->keys, (std::vector<Key>{Key::Next, Key::Down, Key::Press}));
  // Only a keypad-enabled layer's claim counts.
  layer->setKeypadEnabled(false);
  key(Key::Next);
  EXPECT_EQ(focused(), "a");
}

TEST_F(FocusTest, TheHighlightIsDrawnOverTheFocusedTargetOnly) {
  h.step();
  const int plain = h.director().renderer().quadsLastFrame();
  key(Key::Next);
  h.step();
  const int shown = h.director().renderer().quadsLastFrame();
  EXPECT_GT(shown, plain);
  // Gold on the frame just outside "a" (centre 100,600, 40 x 20); black away from it.
  std::vector<uint8_t> rgba;
  const Size win = h.director().winSizeInPixels();
  h.director().drawScene();
  ASSERT_TRUE(h.director().renderer().readFramebuffer(static_cast<int>(win.width),
                                                      static_cast<int>(win.height), rgba));
  auto pixel = [&](int x, int y) {
    const size_t row = static_cast<size_t>(win.height) - 1 - static_cast<size_t>(y);
    const uint8_t* p = &rgba[(row * static_cast<size_t>(win.width) + static_cast<size_t>(x)) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto edge = pixel(100, 590 - 4);  // on the gold bar below the item
  EXPECT_GT(edge[0], 120);
  EXPECT_GT(edge[1], 90);
  EXPECT_LT(edge[2], 80);
  EXPECT_EQ(pixel(200, 500), (std::array<int, 3>{0, 0, 0}));
  h.touchDown(10, 10);
  h.touchUp(10, 10);
  h.step();
  EXPECT_EQ(h.director().renderer().quadsLastFrame(), plain);
}

}  // namespace

// The --dump-tree format: every node's fields by name, labels with their text (even empty),
// menus and items with their enabled flags, layers with their input switches, children in order.
#include <gtest/gtest.h>

#include "desktop/TreeDump.h"
#include "engine/Engine.h"
#include "support/engine/EngineHarness.h"

namespace {

TEST(TreeDump, NamesEveryFieldOfEveryNode) {
  testing_support::EngineHarness h;
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  scene->addChild(layer);
  engine::Sprite* sprite = engine::Sprite::create("no-such-image.png");
  sprite->setPosition(10, 20);
  sprite->setRotation(30);
  // Only x is scaled, so the dumped pair [2, 1] also shows which axis comes first.
  sprite->setScaleX(2);
  sprite->setOpacity(128);
  sprite->setVisible(false);
  // The z orders rise from 3 to 6 in the order the children are added, so sorting by z or by
  // insertion gives the same indices in `kids` below.
  layer->addChild(sprite, 3, 77);
  engine::Label* empty = engine::Label::create("", "arial", 20);
  layer->addChild(empty, 4, 78);
  engine::Label* score = engine::Label::create("1200", "arial", 20);
  layer->addChild(score, 5, 79);
  engine::MenuItemImage* item =
      engine::MenuItemImage::create("a.png", "b.png", [](engine::Node*) {});
  // The item is disabled while its menu is left enabled, so the two flags checked at the end
  // differ and neither can stand in for the other.
  item->setEnabled(false);
  engine::Menu* menu = engine::Menu::create({item});
  layer->addChild(menu, 6);
  // The dump starts from the running scene, so the scene has to be handed to the director first.
  h.director().runWithScene(scene);
  h.step(1);

  const nlohmann::json tree = desktop::dumpRunningSceneTree();
  EXPECT_EQ(tree.at("class"), "Scene");
  const auto& l = tree.at("children").at(0);
  EXPECT_EQ(l.at("class"), "Layer");
  // Just the presence of the two switches is checked, so a changed default does not fail here.
  EXPECT_TRUE(l.contains("touch_enabled"));
  EXPECT_TRUE(l.contains("keypad_enabled"));
  const auto& kids = l.at("children");
  // Fatal on a mismatch, because the lines below index up to kids[3].
  ASSERT_EQ(kids.size(), 4u);

  const auto& s = kids[0];
  EXPECT_EQ(s.at("class"), "Sprite");
  EXPECT_EQ(s.at("image"), "no-such-image.png");
  EXPECT_EQ(s.at("tag"), 77);
  EXPECT_EQ(s.at("z"), 3);
  EXPECT_EQ(s.at("position"), nlohmann::json::array({10.0, 20.0}));
  // Never set above, so this is the sprite's default anchor, its centre.
  EXPECT_EQ(s.at("anchor"), nlohmann::json::array({0.5, 0.5}));
  EXPECT_EQ(s.at("scale"), nlohmann::json::array({2.0, 1.0}));
  EXPECT_EQ(s.at("rotation"), 30.0);
  EXPECT_EQ(s.at("visible"), false);
  EXPECT_EQ(s.at("opacity"), 128);
  // A missing key means the node has no text at all, unlike the empty label below, whose key is
  // there with "".
  EXPECT_FALSE(s.contains("text"));

  EXPECT_EQ(kids[1].at("class"), "Label");
  EXPECT_EQ(kids[1].at("text"), "");  // a label with no text yet still says so
  EXPECT_EQ(kids[2].at("text"), "1200");

  const auto& m = kids[3];
  EXPECT_EQ(m.at("class"), "Menu");
  EXPECT_EQ(m.at("enabled"), true);
  ASSERT_EQ(m.at("children").size(), 1u);
  EXPECT_EQ(m.at("children")[0].at("class"), "MenuItemImage");
  EXPECT_EQ(m.at("children")[0].at("enabled"), false);
}

}  // namespace

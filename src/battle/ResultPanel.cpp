// The result panel shared by the normal battle's end and the boss world's win.
#include "battle/ResultPanel.h"

#include <cstdlib>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SaturatingMath.h"
#include "battle/BattleScene.h"

namespace {

// Adds a result's materials to the profile counts, then shows that payment over the battle. The
// halves meet only in the MaterialRewards value: payMaterials makes the random choices and returns
// them, and showResultPanel reads them without drawing again. Payment therefore comes first, and
// may come well before the panel.
constexpr int kPanelZ = 61;
// Above kPanelZ, because the score is centred on the same point as the turning light.
constexpr int kNumberZ = 62;
constexpr int kNumberTag = 200;     // score, coins and best score share it
constexpr int kMaterialTag = 2000;  // every material amount
constexpr float kLightDegreesPerSecond = 90;

engine::Sprite* addPanelSprite(BattleScene& scene, const char* image, engine::Vec2 at,
                               bool uniform) {
  return addScaledSprite(&scene, image, at, uniform, kPanelZ);
}

// One material slot: its icon at design x `x`, and its amount beside the icon's upper right.
void showMaterial(BattleScene& scene, const char* icon, int x, int amount) {
  engine::Sprite* s = addPanelSprite(scene, icon, {getX(x), getY(518)}, true);
  // The bounding box already includes the sprite's scale, so no scale factor is applied here.
  const engine::Size box = s->boundingBox().size;
  scene.DrawNum(amount, s->position() + engine::Vec2(box.width * 0.3f, box.height * 0.3f), false,
                kPanelZ, kMaterialTag, 5);
}

}  // namespace

namespace battle {

// Each chosen count gets the full amount, not a share: with amount 15 and draws 4 and 7, counts 1,
// 2, 3 and 6 each gain 15.
MaterialRewards payMaterials(int amount) {
  MaterialRewards r;
  r.amount = amount;
  sat::addTo(g_iToolCount1, amount);
  sat::addTo(g_iToolCount2, amount);
  // Slots 3 and 4 each choose one of two materials: an odd draw takes the second.
  r.fourth = lrand48() % 2 == 1;
  sat::addTo(r.fourth ? g_iToolCount4 : g_iToolCount3, amount);
  r.sixth = lrand48() % 2 == 1;
  sat::addTo(r.sixth ? g_iToolCount6 : g_iToolCount5, amount);
  return r;
}

const std::vector<std::string>& resultPanelImages() {
  static const std::vector<std::string> images = {
      "got_bg.png",    "effect_light.png", "got_btngo.png", "planestar.png", "got_tool0.png",
      "got_tool1.png", "got_tool2.png",    "got_tool3.png", "got_tool4.png", "got_tool5.png"};
  return images;
}

void showResultPanel(BattleScene& scene, const ResultFigures& f) {
  const float W = winSize.width;
  scene.record().pResultPanel = addPanelSprite(scene, "got_bg.png", windowAt(0.5f, 0.5f), false);

  engine::MenuItemImage* go = engine::MenuItemImage::create(
      "got_btngo.png", "got_btngo.png", [&scene](engine::Node* item) { scene.onContinue(item); });
  CommonUtiles::setNormalScale(go);
  go->setPosition(windowAt(0.5f, 0.15f));
  // The menu sits at the origin so that the button's window coordinates hold unchanged.
  engine::Menu* menu = engine::Menu::create({go});
  menu->setPosition(0, 0);
  scene.addChild(menu, kPanelZ);

  engine::Sprite* light = addPanelSprite(scene, "effect_light.png", {W * 0.5f, getY(338)}, false);
  light->runAction(
      engine::RepeatForever::create(engine::RotateBy::create(1.0, kLightDegreesPerSecond)));

  // Offsets are in star widths from the middle: five stars give -2 to 2, four give -1.5 to 1.5.
  // The width is known only once the sprite exists, so x starts at 0.
  for (int i = 0; i < f.stars; ++i) {
    engine::Sprite* star = addPanelSprite(scene, "planestar.png", {0, getY(275)}, true);
    const float c = star->contentSize().width;
    star->setPosition(
        W * 0.5f + (static_cast<float>(i) + 0.5f - static_cast<float>(f.stars) * 0.5f) * c *
                       fScaleN * fScaleRetina,
        getY(275));
  }

  scene.DrawNum(f.score, {W * 0.5f, getY(338)}, false, kNumberZ, kNumberTag, 3);
  scene.DrawNum(f.coins, {getX(310), getY(390)}, false, kNumberZ, kNumberTag, 4);
  scene.DrawNum(f.bestScore, {getX(295), getY(425)}, false, kNumberZ, kNumberTag, 4);

  const MaterialRewards& paid = f.materials;
  showMaterial(scene, "got_tool0.png", 118, paid.amount);
  showMaterial(scene, "got_tool1.png", 210, paid.amount);
  // Image numbers run one below the count numbers: Tool4Count shows got_tool3.png. The flag that
  // chose the count must choose the icon too.
  showMaterial(scene, paid.fourth ? "got_tool3.png" : "got_tool2.png", 302, paid.amount);
  showMaterial(scene, paid.sixth ? "got_tool5.png" : "got_tool4.png", 394, paid.amount);
}

}  // namespace battle

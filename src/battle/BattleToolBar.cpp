// The battle's tool bar: the three tools' buttons and counts, the strike, the thunder rush and full
// power, the rush's thunder, and the buy dialog's unit for diamonds with its message box.
#include "battle/BattleToolBar.h"

#include <cstdlib>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleHud.h"
#include "battle/BattlePanels.h"
#include "battle/MyPlane.h"
#include "battle/PartTimers.h"
#include "enemies/EnemyPlane.h"

using engine::Vec2;

namespace battle {

const BattleTool kBattleTools[3] = {
    {3, "btn_tool0.png", &BattleToolBar::onEquip3, 49, 392, &g_iEquip2, PKey::Equip2Count, 65, 420,
     200, 10},
    {2, "btn_tool1.png", &BattleToolBar::onEquip2, 49, 492, &g_iEquip3, PKey::Equip3Count, 65, 520,
     300, 10},
    {1, "btn_tool2.png", &BattleToolBar::onEquip1, 49, 592, &g_iEquip4, PKey::Equip4Count, 65, 620,
     400, 50},
};

const BattleTool& battleTool(int kind) {
  for (const BattleTool& tool : kBattleTools)
    if (tool.kind == kind) return tool;
  return kBattleTools[0];
}

namespace {

constexpr int kToolZ = 50;
constexpr int kMessageZ = 21;
constexpr int kThunderZ = 19;
constexpr int kExplosionZ = 11;
constexpr double kStrikeStepSeconds = 0.1;  // between two explosions of the strike
constexpr unsigned kStrikeRepeats = 10;     // 11 explosions in all
constexpr double kStrikeSeconds = 1.1;      // from the tap to the resolution
constexpr double kRushSeconds = 5.0;
constexpr int kFullPower = 8;
constexpr double kMessageFadeSeconds = 1.5;

}  // namespace

void BattleToolBar::addButtons() {
  std::vector<engine::MenuItemImage*> buttons;
  for (const BattleTool& tool : kBattleTools) {
    auto callback = tool.callback;
    engine::MenuItemImage* button = engine::MenuItemImage::create(
        tool.image, tool.image, [this, callback](engine::Node* n) { (this->*callback)(n); });
    CommonUtiles::setAdjustScale(button);
    button->setPosition(getX(tool.x), getY(tool.y));
    buttons.push_back(button);
    hud_.drawToolCount(tool);
  }
  r_.pToolMenu = engine::Menu::create(buttons);
  r_.pToolMenu->setPosition(0, 0);
  layer_.addChild(r_.pToolMenu, kToolZ);
}

void BattleToolBar::addMessageAndThunder() {
  r_.pMsgBox = engine::Sprite::create("msg.png");
  r_.pMsgBox->setPosition(windowAt(0.5f, 0.2f));
  CommonUtiles::setAdjustScale(r_.pMsgBox);
  layer_.addChild(r_.pMsgBox, kMessageZ);
  r_.pMsgLabel = engine::Label::create("!", "arial", 30,
                                       engine::Size(winSize.width * 0.5f, winSize.height * 0.1f),
                                       engine::HAlign::Center, engine::VAlign::Center);
  r_.pMsgLabel->setColor(engine::Color3B{255, 255, 255});
  engine::Size boxSize = r_.pMsgBox->contentSize();
  r_.pMsgLabel->setPosition(boxSize.width * 0.5f, boxSize.height * 0.5f);
  r_.pMsgBox->addChild(r_.pMsgLabel);
  r_.pMsgBox->setVisible(false);
  r_.pMsgLabel->setVisible(false);

  // The thunder's top lines up with the plane's top.
  r_.pThunder = engine::Sprite::create("thunder_0.png");
  Vec2 p = mainPlanePosition(r_.pMyPlane);
  float dh = r_.pThunder->boundingBox().size.height -
             r_.pMyPlane->pMainPlane->pBody->boundingBox().size.height;
  r_.pThunder->setPosition(p.x, p.y - dh / 2);
  CommonUtiles::setAdjustScale(r_.pThunder);
  layer_.addChild(r_.pThunder, kThunderZ);
  r_.pThunder->setVisible(false);
}

bool BattleToolBar::useTool(int kind) {
  const BattleTool& tool = battleTool(kind);
  if (*tool.count < 1) {
    panels_.openDialog(tool);
    return false;
  }
  *tool.count -= 1;
  saveProfile({tool.key});
  hud_.redrawToolCount(tool, *tool.count + 1);
  return true;
}

// The strike: 11 explosions 0.1 s apart, resolved 1.1 s after the tap. A second tap before then
// uses a unit and only re-schedules the two timers, which keep their elapsed time.
void BattleToolBar::onEquip3(engine::Node* item) {
  (void)item;
  if (!useTool(3)) return;
  playEffect("sound/explode5.mp3");
  scheduleOn(layer_, *this, &BattleToolBar::onEquip3Event, kStrikeStepSeconds, kStrikeRepeats, 0);
  scheduleOn(layer_, *this, &BattleToolBar::onEndEquip3, kStrikeSeconds);
}

// The thunder rush, 5 s; not while one runs nor once the stage boss is in, not even its offer.
void BattleToolBar::onEquip2(engine::Node* item) {
  (void)item;
  if (r_.bEquip2Active || r_.bBossAppeared) return;
  if (!useTool(2)) return;
  r_.bEquip2Active = true;
  scheduleOn(layer_, *this, &BattleToolBar::onReleaseEquip2, kRushSeconds);
}

// Full power; a unit is not spent on a plane already at full power.
void BattleToolBar::onEquip1(engine::Node* item) {
  (void)item;
  MainPlane* plane = r_.pMyPlane ? r_.pMyPlane->pMainPlane : nullptr;
  if (g_iEquip4 >= 1 && plane && plane->iPowerLevel == kFullPower) return;
  if (!useTool(1)) return;
  if (plane) plane->iPowerLevel = kFullPower;
}

// One explosion somewhere in the middle two thirds of the window.
void BattleToolBar::onEquip3Event(float dt) {
  (void)dt;
  const float W = winSize.width, H = winSize.height;
  const long x = lrand48() % static_cast<int>((W + W) / 3) + static_cast<int>(W * 0.15f);
  const long y = lrand48() % static_cast<int>((H + H) / 3) + static_cast<int>(H * 0.15f);
  engine::Sprite* explosion = engine::Sprite::create("explosion0_0.png");
  CommonUtiles::setAdjustScale(explosion);
  explosion->setPosition(static_cast<float>(x), static_cast<float>(y));
  layer_.addChild(explosion, kExplosionZ);
  std::vector<engine::IntervalAction*> steps;
  if (engine::Animate* animate = animateNamed("My Plane Explosion")) steps.push_back(animate);
  steps.push_back(engine::FadeOut::create(0.1));
  // Faded out, it has nothing left to show: it leaves the layer rather than pile up there.
  steps.push_back(engine::CallBackNode::create([](engine::Node* n) { n->removeFromParent(true); }));
  explosion->runAction(engine::Sequence::create(steps));
}

// Every enemy in the window takes the strike's blow (the battle says which); then all enemy
// bullets go, those outside the window too.
void BattleToolBar::onEndEquip3(float dt) {
  (void)dt;
  unscheduleOn(layer_, &BattleToolBar::onEndEquip3);
  const engine::Rect window(0, 0, winSize.width, winSize.height);
  for (int i = 0; i < r_.arrEnemy->count(); ++i) {
    EnemyPlane* enemy = r_.arrEnemy->at(static_cast<size_t>(i));
    if (!window.containsPoint(enemy->planePosition())) continue;
    const int before = r_.arrEnemy->count();
    owner_.strikeEnemy(*enemy);
    if (r_.arrEnemy->count() < before) --i;  // destroyed: it has left the array
  }
  for (engine::Sprite* bullet : r_.arrEnemyBullet->snapshot()) bullet->removeFromParent(true);
  r_.arrEnemyBullet->clear();
}

void BattleToolBar::onReleaseEquip2(float dt) {
  (void)dt;
  unscheduleOn(layer_, &BattleToolBar::onReleaseEquip2);
  r_.bEquip2Active = false;
}

void BattleToolBar::showMsg() {
  r_.pMsgBox->setVisible(false);
  r_.pMsgLabel->setVisible(false);
}

// Tops lined up.
void BattleToolBar::placeThunder() {
  if (r_.bEquip2Active) {
    const Vec2 P = mainPlanePosition(r_.pMyPlane);
    r_.pThunder->setVisible(true);
    float dh = r_.pThunder->boundingBox().size.height -
               r_.pMyPlane->pMainPlane->pBody->boundingBox().size.height;
    r_.pThunder->setPosition(P.x, P.y - dh / 2);
    if (r_.pThunder->numberOfRunningActions() == 0) loopAnimation(r_.pThunder, "Equip2 Animation");
  } else {
    r_.pThunder->setVisible(false);
    r_.pThunder->stopAllActions();
  }
}

// --- the buy dialog ---

// Yes first, then no; a touch outside both leaves the dialog open.
void BattleToolBar::answerBuyDialog(Vec2 at) {
  if (buyYesArea().containsPoint(at)) buyPendingTool();
  if (r_.iPendingTool != 0 && buyNoArea().containsPoint(at)) panels_.closeDialog();
}

void BattleToolBar::buyPendingTool() {
  const BattleTool& tool = battleTool(r_.iPendingTool);
  if (g_iDiamonds < tool.price) {
    owner_.openShopOverBattle();  // the dialog stays open for another answer
    return;
  }
  g_iDiamonds -= tool.price;
  const int shown = *tool.count;
  *tool.count = 1;  // the offer only comes at a count below 1
  saveProfile({PKey::Diamonds, tool.key});
  hud_.redrawToolCount(tool, shown);
  panels_.closeDialog();
  r_.pMsgLabel->setText("Completed!");
  r_.pMsgBox->setVisible(true);
  r_.pMsgLabel->setVisible(true);
  r_.pMsgBox->runAction(
      engine::Sequence::create({engine::FadeOut::create(kMessageFadeSeconds),
                                engine::CallBack::create([this] { showMsg(); })}));
}

}  // namespace battle

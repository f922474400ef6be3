// The three battle tools (strike, thunder rush, full power), their counts and the buy dialog that
// offers a unit for diamonds when a count is used up; the rush's end and the message box's hiding.
#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/SaturatingMath.h"
#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

using engine::Vec2;

namespace battle {

const BattleTool kBattleTools[3] = {
    {3, "btn_tool0.png", &BattleScene::onEquip3, 49, 392, &g_iEquip2, PKey::Equip2Count, 65, 420,
     200, 10},
    {2, "btn_tool1.png", &BattleScene::onEquip2, 49, 492, &g_iEquip3, PKey::Equip3Count, 65, 520,
     300, 10},
    {1, "btn_tool2.png", &BattleScene::onEquip1, 49, 592, &g_iEquip4, PKey::Equip4Count, 65, 620,
     400, 50},
};

const BattleTool& battleTool(int kind) {
  for (const BattleTool& tool : kBattleTools)
    if (tool.kind == kind) return tool;
  return kBattleTools[0];
}

}  // namespace battle

namespace {

constexpr double kStrikeStepSeconds = 0.1;  // between two explosions of the strike
constexpr unsigned kStrikeRepeats = 10;     // 11 explosions in all
constexpr double kStrikeSeconds = 1.1;      // from the tap to the resolution
constexpr int kStrikeBossDamage = 500;
constexpr double kRushSeconds = 5.0;
constexpr int kFullPower = 8;
constexpr double kMessageFadeSeconds = 1.5;

}  // namespace

// Removes the digits of the count as it was shown (`shown`) and draws the count it has now.
void BattleScene::redrawToolCount(int kind, int shown) {
  hud_.redrawToolCount(battle::battleTool(kind), shown);
}

bool BattleScene::useTool(int kind) {
  const battle::BattleTool& tool = battle::battleTool(kind);
  if (*tool.count < 1) {
    openBuyDialog(kind);
    return false;
  }
  *tool.count -= 1;
  saveProfile({tool.key});
  redrawToolCount(kind, *tool.count + 1);
  return true;
}

// The strike: 11 explosions 0.1 s apart, resolved 1.1 s after the tap. A second tap before then
// uses a unit and only re-schedules the two timers, which keep their elapsed time.
void BattleScene::onEquip3(engine::Node* item) {
  (void)item;
  if (!useTool(3)) return;
  battle::playEffect("sound/explode5.mp3");
  schedule(&BattleScene::onEquip3Event, kStrikeStepSeconds, kStrikeRepeats, 0);
  schedule(&BattleScene::onEndEquip3, kStrikeSeconds);
}

// The thunder rush, 5 s; not while one runs nor once the stage boss is in, not even its offer.
void BattleScene::onEquip2(engine::Node* item) {
  (void)item;
  if (bEquip2Active || bBossAppeared) return;
  if (!useTool(2)) return;
  bEquip2Active = true;
  schedule(&BattleScene::onReleaseEquip2, kRushSeconds);
}

// Full power; a unit is not spent on a plane already at full power.
void BattleScene::onEquip1(engine::Node* item) {
  (void)item;
  MainPlane* plane = pMyPlane ? pMyPlane->pMainPlane : nullptr;
  if (g_iEquip4 >= 1 && plane && plane->iPowerLevel == kFullPower) return;
  if (!useTool(1)) return;
  if (plane) plane->iPowerLevel = kFullPower;
}

// One explosion somewhere in the middle two thirds of the window.
void BattleScene::onEquip3Event(float dt) {
  (void)dt;
  const float W = winSize.width, H = winSize.height;
  const long x = lrand48() % static_cast<int>((W + W) / 3) + static_cast<int>(W * 0.15f);
  const long y = lrand48() % static_cast<int>((H + H) / 3) + static_cast<int>(H * 0.15f);
  engine::Sprite* explosion = engine::Sprite::create("explosion0_0.png");
  CommonUtiles::setAdjustScale(explosion);
  explosion->setPosition(static_cast<float>(x), static_cast<float>(y));
  addChild(explosion, 11);
  std::vector<engine::IntervalAction*> steps;
  if (engine::Animate* animate = battle::animateNamed("My Plane Explosion"))
    steps.push_back(animate);
  steps.push_back(engine::FadeOut::create(0.1));
  // Faded out, it has nothing left to show: it leaves the layer rather than pile up there.
  steps.push_back(engine::CallBackNode::create([](engine::Node* n) { n->removeFromParent(true); }));
  explosion->runAction(engine::Sequence::create(steps));
}

// Every ordinary enemy in the window is destroyed and every boss there loses 500 life; then all
// enemy bullets go, those outside the window too.
void BattleScene::onEndEquip3(float dt) {
  (void)dt;
  unschedule(&BattleScene::onEndEquip3);
  const engine::Rect window(0, 0, winSize.width, winSize.height);
  for (int i = 0; i < static_cast<int>(arrEnemy->size()); ++i) {
    EnemyPlane* enemy = arrEnemy->at(static_cast<size_t>(i));
    if (!window.containsPoint(enemy->planePosition())) continue;
    if (enemy->isBoss()) {
      enemy->iLife -= kStrikeBossDamage;
      enemy->hitEvent();
      if (enemy->iLife < 1) --i;  // it has left arrEnemy
    } else {
      enemy->iLife = 0;
      enemy->hitEvent();
      --i;
    }
  }
  for (engine::Sprite* bullet : arrEnemyBullet->snapshot()) bullet->removeFromParent(true);
  arrEnemyBullet->clear();
}

// The thunder rush's 5 s are up.
void BattleScene::onReleaseEquip2(float dt) {
  (void)dt;
  unschedule(&BattleScene::onReleaseEquip2);
  bEquip2Active = false;
}

// End of the message box's fade.
void BattleScene::showMsg() {
  pMsgBox->setVisible(false);
  pMsgLabel->setVisible(false);
}

// --- the buy dialog ---

void BattleScene::openBuyDialog(int kind) {
  panels_.openDialog(battle::battleTool(kind));
}

// Yes first, then no; a touch outside both leaves the dialog open.
void BattleScene::answerBuyDialog(Vec2 at) {
  if (battle::buyYesArea().containsPoint(at)) buyPendingTool();
  if (iPendingTool != 0 && battle::buyNoArea().containsPoint(at)) closeBuyDialog();
}

void BattleScene::buyPendingTool() {
  const int kind = iPendingTool;
  const battle::BattleTool& tool = battle::battleTool(kind);
  if (g_iDiamonds < tool.price) {
    openShopOverBattle();  // the dialog stays open for another answer
    return;
  }
  g_iDiamonds -= tool.price;
  const int shown = *tool.count;
  *tool.count = 1;  // the offer only comes at a count below 1
  saveProfile({PKey::Diamonds, tool.key});
  redrawToolCount(kind, shown);
  closeBuyDialog();
  pMsgLabel->setText("Completed!");
  pMsgBox->setVisible(true);
  pMsgLabel->setVisible(true);
  pMsgBox->runAction(engine::Sequence::create({engine::FadeOut::create(kMessageFadeSeconds),
                                               engine::CallBack::create([this] { showMsg(); })}));
}

void BattleScene::closeBuyDialog() {
  panels_.closeDialog();
}

// The battle's wave timeline and stages: the wave timer with its draws and formation tables, the
// boss call with its warning, the stage start (new background, faster timer) and the stage end.
#include "battle/BattleWaves.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "battle/PartTimers.h"
#include "enemies/EnemyPlane.h"

namespace battle {

namespace {

// Formations of a group of n planes: column i (1..n) stands at x = W / xDivisor * i; each
// formation lists the column heights in multiples of H. Every wave starts above the top edge.
struct GroupRule {
  int n;
  int xDivisor;
  int formations;   // f is drawn from 1..formations
  int flightKinds;  // k is drawn from 1..flightKinds (kind 4, the swerve, only for 4 and 6)
  std::vector<std::vector<float>> heights;  // per formation; empty: the diamond
};

const GroupRule kGroups[] = {
    {3, 4, 3, 3, {{1.5f, 1.5f, 1.5f}, {1.5f, 1.6f, 1.5f}, {1.6f, 1.5f, 1.6f}}},
    {4, 5, 3, 4, {{1.5f, 1.5f, 1.5f, 1.5f}, {1.6f, 1.6f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.6f, 1.6f}}},
    {5,
     6,
     4,
     3,
     {{1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
      {1.7f, 1.6f, 1.5f, 1.6f, 1.7f},
      {1.5f, 1.6f, 1.7f, 1.6f, 1.5f},
      {}}},
    {6,
     7,
     3,
     4,
     {{1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
      {1.5f, 1.6f, 1.7f, 1.8f, 1.7f, 1.6f},
      {1.6f, 1.7f, 1.8f, 1.7f, 1.6f, 1.5f}}},
};

// Formation 4 of a group of five: a diamond with a centre, in creation order (fractions of W, H).
constexpr float kDiamond[5][2] = {
    {0.25f, 1.6f}, {0.5f, 1.7f}, {0.5f, 1.6f}, {0.5f, 1.5f}, {0.75f, 1.6f}};

// Seconds between wave calls at a stage: 6.0 at stage 0, half a second less per stage, 3.0 at
// least.
float wavePeriod(int level) {
  return std::max(3.0f, static_cast<float>(60 - 5 * level) / 10.0f);
}

constexpr int kBossEvery = 10;  // every tenth call of the wave timer is a boss call

// The ground of a stage: four images that repeat.
std::string stageBackground(int level) {
  char name[48];
  std::snprintf(name, sizeof name, "img_bg_level_%d.png", level % 4);
  return name;
}

}  // namespace

constexpr int kWarningZ = 11;

void BattleWaves::addGround(const std::string& image) {
  for (float fy : {0.5f, 1.5f}) {
    engine::Sprite* bg = engine::Sprite::create(image);
    CommonUtiles::setNormalScale(bg);
    bg->setPosition(windowAt(0.5f, fy));
    layer_.addChild(bg, 0);
    r_.arrBackground->push(bg);
  }
}

void BattleWaves::addWarning() {
  r_.pWarning = engine::Sprite::create("font_warning.png");
  CommonUtiles::setAdjustScale(r_.pWarning);
  r_.pWarning->setPosition(windowAt(0.5f, 0.6f));
  layer_.addChild(r_.pWarning, kWarningZ);
  r_.pWarning->setVisible(false);
}

void BattleWaves::start() {
  onTimerEnemyAppear(0.1f);
  scheduleOn(layer_, *this, &BattleWaves::onTimerEnemyAppear, wavePeriod(g_iLevel));
}

void BattleWaves::stop() {
  unscheduleOn(layer_, &BattleWaves::onTimerEnemyAppear);
}

bool BattleWaves::isRunning() const {
  return isScheduledOn(layer_, &BattleWaves::onTimerEnemyAppear);
}

void BattleWaves::onTimerEnemyAppear(float) {
  const float W = winSize.width, H = winSize.height;
  r_.iWaveCount += 1;

  if (r_.iWaveCount % kBossEvery == 0) {
    const int type = ((r_.iWaveCount / kBossEvery - 1) % 4) + 6;  // 6, 7, 8, 9, 6, ...
    if (type == 9) engine::logDebug("Boss 4 Appear");
    sendInBoss(type, &EnemyPlane::initEnemyPlane);
    stop();  // no wave while the boss lives
    return;
  }

  // The draws, in this order: type, group size, formation, flight kind.
  const int t = static_cast<int>(lrand48() % 6);
  const int n = t > 3 ? static_cast<int>(lrand48() % 3) + 3 : static_cast<int>(lrand48() % 4) + 3;
  const GroupRule& group = kGroups[n - 3];
  const int f = static_cast<int>(lrand48() % group.formations) + 1;
  const int k = static_cast<int>(lrand48() % group.flightKinds) + 1;

  const std::vector<float>& heights = group.heights[static_cast<size_t>(f - 1)];
  for (int i = 1; i <= n; ++i) {
    engine::Vec2 at;
    if (heights.empty())
      at = {W * kDiamond[i - 1][0], H * kDiamond[i - 1][1]};
    else
      at = {W / static_cast<float>(group.xDivisor) * static_cast<float>(i),
            H * heights[static_cast<size_t>(i - 1)]};
    EnemyPlane* plane = EnemyPlane::initEnemyPlane(t, at, &owner_);
    layer_.addChild(plane);
    plane->runFlyingAction(k);
    r_.arrEnemy->push(plane);
  }
}

EnemyPlane* BattleWaves::sendInBoss(int type, BossMaker make) {
  const float W = winSize.width, H = winSize.height;
  // Warning: three blinks in 1 s, then out through the top in 2 s, where it stays.
  r_.pWarning->setPosition(W * 0.5f, H * 0.6f);
  r_.pWarning->setVisible(true);
  r_.pWarning->runAction(engine::Sequence::create(
      {engine::Blink::create(1.0, 3), engine::MoveBy::create(2.0, {0, H})}));
  r_.bBossAppeared = true;
  if (r_.bEquip2Active) r_.bEquip2Active = false;

  EnemyPlane* boss = make(type, {W * 0.5f, H * 1.5f}, &owner_);
  layer_.addChild(boss);
  boss->runFlyingAction(3);
  r_.arrEnemy->push(boss);
  return boss;
}

void BattleWaves::onBackgroundChange() {
  const float W = winSize.width, H = winSize.height;

  // The previous pair has faded out; nothing uses it any more, so it leaves the layer.
  const std::string name = stageBackground(g_iLevel);
  engine::Array<engine::Sprite>* old = r_.arrBackground;
  r_.arrBackground = engine::Array<engine::Sprite>::create();
  r_.arrBackground->retain();
  if (old) {
    const std::string oldImage = old->size() ? old->at(0)->imageName() : std::string();
    for (engine::Sprite* s : old->snapshot()) s->removeFromParent(true);
    old->release();
    // The old stage's image shows nowhere any more; it goes on the next frame, once the fade
    // that called us has let go of its sprite.
    if (oldImage != name)
      layer_.runAction(engine::CallBack::create(
          [oldImage] { engine::TextureCache::instance().release(oldImage); }));
  }
  const float heights[2] = {0.5f, 1.5f};
  for (float h : heights) {
    engine::Sprite* bg = engine::Sprite::create(name);
    CommonUtiles::setNormalScale(bg);
    bg->setPosition(W * 0.5f, H * h);
    layer_.addChild(bg, 0);
    r_.arrBackground->push(bg);
    bg->setOpacity(0);
    bg->runAction(engine::FadeIn::create(1.0));
  }

  start();
}

void BattleWaves::onLevelUp() {
  g_iLevel += 1;
  r_.bBossAppeared = false;
  // Decoded while the old ground fades out, so that the new one shows without a hitch.
  engine::TextureCache::instance().prefetch(stageBackground(g_iLevel));
  // The next stage, with its first wave, starts when the old ground has faded out (1 s).
  if (!r_.arrBackground || r_.arrBackground->size() < 2) {
    onBackgroundChange();
    return;
  }
  r_.arrBackground->at(0)->runAction(engine::FadeOut::create(1.0));
  r_.arrBackground->at(1)->runAction(engine::Sequence::create(
      {engine::FadeOut::create(1.0), engine::CallBack::create([this] { onBackgroundChange(); })}));
}

}  // namespace battle

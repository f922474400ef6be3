// The heaviest battle frame headless: power level 8, six companions, a type-9 boss firing its 24-
// bullet fans, a fresh wave every 3 s; update, collision (with pixel tests) and draw ms per frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/LoadingLayer.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "bench/BenchGame.h"
#include "enemies/EnemyPlane.h"
#include "engine/Engine.h"
#include "window/Window.h"

namespace {

using namespace bench_support;

// The frame update's bullet-against-enemy pass, run again on the same state and timed alone:
// every player bullet against every enemy, the pixel test behind each box overlap.
double collisionPass(BattleScene* battle, int* pixelTests, int* hits) {
  const auto t0 = Clock::now();
  for (engine::Array<engine::Sprite>* list :
       {battle->record().arrMainBullet, battle->record().arrChildBullet})
    for (engine::Sprite* bullet : *list)
      for (EnemyPlane* enemy : *battle->record().arrEnemy) {
        if (!battle->isEnemyCollision(bullet, enemy, false)) continue;
        ++*pixelTests;
        if (battle->isEnemyCollision(bullet, enemy, true)) {
          ++*hits;
          break;
        }
      }
  return msSince(t0);
}

void BM_HeaviestBattleFrame(benchmark::State& state) {
  Game game;
  srand48(11);
  engine::Director& d = engine::Director::instance();
  engine::Scene* scene = BattleScene::scene();
  d.runWithScene(scene);
  auto* battle = dynamic_cast<BattleScene*>(scene->mainLayer());
  const float W = winSize.width, H = winSize.height;
  // Shield on for the whole run: the squadron never dies and every enemy bullet stays in play.
  battle->unschedule(&BattleScene::onReleaseShield);
  // Waves come every 3 s from the script below, never a boss call.
  battle->waves().stop();
  battle->record().pMyPlane->pMainPlane->iPowerLevel = 8;
  EnemyPlane* boss = EnemyPlane::initEnemyPlane(9, {W * 0.5f, H * 1.5f}, battle);
  battle->addChild(boss);
  boss->runFlyingAction(3);
  battle->record().arrEnemy->push(boss);
  boss->retain();

  const engine::Vec2 centre(256, 260);
  const float radius = 100;  // points
  engine::Director::instance().deliverTouch(game.touches, engine::TouchPhase::Began, 0,
                                            centre + engine::Vec2(radius, 0));
  int frame = 0;
  auto oneFrame = [&](double* updateMs, double* drawMs) {
    ++frame;
    if (frame % 180 == 1) {
      battle->record().iWaveCount = 1;  // keeps the count off the boss calls
      battle->waves().onTimerEnemyAppear(3.0f);
    }
    const float a = static_cast<float>(frame) * 2.0f * 3.14159265f / 240.0f;
    engine::Director::instance().deliverTouch(
        game.touches, engine::TouchPhase::Moved, 0,
        centre + engine::Vec2(radius * std::cos(a), radius * 0.5f * std::sin(a)));
    battle->record().pMyPlane->pMainPlane->iPowerLevel = 8;
    boss->iLife = boss->iMaxLife;  // the boss stays for the whole run
    timedFrame(game, updateMs, drawMs);
  };

  double u, dr;
  for (int i = 0; i < 300; ++i) oneFrame(&u, &dr);  // the boss arrives, the screen fills

  double updateSum = 0, drawSum = 0, collisionSum = 0;
  double updateWorst = 0, drawWorst = 0, collisionWorst = 0, frameWorst = 0;
  int64_t pixelTestsSum = 0, pixelTestsWorst = 0, hitsSum = 0, enemyBulletsSum = 0, frames = 0;
  std::vector<double> frameTimes, collisionTimes;
  for (auto _ : state) {
    oneFrame(&u, &dr);
    int pixelTests = 0, hits = 0;
    const double c = collisionPass(battle, &pixelTests, &hits);
    updateSum += u;
    drawSum += dr;
    collisionSum += c;
    updateWorst = std::max(updateWorst, u);
    drawWorst = std::max(drawWorst, dr);
    collisionWorst = std::max(collisionWorst, c);
    frameWorst = std::max(frameWorst, u + dr);
    frameTimes.push_back(u + dr);
    collisionTimes.push_back(c);
    pixelTestsSum += pixelTests;
    pixelTestsWorst = std::max<int64_t>(pixelTestsWorst, pixelTests);
    hitsSum += hits;
    enemyBulletsSum += static_cast<int64_t>(battle->record().arrEnemyBullet->size());
    ++frames;
    state.SetIterationTime((u + dr) / 1000.0);
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["update_ms_mean"] = updateSum / n;
  state.counters["update_ms_worst"] = updateWorst;
  state.counters["collision_ms_mean"] = collisionSum / n;
  state.counters["collision_ms_worst"] = collisionWorst;
  state.counters["pixel_tests_mean"] = static_cast<double>(pixelTestsSum) / n;
  state.counters["pixel_tests_worst"] = static_cast<double>(pixelTestsWorst);
  state.counters["pixel_hits_mean"] = static_cast<double>(hitsSum) / n;
  state.counters["draw_ms_mean"] = drawSum / n;
  state.counters["draw_ms_worst"] = drawWorst;
  state.counters["frame_ms_mean"] = (updateSum + drawSum) / n;
  state.counters["frame_ms_worst"] = frameWorst;
  // The 99th percentile shows whether the worst frame is a one-off (a first texture upload, the
  // machine's other load) or a pattern.
  state.counters["frame_ms_p99"] = percentile(frameTimes, 0.99);
  state.counters["collision_ms_p99"] = percentile(collisionTimes, 0.99);
  state.counters["enemy_bullets_mean"] = static_cast<double>(enemyBulletsSum) / n;
  state.counters["enemies_end"] = static_cast<double>(battle->record().arrEnemy->size());
  boss->release();
}

// 30 s of game time after the 5 s warm-up.
BENCHMARK(BM_HeaviestBattleFrame)->Iterations(1800)->UseManualTime()->Unit(benchmark::kMillisecond);

// One pixel test on its own: a player bullet over the body of a fighter (type 0) or of a type-9
// boss, the largest body in the game. Its cost is the clear, two draws and the read-back.
void BM_PixelTest(benchmark::State& state) {
  Game game;
  srand48(11);
  engine::Director& d = engine::Director::instance();
  engine::Scene* scene = BattleScene::scene();
  d.runWithScene(scene);
  auto* battle = dynamic_cast<BattleScene*>(scene->mainLayer());
  game.loop.step();
  const int type = static_cast<int>(state.range(0));
  EnemyPlane* enemy = EnemyPlane::initEnemyPlane(type, {256, 500}, battle);
  battle->addChild(enemy);
  engine::Sprite* bullet = engine::Sprite::create("player_bullet_0.png");
  CommonUtiles::setAdjustScale(bullet);
  // Over the middle of the body, where the art is opaque.
  const engine::Rect box = enemy->pPlaneSprite->boundingBox();
  bullet->setPosition(box.midX(), box.midY());
  battle->addChild(bullet, 40);
  int hits = 0;
  for (auto _ : state) hits += battle->isEnemyCollision(bullet, enemy, true) ? 1 : 0;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PixelTest)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The battle's state dump: the record's numbers and flags by name, the squadron, the main plane,
// the companions, the enemies and every bullet and diamond, points rounded to 3 decimals.
#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/BattleHelpers.h"
#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

namespace {

// Scales up, rounds to a whole number and scales back: 1.23456 becomes 1234.56, then 1235, then
// 1.235. Widening to double first keeps float noise out of the printed decimals.
double round3(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

nlohmann::json point(engine::Vec2 p) {
  return nlohmann::json::array({round3(p.x), round3(p.y)});
}

// `list` is dereferenced unchecked, so it must not be null; an empty one gives an empty JSON
// array. Entries keep the list's order.
nlohmann::json sprites(const engine::Array<engine::Sprite>* list) {
  nlohmann::json out = nlohmann::json::array();
  for (const engine::Sprite* s : *list)
    out.push_back({{"x", round3(s->x())}, {"y", round3(s->y())}, {"tag", s->tag()}});
  return out;
}

}  // namespace

const char* BattleScene::shownPanel() const {
  return panels_.shown();
}

// Adds its keys beside those already in `out`. "battle" and the enemy, bullet and diamond arrays
// are always written, while "main_plane", "child_planes" and "squadron" are there only when
// pMyPlane is set, so a reader must allow for their absence.
void BattleScene::dumpState(nlohmann::json& out) const {
  // A braced list whose entries are all pairs starting with a string becomes a JSON object, so
  // each entry here must keep that shape; one that breaks it would turn the whole record into an
  // array.
  out["battle"] = {
      {"ptTouch", point(ptTouch)},
      {"iTiltDir", iTiltDir},
      {"iScore", iScore},
      {"bMyPlaneDead", bMyPlaneDead},
      {"bTouching", bTouching},
      {"iSaveMeCount", iSaveMeCount},
      {"iLastHP", iLastHP},
      {"iHeartItemState", iHeartItemState},
      {"fHeartItemSpeedX", round3(fHeartItemSpeedX)},
      {"iShieldItemState", iShieldItemState},
      {"fShieldItemSpeedX", round3(fShieldItemSpeedX)},
      {"iPowerUpItemState", iPowerUpItemState},
      {"fPowerUpItemSpeedX", round3(fPowerUpItemSpeedX)},
      {"bBossAppeared", bBossAppeared},
      {"bEquip2Active", bEquip2Active},
      {"ptLastTouch", point(ptLastTouch)},
      {"bShieldActive", bShieldActive},
      {"bPaused", bPaused},
      {"iPendingTool", iPendingTool},
      {"iWaveCount", iWaveCount},
      {"panel", shownPanel()},
  };

  if (pMyPlane) {
    const MainPlane* plane = pMyPlane->pMainPlane;
    engine::Vec2 p = battle::mainPlanePosition(pMyPlane);
    out["main_plane"] = {{"iFighterType", plane->iFighterType},
                         {"iFighterLevel", plane->iFighterLevel},
                         {"iPowerLevel", plane->iPowerLevel},
                         {"iDamage", plane->iDamage},
                         {"iMaxHP", plane->iMaxHP},
                         {"iHP", plane->iHP},
                         {"x", round3(p.x)},
                         {"y", round3(p.y)}};
    // Starts as an array so that a squadron without companions dumps [] rather than null.
    nlohmann::json children = nlohmann::json::array();
    for (const ChildPlane* child : pMyPlane->arrChildPlane) {
      // A companion's body is placed relative to the squadron layer, so the layer's position is
      // added to put it in the same coordinates as the main plane. With the squadron at (160, 80)
      // and the body at (-40, 10), the dump shows (120, 90).
      engine::Vec2 c = pMyPlane->position() + child->pBody->position();
      children.push_back({{"iIndex", child->iIndex},
                          {"iLevel", child->iLevel},
                          {"iDamage", child->iDamage},
                          {"x", round3(c.x)},
                          {"y", round3(c.y)}});
    }
    out["child_planes"] = children;
    // The squadron layer itself: where steering put it and the ring's phase.
    out["squadron"] = {{"iFrameCount", pMyPlane->iFrameCount},
                       {"x", round3(pMyPlane->x())},
                       {"y", round3(pMyPlane->y())}};
  }

  nlohmann::json enemies = nlohmann::json::array();
  for (const EnemyPlane* enemy : *arrEnemy) {
    // Each enemy fills a fresh object, so no key carries over from the one before, and an enemy
    // that writes nothing still appears as {} and keeps its place in the list.
    nlohmann::json e = nlohmann::json::object();
    enemy->dumpState(e);
    enemies.push_back(e);
  }
  out["arrEnemy"] = enemies;
  out["arrMainBullet"] = sprites(arrMainBullet);
  out["arrChildBullet"] = sprites(arrChildBullet);
  out["arrEnemyBullet"] = sprites(arrEnemyBullet);
  out["arrDiamond"] = sprites(arrDiamond);
}

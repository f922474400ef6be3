// The battle's three contact tests: player bullet against enemy (box overlap, then a pixel-exact
// test in the battle's render texture) and the two forgiving centre tests against the main plane.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "enemies/EnemyPlane.h"

namespace {

// An enemy's box in layer points: its body's box moved by the plane node's position.
engine::Rect enemyBox(const EnemyPlane* enemy) {
  engine::Rect box = enemy->pPlaneSprite->boundingBox();
  box.origin += enemy->position();
  return box;
}

// Centre test against the main plane's box M: strictly within a third of M's size on each axis.
bool centreWithinThird(const engine::Rect& a, const engine::Rect& m) {
  return std::fabs(a.midX() - m.midX()) < m.size.width / 3 &&
         std::fabs(a.midY() - m.midY()) < m.size.height / 3;
}

unsigned truncUnsigned(float v) {
  return v > 0 ? static_cast<unsigned>(v) : 0u;
}

}  // namespace

bool BattleScene::isEnemyCollision(engine::Sprite* bullet, EnemyPlane* enemy, bool pixel) {
  const engine::Rect a = bullet->boundingBox();
  const engine::Rect e = enemyBox(enemy);
  const float ox = std::max(a.minX(), e.minX()), oy = std::max(a.minY(), e.minY());
  const float ow = std::min(a.maxX(), e.maxX()) - ox, oh = std::min(a.maxY(), e.maxY()) - oy;
  if (ow <= 0 || oh <= 0) return false;
  if (!pixel) return true;

  // The overlap in whole points, then in the target's pixels (they differ only where the
  // content scale is not 1). Pixels outside the target cannot hold a drawing of either sprite, so
  // the read is clipped to the target; this never changes the result.
  const unsigned x = truncUnsigned(ox), y = truncUnsigned(oy);
  const unsigned w = truncUnsigned(ow), h = truncUnsigned(oh);
  const float scale = engine::Director::instance().contentScaleFactor();
  int px = static_cast<int>(static_cast<float>(x) * scale);
  int py = static_cast<int>(static_cast<float>(y) * scale);
  int pw = static_cast<int>(static_cast<float>(w) * scale);
  int ph = static_cast<int>(static_cast<float>(h) * scale);
  pw = std::min(pw, pRenderTexture->pixelWidth() - px);
  ph = std::min(ph, pRenderTexture->pixelHeight() - py);
  if (pw <= 0 || ph <= 0) return false;

  // Bullet into red (and alpha), enemy with its body and shown life bar into green (and alpha);
  // a pixel that both covered has red and green. Only the overlap is cleared, drawn (scissored)
  // and read: nothing outside it is ever looked at, so the result is that of a full draw, while a
  // boss-sized body costs no more to rasterise than the bullet.
  pRenderTexture->beginWithClearRect({0, 0, 0, 0}, px, py, pw, ph);
  glEnable(GL_SCISSOR_TEST);
  glScissor(px, py, pw, ph);
  glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
  pRenderTexture->drawNode(bullet);  // drawNode submits its draws before returning
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
  pRenderTexture->drawNode(enemy);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  std::vector<uint8_t> pixels(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
  pRenderTexture->readPixels(px, py, pw, ph, pixels.data());
  pRenderTexture->end();

  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] != 0 && pixels[i + 1] != 0) return true;
  return false;
}

bool BattleScene::isMyPlaneCollision(engine::Sprite* other, engine::Sprite* body, bool) {
  const engine::Rect a = other->boundingBox();
  engine::Rect m = body->boundingBox();
  m.origin += pMyPlane->position();
  if (!centreWithinThird(a, m)) return false;
  engine::logDebug("Plane  Pos (%f,%f)", m.origin.x, m.origin.y);
  engine::logDebug("Bullet Pos (%f,%f)", a.origin.x, a.origin.y);
  return true;
}

bool BattleScene::isMyPlaneCollision1(EnemyPlane* enemy, engine::Sprite* body, bool) {
  const engine::Rect a = enemyBox(enemy);
  engine::Rect m = body->boundingBox();
  m.origin += pMyPlane->position();
  return centreWithinThird(a, m);
}

// The falling items: built hidden, dropped by the enemies through the battle, moved every frame.
#include "battle/FallingItems.h"

#include "app/CommonUtiles.h"

namespace battle {

// One sprite per kind serves every drop, so at most one item of each kind can be falling.
void FallingItems::build() {
  r_.pHeartItem = engine::Sprite::create("powerup2_0.png");
  r_.pShieldItem = engine::Sprite::create("powerup1_0.png");
  r_.pPowerUpItem = engine::Sprite::create("powerup0_0.png");
  for (engine::Sprite* item : {r_.pHeartItem, r_.pShieldItem, r_.pPowerUpItem}) {
    CommonUtiles::setAdjustScale(item);
    item->setPosition(0, 0);
    layer_.addChild(item, 10);
    item->setVisible(false);
  }
}

// The slot points into the record, so writing through it changes the battle's own state; Heart
// leaves the switch to share the final return.
FallingItems::Slot FallingItems::slot(ItemKind kind) const {
  switch (kind) {
    case ItemKind::PowerUp:
      return {&r_.iPowerUpItemState, r_.pPowerUpItem, &r_.fPowerUpItemSpeedX};
    case ItemKind::Shield:
      return {&r_.iShieldItemState, r_.pShieldItem, &r_.fShieldItemSpeedX};
    case ItemKind::Heart:
      break;
  }
  return {&r_.iHeartItemState, r_.pHeartItem, &r_.fHeartItemSpeedX};
}

bool FallingItems::isFalling(ItemKind kind) const {
  return *slot(kind).state == 1;
}

// Dropping a kind that is already falling moves its one sprite to the new place and restarts it.
void FallingItems::drop(ItemKind kind, engine::Vec2 at, const char* animation, float speedX) {
  const Slot s = slot(kind);
  // Leaves before the state becomes 1, so fall() never picks up an item without a sprite.
  if (!s.sprite) return;
  *s.state = 1;
  s.sprite->setVisible(true);
  s.sprite->setPosition(at);
  // The sprite is reused by every drop: its earlier animation goes before a new one starts.
  s.sprite->stopAllActions();
  // Without the named animation the item still falls, showing a still image.
  if (engine::Animation* anim = engine::AnimationCache::instance().get(animation))
    s.sprite->runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
  *s.speedX = speedX;
}

void FallingItems::fall(const std::function<bool(engine::Sprite*)>& touchesPlane,
                        const std::function<void(ItemKind)>& caught) {
  const float W = winSize.width;
  for (ItemKind kind : {ItemKind::Heart, ItemKind::PowerUp, ItemKind::Shield}) {
    const Slot item = slot(kind);
    if (*item.state != 1) continue;
    engine::Sprite* s = item.sprite;
    s->setPosition(s->position() + engine::Vec2(*item.speedX, -getY(767)));
    const engine::Size box = s->boundingBox().size;
    // The speed is set, not negated, so an item still past the edge next frame keeps heading
    // inward. With a 40 wide box it turns below x = 21.
    if (s->x() < box.width / 2 + 1)
      *item.speedX = getX(1);
    else if (s->x() > W - box.width / 2 - 1)
      *item.speedX = -getX(1);
    if (s->y() < -box.height / 2) {
      s->setVisible(false);
      *item.state = 0;
    }
    if (r_.bMyPlaneDead || !touchesPlane(s)) continue;
    // The state is still 1 during this call, so isFalling(kind) holds inside the callback.
    caught(kind);
    s->setVisible(false);
    *item.state = 0;
  }
}

}  // namespace battle

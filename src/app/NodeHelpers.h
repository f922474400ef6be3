// Node helpers every screen uses: formatted image names, named animations, window fractions and
// erasing digit strips by tag.
#pragma once

#include <cstdio>
#include <string>

#include "app/CommonUtiles.h"
#include "engine/Engine.h"

// printf-style image or text name ("player_bullet_%d.png"); names longer than 95 characters are
// cut, which no resource name comes near.
template <class... Args>
std::string format(const char* fmt, Args... args) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// An Animate of a registered animation, or null (with one log line) when it is not registered.
inline engine::Animate* animateNamed(const std::string& name) {
  engine::Animation* animation = engine::AnimationCache::instance().get(name);
  if (!animation) {
    engine::log("Animation \"%s\" is not registered", name.c_str());
    return nullptr;
  }
  return engine::Animate::create(animation);
}

// Stops everything on the node and loops the named animation on it.
inline void loopAnimation(engine::Node* node, const std::string& name) {
  node->stopAllActions();
  if (engine::Animate* animate = animateNamed(name))
    node->runAction(engine::RepeatForever::create(animate));
}

// A sprite of `image` at `pos` (points) on `parent` at z-order `z`, scaled uniformly
// (setAdjustScale) or per axis (setNormalScale).
inline engine::Sprite* addScaledSprite(engine::Node* parent, const std::string& image,
                                       engine::Vec2 pos, bool uniform, int z) {
  engine::Sprite* s = engine::Sprite::create(image);
  if (uniform)
    CommonUtiles::setAdjustScale(s);
  else
    CommonUtiles::setNormalScale(s);
  s->setPosition(pos);
  parent->addChild(s, z);
  return s;
}

// A point at fractions of the window size (points).
inline engine::Vec2 windowAt(float fx, float fy) {
  return {winSize.width * fx, winSize.height * fy};
}

// Removes the digit sprites tagged tagBase .. tagBase + count - 1 that were cut from `strip`.
// Bullets carry their damage as their tag, and late in a run a damage can equal a digit's tag
// (a type-7 boss's heavy shot is tagged 100 from stage 18 on): only the digit itself may go.
inline void removeDigits(engine::Node* parent, int tagBase, int count, const std::string& strip) {
  for (int k = 0; k < count; ++k) {
    for (engine::Node* child : parent->children()) {
      if (child->tag() == tagBase + k && child->imageName() == strip) {
        parent->removeChild(child, true);
        break;
      }
    }
  }
}

// Removes every child tagged first .. last (inclusive). Menu screens hold nothing else in their
// number ranges, so a range is enough there.
inline void removeTagRange(engine::Node* parent, int first, int last) {
  for (int tag = first; tag <= last; ++tag) {
    while (engine::Node* child = parent->getChildByTag(tag)) parent->removeChild(child, true);
  }
}

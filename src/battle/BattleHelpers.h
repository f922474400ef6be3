// Small helpers shared by the battle's source files: named animations, formatted image names and
// the main plane's screen position.
#pragma once

#include <cstdio>
#include <string>

#include "battle/BattleScene.h"
#include "battle/MyPlane.h"
#include "engine/Engine.h"

namespace battle {

// printf-style image or text name ("player_bullet_%d.png").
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

// Stops everything on the sprite and loops the named animation on it.
inline void loopAnimation(engine::Node* node, const std::string& name) {
  node->stopAllActions();
  if (engine::Animate* animate = animateNamed(name))
    node->runAction(engine::RepeatForever::create(animate));
}

// The main plane's screen position: squadron layer position + body position (points).
inline engine::Vec2 mainPlanePosition(const MyPlane* squadron) {
  return squadron->position() + squadron->pMainPlane->pBody->position();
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

}  // namespace battle

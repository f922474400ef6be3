// The player's squadron: MyPlane (the layer steered by touch), MainPlane (the fighter with HP and
// shot power) and ChildPlane (the six companions circling it). Nodes stay at their parent's origin;
// the body sprites carry the images and positions.
#pragma once

#include "engine/Engine.h"

class MainPlane : public engine::Sprite {
 public:
  static MainPlane* create() { return engine::createObject<MainPlane>(); }
  ~MainPlane() override;
  bool init() override;

  int iFighterType = 1;             // 1..4, the selected fighter
  int iFighterLevel = 1;            // its upgrade level
  int iPowerLevel = 1;              // 1..8, selects the volley
  int iDamage = 0;                  // damage of one bullet
  engine::Sprite* pBody = nullptr;  // the visible plane; tilt animations and collisions use it
  int iMaxHP = 0;
  int iHP = 0;
};

class ChildPlane : public engine::Sprite {
 public:
  static ChildPlane* create() { return engine::createObject<ChildPlane>(); }
  // A companion with the given number (1..6) and level whose body stands at `position` (points,
  // squadron layer coordinates).
  static ChildPlane* initChild(int index, int level, engine::Vec2 position);
  ~ChildPlane() override;
  bool init() override;

  int iIndex = 1;  // 1..6
  int iLevel = 1;
  int iDamage = 2;  // equals iLevel once initChild has run
  engine::Sprite* pBody = nullptr;
};

class MyPlane : public engine::Layer {
 public:
  static engine::Scene* scene();  // a squadron in a scene of its own; the game does not use it
  static MyPlane* create() { return engine::createObject<MyPlane>(); }
  ~MyPlane() override;
  void update(float dt) override;  // turns the ring 3 degrees per frame
  bool init() override;
  void initVariable();

  // Ring radius in points, 100 design units of width on both axes.
  static float ringRadius();
  // Where companion i (0..5) stands after `frame` frames, in squadron coordinates.
  engine::Vec2 ringPosition(int i, int frame) const;

  MainPlane* pMainPlane = nullptr;
  ChildPlane* arrChildPlane[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  engine::Vec2 ptCenter;  // centre of the ring: the main plane's place
  int iFrameCount = 0;    // frames since the squadron was made
};

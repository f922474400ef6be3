// Fixed touch areas of the menu screens: rectangles of the 512 x 768 design frame (y measured
// down from the top) tested by the touch-ended handlers against a location in window points.
#pragma once

#include "app/CommonUtiles.h"
#include "engine/Base.h"

// Origin (getX(x), getY(y)) and size (getX(w), getY(h)), all in design units: the area covers
// design x from x to x + w and design y from y - (768 - h) to y. Edges belong to the area.
struct TouchArea {
  int x, y, w, h;
  engine::Rect rect() const { return {getX(x), getY(y), getX(w), getY(h)}; }
  bool contains(engine::Vec2 location) const { return rect().containsPoint(location); }
};

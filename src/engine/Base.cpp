// Reference counting, the autorelease pool and the affine transform maths.
// The pool is drained by the director at the end of every frame.
#include "engine/Base.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  ++refs_;
}

void Ref::release() {
  if (refs_ == 0) {
    // Over-release: a bug in the caller; refuse rather than free twice.
    log("engine: release of an object without references");
    return;
  }
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) {
  objects_.push_back(object);
}

void AutoreleasePool::drain() {
  // Destructors run from here may autorelease new objects; those go into the fresh vector and
  // wait for the next drain.
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* object : batch) object->release();
}

Affine Affine::concat(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  if (det == 0) return identity();  // degenerate (scale 0): nothing sensible to map back to
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = (c * ty - d * tx) / det;
  r.ty = (b * tx - a * ty) / det;
  return r;
}

Rect Affine::apply(const Rect& rect) const {
  Vec2 p[4] = {apply(Vec2{rect.minX(), rect.minY()}), apply(Vec2{rect.maxX(), rect.minY()}),
               apply(Vec2{rect.minX(), rect.maxY()}), apply(Vec2{rect.maxX(), rect.maxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine

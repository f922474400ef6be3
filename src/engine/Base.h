// Base types of the engine: reference counting with an autorelease pool, retaining arrays,
// and the 2D geometry and colour value types. Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// `autorelease` hands that reference to the pool, which the director drains at the end of
// every frame. Parents and arrays retain what they hold, so an object created and never
// attached dies at the end of the frame.
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();      // deletes the object when the count reaches 0
  Ref* autorelease();  // returns this
  unsigned refCount() const { return refs_; }

 private:
  unsigned refs_ = 1;
};

// Objects waiting for their deferred release.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object);
  void drain();  // releases every pooled reference once; objects pooled during the drain wait
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Creates T, runs its set-up `init()`, and hands it to the pool. Null (and freed) when `init`
// fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
  T* object = new T(static_cast<Args&&>(args)...);
  if (!object->init()) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

// One reference to a Ref held for as long as the handle lives (moved, never copied), so that a
// holder need not pair every retain with a release by hand.
template <class T>
class Retained {
 public:
  explicit Retained(T* object) : object_(object) {
    if (object_) object_->retain();
  }
  Retained(Retained&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Retained& operator=(Retained&& other) noexcept {
    if (this != &other) {
      if (object_) object_->release();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }
  Retained(const Retained&) = delete;
  Retained& operator=(const Retained&) = delete;
  ~Retained() {
    if (object_) object_->release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }

 private:
  T* object_;
};

// An ordered array that retains its elements while they are in it.
template <class T>
class Array : public Ref {
 public:
  static Array* create() {
    auto* a = new Array();
    a->autorelease();
    return a;
  }
  ~Array() override { clear(); }

  size_t size() const { return items_.size(); }
  int count() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  T* at(size_t i) const { return items_[i]; }
  T* operator[](size_t i) const { return items_[i]; }
  void push(T* object) {
    object->retain();
    items_.push_back(object);
  }
  int indexOf(const T* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == object) return static_cast<int>(i);
    return -1;
  }
  bool contains(const T* object) const { return indexOf(object) >= 0; }
  // Removes the first occurrence; releases it (it may die if nothing else holds it).
  void remove(T* object) {
    int i = indexOf(object);
    if (i >= 0) removeAt(static_cast<size_t>(i));
  }
  void removeAt(size_t i) {
    T* object = items_[i];
    items_.erase(items_.begin() + static_cast<long>(i));
    object->release();
  }
  void clear() {
    std::vector<T*> old;
    old.swap(items_);
    for (T* o : old) o->release();
  }
  // A snapshot that keeps every element alive while a walk calls out into game code.
  std::vector<T*> snapshot() const { return items_; }
  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  // Edges included.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// A rectangle of the window's framebuffer in whole pixels, origin at the bottom left.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Viewport& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine identity() { return {}; }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (this * other): apply `other` first, then this.
  Affine concat(const Affine& other) const;
  Affine inverse() const;
  Rect apply(const Rect& r) const;  // axis-aligned box of the transformed rectangle
};

}  // namespace engine

// A progress bar drawn over a sprite: the bar kind shows the part of the sprite selected by the
// percentage, growing from the midpoint along the change rate (e.g. midpoint (0,0), rate (1,0)
// fills from the left and empties from the right); the radial kind sweeps clockwise from
// straight up around the midpoint. Drawn in the sprite's colour times the bar's.
#pragma once

#include "engine/Sprite.h"

namespace engine {

class ProgressBar : public Node {
 public:
  enum class Type { Bar, Radial };
  static ProgressBar* create(Sprite* sprite);
  ~ProgressBar() override;

  void setType(Type t) { type_ = t; }
  Type type() const { return type_; }
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 midpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 barChangeRate() const { return rate_; }
  // Stored as given; clamped to 0..100 for drawing.
  void setPercentage(float p) { percentage_ = p; }
  float percentage() const { return percentage_; }
  Sprite* sprite() const { return sprite_; }

  void draw(Renderer& renderer, const Affine& nodeToWorld) override;
  std::string imageName() const override;

 private:
  ProgressBar() = default;
  Sprite* sprite_ = nullptr;  // retained, not a child
  Type type_ = Type::Radial;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
};

}  // namespace engine

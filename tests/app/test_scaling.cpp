// Scale globals, design-canvas conversions and the game's angle measure.
#include <gtest/gtest.h>

#include "app/CommonUtiles.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

struct ScaleCase {
  engine::Size points, pixels;
  float scaleX, scaleY, scaleN, retina;
};

TEST(ScaleGlobals, FollowTheWindowSize) {
  const ScaleCase cases[] = {
      {{1024, 1536}, {1024, 1536}, 2.0f, 2.0f, 2.0f, 1.0f},
      {{1024, 1536}, {2048, 3072}, 2.0f, 2.0f, 2.0f, 2.0f},
      {{640, 1136}, {640, 1136}, 1.25f, 1136.0f / 768, 1.25f, 1.0f},
      {{512, 768}, {512, 768}, 1.0f, 1.0f, 1.0f, 1.0f},
      // Landscape: the height is the short side, so fScaleN follows fScaleY.
      {{1024, 384}, {1024, 384}, 2.0f, 0.5f, 0.5f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points.width << "x" << c.points.height);
    setupScaleGlobals(c.points, c.pixels);
    EXPECT_EQ(winSize, c.points);
    EXPECT_FLOAT_EQ(fScaleX, c.scaleX);
    EXPECT_FLOAT_EQ(fScaleY, c.scaleY);
    EXPECT_FLOAT_EQ(fScaleN, c.scaleN);
    EXPECT_FLOAT_EQ(fScaleRetina, c.retina);
  }
  setupScaleGlobals({640, 1136}, {640, 1136});
  EXPECT_NEAR(fScaleY, 1.479f, 0.001f);
}

TEST(DesignCanvas, GetXAndGetYConvertToWindowPoints) {
  setupScaleGlobals({640, 1136}, {640, 1136});
  EXPECT_FLOAT_EQ(getY(0), 1136.0f);
  EXPECT_FLOAT_EQ(getY(768), 0.0f);
  EXPECT_FLOAT_EQ(getY(767), 1136.0f / 768);  // one design unit: the battle's per-frame step
  EXPECT_FLOAT_EQ(getY(384), 568.0f);
  EXPECT_FLOAT_EQ(getX(0), 0.0f);
  EXPECT_FLOAT_EQ(getX(512), 640.0f);
  EXPECT_FLOAT_EQ(getX(256), 320.0f);
  EXPECT_FLOAT_EQ(getX(-10), -12.5f);
}

TEST(SpriteScaling, NormalStretchesAndAdjustKeepsTheAspect) {
  setupScaleGlobals({640, 1136}, {1280, 2272});  // a 2x pixel display
  engine::Node* n = new engine::Node();
  CommonUtiles::setNormalScale(n);
  EXPECT_FLOAT_EQ(n->scaleX(), 1.25f * 2);
  EXPECT_FLOAT_EQ(n->scaleY(), 1136.0f / 768 * 2);
  CommonUtiles::setAdjustScale(n);
  EXPECT_FLOAT_EQ(n->scaleX(), 1.25f * 2);
  EXPECT_FLOAT_EQ(n->scaleY(), 1.25f * 2);
  n->release();

  // A label is laid out in points at the content scale already: the display's factor would draw
  // its text twice too large (the battle's HP on a phone's browser).
  engine::Label* label = new engine::Label();
  CommonUtiles::setNormalScale(label);
  EXPECT_FLOAT_EQ(label->scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(label->scaleY(), 1136.0f / 768);
  CommonUtiles::setAdjustScale(label);
  EXPECT_FLOAT_EQ(label->scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(label->scaleY(), 1.25f);
  label->release();
}

struct AngleCase {
  engine::Vec2 from, to;
  int expected;
};

TEST(GetDegreeTwoPoints, UsesTheGameFactorOf57) {
  const AngleCase cases[] = {
      {{0, 0}, {10, 10}, 44},    {{0, 0}, {-10, 10}, 134}, {{0, 0}, {0, -5}, 270},
      {{0, 0}, {10, -10}, 313},  {{0, 0}, {0, 0}, 90},                               // same spot
      {{0, 0}, {0, 7}, 90},      {{0, 0}, {10, 0}, 0},     {{0, 0}, {-10, 0}, 179},  // pi * 57
      {{0, 0}, {-10, -10}, 223},                                                     // 5pi/4 * 57
      {{5, 5}, {15, 15}, 44},    // only the difference counts
      {{0, 0}, {0.9f, 10}, 90},  // differences truncate toward zero first: dx = 0
      {{0, 0}, {10, -0.9f}, 0},  // dy = 0 counts as "not below"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x
                                    << "," << c.to.y << ")");
    EXPECT_EQ(getDegreeTwoPoints(c.from, c.to), c.expected);
  }
}

}  // namespace

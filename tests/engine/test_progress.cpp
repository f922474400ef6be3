// Progress bars: the bar kind shows the part of its sprite chosen by percentage, midpoint and
// change rate, clamped for drawing; read back through a render texture.
#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::ProgressBar;
using engine::Sprite;

class ProgressTest : public DrawingTest {};

// Columns of a 20 x 4 bar (left to right) with any ink.
std::vector<bool> inkedColumns(const Pixels& px) {
  std::vector<bool> cols(static_cast<size_t>(px.w), false);
  for (int x = 0; x < px.w; ++x) cols[static_cast<size_t>(x)] = px.covered(x, 0, x + 1, px.h) > 0;
  return cols;
}

TEST_F(ProgressTest, BarFillsFromTheLeftAndClamps) {
  // Each column a different shade, so the test also sees which part of the image is shown.
  writeImage("bar.png", 20, 4, [](int x, int) {
    return Rgba{static_cast<uint8_t>(10 * x + 5), 0, 0, 255};
  });
  struct Case {
    float percentage;
    int columns;  // inked columns, from the left
  };
  const Case cases[] = {{0, 0}, {25, 5}, {50, 10}, {100, 20}, {150, 20}, {-10, 0}};
  for (const Case& c : cases) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("bar.png"));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(c.percentage);
    EXPECT_FLOAT_EQ(bar->percentage(), c.percentage);  // stored as given
    EXPECT_EQ(bar->contentSize(), engine::Size(20, 4));
    EXPECT_TRUE(bar->children().empty());
    bar->setAnchorPoint({0, 0});
    Pixels px = drawAndRead(bar, 20, 4);
    std::vector<bool> cols = inkedColumns(px);
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(cols[static_cast<size_t>(x)], x < c.columns) << c.percentage << "% column " << x;
    // The shown part is the image's own left part, not a squeezed whole image.
    if (c.columns > 0) {
      EXPECT_EQ(px.at(c.columns - 1, 1).r, 10 * (c.columns - 1) + 5);
    }
  }
}

TEST_F(ProgressTest, MidpointAndRateChooseTheGrowingEdge) {
  writeSolid("bar.png", 20, 8, kWhite);
  struct Case {
    engine::Vec2 midpoint, rate;
    int x0, x1, y0, y1;  // expected inked pixel box, half open
  };
  const Case cases[] = {
      {{1, 0}, {1, 0}, 10, 20, 0, 8},    // fills from the right
      {{0.5f, 0}, {1, 0}, 5, 15, 0, 8},  // grows out of the middle
      {{0, 0}, {0, 1}, 0, 20, 0, 4},     // vertical, from the bottom
      {{0, 1}, {0, 1}, 0, 20, 4, 8},     // vertical, from the top
  };
  for (const Case& c : cases) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("bar.png"));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(50);
    bar->setAnchorPoint({0, 0});
    Pixels px = drawAndRead(bar, 20, 8);
    const int inside = (c.x1 - c.x0) * (c.y1 - c.y0);
    EXPECT_EQ(px.covered(c.x0, c.y0, c.x1, c.y1), inside) << c.midpoint.x << "," << c.midpoint.y;
    EXPECT_EQ(px.covered(0, 0, 20, 8), inside) << c.midpoint.x << "," << c.midpoint.y;
  }
}

// A 20 x 20 sprite swept clockwise from straight up around its centre.
TEST_F(ProgressTest, RadialSweepsClockwiseFromTheTop) {
  writeSolid("dial.png", 20, 20, kWhite);
  struct Case {
    float percentage;
    int topRight, bottomRight, bottomLeft, topLeft;  // covered pixels per 10 x 10 quadrant
  };
  const Case cases[] = {{25, 100, 0, 0, 0},
                        {50, 100, 100, 0, 0},
                        {75, 100, 100, 100, 0},
                        {100, 100, 100, 100, 100},
                        {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("dial.png"));
    bar->setType(ProgressBar::Type::Radial);
    bar->setPercentage(c.percentage);
    bar->setAnchorPoint({0, 0});
    Pixels px = drawAndRead(bar, 20, 20);
    EXPECT_EQ(px.covered(10, 10, 20, 20), c.topRight) << c.percentage;
    EXPECT_EQ(px.covered(10, 0, 20, 10), c.bottomRight) << c.percentage;
    EXPECT_EQ(px.covered(0, 0, 10, 10), c.bottomLeft) << c.percentage;
    EXPECT_EQ(px.covered(0, 10, 10, 20), c.topLeft) << c.percentage;
  }
  // An eighth: the triangle between straight up and the top-right corner, half the quadrant.
  ProgressBar* eighth = ProgressBar::create(Sprite::create("dial.png"));
  eighth->setType(ProgressBar::Type::Radial);
  eighth->setPercentage(12.5f);
  eighth->setAnchorPoint({0, 0});
  Pixels px = drawAndRead(eighth, 20, 20);
  EXPECT_NEAR(px.covered(10, 10, 20, 20), 50, 6);
  EXPECT_EQ(px.covered(0, 0, 20, 20), px.covered(10, 10, 20, 20));
  EXPECT_EQ(px.at(11, 18).a, 255);  // near the vertical edge of the sweep
  EXPECT_EQ(px.at(18, 11).a, 0);    // below the diagonal
}

TEST_F(ProgressTest, BarTakesTheSpritesColourTimesItsOwn) {
  writeSolid("bar.png", 4, 4, kWhite);
  Sprite* sprite = Sprite::create("bar.png");
  sprite->setColor({255, 255, 0});
  ProgressBar* bar = ProgressBar::create(sprite);
  bar->setType(ProgressBar::Type::Bar);
  bar->setPercentage(100);
  bar->setColor({255, 0, 255});
  bar->setAnchorPoint({0, 0});
  EXPECT_EQ(drawAndRead(bar, 4, 4).at(1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(ProgressTest, BarOverMissingImageDrawsNothing) {
  ProgressBar* bar = ProgressBar::create(Sprite::create("no-bar.png"));
  bar->setType(ProgressBar::Type::Bar);
  bar->setPercentage(100);
  EXPECT_EQ(bar->contentSize(), engine::Size(0, 0));
  EXPECT_EQ(bar->imageName(), "no-bar.png");
  EXPECT_EQ(drawAndRead(bar, 8, 8).covered(0, 0, 8, 8), 0);
}

}  // namespace

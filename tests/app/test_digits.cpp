// Digit strips: placement of the three alignments, gaps, tags, cells, scaling, and the generic
// DrawNumber list handling. A generated 10-cell strip stands in for the shipped ones.
#include <gtest/gtest.h>

#include <map>

#include "app/CommonUtiles.h"
#include "support/game/GameHarness.h"
#include "support/game/TestImages.h"

namespace {

constexpr const char* kStrip = "test_digits.png";  // 10 cells of 24 x 30 pixels
constexpr int kStripWidth = 240, kStripHeight = 30;

class DigitStrip : public ::testing::Test {
 protected:
  // 640 x 1136 points: fScaleX 1.25, so a digit step d = 240 * 1.25 / 10 = 30 points.
  testing_support::GameHarness harness{640, 1136};
  testing_support::TempResourceDir res;
  engine::Layer* layer = nullptr;
  const float d = kStripWidth * 1.25f / 10;

  void SetUp() override {
    ASSERT_TRUE(res.add(kStrip, kStripWidth, kStripHeight));
    layer = engine::Layer::create();
    layer->retain();
  }
  void TearDown() override { layer->release(); }

  // Digit sprites by tag offset: x position and the cell (digit) they show.
  struct Digit {
    float x, y;
    int cell;
    int z;
    float scaleX, scaleY;
  };
  std::map<int, Digit> digits(int tagBase) const {
    std::map<int, Digit> out;
    for (engine::Node* child : layer->children()) {
      auto* s = dynamic_cast<engine::Sprite*>(child);
      if (!s || !s->frame()) continue;
      const int cell = static_cast<int>(s->frame()->rect().origin.x / (kStripWidth / 10.0f) + 0.5f);
      out[s->tag() - tagBase] = {s->x(), s->y(), cell, s->zOrder(), s->scaleX(), s->scaleY()};
    }
    return out;
  }
};

struct StripCase {
  const char* what;
  int value;
  int alignment;
  float gap;
  // Units digit first: the cell each sprite shows, and its x offset from pos.x as
  // (digit steps d, gaps g).
  std::vector<int> cells;
  std::vector<std::pair<float, float>> stepsAndGaps;
};

TEST_F(DigitStrip, PlacesDigitsByAlignment) {
  const StripCase cases[] = {
      // Battle: zero, left-aligned: one "0" one digit step right of pos.x.
      {"battle 0 left", 0, kDigitLeft, 1, {0}, {{1, 0}}},
      // Battle: a negative value draws its magnitude; units at pos.x + 2d + g.
      {"battle -25 left", -25, kDigitLeft, 1, {5, 2}, {{2, 1}, {1, 0}}},
      // Menu: centred 1234 puts the centres at +1.5d, +0.5d, -0.5d, -1.5d.
      {"menu 1234 centred",
       1234,
       kDigitCentred,
       0,
       {4, 3, 2, 1},
       {{1.5f, 0}, {0.5f, 0}, {-0.5f, 0}, {-1.5f, 0}}},
      // Battle centred, odd digit count: units at pos.x + (d + g).
      {"battle 123 centred", 123, kDigitCentred, 1, {3, 2, 1}, {{1, 1}, {0, 0}, {-1, -1}}},
      // Right-aligned: units at pos.x, the rest leftwards.
      {"menu 560 right", 560, kDigitRight, 0, {0, 6, 5}, {{0, 0}, {-1, 0}, {-2, 0}}},
      {"menu 7 right", 7, kDigitRight, 0, {7}, {{0, 0}}},
      {"menu 90 left", 90, kDigitLeft, 0, {0, 9}, {{2, 0}, {1, 0}}},
  };
  const engine::Vec2 pos{100, 500};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    layer->removeAllChildren();
    drawDigitStrip(layer, c.value, pos, c.alignment, c.gap, 7, 300, kStrip);
    auto got = digits(300);
    ASSERT_EQ(got.size(), c.cells.size());
    for (size_t i = 0; i < c.cells.size(); ++i) {
      ASSERT_TRUE(got.count(static_cast<int>(i))) << "tag offset " << i;
      const Digit& g = got[static_cast<int>(i)];
      EXPECT_EQ(g.cell, c.cells[i]) << "digit " << i;
      const float x = pos.x + c.stepsAndGaps[i].first * d + c.stepsAndGaps[i].second * c.gap;
      EXPECT_NEAR(g.x, x, 1e-3f) << "digit " << i;
      EXPECT_FLOAT_EQ(g.y, pos.y);
      EXPECT_EQ(g.z, 7);
      EXPECT_FLOAT_EQ(g.scaleX, fScaleX * fScaleRetina);  // normal scale on every digit
      EXPECT_FLOAT_EQ(g.scaleY, fScaleY * fScaleRetina);
    }
  }
}

// On a display of several pixels a point (a phone's browser) every digit is drawn the display's
// factor wider: the step follows the drawn width, so neighbours touch instead of overlapping.
TEST_F(DigitStrip, NeighboursAreOneDrawnDigitApartOnADenseDisplay) {
  for (float retina : {1.0f, 3.0f}) {
    SCOPED_TRACE(retina);
    setupScaleGlobals({640, 1136}, {640 * retina, 1136 * retina});
    layer->removeAllChildren();
    drawDigitStrip(layer, 1234, {300, 500}, kDigitCentred, 0, 1, 300, kStrip);
    auto got = digits(300);
    ASSERT_EQ(got.size(), 4u);
    const float drawnWidth = kStripWidth / 10.0f * got[0].scaleX;
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(got[i - 1].x - got[i].x, drawnWidth, 1e-3f) << i;
  }
  setupScaleGlobals({640, 1136}, {640, 1136});
}

TEST_F(DigitStrip, DigitsCanBeErasedByTag) {
  drawDigitStrip(layer, 4096, {0, 0}, kDigitLeft, 1, 0, 100, kStrip);
  ASSERT_EQ(layer->children().size(), 4u);
  for (int i = 0; i < digitCount(4096); ++i) layer->removeChildByTag(100 + i);
  EXPECT_TRUE(layer->children().empty());
  EXPECT_EQ(digitCount(0), 1);
  EXPECT_EQ(digitCount(-25), 2);
  EXPECT_EQ(digitCount(1000000), 7);
}

TEST_F(DigitStrip, DrawNumberKeepsExactlyTheLastNumber) {
  std::vector<engine::Sprite*> list;
  const float w = 24, h = 30, x = 200, y = 40;
  CommonUtiles::DrawNumber(layer, list, 507, x, y, w, h, kStrip, 3);
  ASSERT_EQ(list.size(), 3u);
  // Units first, centred on x without gaps.
  const float xs[] = {x + w * fScaleX, x, x - w * fScaleX};
  const int cells[] = {7, 0, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(list[i]->x(), xs[i], 1e-3f);
    EXPECT_FLOAT_EQ(list[i]->y(), y);
    EXPECT_FLOAT_EQ(list[i]->frame()->rect().origin.x, w * cells[i]);
    EXPECT_FLOAT_EQ(list[i]->scaleX(), fScaleN * fScaleRetina);  // adjust scale
    EXPECT_EQ(list[i]->zOrder(), 3);
  }
  CommonUtiles::DrawNumber(layer, list, 12, x, y, w, h, kStrip, 3);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(layer->children().size(), 2u);  // the three old digits are gone
  EXPECT_NEAR(list[0]->x(), x + 0.5f * w * fScaleX, 1e-3f);
  EXPECT_NEAR(list[1]->x(), x - 0.5f * w * fScaleX, 1e-3f);
}

}  // namespace

// The battle's digit strip: strip image by type, left-aligned and centred placement with the
// battle's 1-point gap, tags from the first tag, absolute values.
#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

struct DrawNumCase {
  int value;
  bool left;
  int type;
  const char* strip;
  const char* digits;  // units first
};

class DrawNumTest : public BattleTest, public ::testing::WithParamInterface<DrawNumCase> {};

TEST_P(DrawNumTest, DigitsComeFromTheTypesStripAtTheirPlaces) {
  start();
  const DrawNumCase c = GetParam();
  const Vec2 pos(getX(300), getY(700));
  const int tagBase = 900;
  b->DrawNum(c.value, pos, c.left, 55, tagBase, c.type);

  engine::Texture* strip = engine::TextureCache::instance().get(c.strip);
  ASSERT_NE(strip, nullptr);
  // The strip holds ten digits of equal width side by side, so a tenth of its scaled width is one
  // digit on screen.
  const float d = strip->contentSize().width * fScaleX / 10;
  // The digit count sets where the units digit goes. Centred with four digits it lies 1.5 steps
  // right of pos, with three digits one step, a step being d + 1. Left-aligned with two digits it
  // lies 2d + 1 right of pos.
  const int n = static_cast<int>(std::string(c.digits).size());
  // Units digit: left-aligned n*d + (n-1)*1 right of pos; centred about pos.
  float x0 = c.left
                 ? pos.x + n * d + (n - 1) * 1.0f
                 : (n % 2 == 0 ? pos.x + (n / 2 - 0.5f) * (d + 1) : pos.x + (n - 1) / 2 * (d + 1));
  // Runs from the units digit leftwards, one tag up and one step left each time; three centred
  // digits land at +1, 0 and -1 steps from pos.
  for (int i = 0; i < n; ++i) {
    auto* digit = dynamic_cast<engine::Sprite*>(b->getChildByTag(tagBase + i));
    ASSERT_NE(digit, nullptr) << i;
    EXPECT_EQ(digit->imageName(), c.strip);
    EXPECT_EQ(digit->zOrder(), 55);
    EXPECT_NEAR(digit->x(), x0 - i * (d + 1), 1e-3) << i;
    EXPECT_FLOAT_EQ(digit->y(), pos.y);
    const int shown = c.digits[i] - '0';
    EXPECT_FLOAT_EQ(digit->frame()->rect().origin.x, shown * strip->contentSize().width / 10) << i;
    EXPECT_FLOAT_EQ(digit->scaleX(), fScaleX * fScaleRetina);
    EXPECT_FLOAT_EQ(digit->scaleY(), fScaleY * fScaleRetina);
  }
  // The tag after the last digit must be free: -25 uses 900 and 901 and gets no sprite for its
  // sign.
  EXPECT_EQ(b->getChildByTag(tagBase + n), nullptr);
}

// Zero must still draw one digit, the negative value loses its sign, and the centred rows cover
// both an even and an odd digit count.
INSTANTIATE_TEST_SUITE_P(Table, DrawNumTest,
                         ::testing::Values(DrawNumCase{0, true, 1, "score.png", "0"},
                                           DrawNumCase{-25, true, 1, "score.png", "52"},
                                           DrawNumCase{1234, false, 3, "num_xxbig.png", "4321"},
                                           DrawNumCase{907, false, 4, "num_small.png", "709"},
                                           DrawNumCase{48, true, 5, "num_money.png", "84"}));

}  // namespace
}  // namespace battle_test

// Text labels: font mapping, sizes from the text or the box, alignment of the ink within the
// box, multi-line text, and empty text, drawn on real GL and read back.
#include <algorithm>
#include <filesystem>

#include "engine/test_render_util.h"

namespace {

using namespace render_test;
using engine::HAlign;
using engine::Label;
using engine::Size;
using engine::VAlign;

class LabelTest : public DrawingTest {
 protected:
  LabelTest() : DrawingTest(128, 128) {}
};

// Bounding box of the ink (alpha > 0) in pixel coordinates, y up.
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool any() const { return maxX >= 0; }
};
Ink inkOf(const Pixels& px) {
  Ink ink;
  for (int y = 0; y < px.h; ++y)
    for (int x = 0; x < px.w; ++x)
      if (px.at(x, y).a) {
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
  return ink;
}

TEST_F(LabelTest, ArialMapsToLiberationSans) {
  const std::string path = Label::fontPath("arial");
  EXPECT_EQ(Label::fontPath("Arial"), path);
  EXPECT_EQ(Label::fontPath(""), path);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(path.find("LiberationSans-Regular.ttf"), std::string::npos) << path;

  // An unknown name falls back to the same face, saying so once.
  testing_support::LogCapture capture;
  EXPECT_EQ(Label::fontPath("NoSuchFace"), path);
  EXPECT_EQ(Label::fontPath("NoSuchFace"), path);
  EXPECT_EQ(
      std::count_if(capture.lines().begin(), capture.lines().end(),
                    [](const std::string& l) { return l.find("NoSuchFace") != std::string::npos; }),
      1);
}

TEST_F(LabelTest, UnboxedLabelIsSizedByItsText) {
  Label* small = Label::create("Score", "Arial", 12);
  Label* big = Label::create("Score", "Arial", 24);
  Label* longer = Label::create("Score 12345", "Arial", 12);
  Label* twoLines = Label::create("Score\nScore", "Arial", 12);
  const Size s = small->contentSize();
  EXPECT_GT(s.width, 12);
  EXPECT_GE(s.height, 12);
  EXPECT_LT(s.height, 24);
  EXPECT_NEAR(big->contentSize().width, 2 * s.width, 3);
  EXPECT_GT(longer->contentSize().width, s.width * 1.5f);
  EXPECT_NEAR(twoLines->contentSize().width, s.width, 1);
  EXPECT_GT(twoLines->contentSize().height, 1.8f * s.height);
  EXPECT_EQ(small->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(small->labelText(), "Score");

  // Setting new text resizes at once.
  small->setText("Score 12345");
  EXPECT_NEAR(small->contentSize().width, longer->contentSize().width, 0.5f);
}

// A short word in a 120 x 40 box: where the ink lands for each alignment.
TEST_F(LabelTest, AlignmentPlacesTextWithinTheBox) {
  struct Case {
    HAlign h;
    VAlign v;
    const char* where;  // expected ink position: l/c/r then t/m/b
  };
  const Case cases[] = {{HAlign::Left, VAlign::Top, "lt"},
                        {HAlign::Center, VAlign::Center, "cm"},
                        {HAlign::Right, VAlign::Bottom, "rb"},
                        {HAlign::Left, VAlign::Bottom, "lb"},
                        {HAlign::Right, VAlign::Top, "rt"}};
  for (const Case& c : cases) {
    Label* label = Label::create("Hi", "arial", 14, Size(120, 40), c.h, c.v);
    EXPECT_EQ(label->contentSize(), Size(120, 40));
    label->setAnchorPoint({0, 0});
    Ink ink = inkOf(drawAndRead(label, 120, 40));
    ASSERT_TRUE(ink.any()) << c.where;
    const float cx = (ink.minX + ink.maxX) / 2.0f, cy = (ink.minY + ink.maxY) / 2.0f;
    switch (c.where[0]) {
      case 'l':
        EXPECT_LT(ink.minX, 4) << c.where;
        break;
      case 'c':
        EXPECT_NEAR(cx, 60, 3) << c.where;
        break;
      case 'r':
        EXPECT_GT(ink.maxX, 115) << c.where;
        break;
    }
    switch (c.where[1]) {
      case 't':
        EXPECT_GT(cy, 26) << c.where;
        break;
      case 'm':
        EXPECT_NEAR(cy, 20, 4) << c.where;
        break;
      case 'b':
        EXPECT_LT(cy, 14) << c.where;
        break;
    }
  }
}

TEST_F(LabelTest, ColourTintsTheTextAndEmptyTextDrawsNothing) {
  Label* label = Label::create("HHHH", "Arial", 20);
  label->setColor({255, 0, 0});
  label->setAnchorPoint({0, 0});
  Pixels px = drawAndRead(label, 64, 32);
  int red = 0, other = 0;
  for (int y = 0; y < px.h; ++y)
    for (int x = 0; x < px.w; ++x) {
      Rgba c = px.at(x, y);
      if (!c.a) continue;
      (c.g == 0 && c.b == 0 && c.r == c.a) ? ++red : ++other;
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0);

  label->setText("");
  EXPECT_FALSE(inkOf(drawAndRead(label, 64, 32)).any());
  Label* boxed = Label::create("", "Arial", 20, Size(50, 10));
  EXPECT_EQ(boxed->contentSize(), Size(50, 10));
}

TEST_F(LabelTest, LongTextWrapsInsideItsBox) {
  Label* one = Label::create("alpha beta", "Arial", 12);
  Label* wrapped = Label::create("alpha beta gamma delta epsilon", "Arial", 12, Size(70, 100),
                                 HAlign::Left, VAlign::Top);
  wrapped->setAnchorPoint({0, 0});
  Ink ink = inkOf(drawAndRead(wrapped, 70, 100));
  ASSERT_TRUE(ink.any());
  EXPECT_LT(ink.maxX, 70);
  // Several lines: far taller than one line of text.
  EXPECT_GT(ink.maxY - ink.minY, 2 * one->contentSize().height);

  // A box with a width only wraps the same way and takes the text's height.
  Label* widthOnly = Label::create("alpha beta gamma delta epsilon", "Arial", 12, Size(70, 0));
  EXPECT_EQ(widthOnly->contentSize().width, 70);
  EXPECT_GT(widthOnly->contentSize().height, 2 * one->contentSize().height);
  EXPECT_LT(widthOnly->contentSize().height, 100);
}

}  // namespace

// The battle's HUD: life bar, HP label, score and tool counts.
#include "battle/BattleHud.h"

#include "app/CommonUtiles.h"
#include "app/SaturatingMath.h"
#include "battle/BattleHelpers.h"

using engine::Vec2;

namespace battle {

namespace {
constexpr int kHudZ = 50;
// Digit i of the score carries tag 100 + i, so drawing and erasing must both start from this base.
constexpr int kScoreTagBase = 100;
}  // namespace

// Must run before addHPLabel, which centres its label on the frame created here.
void BattleHud::addLifeBar() {
  engine::Sprite* hpTitle = engine::Sprite::create("font_hp.png");
  CommonUtiles::setNormalScale(hpTitle);
  hpTitle->setPosition(getX(20), getY(12));
  layer_.addChild(hpTitle, kHudZ);

  r_.pHPBarFrame = engine::Sprite::create("bar_frame.png");
  CommonUtiles::setAdjustScale(r_.pHPBarFrame);
  r_.pHPBarFrame->setPosition(getX(140), getY(12));
  layer_.addChild(r_.pHPBarFrame, kHudZ);

  // The bar empties from the right as HP falls.
  r_.pHPBarImage = engine::Sprite::create("bar_blood.png");
  r_.pHPBar = engine::ProgressBar::create(r_.pHPBarImage);
  r_.pHPBar->setType(engine::ProgressBar::Type::Bar);
  // The midpoint pins the left end and the change rate lets only the width shrink, so at 25
  // percent the left quarter of the image remains.
  r_.pHPBar->setMidpoint(Vec2(0, 0));
  r_.pHPBar->setBarChangeRate(Vec2(1, 0));
  r_.pHPBar->setPercentage(100);
  engine::Size frameSize = r_.pHPBarFrame->contentSize();
  // The bar is a child of the frame, so its position is in the frame's own coordinates: half the
  // frame's size centres it.
  r_.pHPBar->setPosition(frameSize.width * 0.5f, frameSize.height * 0.5f);
  r_.pHPBarFrame->addChild(r_.pHPBar, kHudZ);
}

void BattleHud::addHPLabel(int hp) {
  r_.pHPLabel =
      engine::Label::create(format("%d", hp), "arial", 20, engine::Size(getX(100), getY(718)),
                            engine::HAlign::Center, engine::VAlign::Center);
  r_.pHPLabel->setColor(engine::Color3B{0, 0, 0});
  CommonUtiles::setNormalScale(r_.pHPLabel);
  r_.pHPLabel->setPosition(r_.pHPBarFrame->position());
  layer_.addChild(r_.pHPLabel, kHudZ);
}

void BattleHud::drawStartScore() {
  drawNum(r_.iScore, Vec2(getX(260), getY(18)), true, kHudZ, kScoreTagBase, 1);
}

void BattleHud::showHP(int hp, int maxHP) {
  // The cast comes before the division: 30 of 120 HP gives 25 percent, where integer division
  // would give 0. maxHP must not be 0.
  r_.pHPBar->setPercentage(static_cast<float>(hp) / static_cast<float>(maxHP) * 100.0f);
  r_.pHPLabel->setText(format("%d", hp < 0 ? 0 : hp));
}

void BattleHud::showFullHP(int hp) {
  r_.pHPBar->setPercentage(100);
  r_.pHPLabel->setText(format("%d", hp));
}

// The caller passes how many digits the old score had. Going from 990 to 1010 takes eraseDigits 3,
// which clears tags 100 to 102 before four new digits take 100 to 103; too small a number would
// leave old digits under the new ones.
void BattleHud::addScore(int points, int eraseDigits) {
  r_.iScore = sat::add(r_.iScore, points);
  removeDigits(&layer_, kScoreTagBase, eraseDigits, "score.png");
  drawNum(r_.iScore, Vec2(getX(240), getY(18)), true, kHudZ, kScoreTagBase, 1);
}

void BattleHud::drawToolCount(const BattleTool& tool) {
  drawNum(*tool.count, Vec2(getX(tool.countX), getY(tool.countY)), true, kHudZ, tool.tagBase, 4);
}

// Removes the digits of the count as it was shown (`shown`) and draws the count it has now.
void BattleHud::redrawToolCount(const BattleTool& tool, int shown) {
  // The width must come from the old count: when 10 drops to 9, measuring the new value would
  // remove one digit and leave the other on screen.
  removeDigits(&layer_, tool.tagBase, digitCount(shown), "num_small.png");
  drawToolCount(tool);
}

void BattleHud::drawNum(int value, Vec2 pos, bool leftAligned, int z, int tagBase, int type) {
  // Strip by type: 1 score, 3 big, 4 small, 5 money; any other falls back to the score digits.
  const char* strip = "score.png";
  // Type 1 has no case of its own and reaches the score strip through the default.
  switch (type) {
    case 3:
      strip = "num_xxbig.png";
      break;
    case 4:
      strip = "num_small.png";
      break;
    case 5:
      strip = "num_money.png";
      break;
    default:
      break;
  }
  constexpr float kBattleDigitGap = 1;  // points between digits
  drawDigitStrip(&layer_, value, pos, leftAligned ? kDigitLeft : kDigitCentred, kBattleDigitGap, z,
                 tagBase, strip);
}

}  // namespace battle

// Battle layout on a window whose aspect differs from the design canvas (640 x 1136 points), where
// the two scaling rules and the x and y design conversions give different numbers: each node's
// place and scale rule, the volleys' offsets and the companions' ring.
#include <cmath>

#include "BattleFixture.h"

namespace battle_test {
namespace {

using engine::Vec2;

// At 640 x 1136 the width factor is 640 / 512 = 1.25 and the height factor 1136 / 768, about
// 1.479. A place or size computed with the wrong factor therefore misses its expected value
// instead of passing by luck.
class TallBattleTest : public BattleTest {
 protected:
  TallBattleTest() : BattleTest(20261222, 640, 1136) {}
};

// Normal stretches width and height by their own factors, so art may be distorted. Adjust puts
// fScaleN on both axes and keeps the art's proportions.
enum class Rule { Normal, Adjust };

// Both axes are checked, since the two rules could agree on one of them. The label tells which
// node failed when this is called from a loop.
void expectScale(const engine::Node* n, Rule rule, const std::string& what) {
  const float sx = rule == Rule::Normal ? fScaleX * fScaleRetina : fScaleN * fScaleRetina;
  const float sy = rule == Rule::Normal ? fScaleY * fScaleRetina : fScaleN * fScaleRetina;
  EXPECT_FLOAT_EQ(n->scaleX(), sx) << what;
  EXPECT_FLOAT_EQ(n->scaleY(), sy) << what;
}

// Looks through direct children only and returns the first match, or null when none has the image.
// It serves nodes the record has no pointer for; the caller must check the result before using it.
engine::Node* childWithImage(const engine::Node* parent, const std::string& image) {
  for (engine::Node* child : parent->children())
    if (child->imageName() == image) return child;
  return nullptr;
}

TEST_F(TallBattleTest, EveryNodeHasItsPlaceAndScaleRule) {
  start();
  // Fatal checks: if the two factors were equal, the rest of the test could no longer tell one
  // rule from the other.
  ASSERT_FLOAT_EQ(fScaleX, 1.25f);
  ASSERT_GT(fScaleY, fScaleX + 0.2f);  // the rules differ here
  const float W = winSize.width, H = winSize.height;
  // The shield and the thunder are expected at this point, not at fixed window fractions, because
  // both go with the main plane inside its squadron.
  const Vec2 P = battle::mainPlanePosition(b->record().pMyPlane);

  // The thunder is lined up before its scaling, with the scaled plane.
  const float thunderDrop =
      (b->record().pThunder->contentSize().height - plane()->pBody->boundingBox().size.height) / 2;
  struct Row {
    const char* what;
    engine::Node* node;
    Vec2 pos;
    Rule rule;
  };
  // The table reads live nodes, so it has to be built after start(). The three items are expected
  // at the origin because nothing has dropped them yet. The HP label's place is read from the bar
  // frame, whose own row pins it to design coordinates.
  const Row rows[] = {
      {"lower ground", b->record().arrBackground->at(0), {0.5f * W, 0.5f * H}, Rule::Normal},
      {"upper ground", b->record().arrBackground->at(1), {0.5f * W, 1.5f * H}, Rule::Normal},
      {"HP title", childWithImage(b, "font_hp.png"), {getX(20), getY(12)}, Rule::Normal},
      {"pHPBarFrame", b->record().pHPBarFrame, {getX(140), getY(12)}, Rule::Adjust},
      {"pHeartItem", b->record().pHeartItem, {0, 0}, Rule::Adjust},
      {"pShieldItem", b->record().pShieldItem, {0, 0}, Rule::Adjust},
      {"pPowerUpItem", b->record().pPowerUpItem, {0, 0}, Rule::Adjust},
      {"main plane body", plane()->pBody, {0.5f * W, 0.2f * H}, Rule::Adjust},
      {"pShield", b->record().pShield, P, Rule::Adjust},
      {"pHPLabel", b->record().pHPLabel, b->record().pHPBarFrame->position(), Rule::Normal},
      {"pDimLayer", b->record().pDimLayer, {0.5f * W, 0.5f * H}, Rule::Normal},
      {"pGameOverTitle", b->record().pGameOverTitle, {0.5f * W, 0.5f * H}, Rule::Normal},
      {"pSaveMeCostLabel", b->record().pSaveMeCostLabel, {getX(190), getY(475)}, Rule::Normal},
      {"pDamageFlash", b->record().pDamageFlash, {0.5f * W, 0.5f * H}, Rule::Normal},
      {"pWarning", b->record().pWarning, {0.5f * W, 0.6f * H}, Rule::Adjust},
      {"pPauseTitle", b->record().pPauseTitle, {0.5f * W, 0.5f * H}, Rule::Normal},
      {"pDialogBg", b->record().pDialogBg, {0.5f * W, 0.5f * H}, Rule::Normal},
      {"pMsgBox", b->record().pMsgBox, {0.5f * W, 0.2f * H}, Rule::Adjust},
      {"pThunder", b->record().pThunder, {P.x, P.y - thunderDrop}, Rule::Adjust},
      {"save-me button",
       childWithImage(b->record().pSaveMeMenu, "btn_saveme.png"),
       {getX(172), getY(418)},
       Rule::Normal},
      {"game-end button",
       childWithImage(b->record().pSaveMeMenu, "btn_gameend.png"),
       {getX(327), getY(418)},
       Rule::Normal},
      {"pPauseItem", b->record().pPauseItem, {getX(473), getY(62)}, Rule::Adjust},
      {"pSoundItem", b->record().pSoundItem, {getX(473), getY(141)}, Rule::Adjust},
      {"tool 0",
       childWithImage(b->record().pToolMenu, "btn_tool0.png"),
       {getX(49), getY(392)},
       Rule::Adjust},
      {"tool 1",
       childWithImage(b->record().pToolMenu, "btn_tool1.png"),
       {getX(49), getY(492)},
       Rule::Adjust},
      {"tool 2",
       childWithImage(b->record().pToolMenu, "btn_tool2.png"),
       {getX(49), getY(592)},
       Rule::Adjust},
  };
  for (const Row& r : rows) {
    // Stops at a missing node, such as a failed image lookup, before the lines below dereference
    // it.
    ASSERT_NE(r.node, nullptr) << r.what;
    EXPECT_NEAR(r.node->x(), r.pos.x, 1e-3) << r.what;
    EXPECT_NEAR(r.node->y(), r.pos.y, 1e-3) << r.what;
    expectScale(r.node, r.rule, r.what);
  }

  // Labels: boxes in design units (100 x 50) or window fractions.
  EXPECT_NEAR(b->record().pHPLabel->contentSize().width, getX(100), 1e-3);
  // getY measures from the top of the 768-unit canvas and gives a height above the bottom, so a
  // length of 50 units is written getY(768 - 50), about 74 points here.
  EXPECT_NEAR(b->record().pHPLabel->contentSize().height, getY(718), 1e-3);
  EXPECT_NEAR(b->record().pMsgLabel->contentSize().width, 0.5f * W, 1e-3);
  EXPECT_NEAR(b->record().pMsgLabel->contentSize().height, 0.1f * H, 1e-3);

  // Digits are stretched like the art they sit on: the score and the three tool counts.
  for (int tag : {100, 200, 300, 400}) {
    engine::Node* digit = b->getChildByTag(tag);
    ASSERT_NE(digit, nullptr) << tag;
    expectScale(digit, Rule::Normal, "digit " + std::to_string(tag));
  }
  EXPECT_NEAR(b->getChildByTag(100)->y(), getY(18), 1e-3);
  EXPECT_NEAR(b->getChildByTag(300)->y(), getY(520), 1e-3);
}

TEST_F(TallBattleTest, VolleyOffsetsUseTheWidthScaleSidewaysAndTheHeightScaleUpwards) {
  start();
  quiet();
  // ptCenter is local to the squadron node, so the node's own position is added to compare with
  // the bullets' coordinates.
  const Vec2 origin = b->record().pMyPlane->ptCenter + b->record().pMyPlane->position();

  // Level 2: two bullets 30 units of height up, the centre one getX(60) points up.
  plane()->iPowerLevel = 2;
  // Earlier shots are removed so that the count and the indexes below belong to this volley alone.
  clearSprites(b->record().arrMainBullet);
  b->onTimerMainShooting(0.25f);
  ASSERT_EQ(b->record().arrMainBullet->size(), 3u);
  // The order matters: left, right, then centre. getX(10) is 12.5 points and getY(738) is 30 units
  // of height, about 44.4 points, while the centre bullet's getX(60) is 75 points.
  const Vec2 expected[3] = {origin + Vec2(getX(-10), getY(738)), origin + Vec2(getX(10), getY(738)),
                            origin + Vec2(0, getX(60))};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(b->record().arrMainBullet->at(i)->x(), expected[i].x, 1e-3) << i;
    EXPECT_NEAR(b->record().arrMainBullet->at(i)->y(), expected[i].y, 1e-3) << i;
    expectScale(b->record().arrMainBullet->at(i), Rule::Adjust, "main bullet");
  }
  // 60 units make 75 points by width but 88.75 by height. The 13.75 between them is far above the
  // tolerance, so a centre bullet raised by the wrong factor would fail.
  ASSERT_GT(std::fabs(getX(60) - getY(708)), 10.0f);  // the two measures really differ here

  // Companions fire from getX(20) points above their bodies.
  clearSprites(b->record().arrChildBullet);
  b->onTimerChildShooting(1.0f / 6);
  ASSERT_EQ(b->record().arrChildBullet->size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // The body's position already includes ptCenter, so only the squadron's position is added. No
    // frame is stepped between the shot and this reading, so the companions are still where they
    // fired.
    const Vec2 body = b->record().pMyPlane->position() +
                      b->record().pMyPlane->arrChildPlane[i]->pBody->position();
    EXPECT_NEAR(b->record().arrChildBullet->at(i)->x(), body.x, 1e-3) << i;
    EXPECT_NEAR(b->record().arrChildBullet->at(i)->y(), body.y + getX(20), 1e-3) << i;
    expectScale(b->record().arrChildBullet->at(i), Rule::Adjust, "companion bullet");
  }
}

TEST_F(TallBattleTest, TheRingIsACircleOfHundredWidthUnitsOnBothAxes) {
  start();
  MyPlane* squadron = b->record().pMyPlane;
  // The radius is 125 points on both axes. Taking the height factor for y would give about 148 and
  // turn the circle into an ellipse.
  const float r = getX(100);
  for (int frames = 0; frames < 2; ++frames) {
    // Read anew on each pass, so the expected angle follows the squadron's own counter and does
    // not depend on how many frames start() ran.
    const int n = squadron->iFrameCount;
    for (int i = 0; i < 6; ++i) {
      // Companions sit 60 degrees apart and turn 3 degrees a frame: companion 1 at frame 30 is at
      // 60 + 90 = 150 degrees.
      const float a = static_cast<float>(i) * 3.14159265f / 3 + n * 3 * 3.14159265f / 180;
      const Vec2 at = squadron->arrChildPlane[i]->pBody->position();
      // With the minus signs, angle 0 lies left of the centre and 90 degrees straight below it. At
      // 150 degrees the offset is about +108 in x and -62.5 in y.
      EXPECT_NEAR(at.x, squadron->ptCenter.x - r * std::cos(a), 1e-2) << i;
      EXPECT_NEAR(at.y, squadron->ptCenter.y - r * std::sin(a), 1e-2) << i;
      expectScale(squadron->arrChildPlane[i]->pBody, Rule::Adjust, "companion");
    }
    h->step(30);  // a quarter turn later the same circle
  }
}

}  // namespace
}  // namespace battle_test

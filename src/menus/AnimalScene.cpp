// The companion upgrade screen: the companion shown, its prices and the materials owned, browsing
// with two arrows, and the upgrade with its light effect.
#include "menus/AnimalScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "menus/UpgradeKit.h"

namespace {
// Shows one companion at a time and sells it levels. init fills the name tables and initMenu
// builds the widgets; from then on ChangeChildLevel refills texts, numbers and picture from the
// stored level and ends with the upgrade test. An arrow touch moves iChildIndex and calls it
// again. onUpgrade blocks input, pays, raises and saves the level, then runs a light effect whose
// last step, LevelupShow, unblocks input and refreshes the screen.
constexpr int kUpgradeTag = 4;
constexpr double kEffectTurnSeconds = 1.0;
constexpr float kEffectTurnDegrees = 120;
constexpr double kEffectFadeSeconds = 0.1;
constexpr int kNumbersFirstTag = 300;  // every number below the header: tags 300..499
constexpr int kNumbersLastTag = 499;
constexpr engine::Color3B kGold{249, 203, 21};
constexpr engine::Color3B kBlue{4, 189, 231};
constexpr engine::Color3B kRed{255, 0, 0};

struct Companion {
  const char* name;
  const char* weapon;
};
// A row's position is the companion's index, which also picks the picture anim_b<index>.png and
// the entry in g_iChildPlayerLevel, so the order must not change. A missing row would leave null
// names, which init cannot assign to a std::string.
constexpr Companion kCompanions[AnimalScene::kChildCount] = {
    {"Green Baby", "Piercing Shell"},  {"Mantis warrior", "Napalm Shell"},
    {"LuLu Heart", "Laser Lightning"}, {"Gold Ladybug", "Love Cannon"},
    {"Steel Worm", "Fire Flames"},     {"Invincible warrior", "Floating Gun"},
};

// The four materials a companion upgrade takes, with where their price and count are drawn.
struct Material {
  // Points at the global count itself, so the same row serves for drawing, testing and paying.
  int* count;
  const char* key;
  const char* icon;
  float priceY;  // price row at x 0.77 (window fractions)
  int priceTag;
  float ownedX;  // count at y 0.225, icon 0.05 to its left at y 0.2
  int ownedTag;
};
const Material kMaterials[] = {
    {&g_iToolCount3, "Tool3Count", "got_tool2.png", 0.672f, 300, 0.25f, 420},
    {&g_iToolCount4, "Tool4Count", "got_tool3.png", 0.645f, 320, 0.45f, 440},
    {&g_iToolCount5, "Tool5Count", "got_tool4.png", 0.62f, 340, 0.65f, 460},
    {&g_iToolCount6, "Tool6Count", "got_tool5.png", 0.593f, 360, 0.85f, 480},
};
constexpr float kPriceX = 0.77f;
constexpr float kOwnedY = 0.225f;
constexpr float kIconY = 0.2f;
constexpr float kIconOffsetX = 0.05f;
constexpr float kCoinPriceY = 0.566f;
constexpr int kCoinPriceTag = 380;
constexpr float kDiamondPriceY = 0.539f;
constexpr int kDiamondPriceTag = 400;

// The arrows' touch areas in design units: x from 106 (previous) or 337 (next), 47 wide; y from
// 449 to 495 measured from the top.
engine::Rect arrowArea(int designX) {
  return {getX(designX), getY(495), getX(47), getY(722)};
}

// All four edges count as inside.
bool contains(const engine::Rect& r, engine::Vec2 p) {
  return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// The label starts empty; ChangeChildLevel gives it its text.
engine::Label* companionLabel(engine::Node* parent, float fx, float fy,
                              engine::Color3B color = kGold) {
  return upgrade::addLabel(parent, "", "Arial", 15, 1.0f, 0.1f, color, fx, fy, 1);
}

int childLevel(int index) {
  return g_iChildPlayerLevel[index];
}
}  // namespace

ChildPrice childUpgradePrice(int level) {
  // Widened before the multiplication: in 32-bit int, 5000 * (b - 1) would overflow from a level
  // of about 429,500 on.
  const int64_t b = level < 1 ? 1 : level;
  // Level 1 has its own price because the formula would make it free. Level 1 costs 1000 coins and
  // 10 of each material, level 2 costs 5000 and 20, level 3 costs 10000 and 30.
  return {b == 1 ? 1000 : 5000 * (b - 1), 10 * b};
}

bool AnimalScene::init() {
  if (!MenuScreen::init()) return false;
  g_iSceneType = kSceneAnimal;
  iChildIndex = 0;
  // The names must be in place before initMenu, which already shows the first companion through
  // ChangeChildLevel.
  for (int i = 0; i < kChildCount; ++i) {
    arrChildName[i] = kCompanions[i].name;
    arrWeaponName[i] = kCompanions[i].weapon;
  }
  for (const char* strip : {"num_money.png", "num_levelup.png"})
    engine::TextureCache::instance().add(strip);
  CommonUtiles::loadBKGImage(this, "anim_center_bg.png", 0);
  setTouchEnabled(true);
  initMenu();
  return true;
}

const char* AnimalScene::digitStrip(int type) const {
  return type == 1 ? "num_money.png" : "num_levelup.png";
}

void AnimalScene::initMenu() {
  std::vector<engine::MenuItemImage*> items = initHeader();
  addSprite(format("driver_b%d.png", g_iPlayerType - 1), 0.25f, 0.7f, true);
  addSprite("animname_bg.png", 0.68f, 0.825f, false);
  pNameLabel = companionLabel(this, 0.68f, 0.825f);
  pLevelLabel = companionLabel(this, 0.67f, 0.785f);
  pWeaponLabel = companionLabel(this, 0.75f, 0.755f);
  pPlusLabel = companionLabel(this, 0.71f, 0.725f);
  pLvNowLabel = companionLabel(this, 0.62f, 0.697f);
  pLvNextLabel = companionLabel(this, 0.82f, 0.697f, kBlue);

  pChildPicture = addSprite("anim_b0.png", 0.47f, 0.38f, true, 2);
  addSprite("font_cur_material.png", 0.47f, 0.29f, true);
  // The icons never change, so they are placed once here; only the counts beside them are redrawn.
  // A count at x 0.25 has its icon at x 0.20.
  for (const Material& m : kMaterials) addSprite(m.icon, m.ownedX - kIconOffsetX, kIconY, true);

  pUpgradeButton = addUpgradeButtons(items, kUpgradeTag, 0.085f, 0.1f, [this] { onUpgrade(); });

  pLackLabel =
      upgrade::addLabel(this, "Lack of Material!", "Arial", 15, 0.6f, 0.1f, kRed, 0.5f, 0.02f, 1);
  pLackLabel->setVisible(false);
  // Comes after every label, the picture and the upgrade button exist, because ChangeChildLevel
  // uses them all without a null check.
  ChangeChildLevel(iChildIndex);
  setMenu(items);
}

bool AnimalScene::atTopLevel() const {
  // Compared with >= so that a stored level above the top also counts as the top.
  return childLevel(iChildIndex) >= kMaxCompanionLevel;
}

// The one test behind both the button's state and onUpgrade. The same amount is needed of each of
// the four materials, so a single short one refuses the upgrade even if the coins suffice.
bool AnimalScene::canUpgrade() const {
  if (atTopLevel()) return false;
  const ChildPrice price = childUpgradePrice(childLevel(iChildIndex));
  for (const Material& m : kMaterials)
    if (!upgrade::canPay(*m.count, price.materials)) return false;
  return upgrade::canPay(g_iCoins, price.coins);
}

void AnimalScene::drawNumbers(int level) {
  const ChildPrice price = childUpgradePrice(level);
  // The old digits go first, or a redraw would lay the new ones over them. The ten numbers start
  // at tags 300, 320 and so on up to 480, which leaves each one 20 tags before the next begins.
  removeTagRange(this, kNumbersFirstTag, kNumbersLastTag);
  for (const Material& m : kMaterials) {
    DrawNum(upgrade::shownPrice(price.materials), windowAt(kPriceX, m.priceY), kDigitLeft,
            m.priceTag, 2);
    DrawNum(*m.count, windowAt(m.ownedX, kOwnedY), kDigitRight, m.ownedTag, 1);
  }
  DrawNum(upgrade::shownPrice(price.coins), windowAt(kPriceX, kCoinPriceY), kDigitLeft,
          kCoinPriceTag, 2);
  // A companion costs no diamonds, so this row is a fixed 0 and onUpgrade leaves the diamond
  // balance alone.
  DrawNum(0, windowAt(kPriceX, kDiamondPriceY), kDigitLeft, kDiamondPriceTag, 2);
}

// The caller must have set iChildIndex to `index` already: the texts and numbers follow the
// argument, but applyUpgradeTest judges the companion at iChildIndex. At level 4 the labels read
// "4", "+5", "LV4" and "LV5".
void AnimalScene::ChangeChildLevel(int index) {
  const int b = childLevel(index);
  // 64-bit so that the next level of an unbounded level cannot wrap.
  const long long next = static_cast<long long>(b) + 1;
  pNameLabel->setText(arrChildName[index]);
  pLevelLabel->setText(format("%d", b));
  pWeaponLabel->setText(arrWeaponName[index]);
  pPlusLabel->setText(format("+%lld", next));
  pLvNowLabel->setText(format("LV%d", b));
  pLvNextLabel->setText(format("LV%lld", next));
  drawNumbers(b);
  pChildPicture->setImage(format("anim_b%d.png", index));
  applyUpgradeTest();
}

// Gives three states: payable has the button on and no message, too little has the button off and
// the message shown, and the top level has both off.
void AnimalScene::applyUpgradeTest() {
  const bool can = canUpgrade();
  pLackLabel->setVisible(!can && !atTopLevel());
  pUpgradeButton->setEnabled(can);
}

void AnimalScene::touchesEnded(const engine::TouchSet& touches) {
  if (touches.empty()) return;
  // Only the first touch of the set counts, so two fingers lifted together move one step at most.
  const engine::Vec2 p = touches.front().location;
  int step = 0;
  if (contains(arrowArea(106), p)) step = -1;
  if (contains(arrowArea(337), p)) step = 1;
  if (step == 0) return;
  // Adding kChildCount keeps the left side of % from going negative, as C++ would then give a
  // negative index. From 0, previous gives (0 - 1 + 6) % 6 = 5; from 5, next gives 12 % 6 = 0.
  iChildIndex = (iChildIndex + step + kChildCount) % kChildCount;
  ChangeChildLevel(iChildIndex);
}

std::vector<engine::FocusArea> AnimalScene::focusAreas() const {
  // The same two areas that touchesEnded tests; a change to one place must be made in the other.
  return {{"previous", arrowArea(106)}, {"next", arrowArea(337)}};
}

// Switching on enables the upgrade button whether or not the next level can be paid, so
// applyUpgradeTest has to run afterwards.
void AnimalScene::setUpgradeInput(bool on) {
  pUpgradeButton->setEnabled(on);
  pMenu->setEnabled(on);
  setTouchEnabled(on);
}

void AnimalScene::onUpgrade() {
  if (!canUpgrade()) return;  // the button is disabled then; a stray call pays nothing
  const int i = iChildIndex;
  // Read before the level is raised, since the price depends on it.
  const ChildPrice price = childUpgradePrice(childLevel(i));
  // Off until LevelupShow, so that the light effect can neither be interrupted by a second payment
  // nor by browsing to another companion.
  setUpgradeInput(false);
  upgrade::pay(g_iCoins, price.coins);
  // The header's coins change at once; the level and the material counts on the panel keep their
  // old values until LevelupShow.
  redrawCoins();
  for (const Material& m : kMaterials) upgrade::pay(*m.count, price.materials);
  g_iChildPlayerLevel[i] = childLevel(i) + 1;
  // Saved before the effect starts, with everything paid and the new level together. Profile keys
  // count companions from 1, so index 0 is saved under childPlayerLevelKey(1).
  saveProfile({PKey::CoinS, PKey::Tool3Count, PKey::Tool4Count, PKey::Tool5Count, PKey::Tool6Count,
               childPlayerLevelKey(i + 1)});

  engine::Sprite* light = engine::Sprite::create("effect_light.png");
  CommonUtiles::setAdjustScale(light);
  light->setPosition(pChildPicture->position());
  addChild(light, 2);
  // The steps run one after another: a turn of 120 degrees in 1.0 s, a fade of 0.1 s, then
  // LevelupShow, so input is back after about 1.1 s.
  light->runAction(
      engine::Sequence::create({engine::RotateBy::create(kEffectTurnSeconds, kEffectTurnDegrees),
                                engine::FadeOut::create(kEffectFadeSeconds),
                                engine::CallBack::create([this] { LevelupShow(); })}));
}

void AnimalScene::LevelupShow() {
  // Must come before ChangeChildLevel, whose upgrade test then switches the button off again if
  // the next level is too dear or the top is reached.
  setUpgradeInput(true);
  ChangeChildLevel(iChildIndex);
}

void AnimalScene::dumpState(nlohmann::json& out) const {
  const int b = childLevel(iChildIndex);
  const ChildPrice price = childUpgradePrice(b);
  out["companions"] = {
      {"index", iChildIndex},
      {"level", b},
      {"prices", {{"coins", price.coins}, {"materials", price.materials}, {"diamonds", 0}}},
      {"button_enabled", pUpgradeButton && pUpgradeButton->isEnabled()},
  };
}

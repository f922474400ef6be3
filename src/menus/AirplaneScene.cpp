// The fighter upgrade screen: panel of numbers, prices, the plane, and the upgrade with its slide
// and message.
#include "menus/AirplaneScene.h"

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "menus/UpgradeKit.h"

namespace {
constexpr int kTopLevel = 8;
constexpr int kUpgradeTag = 6;
constexpr double kSlideSeconds = 2.0;
constexpr float kSlideDesignUnits = 92;  // downward, in design units of height
constexpr double kMessageSeconds = 1.5;
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kRed{255, 0, 0};

// One number of the panel: window fractions, digit alignment, first tag, DrawNum type.
struct PanelNumber {
  float fx, fy;
  int alignment, tagBase, type;
};
// Column "now" and column "next" of the three rows, then the prices and the badge. The materials
// owned share the material price's tags, and the diamond price the coin price's: nothing on this
// screen removes them by tag (an upgrade rebuilds the whole screen).
constexpr PanelNumber kLevelNow{0.65f, 0.7f, kDigitLeft, 300, 2};
constexpr PanelNumber kLevelNext{0.8f, 0.7f, kDigitLeft, 350, 3};
constexpr PanelNumber kPowerNow{0.65f, 0.668f, kDigitLeft, 400, 2};
constexpr PanelNumber kPowerNext{0.8f, 0.668f, kDigitLeft, 450, 3};
constexpr PanelNumber kRowNow{0.68f, 0.641f, kDigitLeft, 500, 2};
constexpr PanelNumber kRowNext{0.8f, 0.641f, kDigitLeft, 550, 3};
constexpr PanelNumber kMaterialPrice{0.61f, 0.55f, kDigitLeft, 600, 3};
constexpr PanelNumber kMaterialsOwned{0.55f, 0.36f, kDigitRight, 600, 1};
constexpr PanelNumber kCoinPrice{0.8f, 0.57f, kDigitLeft, 650, 3};
constexpr PanelNumber kDiamondPrice{0.8f, 0.515f, kDigitLeft, 650, 3};
constexpr PanelNumber kBadge{0.25f, 0.565f, kDigitLeft, 700, 2};
}  // namespace

std::optional<FighterPrice> fighterUpgradePrice(int level) {
  if (level < 1 || level >= kTopLevel) return std::nullopt;
  return FighterPrice{5000 * level, iDiamond[level - 1], iEquip[level - 1]};
}

int fighterPower(int type, int level) {
  return 500 * (level - 1) + (type == 1 ? 5500 : 5000);
}

bool AirplaneScene::init() {
  if (!MenuScreen::init()) return false;
  for (const char* strip : {"num_money.png", "num_small.png", "num_levelup.png"})
    engine::TextureCache::instance().add(strip);
  g_iSceneType = kSceneAirplane;
  CommonUtiles::loadBKGImage(this, "black_bg.png", 0);
  bReenableTouches = false;  // only the menu takes input here
  initMenu();
  return true;
}

const char* AirplaneScene::digitStrip(int type) const {
  if (type == 1) return "num_money.png";
  return type == 2 ? "num_small.png" : "num_levelup.png";
}

int AirplaneScene::level() const {
  return g_iPlayerLevel[g_iPlayerType - 1];
}

bool AirplaneScene::canUpgrade() const {
  const std::optional<FighterPrice> price = fighterUpgradePrice(level());
  return price && upgrade::canPay(g_iCoins, price->coins) &&
         upgrade::canPay(g_iDiamonds, price->diamonds) &&
         upgrade::canPay(g_iToolCount2, price->materials);
}

void AirplaneScene::initMenu() {
  const int t = g_iPlayerType;
  const int L = level();
  const int power = fighterPower(t, L);
  std::vector<engine::MenuItemImage*> items = initHeader(true);
  addSprite("p_levelup_bg.png", 0.5f, 0.65f, false, 0);

  auto draw = [this](int value, const PanelNumber& n) {
    DrawNum(value, windowAt(n.fx, n.fy), n.alignment, n.tagBase, n.type);
  };
  draw(L, kLevelNow);
  draw(power, kPowerNow);
  draw(power + 500, kPowerNext);
  draw(L - 1, kRowNow);
  draw(L, kRowNext);
  draw(L, kBadge);
  // At the top level there is no next level, and the price tables end: no next level number and
  // no prices.
  if (const std::optional<FighterPrice> price = fighterUpgradePrice(L)) {
    draw(L + 1, kLevelNext);
    draw(price->materials, kMaterialPrice);
    draw(price->coins, kCoinPrice);
    draw(price->diamonds, kDiamondPrice);
  }

  pPlane = addSprite(format("p%d_2.png", t - 1), 0.27f, 0.67f, true);
  loopAnimation(pPlane, format("MyPlane%d Stop Animation", t));

  upgrade::addLabel(this, format("existence equipments : %d", g_iToolCount2), "arial", 20, 0.5f,
                    0.1f, kWhite, 0.5f, 0.4f, 1);
  addSprite("got_tool1.png", 0.5f, 0.33f, true);
  draw(g_iToolCount2, kMaterialsOwned);

  pUpgradeButton = addUpgradeButtons(items, kUpgradeTag, 0.2f, 0.225f, [this] { onUpgrade(); });

  pLackLabel =
      upgrade::addLabel(this, "Lack of material", "arial", 20, 1.2f, 0.1f, kRed, 0.5f, 0.12f, 1);
  setMenu(items);
  applyUpgradeTest();
}

void AirplaneScene::applyUpgradeTest() {
  const bool can = canUpgrade();
  pUpgradeButton->setEnabled(can);
  // A fighter at the top level lacks nothing; it simply has no further upgrade.
  pLackLabel->setVisible(!can && fighterUpgradePrice(level()).has_value());
}

void AirplaneScene::onUpgrade() {
  if (!canUpgrade()) return;  // the button is disabled then; a stray call pays nothing
  const int t = g_iPlayerType;
  const int L = level();
  const FighterPrice price = *fighterUpgradePrice(L);
  pUpgradeButton->setEnabled(false);
  pMenu->setEnabled(false);

  upgrade::pay(g_iCoins, price.coins);
  upgrade::pay(g_iDiamonds, price.diamonds);
  upgrade::pay(g_iToolCount2, price.materials);
  g_iPlayerLevel[t - 1] = L + 1;
  saveProfile({PKey::CoinS, PKey::Diamonds, PKey::Tool2Count, playerLevelKey(t)});

  pLevelupMove = engine::Sprite::create("p_levelup_move.png");
  CommonUtiles::setNormalScale(pLevelupMove);
  pLevelupMove->setPosition(windowAt(0.265f, 0.76f));
  addChild(pLevelupMove, 2);
  pLevelupMove->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kSlideSeconds, {0, -kSlideDesignUnits * fScaleY}),
       engine::CallBack::create([this] { LevelupShow(); })}));
}

void AirplaneScene::LevelupShow() {
  if (pLevelupMove) pLevelupMove->setVisible(false);
  pMsgBox = engine::Sprite::create("msg.png");
  CommonUtiles::setAdjustScale(pMsgBox);
  pMsgBox->setPosition(pUpgradeButton->position());
  addChild(pMsgBox, 3);
  const engine::Size box = pMsgBox->contentSize();
  engine::Label* text = engine::Label::create("Fighter upgrade is complete!", "arial", 15,
                                              {winSize.width * 0.5f, winSize.height * 0.1f});
  text->setColor(kWhite);
  text->setPosition(box.width / 2, box.height / 2);
  // Only the box fades: opacity does not pass to children, so the text stays until the screen
  // is rebuilt.
  pMsgBox->addChild(text);
  pMsgBox->runAction(engine::Sequence::create({engine::FadeOut::create(kMessageSeconds),
                                               engine::CallBack::create([this] { NextLevel(); })}));
}

void AirplaneScene::NextLevel() {
  engine::Director::instance().replaceScene(AirplaneScene::scene());
}

void AirplaneScene::dumpState(nlohmann::json& out) const {
  const int L = level();
  nlohmann::json prices = nullptr;  // none at the top level
  if (const std::optional<FighterPrice> price = fighterUpgradePrice(L))
    prices = {
        {"coins", price->coins}, {"diamonds", price->diamonds}, {"materials", price->materials}};
  out["fighter"] = {{"type", g_iPlayerType},
                    {"level", L},
                    {"power", fighterPower(g_iPlayerType, L)},
                    {"prices", prices},
                    {"button_enabled", pUpgradeButton && pUpgradeButton->isEnabled()}};
}

// Shared parts of the fighter and companion upgrade screens.
#include "menus/UpgradeKit.h"

#include <algorithm>
#include <limits>

#include "app/CommonUtiles.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"

namespace {
// Holds the payment rules and the common widgets of the upgrade screens. canPay is the one test of
// a price, and pay repeats it before touching the balance, so an uncovered price is logged and
// changes nothing. shownPrice limits a price for drawing only; payment must use the full 64-bit
// value.
constexpr int64_t kMaxPrice = std::numeric_limits<int32_t>::max();
constexpr double kCrossFadeSeconds = 0.3;
constexpr int kBackTag = 3;
}  // namespace

engine::MenuItemImage* UpgradeScreen::addUpgradeButtons(std::vector<engine::MenuItemImage*>& items,
                                                        int upgradeTag, float upgradeY, float backY,
                                                        std::function<void()> onUpgrade) {
  engine::MenuItemImage* upgradeButton =
      button("btn_strang_yes.png", upgradeTag, 0.5f, upgradeY, true);
  upgradeButton->setDisabledImage(engine::Sprite::create("btn_strang_no.png"));
  items.push_back(upgradeButton);
  items.push_back(button("btn_back.png", kBackTag, 0.85f, backY, true));
  iBackButtonTag = kBackTag;
  // The handler keeps onUpgrade beyond this call, so whatever it captures must live as long as the
  // handler does.
  onButton(upgradeTag, [onUpgrade = std::move(onUpgrade)](engine::Node*) { onUpgrade(); });
  // By name, as every screen is reached: the upgrade screens need not know the main menu.
  onButton(kBackTag, [](engine::Node*) {
    // If no scene comes back, the current screen simply stays.
    if (engine::Scene* menu = createSceneByName("menu"))
      engine::Director::instance().replaceSceneCrossFade(menu, kCrossFadeSeconds);
  });
  return upgradeButton;
}

namespace upgrade {

bool canPay(int balance, int64_t price) {
  // A negative price is turned down because subtracting it would raise the balance. A balance of
  // 500 covers 500 but not 501.
  return price >= 0 && price <= kMaxPrice && static_cast<int64_t>(balance) >= price;
}

void pay(int& balance, int64_t price) {
  if (!canPay(balance, price)) {
    engine::log("Upgrade: a price of %lld was not covered by %d", static_cast<long long>(price),
                balance);
    return;
  }
  // The cast back loses nothing, as canPay has ensured a result between 0 and the old balance.
  balance = static_cast<int>(static_cast<int64_t>(balance) - price);
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                        float boxW, float boxH, engine::Color3B color, float fx, float fy, int z) {
  engine::Label* label =
      engine::Label::create(text, font, size, {winSize.width * boxW, winSize.height * boxH},
                            engine::HAlign::Center, engine::VAlign::Center);
  label->setColor(color);
  CommonUtiles::setAdjustScale(label);
  label->setPosition(windowAt(fx, fy));
  parent->addChild(label, z);
  return label;
}

int shownPrice(int64_t price) {
  // A price of 3000000000 is shown as 2147483647, and one of -5 as 0.
  return static_cast<int>(std::clamp<int64_t>(price, 0, kMaxPrice));
}

}  // namespace upgrade

// MainMenuScene: set-up, fighter selection with its write-back, the buttons by tag and the five
// touch areas of the design frame.
#include "menus/MainMenuScene.h"

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "app/NodeHelpers.h"
#include "app/SceneRegistry.h"
#include "app/ScreenNotice.h"
#include "menus/EquipShopScene.h"
#include "menus/TouchArea.h"
#include "platform/AdsManager.h"

namespace {

// Shows the chosen fighter and leads to the other screens. init starts the music, resets the
// battle state and lets initMenu build everything from g_iPlayerType. Arrows and dice all go
// through selectFighter, which stores and saves the new type before changeCharacter swaps the
// pictures and drawPower redraws power and stars. Buttons act by tag, while the areas of the
// design frame are matched in touchesEnded.
constexpr const char* kTitleMusic = "sound/titlemusic.mp3";
constexpr double kCrossFadeSeconds = 0.3;
constexpr int kFighterCount = 4;
constexpr int kOpeningStarCap = 5;  // only the set-up caps the row; a switch shows every star
constexpr engine::Vec2 kBestScoreAt = {0.56f, 0.29f};  // window fractions
constexpr engine::Vec2 kPowerAt = {0.56f, 0.26f};
constexpr float kStarRowY = 0.17f;
constexpr const char* kNoStorePage = "MORE GAMES: no web page is set up in this build";
constexpr const char* kNoSocialPage = "Share: no web page is set up in this build";

// Fighter images are numbered t - 1 for fighter t.
std::string fighterImage(const char* fmt) {
  return format(fmt, g_iPlayerType - 1);
}

// What a touch area of the main menu leads to.
enum class MenuArea { kEquip, kPrevious, kNext, kUnderworld, kCompanions };

struct MenuTouchArea {
  TouchArea area;
  MenuArea action;
  const char* name;  // for the focus
};

// One table for both touchesEnded and focusAreas, so a new area needs a row here and, for a new
// action, a case in the switch.
const MenuTouchArea kMenuTouchAreas[] = {
    {{168, 742, 172, 702}, MenuArea::kEquip, "equip"},
    {{121, 257, 21, 693}, MenuArea::kPrevious, "previous"},
    {{378, 257, 21, 693}, MenuArea::kNext, "next"},
    {{15, 753, 95, 681}, MenuArea::kUnderworld, "underworld"},
    {{425, 742, 71, 691}, MenuArea::kCompanions, "companions"},
};

}  // namespace

// `type` must be 1 to 4, as it indexes g_iPlayerLevel at type - 1. At level 3 fighter 1 has 1000 +
// 5500 = 6500 and any other fighter 6000.
int MainMenuScene::fighterPower(int type) {
  const int level = g_iPlayerLevel[type - 1];
  return 500 * (level - 1) + (type == 1 ? 5500 : 5000);
}

// One star for 5000 and one more per 500 above it. A power of 6000 at level 3 gives 3 stars;
// fighter 1 starts 500 higher and so has one star more than its level, 4 for 6500.
int MainMenuScene::starCount(int power) {
  return (power - 5000) / 500 + 1;
}

bool MainMenuScene::init() {
  if (!engine::Layer::init()) return false;
  auto& textures = engine::TextureCache::instance();
  textures.add("num_money.png");
  textures.add("num_small.png");

  auto& audio = engine::Audio::instance();
  audio.preloadMusic(kTitleMusic);
  CommonUtiles::playBKGSound(kTitleMusic, true);
  // The track is started in either case and then paused if music is off, so there is a started
  // track to resume.
  if (!bOptionMusic) audio.pauseMusic();

  g_iSceneType = kSceneMainMenu;
  g_iLevel = 0;
  g_bBattleSceneFlag = false;

  CommonUtiles::loadBKGImage(this, "select_bg.png", 0);
  setTouchEnabled(true);
  initMenu();
  return true;
}

void MainMenuScene::initMenu() {
  // Collects the header's items and the buttons made below; setMenu takes the whole list at the
  // end, so a button has to be pushed before that call.
  std::vector<engine::MenuItemImage*> items = initHeader();

  // The four corner buttons hang from their top edge.
  for (engine::MenuItemImage* corner :
       {button("select_rank.png", 3, 0.1f, 0.905f, false),
        button("btn_fb.png", 8, 0.06f, 0.85f, true), button("btn_rank.png", 7, 0.15f, 0.85f, true),
        button("select_store.png", 4, 0.9f, 0.9f, false)}) {
    corner->setAnchorPoint({0.5f, 1});
    items.push_back(corner);
  }
  // Tags 3 and 8 share one handler, which tells them apart by the item's tag.
  onButton(3, [this](engine::Node* item) { openWebPage(item->tag()); });
  onButton(8, [this](engine::Node* item) { openWebPage(item->tag()); });
  onButton(7, [this](engine::Node*) { openLeaderboards(); });
  onButton(4, [this](engine::Node*) { openShop(2); });

  pDriverB = addSprite(fighterImage("driver_b%d.png"), 0.5f, 0.74f, false);
  addSprite("animname_bg.png", 0.5f, 0.58f, false);
  pDriverSN = addSprite(fighterImage("driver_sn%d.png"), 0.5f, 0.58f, false);
  items.push_back(button("select_dice.png", 5, 0.7f, 0.58f, true));
  // Any random value will do, since selectFighter reduces it to 1..4. The draw can land on the
  // fighter already shown.
  onButton(5, [this](engine::Node*) { selectFighter(lrand48()); });
  addSprite("select_kick.png", 0.63f, 0.43f, true);
  pDriverN = addSprite(fighterImage("driver_n%d.png"), 0.5f, 0.5f, false);

  // The plane is its own pressed image: the item shows its normal sprite in both states.
  engine::MenuItemImage* plane = button(fighterImage("p%d_2.png"), 6, 0.5f, 0.37f, true);
  plane->setSelectedImage(nullptr);
  // pPlane is the menu item's own sprite, not a separate child of the screen; changeCharacter
  // relies on this when it asks for the parent.
  pPlane = plane->normalImage();
  loopAnimation(pPlane, format("MyPlane%d Stop Animation", g_iPlayerType));
  items.push_back(plane);
  onButton(6, [](engine::Node*) { crossFadeToScene("fighter", kCrossFadeSeconds); });

  DrawNum(g_iBestScore, windowAt(kBestScoreAt.x, kBestScoreAt.y), kDigitLeft, 300, 2);
  addSprite("planename.png", 0.5f, 0.22f, false);
  drawPower(kOpeningStarCap);
  setMenu(items);
}

// Draws power and star row for the current fighter, replacing what an earlier call drew. A
// maxStars of 0 means no cap: fighter 1 at level 8 has a power of 9000 and 9 stars, of which the
// opening call with its cap of 5 shows 5.
void MainMenuScene::drawPower(int maxStars) {
  iPower = fighterPower(g_iPlayerType);
  redrawNum(iPower, windowAt(kPowerAt.x, kPowerAt.y), kDigitLeft, 400, 449, 2);
  // Clears the previous row by tag, as the new fighter may have fewer stars. The range has room
  // for 50.
  removeTagRange(this, 500, 549);
  iStarCount = starCount(iPower);
  if (maxStars > 0 && iStarCount > maxStars) iStarCount = maxStars;
  for (int i = 0; i < iStarCount; ++i) {
    // Placed at x 0 for now, because the spacing needs the star's width, known only once it
    // exists.
    engine::Sprite* star = addSprite("planestar.png", 0, kStarRowY, true);
    const float w = star->contentSize().width;
    // Centres the row: star i sits i + 0.5 - count / 2 star widths from the middle. Four stars get
    // -1.5, -0.5, 0.5 and 1.5, three get -1, 0 and 1. The width is multiplied by the scale factors
    // to match the size on screen.
    star->setPosition(winSize.width * 0.5f +
                          (static_cast<float>(i) + 0.5f - static_cast<float>(iStarCount) / 2.0f) *
                              w * fScaleN * fScaleRetina,
                      winSize.height * kStarRowY);
    // Puts the star in the range that the next call removes.
    star->setTag(500 + i);
  }
}

void MainMenuScene::selectFighter(long v) {
  // v is never negative: g_iPlayerType - 1 >= 0, and lrand48 draws from [0, 2^31).
  const int type = static_cast<int>(v % kFighterCount);
  // A remainder of 0 stands for fighter 4, which closes the circle: previous from 1 passes 0 and
  // gives 4, next from 4 passes 5 and gives 1, next from 3 passes 4 and gives 4.
  g_iPlayerType = type == 0 ? kFighterCount : type;
  // The type is set and saved first, since changeCharacter takes no argument and reads
  // g_iPlayerType.
  saveProfile({PKey::PlayerType});
  changeCharacter();
}

void MainMenuScene::changeCharacter() {
  pDriverB->setImage(fighterImage("driver_b%d.png"));
  pDriverSN->setImage(fighterImage("driver_sn%d.png"));
  pDriverN->setImage(fighterImage("driver_n%d.png"));
  // Stopped first: a stopped idle loop puts back the frame it started from, the old fighter.
  pPlane->stopAllActions();
  pPlane->setImage(fighterImage("p%d_2.png"));
  // Swapping the sprite's image does not go through the menu item, so the item is given the new
  // plane's size here.
  if (auto* item = dynamic_cast<engine::MenuItemImage*>(pPlane->parent()))
    item->setContentSize(pPlane->contentSize());
  loopAnimation(pPlane, format("MyPlane%d Stop Animation", g_iPlayerType));
  drawPower(0);
}

void MainMenuScene::touchesEnded(const engine::TouchSet& touches) {
  if (touches.empty()) return;
  const engine::Vec2 location = touches.front().location;
  for (const MenuTouchArea& a : kMenuTouchAreas) {
    if (!a.area.contains(location)) continue;
    // Each break leaves only the switch and the loop goes on to the remaining areas, so the areas
    // must not overlap or one touch would do two things.
    switch (a.action) {
      case MenuArea::kEquip:
        crossFadeToScene("equip", kCrossFadeSeconds);
        break;
      case MenuArea::kPrevious:
        // May pass 0 or, for the next arrow, 5; selectFighter wraps both.
        selectFighter(g_iPlayerType - 1);
        break;
      case MenuArea::kNext:
        selectFighter(g_iPlayerType + 1);
        break;
      case MenuArea::kUnderworld:
        crossFadeToScene("underworld", kCrossFadeSeconds);
        break;
      case MenuArea::kCompanions:
        crossFadeToScene("companions", kCrossFadeSeconds);
        break;
    }
  }
}

std::vector<engine::FocusArea> MainMenuScene::focusAreas() const {
  std::vector<engine::FocusArea> areas;
  for (const MenuTouchArea& a : kMenuTouchAreas) areas.push_back({a.name, a.area.rect()});
  return areas;
}

void MainMenuScene::openLeaderboards() {
  AdsManager::showRanking();  // submits a best score above 0 first
}

void MainMenuScene::openWebPage(int tag) {
  // Tag 3 is the store page; any other tag is taken as the social page, and the notice below makes
  // the same choice.
  const bool opened = tag == 3 ? AdsManager::openStorePage() : AdsManager::openSocialPage();
  // A build without the address: the log alone would leave the button doing nothing to see.
  if (!opened) showScreenNotice(tag == 3 ? kNoStorePage : kNoSocialPage);
}

// iStarCount is the number of stars drawn, after the cap, so it can be lower than iPower alone
// would give. Pictures not yet created are written as empty names.
void MainMenuScene::dumpState(nlohmann::json& out) const {
  out["menu"] = {
      {"iFighter", g_iPlayerType},
      {"iPower", iPower},
      {"iStarCount", iStarCount},
      {"pPlane", pPlane ? pPlane->imageName() : ""},
      {"pDriverB", pDriverB ? pDriverB->imageName() : ""},
      {"bMenuEnabled", pMenu && pMenu->isEnabled()},
      {"bTouchEnabled", isTouchEnabled()},
      {"bShopOpen", pShopLayer != nullptr},
  };
}

// The battle's panel stack: its nodes, the shared freeze, and the order the panels close in.
#include "battle/BattlePanels.h"

#include <cstring>

#include "app/CommonUtiles.h"
#include "app/GameProfile.h"
#include "battle/BattleHelpers.h"

namespace battle {

namespace {

constexpr int kPanelZ = 61;
constexpr int kDimZ = 60;
constexpr int kDialogIconTag = 111;
constexpr int kDialogTextTag = 112;

// A hidden sprite scaled to the window, at its centre.
engine::Sprite* addFullScreen(engine::Node& layer, const char* image, int z) {
  engine::Sprite* s = engine::Sprite::create(image);
  CommonUtiles::setNormalScale(s);
  s->setPosition(windowAt(0.5f, 0.5f));
  s->setVisible(false);
  layer.addChild(s, z);
  return s;
}

// Removes the dialog's child tagged `tag`. Bullets carry their damage as their tag, and a damage
// can equal 111 or 112: only the child on the dialog's z-order 61 is the dialog's.
void removeDialogPart(engine::Node& layer, int tag) {
  for (engine::Node* child : layer.children()) {
    if (child->tag() == tag && child->zOrder() == kPanelZ) {
      layer.removeChild(child, true);
      return;
    }
  }
}

}  // namespace

void BattlePanels::addGameOver() {
  r_.pDimLayer = addFullScreen(layer_, "black_alpha.png", kDimZ);
  // Every panel shows over it with the battle frozen beneath: the battle and the dim are drawn
  // once and shown from a picture while the panel is up.
  r_.pDimLayer->setEndsStillBackdrop(true);
  r_.pGameOverTitle = addFullScreen(layer_, "font_gameover.png", kPanelZ);

  r_.pSaveMeCostLabel = engine::Label::create("", "arial", 20, engine::Size(getX(100), getY(718)),
                                              engine::HAlign::Center, engine::VAlign::Center);
  r_.pSaveMeCostLabel->setColor(engine::Color3B{0, 255, 255});
  CommonUtiles::setNormalScale(r_.pSaveMeCostLabel);
  r_.pSaveMeCostLabel->setPosition(getX(190), getY(475));
  layer_.addChild(r_.pSaveMeCostLabel, kPanelZ);
  r_.pSaveMeCostLabel->setVisible(false);
}

void BattlePanels::addPauseAndDialog() {
  r_.pPauseTitle = addFullScreen(layer_, "font_gamepause.png", kPanelZ);
  r_.pDialogBg = addFullScreen(layer_, "alertdialog_bg.png", kPanelZ);
}

const char* BattlePanels::shown() const {
  if (r_.pResultPanel) return "result";
  if (r_.pSaveMeMenu && r_.pSaveMeMenu->isVisible()) return "gameover";
  if (r_.iPendingTool != 0) return "dialog";
  if (r_.bPaused) return "pause";
  return "none";
}

bool BattlePanels::letsSteer() const {
  return !r_.bMyPlaneDead && std::strcmp(shown(), "none") == 0 && r_.pShopLayer == nullptr;
}

std::vector<engine::FocusArea> BattlePanels::answerAreas() const {
  std::vector<engine::FocusArea> areas;
  if (r_.bPaused) {
    // The panel's answer a key press should find first is resume, not a tool behind the dim.
    areas.push_back({"resume", pauseResumeArea(), true});
    areas.push_back({"leave", pauseLeaveArea()});
  }
  if (r_.iPendingTool != 0) {
    areas.push_back({"yes", buyYesArea()});
    areas.push_back({"no", buyNoArea()});
  }
  return areas;
}

void BattlePanels::freeze() {
  g_bBattleSceneFlag = false;
  engine::Director::instance().pause();
  if (bOptionMusic) engine::Audio::instance().pauseMusic();
}

void BattlePanels::thaw() {
  g_bBattleSceneFlag = true;
  engine::Director::instance().resume();
  if (bOptionMusic) engine::Audio::instance().resumeMusic();
}

void BattlePanels::showPause() {
  r_.pDimLayer->setVisible(true);
  r_.pPauseTitle->setVisible(true);
  freeze();
  r_.bPaused = true;
  r_.pPauseMenu->setEnabled(false);
  // A focus left on a tool button would have the first press spend it: the panel starts afresh,
  // and the first focus key shows on resume.
  engine::Director::instance().focus().drop();
}

void BattlePanels::hidePause() {
  r_.bPaused = false;
  r_.pPauseTitle->setVisible(false);
  if (r_.iPendingTool == 0) {
    r_.pDimLayer->setVisible(false);
    r_.pPauseMenu->setEnabled(true);
    thaw();
  }
}

void BattlePanels::openDialog(const BattleTool& tool) {
  r_.iPendingTool = tool.kind;
  freeze();
  r_.pToolMenu->setEnabled(false);
  r_.pPauseMenu->setEnabled(false);
  r_.pDimLayer->setVisible(true);
  r_.pDialogBg->setVisible(true);

  engine::Sprite* icon = engine::Sprite::create(tool.image);
  CommonUtiles::setAdjustScale(icon);
  icon->setPosition(getX(115), getY(345));
  layer_.addChild(icon, kPanelZ, kDialogIconTag);

  engine::Label* text = engine::Label::create(
      format("Would you like buy\n this item with %d diamonds?", tool.price), "arial", 20,
      engine::Size(getX(200), getY(668)), engine::HAlign::Left, engine::VAlign::Center);
  text->setColor(engine::Color3B{255, 255, 0});
  text->setPosition(getX(302), getY(350));
  CommonUtiles::setAdjustScale(text);
  layer_.addChild(text, kPanelZ, kDialogTextTag);
}

void BattlePanels::closeDialog() {
  r_.pDialogBg->setVisible(false);
  removeDialogPart(layer_, kDialogIconTag);
  removeDialogPart(layer_, kDialogTextTag);
  r_.iPendingTool = 0;
  r_.pToolMenu->setEnabled(true);
  // Opened under the pause panel (the tool buttons stay live there): the pause panel still
  // shows, so the battle stays frozen under it and only its answers resume it.
  if (r_.bPaused) return;
  r_.pDimLayer->setVisible(false);
  r_.pPauseMenu->setEnabled(true);
  thaw();
}

void BattlePanels::showGameOver(int price) {
  freeze();
  r_.pDimLayer->setVisible(true);
  r_.pGameOverTitle->setVisible(true);
  r_.pSaveMeMenu->setVisible(true);
  r_.pPauseMenu->setEnabled(false);
  r_.pToolMenu->setEnabled(false);
  r_.pSaveMeCostLabel->setText(format("%d", price));
  r_.pSaveMeCostLabel->setVisible(true);
}

void BattlePanels::hideGameOver() {
  r_.pSaveMeCostLabel->setVisible(false);
  r_.pDimLayer->setVisible(false);
  r_.pGameOverTitle->setVisible(false);
  r_.pSaveMeMenu->setVisible(false);
  r_.pPauseMenu->setEnabled(true);
  r_.pToolMenu->setEnabled(true);
  thaw();
}

}  // namespace battle

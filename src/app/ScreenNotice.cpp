// The screen notice: one retained plate with its label on the running scene, placed where it
// covers no button, and a frame hook that takes it down when its time is up.
#include "app/ScreenNotice.h"

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "engine/Focus.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

constexpr int kNoticeZ = 100000;       // above every overlay of every screen
constexpr float kNoticeFontSize = 18;  // points
constexpr double kEpsilon = 1e-9;      // 120 frames of 1/60 s make 2 s
const engine::Color3B kNoticeColour{255, 230, 120};
constexpr float kPadX = 22, kPadY = 9;  // points of plate round the text
constexpr float kStep = 4;              // points between two heights tried

struct Notice {
  engine::Sprite* plate = nullptr;  // retained while shown; holds the label
  engine::Label* label = nullptr;   // child of the plate
  engine::Size size;                // of the plate, points
  double left = 0;                  // seconds
  int hook = 0;                     // the director's frame hook while a notice shows
};

Notice& notice() {
  static Notice n;
  return n;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The centre height (points) of a band `size` wide and high, centred across the window, that
// covers none of the scene's buttons and touch areas: the lowest such band from just above the
// bottom edge up, or that bottom place when every height covers one.
float freeHeight(engine::Scene* scene, engine::Size win, engine::Size size) {
  const std::vector<engine::FocusTarget> targets = engine::focusTargets(scene, win);
  const float lowest = std::max(win.height * 0.06f, size.height / 2 + 2);
  for (float y = lowest; y + size.height / 2 <= win.height; y += kStep) {
    const engine::Rect band((win.width - size.width) / 2, y - size.height / 2, size.width,
                            size.height);
    if (std::none_of(targets.begin(), targets.end(),
                     [&](const engine::FocusTarget& t) { return overlaps(band, t.rect); }))
      return y;
  }
  return lowest;
}

// Counts the notice down, and keeps it off the buttons as the screen under it changes (a shop
// that closes gives the screen's own buttons back).
void countDown(double dt) {
  Notice& n = notice();
  if (!n.plate) return;
  n.left -= dt;
  // Gone with its scene, or its time is up.
  auto* scene = dynamic_cast<engine::Scene*>(n.plate->parent());
  if (!scene || n.left <= kEpsilon) {
    hideScreenNotice();
    return;
  }
  const engine::Size win = engine::Director::instance().winSize();
  n.plate->setPosition(win.width * 0.5f, freeHeight(scene, win, n.size));
}

}  // namespace

void showScreenNotice(const std::string& text, double seconds) {
  hideScreenNotice();
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = director.runningScene();
  if (!scene) return;
  Notice& n = notice();
  const engine::Size win = director.winSize();
  n.label = engine::Label::create(text, "arial", kNoticeFontSize);
  n.label->setColor(kNoticeColour);
  // The plate, stretched to the text under it; a text wider than a small window is drawn smaller.
  const engine::Size textSize = n.label->contentSize();
  const float fit =
      textSize.width > 0 ? std::min(1.0f, (win.width - 2 * kPadX) / textSize.width) : 1;
  const engine::Size size{textSize.width * fit + 2 * kPadX, textSize.height * fit + 2 * kPadY};
  n.plate = engine::Sprite::create("notice_bg.png");
  n.plate->retain();
  const engine::Size art = n.plate->contentSize();
  if (art.width > 0 && art.height > 0) {
    n.plate->setScaleX(size.width / art.width);
    n.plate->setScaleY(size.height / art.height);
  }
  n.size = size;
  n.plate->setPosition(win.width * 0.5f, freeHeight(scene, win, size));
  // The label keeps its own size: it sits in the middle of the plate, undoing the plate's scale.
  n.label->setScaleX(fit * (art.width > 0 ? art.width / size.width : 1));
  n.label->setScaleY(fit * (art.height > 0 ? art.height / size.height : 1));
  n.label->setPosition(art.width / 2, art.height / 2);
  n.plate->addChild(n.label);
  scene->addChild(n.plate, kNoticeZ);
  n.left = seconds;
  n.hook = director.addFrameHook(countDown);
}

engine::Label* screenNotice() {
  return notice().label;
}

void hideScreenNotice() {
  Notice& n = notice();
  if (n.hook) engine::Director::instance().removeFrameHook(n.hook);
  n.hook = 0;
  if (!n.plate) return;
  n.plate->removeFromParent();
  n.plate->release();
  n.plate = nullptr;
  n.label = nullptr;
}

// The screen notice: one retained label on the running scene and a frame hook that takes it
// down when its time is up.
#include "app/ScreenNotice.h"

#include "engine/Director.h"
#include "engine/Label.h"

namespace {

constexpr int kNoticeZ = 100000;       // above every overlay of every screen
constexpr float kNoticeFontSize = 18;  // points
constexpr double kEpsilon = 1e-9;      // 120 frames of 1/60 s make 2 s
const engine::Color3B kNoticeColour{255, 230, 120};

struct Notice {
  engine::Label* label = nullptr;  // retained while shown
  double left = 0;                 // seconds
  int hook = 0;                    // the director's frame hook while a notice shows
};

Notice& notice() {
  static Notice n;
  return n;
}

void countDown(double dt) {
  Notice& n = notice();
  if (!n.label) return;
  n.left -= dt;
  // Gone with its scene, or its time is up.
  if (!n.label->parent() || n.left <= kEpsilon) hideScreenNotice();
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
  n.label->retain();
  n.label->setColor(kNoticeColour);
  n.label->setPosition(win.width * 0.5f, win.height * 0.06f);
  scene->addChild(n.label, kNoticeZ);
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
  if (!n.label) return;
  n.label->removeFromParent();
  n.label->release();
  n.label = nullptr;
}

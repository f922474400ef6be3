// SplashScene: the title screen after loading. Logo, a blinking prompt and two clouds drifting
// down in an endless band over the background; the title music plays; any lifted finger leads on
// to the main menu.
#pragma once

#include "app/ScreenKit.h"
#include "app/StateDump.h"
#include "engine/Engine.h"

class SplashScene : public Screen<SplashScene>, public StateDumpable {
 public:
  SplashScene();
  ~SplashScene() override;
  bool init() override;
  void keyPressed(engine::Key key) override;  // the sound key

  // Cloud scroll, every frame: 40 design units per second downwards (dt in seconds). A cloud
  // whose top has left the bottom edge first goes up by one window height per cloud.
  void OnTimerBackground(float dt);
  // Any lifted finger: cross-fade (0.3 s) to the main menu.
  void touchesEnded(const engine::TouchSet& touches) override;
  // For the keys: the prompt ("press"), where a player looks for the way on.
  std::vector<engine::FocusArea> focusAreas() const override;

  void dumpState(nlohmann::json& out) const override;

  // The two cloud sprites in scroll order; retained by the screen, children of the layer.
  engine::Array<engine::Sprite>* arrClouds = nullptr;
  engine::Sprite* pPress = nullptr;  // the blinking prompt
};

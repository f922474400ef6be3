// LoadingLayer: the first screen. Shows the splash art, reads the whole profile, registers every
// named frame animation once the splash has been drawn, and hands over to the next screen one
// second after its set-up.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class Scene;
}

class LoadingLayer : public engine::Layer {
 public:
  static engine::Scene* scene();
  static LoadingLayer* create();
  ~LoadingLayer() override;
  bool init() override;
  // Runs once, 1.0 s after init: unschedules itself and cross-fades (0.3 s) to the next screen.
  void NextScene(float dt);
  // Every frame until the splash has been drawn once; then registers the animations and stops.
  void LoadAnimations(float dt);
  void draw(engine::Renderer& renderer, const engine::Affine& nodeToWorld) override;

  // Registers the animations of kLoadingAnimations in the animation cache (names exact).
  static void registerAnimations();
  // Starts decoding the splash art on a worker from the images in `resourceDir`, before the
  // window and the engine exist: the first frame then finds it decoded instead of decoding it
  // itself (15-20 ms of the launch, while the window opens in parallel).
  static void decodeSplashAhead(const std::string& resourceDir);

 private:
  void loadAnimationsOnce();
  bool splashDrawn_ = false;
  bool animationsLoaded_ = false;
};

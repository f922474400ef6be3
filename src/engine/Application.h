// The application base the host runs: launch, entered background, will enter foreground.
#pragma once

namespace engine {

class Application {
 public:
  virtual ~Application() = default;
  // Called once, after the director has a window and GL context.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine

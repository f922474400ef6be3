// Screens by name ("battle", "title", ...), so that the loading screen can hand over to a screen
// that is not built into the app layer. The host registers the factories at start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

using SceneFactory = std::function<engine::Scene*()>;

// Replaces a factory of the same name; a null factory removes the name.
void registerSceneFactory(const std::string& name, SceneFactory factory);
bool hasSceneFactory(const std::string& name);
std::vector<std::string> sceneFactoryNames();
// A new scene of the named screen, or null (with a log line) when no factory has that name.
engine::Scene* createSceneByName(const std::string& name);

// What a screen needs ahead of its arrival: the images that take milliseconds to decode
// (backgrounds, full-window panels) and the screens it leads to. A screen built by name has the
// images of the screens it leads to prefetched: decoded on a worker and uploaded a few a frame
// while it is up, so that the next change finds them in the texture cache instead of decoding
// them in the frame that builds the next screen. An image a list lacks is decoded when asked
// for, as it always was (the only way where there are no threads).
struct ScenePreload {
  std::vector<std::string> images;
  std::vector<std::string> leadsTo;
};
void registerScenePreload(const std::string& name, ScenePreload preload);
const ScenePreload* scenePreload(const std::string& name);  // null when none is registered
// Starts decoding the named screen's images ahead (nothing for a screen without a list).
void prefetchScene(const std::string& name);

// Leaves the running screen for the named one through a cross-fade (seconds; screens change with
// 0.3 s). False, with createSceneByName's log line and nothing changed, when no screen has that
// name yet.
bool crossFadeToScene(const std::string& name, double seconds = 0.3);

// The screen the loading screen hands over to ("title" unless told otherwise).
void setHandOverScene(const std::string& name);
const std::string& handOverScene();

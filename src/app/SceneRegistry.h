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

// Leaves the running screen for the named one through a cross-fade (seconds; screens change with
// 0.3 s). False, with createSceneByName's log line and nothing changed, when no screen has that
// name yet.
bool crossFadeToScene(const std::string& name, double seconds = 0.3);

// The screen the loading screen hands over to ("title" unless told otherwise).
void setHandOverScene(const std::string& name);
const std::string& handOverScene();

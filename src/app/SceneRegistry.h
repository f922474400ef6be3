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

// Replaces a factory of the same name.
void registerSceneFactory(const std::string& name, SceneFactory factory);
bool hasSceneFactory(const std::string& name);
std::vector<std::string> sceneFactoryNames();
// A new scene of the named screen, or null (with a log line) when no factory has that name.
engine::Scene* createSceneByName(const std::string& name);

// The screen the loading screen hands over to ("title" unless told otherwise).
void setHandOverScene(const std::string& name);
const std::string& handOverScene();

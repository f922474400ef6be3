// Screens by name for the loading screen's hand-over and the host's --scene option.
#include "app/SceneRegistry.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"

namespace {
std::map<std::string, SceneFactory>& factories() {
  static std::map<std::string, SceneFactory> map;
  return map;
}
// The loading screen hands over to the title screen unless told otherwise.
std::string& target() {
  static std::string name = "title";
  return name;
}
}  // namespace

void registerSceneFactory(const std::string& name, SceneFactory factory) {
  if (!factory) {
    factories().erase(name);
    return;
  }
  factories()[name] = std::move(factory);
}

bool hasSceneFactory(const std::string& name) {
  return factories().count(name) != 0;
}

std::vector<std::string> sceneFactoryNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories()) names.push_back(name);
  return names;
}

engine::Scene* createSceneByName(const std::string& name) {
  auto it = factories().find(name);
  if (it == factories().end() || !it->second) {
    engine::log("No screen named \"%s\"", name.c_str());
    return nullptr;
  }
  return it->second();
}

bool crossFadeToScene(const std::string& name, double seconds) {
  engine::Scene* next = createSceneByName(name);
  if (!next) return false;
  engine::Director::instance().replaceSceneCrossFade(next, seconds);
  return true;
}

void setHandOverScene(const std::string& name) {
  target() = name;
}
const std::string& handOverScene() {
  return target();
}

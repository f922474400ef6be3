// Screens by name for the loading screen's hand-over and the host's --scene option.
#include "app/SceneRegistry.h"

#include <map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace {
std::map<std::string, SceneFactory>& factories() {
  static std::map<std::string, SceneFactory> map;
  return map;
}
std::map<std::string, ScenePreload>& preloads() {
  static std::map<std::string, ScenePreload> map;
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
  engine::Scene* scene = it->second();
  // Built first: its own images are asked for before the next screens' join the queue.
  if (const ScenePreload* preload = scenePreload(name)) {
    // Those of its own it did not ask for while built (the result panel, shown at the end) are
    // asked for now, so that the release after its arrival keeps them, or come first.
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (const std::string& image : preload->images)
      if (!cache.get(image)) cache.prefetch(image);
    for (const std::string& next : preload->leadsTo) prefetchScene(next);
  }
  return scene;
}

void registerScenePreload(const std::string& name, ScenePreload preload) {
  preloads()[name] = std::move(preload);
}

const ScenePreload* scenePreload(const std::string& name) {
  auto it = preloads().find(name);
  return it == preloads().end() ? nullptr : &it->second;
}

void prefetchScene(const std::string& name) {
  if (const ScenePreload* preload = scenePreload(name))
    engine::TextureCache::instance().prefetchAll(preload->images);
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

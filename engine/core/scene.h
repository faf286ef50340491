#pragma once
// Scenes are registered by name as builder functions; loading one runs its builder.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::core {

class World;

using SceneBuilder = std::function<void(World&)>;

class SceneRegistry {
 public:
  void Register(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
  bool Has(const std::string& name) const { return scenes_.count(name) != 0; }
  const SceneBuilder* Find(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, SceneBuilder> scenes_;
};

// The pending load of a scene: set from the request until the new scene's objects exist.
struct PendingLoad {
  std::string scene;
  bool isDone = false;
  // Replaced by a later request before it completed; the scene was not loaded.
  bool cancelled = false;
  float progress = 0.0f;
};

// A template builds an object tree into the root it is given; instantiating one makes the root,
// calls the builder and then runs the tree's creation hooks.
struct Template {
  std::string name;
  std::function<void(class Object& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine::core

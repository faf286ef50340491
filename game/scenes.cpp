#include "game/scenes.h"

#include "engine/core/dont_destroy_on_load.h"
#include "engine/core/world.h"
#include "game/core/enums.h"

namespace game {

namespace {

// The loading scene holds the managers that live for the whole run.
void BuildFormLoading(engine::core::World& world) {
  engine::core::Object& managers = world.CreateObject("Managers");
  managers.AddComponent<engine::core::DontDestroyOnLoad>();
  managers.AddComponent<Enums>();
}

}  // namespace

void RegisterScenes(engine::core::SceneRegistry& scenes) { scenes.Register("Form_Loading", BuildFormLoading); }

}  // namespace game

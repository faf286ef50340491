/*
 * Clears one pair in the layer matrix, scenery against character volumes, and leaves every other
 * pair alone.
 */
#include "game/match/collision_layers.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace game {

void UseCollisionLayers(engine::core::World& world) {
  if (auto* physics = world.Service<engine::physics::PhysicsWorld>())
    physics->SetLayersCollide(kLayerScenery, kLayerCharacterVolume, false);
}

}  // namespace game

#pragma once
// The game's collision layers. Everything sits on the default layer and meets everything, except
// two kinds of collider that can never matter to each other: scenery (ground, slopes, walls and
// moving blocks, which only bodies stand on or are pushed by) and volumes whose handlers react to
// characters alone (kill zones, checkpoints, finish lines, a rock's lethal shell). Bullet would
// otherwise test every such pair in every step: a crawling block inside the kill zone under it,
// a rolling rock's shell on the slope. Removing the pairs changes no outcome, since a volume's
// handler ignores whatever is not a character's body.
namespace engine::physics {
class PhysicsWorld;
class Collider;
}  // namespace engine::physics
namespace engine::core {
class World;
}

namespace game {

inline constexpr int kLayerScenery = 1;
inline constexpr int kLayerCharacterVolume = 2;

// Sets the matrix on the world's physics (idempotent; nothing without physics).
void UseCollisionLayers(engine::core::World& world);

}  // namespace game

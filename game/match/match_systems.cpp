/*
 * Gives the world the physics, navigation and animation systems it does not have yet and owns just
 * those it made, so a system that was already there outlives the match.
 */
#include "game/match/match_systems.h"

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"

namespace game {

// Defined here, where the three system types are complete, since the header only forward-declares
// them and unique_ptr needs the full type to delete.
MatchSystems::MatchSystems() = default;
MatchSystems::~MatchSystems() = default;

void MatchSystems::OnCreate() {
  engine::runtime::Engine* engine = engine::runtime::EngineOf(*this);
  if (engine == nullptr) return;
  if (world().Service<engine::physics::PhysicsWorld>() == nullptr) {
    physics_ = std::make_unique<engine::physics::PhysicsWorld>(*engine);
  }
  if (world().Service<engine::nav::Navigation>() == nullptr) {
    engine::nav::NavMeshSettings settings;
    settings.agentRadius = 0.35f;
    settings.agentHeight = 1.2f;
    nav_ = std::make_unique<engine::nav::Navigation>(*engine, settings);
  }
  if (engine::anim::AnimationSystem::Of(world()) == nullptr) {
    anim_ = std::make_unique<engine::anim::AnimationSystem>(*engine);
  }
}

void MatchSystems::OnDestroy() {
  // Reverse of the creation order, so physics, made first, goes last.
  anim_.reset();
  nav_.reset();
  physics_.reset();
}

}  // namespace game

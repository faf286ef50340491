#pragma once
// The engine systems a match needs (physics, navigation, animation), made by the match scene
// when the run has not made them already and gone with the scene: the home and loading screens
// pay nothing for them.
#include <memory>

#include "engine/core/component.h"

namespace engine::physics {
class PhysicsWorld;
}
namespace engine::nav {
class Navigation;
}
namespace engine::anim {
class AnimationSystem;
}

namespace game {

class MatchSystems : public engine::core::Component {
 public:
  MatchSystems();
  ~MatchSystems() override;
  // Before everything else of the scene, so bodies and agents find their worlds.
  int creationOrder() const override { return -200; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::physics::PhysicsWorld> physics_;
  std::unique_ptr<engine::nav::Navigation> nav_;
  std::unique_ptr<engine::anim::AnimationSystem> anim_;
};

}  // namespace game

#pragma once
// The rock thrower of the uphill dodge. From its first frame (the intro included) until the
// match has ended it throws a rock every periodThrow seconds from above the top of the slope:
// the first rock of its pool that is put away, or a new copy of the next rock template when
// every rock is in flight. Every physics step it holds each rolling rock's speed down the slope
// at velocityZMin, shrinks a rock that rolled below minPositionZ_Shrink and puts away one below
// minPositionZ_Disable.
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace game {

class SidestepSlope_Rock : public engine::core::Component {
 public:
  engine::core::Handle<engine::physics::Rigidbody> rigid;
  // The shrink under way, so a rock taken from the pool is not shrunk by its last life's tween.
  engine::tween::TweenHandle shrink;
};

// Scenery along the slope's sides: the flags' poles and cloths, which sway.
class SidestepSlope_Flag : public engine::core::Component {
 public:
  std::vector<engine::core::Handle<engine::core::Object>> listMeshRenderer;
  engine::core::Handle<engine::core::Object> objFlag;
  float phase = 0.0f;

 protected:
  void OnFrame() override;

 private:
  float time_ = 0.0f;
};

class SidestepSlope_Map : public engine::core::Component {
 public:
  float speedXThrow = 0.0f;
  float minPositionZ_Shrink = 9.5f;
  float minPositionZ_Disable = 7.5f;
  float velocityZMin = -8.0f;
  float periodThrow = 0.5f;
  std::pair<float, float> speedX{-2.5f, 5.0f};
  std::pair<float, float> speedY{-5.0f, 5.0f};
  std::pair<float, float> speedZ{5.0f, 10.0f};
  int idPrefabRocks = 0;
  std::vector<engine::core::Template> listPrefabRocks;
  std::vector<engine::core::Handle<SidestepSlope_Rock>> listRocks;
  // The throw point: above the second-to-last waypoint (set by the controller's map).
  glm::vec3 posThrow{0.0f};

  // One throw, as the routine does every period; the rock thrown, or null without templates.
  SidestepSlope_Rock* Throw();
  // Rocks in flight now.
  int activeRocks() const;

  // Throw point offsets and the spin cap, in world units (the rules' scaled).
  static constexpr float kThrowLift = 5.0f;
  static constexpr float kMaxSpin = 7.0f;

 protected:
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  engine::time::Routine ThrowLoop();
  SidestepSlope_Rock* TakeRock();
  bool MatchEnded() const;
};

}  // namespace game

#pragma once
// An agent that walks its object over the navigation mesh: set a destination and, each physics
// step, the object is moved along the path at `speed`, turning towards where it goes.
//
// Switching the component off takes the agent off the mesh (the object stays where it is and
// can be moved freely); switching it on puts it back at the nearest point of the mesh near its
// object, or, when there is none close by, leaves it off (logged once) until it is warped or
// enabled again. The destination is kept across off and on. If something else moves the object
// while the agent is on (a push, a teleport), the agent follows it.
#include <glm/glm.hpp>
#include <limits>

#include "engine/core/component.h"

namespace engine::nav {

class Navigation;

class NavAgent : public core::Component {
 public:
  NavAgent() = default;
  ~NavAgent() override;

  float speed() const { return speed_; }
  void SetSpeed(float unitsPerSecond);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float unitsPerSecondSquared);
  // Degrees per second the object turns towards its direction of travel; 0 leaves its facing alone.
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance);
  // For steering round other agents; 0 or less: the mesh's agent radius.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // How far above the mesh the object's pivot stands.
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset);

  // Heads for the point of the mesh nearest to `target` (the nearest reachable one if the way is
  // cut). False when the agent is not on the mesh or no point of the mesh is near the target;
  // the destination is still kept for when the agent gets on.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Forgets the destination; the agent slows to a stop.
  void ResetPath();
  // A stopped agent keeps its destination but does not move; unstopping sets off again.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);

  // Moves the agent and its object to the nearest point of the mesh; false if there is none.
  bool Warp(const glm::vec3& position);

  bool isOnNavMesh() const;
  // Along the path to the destination (or to the nearest reachable point); 0 with no
  // destination, infinity while off the mesh.
  float remainingDistance() const;
  // Reached its destination (within the stopping distance) and stands there.
  bool hasArrived() const { return arrived_; }
  bool pathPending() const;
  glm::vec3 velocity() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 360.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.0f;
  float baseOffset_ = 0.0f;

  glm::vec3 destination_{0.0f};
  glm::vec3 target_{0.0f};  // the destination as snapped onto the mesh
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;

  Navigation* nav_ = nullptr;
  int crowdIndex_ = -1;
  bool wantsJoin_ = false;
  bool reportedOff_ = false;
  bool reportedNoWorld_ = false;
  glm::vec3 written_{std::numeric_limits<float>::quiet_NaN()};  // where it last put its object
};

}  // namespace engine::nav

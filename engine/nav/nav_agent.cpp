/*
 * Gives a component its movement settings and destination and passes them to the world's
 * Navigation, which steers it through a Detour crowd. Enabling adds the agent there, and disabling
 * or destroying removes it. Settings and the destination are stored here first, so they can be set
 * while there is no crowd agent; calls that reach into the crowd check nav_, the crowd index and
 * the crowd beforehand.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/navigation.h"
#include "engine/platform/log.h"

namespace engine::nav {

namespace log = engine::platform::log;

namespace {
// Setters pass the current value as the fallback, so a negative, infinite or NaN argument leaves
// the setting as it was.
float NonNegative(float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; }
}  // namespace

NavAgent::~NavAgent() {
  if (nav_ != nullptr) nav_->RemoveAgent(*this, true);
}

void NavAgent::OnEnable() {
  Navigation* nav = world().Service<Navigation>();
  if (nav == nullptr) {
    // Logged once per agent, however often it is enabled again.
    if (!reportedNoWorld_) log::Failure("NavAgent", DebugName() + " was enabled in a world without navigation");
    reportedNoWorld_ = true;
    return;
  }
  nav->AddAgent(*this);
}

void NavAgent::OnDisable() {
  if (nav_ != nullptr) nav_->RemoveAgent(*this, false);
}

void NavAgent::SetSpeed(float v) {
  speed_ = NonNegative(v, speed_);
  if (nav_ != nullptr) nav_->UpdateParams(*this);
}

void NavAgent::SetAcceleration(float a) {
  acceleration_ = NonNegative(a, acceleration_);
  if (nav_ != nullptr) nav_->UpdateParams(*this);
}

void NavAgent::SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = NonNegative(degreesPerSecond, angularSpeed_); }

void NavAgent::SetStoppingDistance(float d) {
  stoppingDistance_ = NonNegative(d, stoppingDistance_);
  // A larger stopping distance may mean it has arrived; a smaller one, that it has not.
  if (arrived_ && hasDestination_ && nav_ != nullptr) {
    arrived_ = false;
    nav_->RequestMove(*this);
  }
}

void NavAgent::SetRadius(float r) {
  radius_ = std::isfinite(r) ? r : radius_;
  if (nav_ != nullptr) nav_->UpdateParams(*this);
}

void NavAgent::SetBaseOffset(float offset) { baseOffset_ = std::isfinite(offset) ? offset : baseOffset_; }

bool NavAgent::SetDestination(const glm::vec3& target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    log::Failure("NavAgent.SetDestination", object().name() + ": the destination is not a number");
    return false;
  }
  // The same point again (a chase sets it every step) keeps the path under way.
  const bool same = hasDestination_ && glm::all(glm::lessThanEqual(glm::abs(target - destination_), glm::vec3(1e-3f)));
  // Stored after the comparison above, which needs the old value. With (2, 0, 5) stored, a target
  // of (2.0005, 0, 5) is within 0.001 on each axis and counts as the same.
  destination_ = target;
  hasDestination_ = true;
  if (same && !arrived_ && isOnNavMesh()) return true;
  arrived_ = false;
  // The destination stays stored even when this returns false.
  return nav_ != nullptr && nav_->RequestMove(*this);
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  if (nav_ != nullptr && crowdIndex_ >= 0 && nav_->crowd_ != nullptr) {
    nav_->crowd_->crowd->resetMoveTarget(crowdIndex_);
  }
}

void NavAgent::SetStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (nav_ == nullptr || crowdIndex_ < 0 || nav_->crowd_ == nullptr) return;
  if (stopped) {
    const float zero[3] = {0, 0, 0};
    // A velocity request replaces the move target in the crowd, so the agent brakes to a halt.
    // destination_ is untouched, which lets the branch below ask for the path again on resuming.
    nav_->crowd_->crowd->requestMoveVelocity(crowdIndex_, zero);
  } else if (hasDestination_ && !arrived_) {
    nav_->RequestMove(*this);
  }
}

bool NavAgent::Warp(const glm::vec3& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    log::Failure("NavAgent.Warp", object().name() + ": the position is not a number");
    return false;
  }
  return nav_ != nullptr && nav_->Warp(*this, position);
}

bool NavAgent::isOnNavMesh() const {
  if (nav_ == nullptr || crowdIndex_ < 0 || nav_->crowd_ == nullptr) return false;
  // Detour gives an agent crossing an off-mesh link a different state, so it reads as not on the
  // mesh here and in the getters below.
  return nav_->crowd_->crowd->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

float NavAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  // Infinity rather than zero, so a check against a stopping distance does not take an agent off
  // the mesh for one that has arrived.
  if (!isOnNavMesh()) return std::numeric_limits<float>::infinity();
  return nav_->RemainingDistance(*this);
}

// True from the request until Detour has finished the path search, including the time spent
// waiting in its queue.
bool NavAgent::pathPending() const {
  if (!isOnNavMesh()) return false;
  const unsigned char s = nav_->crowd_->crowd->getAgent(crowdIndex_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

glm::vec3 NavAgent::velocity() const {
  if (!isOnNavMesh()) return glm::vec3(0.0f);
  // The crowd's actual velocity, after avoidance and the acceleration limit, not the one the agent
  // would like to have.
  const float* v = nav_->crowd_->crowd->getAgent(crowdIndex_)->vel;
  return {v[0], v[1], v[2]};
}

}  // namespace engine::nav

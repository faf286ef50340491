/*
 * Ties a box obstacle to the world's Navigation service for as long as it is enabled, and leaves
 * it on disable or destruction. The setters do not call the service; they only reset placedAt_.
 */
#include "engine/nav/nav_obstacle.h"

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/platform/log.h"

namespace engine::nav {

namespace log = engine::platform::log;

NavObstacle::~NavObstacle() {
  if (nav_ != nullptr) nav_->RemoveObstacle(*this);
}

void NavObstacle::OnEnable() {
  Navigation* nav = world().Service<Navigation>();
  if (nav == nullptr) {
    if (!reportedNoWorld_) log::Failure("NavObstacle", DebugName() + " was enabled in a world without navigation");
    reportedNoWorld_ = true;
    return;
  }
  nav->AddObstacle(*this);
}

void NavObstacle::OnDisable() {
  if (nav_ != nullptr) nav_->RemoveObstacle(*this);
}

// Placed again at the next step.
void NavObstacle::SetSize(const glm::vec3& size) {
  size_ = size;
  // A real object transform has 1 in its last corner, so the zero matrix equals none.
  placedAt_ = glm::mat4(0.0f);
}

void NavObstacle::SetCenter(const glm::vec3& center) {
  center_ = center;
  placedAt_ = glm::mat4(0.0f);
}

}  // namespace engine::nav

#include "game/match/cam_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/match/character.h"

namespace game {

namespace {
float Dist2(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}
void RunOnce(std::function<void()>& action) {
  if (!action) return;
  std::function<void()> run = std::move(action);
  action = nullptr;
  run();
}
}  // namespace

void camFollower::PlaceIntro() {
  object().SetLocalPosition(localPositionIntroGame);
  object().SetLocalEulerAngles(angleIntroGame);
}

float camFollower::LerpAngle(float from, float to, float t) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return from + delta * t;
}

void camFollower::Tick() {
  engine::core::Object& o = object();
  // The pose program works on where the pose puts the camera, not where a wall pushed it.
  if (pulledIn_) {
    o.SetLocalPosition(localPositionPosed_);
    pulledIn_ = false;
  }
  Pose();
  PullInFrontOfSolids();
}

namespace {
// A character (anyone's body, limbs or volumes) never hides the followed one for long.
bool IsCharacter(const engine::core::Object* o) {
  for (; o != nullptr; o = o->parent()) {
    if (o->GetComponent<Character>() != nullptr) return true;
  }
  return false;
}
}  // namespace

void camFollower::PullInFrontOfSolids() {
  engine::core::Object& o = object();
  const engine::core::Object* followed = o.parent();
  if (followed == nullptr) return;
  const auto* physics = world().Service<engine::physics::PhysicsWorld>();
  if (physics == nullptr) return;
  const glm::vec3 target = followed->position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
  const glm::vec3 cam = o.position();
  const glm::vec3 along = cam - target;
  const float length = glm::length(along);
  if (length < 1e-4f) return;
  const glm::vec3 dir = along / length;
  // The ray reaches past the camera by the margin, so a wall just behind its lens counts too.
  float from = 0.0f;
  for (int tries = 0; tries < 8; ++tries) {
    const std::optional<engine::physics::RaycastHit> hit =
        physics->Raycast(target + dir * from, dir, length + kWallMargin - from, engine::physics::kAllLayers, followed);
    if (!hit) return;
    const float at = from + hit->distance;
    if (hit->collider != nullptr && IsCharacter(&hit->collider->object())) {
      from = at + 0.05f;
      continue;
    }
    localPositionPosed_ = o.localPosition();
    pulledIn_ = true;
    o.SetPosition(target + dir * std::max(at - kWallMargin, 0.0f));
    return;
  }
}

void camFollower::Pose() {
  engine::core::Object& o = object();
  switch (state) {
    case 1: {
      if (Dist2(localPositionStartGame, o.localPosition()) <= kArrived) {
        state = 0;
        isDoing = false;
        RunOnce(actionStartGame);
        return;
      }
      if (!isDoing) {
        isDoing = true;
        localPositionOrigin = o.localPosition();
        eulerAnglesOrigin = o.eulerAngles();
      }
      const glm::vec3 cur = o.localPosition();
      const glm::vec3 toTarget = localPositionStartGame - cur;
      const float len = glm::length(toTarget);
      const glm::vec3 next = len <= speedStartGame ? localPositionStartGame : cur + toTarget / len * speedStartGame;
      o.SetLocalPosition(next);
      const float whole = Dist2(localPositionStartGame, localPositionOrigin);
      if (whole <= 0.0f) {
        o.SetEulerAngles(angleStartGame);
      } else {
        const float t = 1.0f - Dist2(localPositionStartGame, next) / whole;
        o.SetEulerAngles(eulerAnglesOrigin + (angleStartGame - eulerAnglesOrigin) * t);
      }
      return;
    }
    case 2:
      Approach(localPositionPlayGame, anglePlayGame, speedPlayGame, actionPlayGame);
      return;
    case 3:
      Approach(localPositionInGame_0, angleInGame_0, speedInGame_0, actionInGame_0);
      return;
    case 4:
      Approach(localPositionWinGame, angleWinGame, speedWinGame, actionWinGame);
      return;
    default:
      return;
  }
}

void camFollower::Approach(const glm::vec3& pos, const glm::vec3& angles, float speed, std::function<void()>& action) {
  engine::core::Object& o = object();
  if (Dist2(pos, o.localPosition()) <= kArrived) {
    state = 0;
    RunOnce(action);
    return;
  }
  const float f = std::clamp(speed, 0.0f, 1.0f);
  o.SetLocalPosition(o.localPosition() + (pos - o.localPosition()) * f);
  const glm::vec3 cur = o.eulerAngles();
  o.SetEulerAngles({LerpAngle(cur.x, angles.x, f), LerpAngle(cur.y, angles.y, f), 0.0f});
}

}  // namespace game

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
  if (state == 4 && lastState_ != 4) ChooseWinBearing();
  lastState_ = state;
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

std::optional<float> camFollower::FirstSolid(const glm::vec3& cam) const {
  const engine::core::Object* followed = object().parent();
  if (followed == nullptr) return std::nullopt;
  const auto* physics = world().Service<engine::physics::PhysicsWorld>();
  if (physics == nullptr) return std::nullopt;
  const glm::vec3 target = followed->position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
  const glm::vec3 along = cam - target;
  const float length = glm::length(along);
  if (length < 1e-4f) return std::nullopt;
  const glm::vec3 dir = along / length;
  // The ray reaches past the camera by the margin, so a wall just behind its lens counts too.
  float from = 0.0f;
  for (int tries = 0; tries < 8; ++tries) {
    const std::optional<engine::physics::RaycastHit> hit =
        physics->Raycast(target + dir * from, dir, length + kWallMargin - from, engine::physics::kAllLayers, followed);
    if (!hit) return std::nullopt;
    const float at = from + hit->distance;
    if (hit->collider != nullptr && IsCharacter(&hit->collider->object())) {
      from = at + 0.05f;
      continue;
    }
    return at;
  }
  return std::nullopt;
}

void camFollower::PullInFrontOfSolids() {
  engine::core::Object& o = object();
  const engine::core::Object* followed = o.parent();
  if (followed == nullptr) return;
  const glm::vec3 cam = o.position();
  const std::optional<float> at = FirstSolid(cam);
  if (!at) return;
  const glm::vec3 target = followed->position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
  localPositionPosed_ = o.localPosition();
  pulledIn_ = true;
  o.SetPosition(target + glm::normalize(cam - target) * std::max(*at - kWallMargin, 0.0f));
}

void camFollower::ChooseWinBearing() {
  engine::core::Object* followed = object().parent();
  if (followed == nullptr) return;
  const glm::vec3 pivot = followed->position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
  const glm::vec3 pose = glm::vec3(followed->localToWorld() * glm::vec4(localPositionWinGame, 1.0f)) - pivot;
  // The authored bearing first, then alternately either side of it, a twelfth of a turn apart;
  // when none is clear the authored one stays and the walls pull the camera in as ever.
  glm::vec3 chosen = pose;
  float chosenTurn = 0.0f;
  for (int step = 0; step <= 6; ++step) {
    bool found = false;
    for (const int side : {1, -1}) {
      if ((step == 0 || step == 6) && side < 0) continue;
      const float turn = static_cast<float>(side * step) * 30.0f;
      const float c = std::cos(glm::radians(turn)), s = std::sin(glm::radians(turn));
      // Turned by `turn` degrees of yaw, as the euler angles count it.
      const glm::vec3 turned{pose.x * c + pose.z * s, pose.y, -pose.x * s + pose.z * c};
      if (FirstSolid(pivot + turned)) continue;
      chosen = turned;
      chosenTurn = turn;
      found = true;
      break;
    }
    if (found) break;
  }
  if (chosenTurn != 0.0f) {
    localPositionWinGame = glm::vec3(followed->worldToLocal() * glm::vec4(pivot + chosen, 1.0f));
    angleWinGame.y += chosenTurn;
  }
  // The winner celebrates towards the lens, so the shot has its face whichever way it ran.
  if (Character* winner = followed->GetComponent<Character>(); winner != nullptr && winner->tran_Rotate) {
    if (std::hypot(chosen.x, chosen.z) > 1e-3f) {
      glm::vec3 facing = winner->tran_Rotate->eulerAngles();
      facing.y = glm::degrees(std::atan2(chosen.x, chosen.z));
      winner->tran_Rotate->SetEulerAngles(facing);
    }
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
      Orbit(localPositionWinGame, angleWinGame, speedWinGame, actionWinGame);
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

namespace {
// The world angles (pitch down, yaw) of a camera at `from` looking straight at `to`.
glm::vec2 LookAngles(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  return {glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z))), glm::degrees(std::atan2(d.x, d.z))};
}
float WrapAngle(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}
}  // namespace

void camFollower::Orbit(const glm::vec3& pos, const glm::vec3& angles, float speed, std::function<void()>& action) {
  engine::core::Object& o = object();
  const engine::core::Object* followed = o.parent();
  if (followed == nullptr || Dist2(pos, o.localPosition()) <= kArrived) {
    Approach(pos, angles, speed, action);
    return;
  }
  const glm::vec3 pivot = followed->position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
  const glm::vec3 from = o.position() - pivot;
  const glm::vec3 to = glm::vec3(followed->localToWorld() * glm::vec4(pos, 1.0f)) - pivot;
  const float radiusFrom = std::hypot(from.x, from.z), radiusTo = std::hypot(to.x, to.z);
  // Straight overhead the way round is undefined; the straight approach is as good there.
  if (radiusFrom < 1e-3f || radiusTo < 1e-3f) {
    Approach(pos, angles, speed, action);
    return;
  }
  const float f = std::clamp(speed, 0.0f, 1.0f);
  const float around =
      glm::radians(LerpAngle(glm::degrees(std::atan2(from.x, from.z)), glm::degrees(std::atan2(to.x, to.z)), f));
  const float radius = radiusFrom + (radiusTo - radiusFrom) * f;
  const glm::vec3 next =
      pivot + glm::vec3(radius * std::sin(around), from.y + (to.y - from.y) * f, radius * std::cos(around));
  // How far each pose looks off the pivot, blended, so both ends keep their framing and every
  // pose between keeps the winner in sight.
  const glm::vec3 cur = o.eulerAngles();
  const glm::vec2 offFrom{WrapAngle(cur.x - LookAngles(pivot + from, pivot).x),
                          WrapAngle(cur.y - LookAngles(pivot + from, pivot).y)};
  const glm::vec2 offTo{WrapAngle(angles.x - LookAngles(pivot + to, pivot).x),
                        WrapAngle(angles.y - LookAngles(pivot + to, pivot).y)};
  const glm::vec2 look = LookAngles(next, pivot);
  o.SetPosition(next);
  o.SetEulerAngles({look.x + LerpAngle(offFrom.x, offTo.x, f), look.y + LerpAngle(offFrom.y, offTo.y, f), 0.0f});
}

}  // namespace game

#include "game/match/cam_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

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

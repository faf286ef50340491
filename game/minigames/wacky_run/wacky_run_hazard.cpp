/*
 * Moves course obstacles and tells their kill volumes when the danger starts and ends. Each
 * physics step advances time_ and calls Apply, which turns the time into a cycle fraction, poses
 * the moving part and compares the new lethal state with the stored one. OnStart and SetTime go
 * through Apply too, so pose and volume change together.
 */
#include "game/minigames/wacky_run/wacky_run_hazard.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "game/match/colliders.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

// Has zero slope at 0 and 1, so motions start and stop without a jerk. Expects t in 0..1, which
// Ramp's early returns ensure.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// 0 below `a`, 1 above `b`, eased between.
float Ramp(float u, float a, float b) {
  if (u <= a) return 0.0f;
  if (u >= b) return 1.0f;
  return Smooth((u - a) / (b - a));
}

bool InWindow(float u, float from, float to) {
  if (from <= to) return u >= from && u < to;
  return u >= from || u < to;  // a window that wraps past the end of the cycle
}

}  // namespace

void WackyRun_Hazard::OnStart() { Apply(); }

// Subtracting the floor also brings a negative phase into range. With period 3, phase 0.25 and
// time 2.5 the sum is 1.083, giving 0.083. The sum is in double so that a long run keeps its
// precision.
float WackyRun_Hazard::cycle() const {
  const double c = time_ / static_cast<double>(period) + static_cast<double>(phase);
  return static_cast<float>(c - std::floor(c));
}

void WackyRun_Hazard::SetTime(double seconds) {
  time_ = seconds;
  Apply();
}

bool WackyRun_Hazard::LethalAt(float u) const {
  switch (type) {
    case WackyRun_HazardType::Sweeper:
    case WackyRun_HazardType::Blade:
    case WackyRun_HazardType::SlidingWall:
    case WackyRun_HazardType::Drum:
      return true;
    case WackyRun_HazardType::Tiles:
      return false;
    case WackyRun_HazardType::Hammer: {
      // One cycle holds two swings, so u is doubled and wrapped: 0.25 and 0.75 both become 0.5,
      // the moments when the cosine in Pose is zero and the hammer hangs straight down.
      const float half = 2.0f * u;
      return InWindow(half - std::floor(half), lethalFrom, lethalTo);
    }
    default:
      return InWindow(u, lethalFrom, lethalTo);
  }
}

void WackyRun_Hazard::Pose(float u) {
  if (!moving) return;
  engine::core::Object& m = *moving;
  switch (type) {
    case WackyRun_HazardType::Sweeper:
      m.SetLocalEulerAngles({0.0f, sign * 360.0f * u, 0.0f});
      break;
    case WackyRun_HazardType::Blade:
    case WackyRun_HazardType::SlidingWall: {
      m.SetLocalPosition(home + glm::vec3(travel * std::sin(kTau * u), 0.0f, 0.0f));
      // Spins by the clock and not by u: two turns a second whatever the period.
      if (spinning) spinning->SetLocalEulerAngles({0.0f, 0.0f, -std::fmod(static_cast<float>(time_) * 720.0f, 360.0f)});
      break;
    }
    case WackyRun_HazardType::Drum: {
      const float x = travel * std::sin(kTau * u);
      m.SetLocalPosition(home + glm::vec3(x, 0.0f, 0.0f));
      // Rolling without slipping: the turn is the distance over the radius.
      if (spinning) spinning->SetLocalEulerAngles({0.0f, 0.0f, -glm::degrees(x / radius)});
      break;
    }
    case WackyRun_HazardType::Hammer:
      m.SetLocalEulerAngles({0.0f, 0.0f, -swing * std::cos(kTau * u)});
      break;
    case WackyRun_HazardType::Pounder: {
      // Waits up, slams down fast, rests, rises slowly.
      const float down = u < 0.75f ? Ramp(u, 0.5f, 0.58f) : 1.0f - Ramp(u, 0.75f, 1.0f);
      m.SetLocalPosition(home + glm::vec3(0.0f, -travel * down, 0.0f));
      break;
    }
    case WackyRun_HazardType::Pusher: {
      const float out = u < 0.45f ? Ramp(u, 0.0f, 0.15f) : 1.0f - Ramp(u, 0.45f, 0.7f);
      m.SetLocalPosition(home + glm::vec3(sign * travel * out, 0.0f, 0.0f));
      break;
    }
    case WackyRun_HazardType::Tiles: {
      const float sunk = u < 0.85f ? Ramp(u, 0.55f, 0.65f) : 1.0f - Ramp(u, 0.85f, 1.0f);
      m.SetLocalPosition(home + glm::vec3(0.0f, -travel * sunk, 0.0f));
      break;
    }
    case WackyRun_HazardType::Mine: {
      const float up = u < 0.9f ? Ramp(u, 0.58f, 0.64f) : 1.0f - Ramp(u, 0.94f, 1.0f);
      m.SetLocalPosition(home + glm::vec3(0.0f, travel * up, 0.0f));
      if (light) {
        const bool blink = up > 0.5f && std::fmod(static_cast<float>(time_), 0.3f) < 0.15f;
        if (light->activeSelf() != blink) light->SetActive(blink);
      }
      break;
    }
  }
}

void WackyRun_Hazard::Apply() {
  const float u = cycle();
  Pose(u);
  const bool lethal = LethalAt(u);
  if (!kill) return;
  // The first call sets the volume whatever it was built with.
  if (!applied_) lethal_ = !lethal;
  applied_ = true;
  if (lethal == lethal_) return;
  lethal_ = lethal;
  // The animation events of the motion's dangerous part.
  if (lethal) {
    kill->AniEvent_EnableCollider();
  } else {
    kill->AniEvent_DisableCollider();
  }
}

void WackyRun_Hazard::OnPhysicsStep() {
  time_ += engine::time::Clock::kFixedStep;
  Apply();
}

}  // namespace game

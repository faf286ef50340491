/*
 * Throws rocks from a pool down the slope and sways the flags beside it. OnStart launches
 * ThrowLoop, which calls Throw once per period; Throw gets an inactive rock from TakeRock, resets
 * it and launches it. OnPhysicsStep then steers the active rocks and deactivates those that have
 * rolled far enough, which is what makes them available to TakeRock again.
 */
#include "game/minigames/sidestep_slope/sidestep_slope_map.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tweens.h"
#include "game/match/minigame_manager.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"

namespace game {

using engine::physics::ForceMode;

// Swings 14 degrees to either side, one full sway taking 2π / 3.1, about 2 s. Different phase
// values keep flags from moving in step.
void SidestepSlope_Flag::OnFrame() {
  if (!objFlag) return;
  engine::runtime::Engine* engine = engine::runtime::EngineOf(*this);
  if (engine != nullptr) time_ += static_cast<float>(engine->clock().deltaTime());
  objFlag->SetLocalEulerAngles({0.0f, 14.0f * std::sin(time_ * 3.1f + phase), 0.0f});
}

void SidestepSlope_Map::OnStart() { engine::time::StartRoutine(*this, ThrowLoop(), "SidestepSlope_Map.Throw"); }

bool SidestepSlope_Map::MatchEnded() const {
  const Minigame_Manager* m = Minigame_Manager::Current();
  return m != nullptr && m->isGameplay_End;
}

// Throws before it waits, so the first rock comes at once. The end of the match is tested after
// each wait, so a wait that outlasts the match adds no rock.
engine::time::Routine SidestepSlope_Map::ThrowLoop() {
  while (!MatchEnded()) {
    Throw();
    co_await engine::time::WaitSeconds(periodThrow);
  }
}

int SidestepSlope_Map::activeRocks() const {
  int n = 0;
  for (const auto& r : listRocks) {
    if (r && r->object().activeSelf()) ++n;
  }
  return n;
}

SidestepSlope_Rock* SidestepSlope_Map::TakeRock() {
  for (auto& r : listRocks) {
    if (r && !r->object().activeSelf()) return r.get();
  }
  if (listPrefabRocks.empty()) return nullptr;
  // Brings an index set from outside back into the list. New copies then cycle through the
  // templates: with three of them, 0, 1, 2, 0.
  if (idPrefabRocks < 0 || static_cast<std::size_t>(idPrefabRocks) >= listPrefabRocks.size()) idPrefabRocks = 0;
  engine::core::Object& o = world().Instantiate(listPrefabRocks[static_cast<std::size_t>(idPrefabRocks)], &object());
  idPrefabRocks = (idPrefabRocks + 1) % static_cast<int>(listPrefabRocks.size());
  auto* rock = o.GetComponent<SidestepSlope_Rock>();
  if (rock == nullptr) {
    engine::platform::log::Failure("SidestepSlope_Map", "a rock template makes no rock");
    world().Destroy(o);
    return nullptr;
  }
  // Made in flight order: it is activated below, at the throw point.
  o.SetActive(false);
  listRocks.emplace_back(rock);
  return rock;
}

SidestepSlope_Rock* SidestepSlope_Map::Throw() {
  // Sweeps the sideways speed in steps of 5 and wraps to the minimum. With the default range -2.5
  // to 5 and a start of 0, the throws get 5, -2.5, 2.5, -2.5, 2.5 and so on.
  speedXThrow += 5.0f;
  if (speedXThrow > speedX.second) speedXThrow = speedX.first;
  SidestepSlope_Rock* rock = TakeRock();
  if (rock == nullptr) return nullptr;
  engine::core::Object& o = rock->object();
  // Must come before the scale is reset, or the old tween would go on shrinking the reused rock.
  if (rock->shrink) rock->shrink.Kill();
  o.SetPosition(posThrow + glm::vec3(0.0f, kThrowLift, 0.0f));
  o.SetLocalScale(glm::vec3(1.0f));
  o.SetActive(true);
  if (rock->rigid) {
    auto& random = engine::core::Random::Shared();
    engine::physics::Rigidbody& body = *rock->rigid;
    // A reused rock may still carry the speed and spin of its last flight, and VelocityChange adds
    // to what is there.
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
    const glm::vec3 dv{speedXThrow, random.Range(speedY.first, speedY.second), random.Range(speedZ.first, speedZ.second)};
    // Off the rock's centre, so it leaves spinning.
    const glm::vec3 at = o.position() + kSidestepScale * glm::vec3(static_cast<float>(random.Range(-40, 40)),
                                                                      static_cast<float>(random.Range(-10, 11)),
                                                                      static_cast<float>(random.Range(-20, 20)));
    body.AddForceAtPosition(dv, at, ForceMode::VelocityChange);
    const glm::vec3 w = body.angularVelocity();
    if (glm::length(w) > kMaxSpin) body.SetAngularVelocity(glm::normalize(w) * kMaxSpin);
  }
  return rock;
}

void SidestepSlope_Map::OnPhysicsStep() {
  for (auto& handle : listRocks) {
    SidestepSlope_Rock* rock = handle.get();
    if (rock == nullptr || !rock->object().activeSelf()) continue;
    engine::core::Object& o = rock->object();
    const float z = o.position().z;
    // Throw resets the scale to exactly 1, so this holds once per flight. By default a rock covers
    // the 2 units from 9.5 to 7.5 at speed 8 in 0.25 s, longer than the 0.15 s shrink.
    if (z < minPositionZ_Shrink && o.localScale().x == 1.0f && !rock->shrink) {
      rock->shrink = engine::tween::Scale(o, 0.01f, 0.15);
    }
    if (z < minPositionZ_Disable) {
      if (rock->shrink) rock->shrink.Kill();
      o.SetActive(false);
      continue;
    }
    if (rock->rigid) {
      glm::vec3 v = rock->rigid->velocity();
      // Replaces z alone, leaving bounces and sideways drift to the physics. The speedZ drawn in
      // Throw therefore lasts just until the next physics step.
      v.z = velocityZMin;
      rock->rigid->SetVelocity(v);
    }
  }
}

}  // namespace game

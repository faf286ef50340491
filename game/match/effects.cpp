/*
 * Runs short-lived visuals on timers, coroutines and reused objects. ShowEffect picks a gem count,
 * I_Show gathers that many gems at the origin and launches them one after another, and an I_Fly
 * for each gem walks it along a curve and hides it, which frees it for a later call. The tag
 * pooler fills its queues in OnStart, so spawning needs that to have run.
 */
#include "game/match/effects.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/time/timer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/tween_animation.h"

namespace game {

engine::render::ParticleSettings ConfettiPaper(glm::vec4 a, glm::vec4 b) {
  engine::render::ParticleSettings s;
  s.texture = engine::render::Texture::Solid(glm::vec4(1.0f));
  s.aspect = 0.6f;
  s.flutter = 1.6f;
  s.angularSpeed = {-300.0f, 300.0f};
  s.startColor = a;
  s.startColorAlt = b;
  s.drag = 0.8f;
  return s;
}

using engine::core::Handle;
using engine::core::Object;

// The fade wins over the timer: when it runs, lifeTime and isDisable are not read. Alpha goes back
// to 1 first, so an object shown again does not start out faded.
void DestroyObj::OnEnable() {
  if (isFadeOut && canvasGroup && twn_Fade) {
    canvasGroup->SetAlpha(1.0f);
    twn_Fade->Restart();
    return;
  }
  if (isDisable) {
    engine::time::Timer::Schedule(*this, lifeTime, [this] { object().SetActive(false); });
  } else {
    engine::time::Timer::Schedule(*this, lifeTime, [this] { world().Destroy(object()); });
  }
}

int EffectGem::GemCount(int amount) {
  if (amount <= 50) return 2;
  if (amount <= 100) return 3;
  if (amount <= 200) return 4;
  if (amount <= 300) return 5;
  if (amount <= 400) return 6;
  if (amount <= 500) return 7;
  if (amount <= 1000) return 8;
  return 9;
}

void EffectGem::bezier_level2(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t,
                              std::vector<glm::vec3>& result, int sizeArray) {
  // Every slot starts as p2 and the loop leaves the last one alone, so the path ends exactly on p2
  // without rounding. With t 0.025 and sizeArray 40, u runs from 0 to 0.975.
  result.assign(static_cast<std::size_t>(sizeArray) + 1, p2);
  for (int i = 0; i < sizeArray; ++i) {
    const float u = static_cast<float>(i) * t;
    result[static_cast<std::size_t>(i)] = (1 - u) * (1 - u) * p0 + 2 * u * (1 - u) * p1 + u * u * p2;
  }
}

void EffectGem::ShowEffect(int _amount, const glm::vec3& orgin, const glm::vec3& target, std::function<void()> close) {
  if (_amount == 0) {
    if (close) close();
    return;
  }
  engine::time::StartRoutine(*this, I_Show(GemCount(_amount), orgin, target, std::move(close)), "EffectGem.I_Show");
}

engine::time::Routine EffectGem::I_Show(int n, glm::vec3 orgin, glm::vec3 target, std::function<void()> close) {
  co_await engine::time::WaitSeconds(0.2);
  // The size before this call adds gems. With 3 pooled gems all in flight and n = 4, the first new
  // gem lands at index 3, still inactive; without this bound, i = 3 would pick it a second time.
  const std::size_t present = poolArrayGem.size();
  std::vector<Handle<Object>> gems;
  for (int i = 0; i < n; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    if (idx < present && poolArrayGem[idx] && !poolArrayGem[idx]->activeSelf()) {
      gems.push_back(poolArrayGem[idx]);
    } else {
      Object& g = world().Instantiate(gemBase, &object());
      g.SetActive(false);
      poolArrayGem.emplace_back(&g);
      gems.emplace_back(&g);
    }
    gems.back()->SetLocalEulerAngles(glm::vec3(0.0f));
    gems.back()->SetPosition({orgin.x, orgin.y, 0.0f});
  }
  co_await engine::time::WaitSeconds(0.1);
  for (std::size_t i = 0; i < gems.size(); ++i) {
    if (!gems[i]) continue;
    gems[i]->SetActive(true);
    // The first gem alone carries close, so the callback comes at the first landing, while later
    // gems may still be flying.
    engine::time::StartRoutine(*this, I_Fly(gems[i], target, i == 0 ? close : nullptr), "EffectGem.I_Fly");
    co_await engine::time::WaitSeconds(0.08);
  }
}

engine::time::Routine EffectGem::I_Fly(Handle<Object> gem, glm::vec3 target, std::function<void()> landed) {
  if (!gem) co_return;
  auto& r = engine::core::Random::Shared();
  const glm::vec3 s = gem->position();
  const glm::vec3 e{target.x, target.y, 0.0f};
  const float r1 = r.Range(1.5f, 3.5f), r3 = r.Range(1.5f, 3.5f);
  const float r2 = r.Range(-1.5f, 1.5f), r4 = r.Range(-1.5f, 1.5f);
  // A divisor of 2 would give the midpoint; the random divisors and offsets bend each flight
  // differently. With s.x 2, e.x 4, r1 2 and r2 0.5, p1.x is 6 / 2 + 0.5 = 3.5.
  const glm::vec3 p1{(s.x + e.x) / r1 + r2, (s.y + e.y) / r3 + r4, 0.0f};
  std::vector<glm::vec3> path;
  bezier_level2(s, p1, e, 0.025f, path, 40);
  for (const glm::vec3& p : path) {
    if (!gem) co_return;
    gem->SetPosition(p);
    co_await engine::time::WaitSeconds(0.01);
  }
  if (gem) gem->SetActive(false);
  if (landed) landed();
}

namespace {
Handle<Brenu_ObjectPooler>& PoolerInstance() {
  static Handle<Brenu_ObjectPooler> h;
  return h;
}
}  // namespace

Brenu_ObjectPooler* Brenu_ObjectPooler::instance() { return PoolerInstance().get(); }

void Brenu_ObjectPooler::OnCreate() { PoolerInstance() = this; }

void Brenu_ObjectPooler::OnStart() {
  for (const pool& p : pools) {
    auto& queue = poolDictionary[p.tag];
    for (int i = 0; i < p.size; ++i) {
      Object& o = world().Instantiate(p.prefab);
      o.SetActive(false);
      queue.emplace_back(&o);
    }
  }
}

Object* Brenu_ObjectPooler::SpawnFromPool(const std::string& tag, const glm::vec3& position, const glm::quat& rotation,
                                          const glm::vec3& localScale) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end() || it->second.empty()) {
    engine::platform::log::Error("error");
    return nullptr;
  }
  auto& queue = it->second;
  Handle<Object> front = queue.front();
  queue.pop_front();
  if (!front) return nullptr;  // destroyed under the pool: dropped from it
  front->SetActive(true);
  front->SetPosition(position);
  front->SetRotation(rotation);
  front->SetLocalScale(localScale);
  // Goes to the back at once, not on release: with 3 objects in the queue, the fourth spawn takes
  // the first one again even if it is still in use.
  queue.push_back(front);
  // The hooks run last, when the object is active and in its new pose.
  for (std::size_t i = 0; i < front->componentCount(); ++i) {
    if (auto* spawn = dynamic_cast<IObjectPooler*>(&front->component(i))) spawn->OnSpawnPool();
  }
  return front.get();
}

void Coin_Behaviour::OnPhysicsStep() {
  // Set again at every step, so gravity cannot build up speed; sideways motion is kept.
  if (rb) rb->SetVelocity({rb->velocity().x, -spdFall, 0.0f});
}

void Coin_Behaviour::Start_Kine() {
  engine::time::Timer::Schedule(*this, 2.0, [this] {
    if (rb) rb->SetKinematic(true);
  });
}

}  // namespace game

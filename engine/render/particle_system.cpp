/*
 * Simulates particles on the CPU. Each frame OnFrame hands the clock's delta to Simulate, which
 * ages, moves and removes live particles, then advances the cycle and releases bursts and the
 * continuous rate through Emit and Spawn. Simulate only marks colours and sizes stale;
 * RefreshLooks works them out when particles() is read. Enabling lists the system for drawing, and
 * disabling unlists and empties it.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"
#include "engine/time/clock.h"

namespace engine::render {

// Keys must be in ascending order of t, since the first key at or past `t` ends the search. With
// FadeOut, t = 0.85 lies halfway between 0.7 and 1, so alpha is 0.5.
glm::vec4 Gradient::Evaluate(float t) const {
  if (keys.empty()) return glm::vec4(1.0f);
  if (t <= keys.front().t) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      // Keys closer than 1e-6 act as a hard step to the later colour, which avoids dividing by
      // almost zero.
      const float f = span > 1e-6f ? (t - keys[i - 1].t) / span : 1.0f;
      return glm::mix(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

// Effects draw from their own streams: a burst of confetti must not shift the game's seeded
// random draws.
std::uint64_t ParticleSystem::NextSeed() {
  static std::uint64_t counter = 0x9e3779b97f4a7c15ull;
  // Unsigned overflow wraps, and the odd step visits all 2^64 values before a seed repeats.
  counter += 0x632be59bd9b4e019ull;
  return counter;
}

void ParticleSystem::Play() {
  cycleTime_ = 0.0f;
  // Drops the fraction of a particle left over from the previous run.
  rateCarry_ = 0.0f;
  emitting_ = true;
  // Bursts at the very start of the cycle come out now, so a hit effect shows in the frame of
  // the hit.
  EmitBursts(-1.0f, 0.0f);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Restart() {
  particles_.clear();
  Play();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::EmitBursts(float from, float to) {
  // Bursts in (from, to]; the one at time 0 belongs to the start of the cycle.
  for (const auto& b : settings.bursts) {
    // Start bursts fire only for a negative `from`, which Play and the loop wrap pass as -1. For
    // the rest, the half-open range stops a double shot: a burst at 0.5 fires in (0.4, 0.5] and
    // not in (0.5, 0.6].
    const bool atStart = b.time <= 0.0f;
    if ((atStart && from < 0.0f) || (!atStart && b.time > from && b.time <= to)) Emit(b.count);
  }
}

void ParticleSystem::Spawn() {
  // At the cap new particles are dropped; live ones are never replaced.
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  const core::Object& obj = object();
  glm::vec3 dir(0.0f, 1.0f, 0.0f);
  glm::vec3 offset(0.0f);
  auto unitSphere = [this] {
    // An even height plus an even angle gives directions spread evenly over the sphere.
    const float z = random_.Range(-1.0f, 1.0f);
    const float a = random_.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(a), z, r * std::sin(a));
  };
  switch (settings.shape) {
    case ParticleSettings::Shape::Point:
      dir = unitSphere();
      break;
    case ParticleSettings::Shape::Sphere:
      dir = unitSphere();
      offset = dir * settings.shapeRadius * random_.Value();
      break;
    case ParticleSettings::Shape::Cone: {
      const float spread = glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f));
      const float cosMax = std::cos(spread);
      // Drawing y evenly from the cosine up to 1 spreads directions evenly over the cap; 25
      // degrees gives y from about 0.906 to 1.
      const float y = random_.Range(cosMax, 1.0f);
      const float a = random_.Range(0.0f, glm::two_pi<float>());
      const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      dir = obj.rotation() * glm::vec3(r * std::cos(a), y, r * std::sin(a));
      const float ra = random_.Range(0.0f, glm::two_pi<float>());
      offset = obj.rotation() * glm::vec3(std::cos(ra), 0.0f, std::sin(ra)) * settings.shapeRadius * random_.Value();
      break;
    }
  }
  Particle p;
  p.position = obj.position() + offset;
  p.velocity = dir * random_.Range(settings.speed.x, settings.speed.y);
  p.startColor = glm::mix(settings.startColor, settings.startColorAlt, random_.Value());
  // Spawning does not mark the looks stale, so a newborn particle needs its finished colour and
  // size here.
  p.color = p.startColor * settings.colorOverLife.Evaluate(0.0f);
  p.startSize = random_.Range(settings.size.x, settings.size.y);
  p.size = p.startSize;
  p.rotation = random_.Range(0.0f, 360.0f);
  p.angularSpeed = random_.Range(settings.angularSpeed.x, settings.angularSpeed.y);
  p.age = 0.0f;
  // The floor keeps age / lifetime in RefreshLooks from dividing by zero.
  p.lifetime = std::max(0.01f, random_.Range(settings.lifetime.x, settings.lifetime.y));
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Age and move first, so particles born this frame start at their spawn point.
  const float keep = std::clamp(1.0f - settings.drag * dt, 0.0f, 1.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    // Drag 2 with dt 0.1 keeps 0.8 of the velocity; the clamp makes a very long step stop the
    // particle instead of reversing it.
    p.velocity = (p.velocity + settings.gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularSpeed * dt;
  }
  // Removing the dead before emitting frees their places under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (emitting_) {
    // Without this floor a zero duration would keep the wrap loop below running forever.
    const float duration = std::max(settings.duration, 0.01f);
    float from = cycleTime_;
    float to = cycleTime_ + dt;
    float emitSpan = dt;
    // Looping with duration 1, cycle time 0.9 and dt 0.3: bursts in (0.9, 1] fire, then the start
    // bursts, then those in (0, 0.2], and the cycle stands at 0.2.
    while (to >= duration) {
      EmitBursts(from, duration);
      if (!settings.looping) {
        // A one-shot cycle earns rate only up to its end: in the same example 0.3 - 0.2 = 0.1
        // seconds.
        emitSpan -= to - duration;
        emitting_ = false;
        break;
      }
      to -= duration;
      from = -1.0f;  // the next cycle's start bursts
      EmitBursts(from, 0.0f);
      from = 0.0f;
    }
    if (emitting_) {
      EmitBursts(from, to);
      cycleTime_ = to;
    }
    // The carry holds fractions between frames: at 0.4 particles a frame the sums are 0.4, 0.8 and
    // 1.2, so the third frame emits one and keeps 0.2.
    rateCarry_ += settings.rateOverTime * std::max(emitSpan, 0.0f);
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
  }

  looksStale_ = true;
}

void ParticleSystem::RefreshLooks() const {
  for (Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    p.color = p.startColor * settings.colorOverLife.Evaluate(t);
    p.size = p.startSize * (1.0f + (settings.sizeAtEnd - 1.0f) * t);
  }
  looksStale_ = false;
}

void ParticleSystem::OnFrame() {
  if (const time::Clock* clock = world().Service<time::Clock>()) Simulate(static_cast<float>(clock->deltaTime()));
}

void ParticleSystem::OnEnable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Add(reg->particles, this);
  if (settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Remove(reg->particles, this);
  // An effect object switched off and on again starts clean, as pooled effects expect.
  Stop(true);
}

}  // namespace engine::render

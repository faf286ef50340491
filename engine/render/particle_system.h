#pragma once
// Billboard particles for hits, blood, confetti, trails and smoke. A system emits in cycles of
// `duration` seconds: bursts at set moments of the cycle and a continuous rate, looping or once.
// Particles live in world space (a trail stays behind a moving character), simulate on game time
// in the component's frame hook (so they freeze with the game and run the same headless), and
// are drawn by the renderer as camera-facing quads.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"

namespace engine::render {

// Colour keys over a particle's life (t from 0 at birth to 1 at death), linearly interpolated.
struct Gradient {
  struct Key {
    float t;
    glm::vec4 color;
  };
  std::vector<Key> keys{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f)}};
  glm::vec4 Evaluate(float t) const;
  static Gradient FadeOut() { return Gradient{{{0.0f, glm::vec4(1.0f)}, {0.7f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1, 1, 1, 0)}}}; }
};

struct ParticleSettings {
  enum class Shape { Point, Sphere, Cone };

  float duration = 1.0f;
  bool looping = false;
  bool playOnEnable = false;
  float rateOverTime = 0.0f;  // particles per second, continuous
  struct Burst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
  };
  std::vector<Burst> bursts;

  // Uniform ranges (min, max).
  glm::vec2 lifetime{0.6f, 1.0f};
  glm::vec2 speed{2.0f, 4.0f};
  glm::vec2 size{0.2f, 0.35f};
  glm::vec2 angularSpeed{0.0f, 0.0f};  // degrees per second, for tumbling confetti
  // Paper: each quad is this much taller than wide, and flips this many times a second (its
  // width narrows to an edge and back, as a piece of paper turning over does); 0: it never flips.
  float aspect = 1.0f;
  float flutter = 0.0f;
  // The start colour is picked between these two (equal: a fixed colour).
  glm::vec4 startColor{1.0f};
  glm::vec4 startColorAlt{1.0f};
  // Multiplies the start colour over the particle's life.
  Gradient colorOverLife = Gradient::FadeOut();
  // Size multiplier at the end of life (1 at birth).
  float sizeAtEnd = 1.0f;
  // World units per second squared, world axes.
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float drag = 0.0f;  // fraction of velocity lost per second

  Shape shape = Shape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;  // degrees around the object's up axis

  int maxParticles = 400;
  TexturePtr texture;  // null: a soft round dot
};

class ParticleSystem : public core::Component {
 public:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 startColor;
    glm::vec4 color;  // this frame's
    float startSize;
    float size;  // this frame's
    float rotation;  // degrees in the view plane
    float angularSpeed;
    float age;
    float lifetime;
  };

  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings) : settings(std::move(settings)) {}

  ParticleSettings settings;

  // Starts a cycle from its beginning (an already playing system restarts its cycle; live
  // particles stay).
  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  // Removes every live particle, then plays from the beginning.
  void Restart();
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, outside the cycle.
  void Emit(int count);

  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  // Colours and sizes are brought up to date here, on the way to whoever draws them: a frame
  // nobody draws (a headless run) never computes them.
  const std::vector<Particle>& particles() const {
    if (looksStale_) RefreshLooks();
    return particles_;
  }
  std::size_t particleCount() const { return particles_.size(); }

  // Advances by `dt` seconds; the frame hook calls it with the frame's game time.
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void EmitBursts(float from, float to);
  void Spawn();
  void RefreshLooks() const;

  // Mutable for the colours and sizes only, which particles() fills in when it is read.
  mutable std::vector<Particle> particles_;
  mutable bool looksStale_ = false;
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  bool emitting_ = false;
  core::Random random_{NextSeed()};
  static std::uint64_t NextSeed();
};

}  // namespace engine::render

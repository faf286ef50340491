// Particles simulate on game time in a headless engine, exactly as they do with a window.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/graphics.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/harness.h"

namespace engine::render {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : graphics_(h_.engine(), nullptr) {}
  // Returns the only particle system of a freshly loaded scene. The world owns the object and the
  // component; the fixture keeps plain pointers that are good only while that scene stays loaded.
  ParticleSystem& Make(const ParticleSettings& s) {
    h_.LoadScene("s", [&](core::World& w) {
      object_ = &w.CreateObject("Fx");
      system_ = &object_->AddComponent<ParticleSystem>(s);
    });
    return *system_;
  }
  // The harness must be declared before graphics_, which is built on its engine: members are
  // constructed in this order and destroyed in reverse.
  runtime::Harness h_;
  Graphics graphics_;
  core::Object* object_ = nullptr;
  ParticleSystem* system_ = nullptr;
};

TEST_F(ParticleTest, BurstComesOutOnPlayAndDiesAfterItsLifetime) {
  ParticleSettings s;
  // With a 0.3 s lifetime the first 25 are gone at 0.35 s, the 10 born at 0.5 s are alive at 0.55
  // s, and at 1.15 s the 1 s cycle is over.
  s.bursts = {{0.0f, 25}, {0.5f, 10}};
  s.lifetime = {0.3f, 0.3f};
  s.duration = 1.0f;
  ParticleSystem& p = Make(s);
  EXPECT_FALSE(p.isPlaying());
  p.Play();
  EXPECT_EQ(p.particleCount(), 25u) << "the start burst shows in the frame of the hit";
  h_.AdvanceGame(0.35);
  EXPECT_EQ(p.particleCount(), 0u);
  h_.AdvanceGame(0.2);
  EXPECT_EQ(p.particleCount(), 10u) << "the burst at 0.5 s";
  h_.AdvanceGame(0.6);
  EXPECT_FALSE(p.isPlaying()) << "one cycle, not looping";
  EXPECT_EQ(graphics_.registry().particles.size(), 1u);
}

TEST_F(ParticleTest, ContinuousRateLoopsAndFreezesWithGameTime) {
  ParticleSettings s;
  s.rateOverTime = 50.0f;
  s.lifetime = {10.0f, 10.0f};
  s.looping = true;
  s.duration = 0.3f;
  s.playOnEnable = true;
  ParticleSystem& p = Make(s);
  h_.AdvanceGame(1.0);
  // 50 per second for 1 s gives 50, and none dies within 10 s. Without looping, emission would end
  // at 0.3 s with about 15.
  EXPECT_NEAR(static_cast<double>(p.particleCount()), 50.0, 2.0);
  const glm::vec3 before = p.particles().front().position;
  h_.clock().SetTimeScale(0.0);
  h_.AdvanceReal(1.0);
  EXPECT_NEAR(static_cast<double>(p.particleCount()), 50.0, 2.0);
  EXPECT_EQ(p.particles().front().position, before);
}

TEST_F(ParticleTest, ColourSizeAndMotionOverLife) {
  ParticleSettings s;
  s.lifetime = {1.0f, 1.0f};
  s.speed = {2.0f, 2.0f};
  s.size = {1.0f, 1.0f};
  s.sizeAtEnd = 0.0f;
  s.gravity = glm::vec3(0.0f);
  s.shape = ParticleSettings::Shape::Point;
  // Equal start colours and ranges with equal ends leave nothing to chance, so exact values can be
  // checked.
  s.startColor = s.startColorAlt = {1.0f, 0.0f, 0.0f, 1.0f};
  s.colorOverLife = Gradient{{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.0f, 1.0f, 1.0f, 0.0f)}}};
  ParticleSystem& p = Make(s);
  object_->SetPosition({5, 0, 0});
  p.Emit(1);
  p.Simulate(0.5f);
  const auto& q = p.particles().front();
  EXPECT_NEAR(glm::length(q.position - glm::vec3(5, 0, 0)), 1.0f, 1e-4) << "speed 2 for 0.5 s";
  EXPECT_NEAR(q.size, 0.5f, 1e-5);
  // Halfway the gradient is (0.5, 1, 1, 0.5); multiplied by the red start colour it gives (0.5, 0,
  // 0, 0.5).
  EXPECT_NEAR(q.color.r, 0.5f, 1e-5);
  EXPECT_NEAR(q.color.g, 0.0f, 1e-5) << "the start colour has no green to keep";
  EXPECT_NEAR(q.color.a, 0.5f, 1e-5);
  // Read, then moved on again: the next read shows the new age, not the last one seen.
  p.Simulate(0.25f);
  const auto& later = p.particles().front();
  // The age is now 0.75 of a 1 s life, so size and alpha, both falling from 1 to 0, stand at 0.25.
  EXPECT_NEAR(later.size, 0.25f, 1e-5);
  EXPECT_NEAR(later.color.a, 0.25f, 1e-5);
}

TEST_F(ParticleTest, SwitchedOffClearsAndTheCapHolds) {
  ParticleSettings s;
  s.bursts = {{0.0f, 1000}};
  s.maxParticles = 40;
  ParticleSystem& p = Make(s);
  p.Play();
  EXPECT_EQ(p.particleCount(), 40u);
  // Switching the object off must do two things at once: drop the live particles and take the
  // system off the registry's list.
  object_->SetActive(false);
  EXPECT_EQ(p.particleCount(), 0u);
  EXPECT_TRUE(graphics_.registry().particles.empty());
}

}  // namespace
}  // namespace engine::render

#pragma once
// Small pooled visuals of the match and the reward screens: the hit effect, the flying gems that
// carry gold to the counter, a tag pool, a self-hiding or self-destroying object and a coin.
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/time/routine.h"

namespace engine::physics {
class Rigidbody;
}
namespace engine::ui {
class CanvasGroup;
class TweenAnimation;
}  // namespace engine::ui

namespace game {

// Confetti: paper pieces in two colours that spin and flip as they drift down. Callers set the
// emission (bursts, rate, shape) for their place.
engine::render::ParticleSettings ConfettiPaper(glm::vec4 a, glm::vec4 b);

class EffectDamaged : public engine::core::Component {
 public:
  engine::core::Handle<engine::render::ParticleSystem> effectBlood;
};

class DestroyObj : public engine::core::Component {
 public:
  float lifeTime = 1.0f;
  bool isDisable = false;
  bool isFadeOut = false;
  engine::core::Handle<engine::ui::CanvasGroup> canvasGroup;
  engine::core::Handle<engine::ui::TweenAnimation> twn_Fade;

  void DisableObj() { object().SetActive(false); }

 protected:
  void OnEnable() override;
};

class EffectGem : public engine::core::Component {
 public:
  engine::core::Template gemBase;
  std::vector<engine::core::Handle<engine::core::Object>> poolArrayGem;

  // Gems for an amount of gold: 2 up to 50, ... 8 up to 1000, 9 above.
  static int GemCount(int amount);
  void ShowEffect(int _amount, const glm::vec3& orgin, const glm::vec3& target, std::function<void()> close);
  static void bezier_level2(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t,
                            std::vector<glm::vec3>& result, int sizeArray);

 private:
  engine::time::Routine I_Show(int n, glm::vec3 orgin, glm::vec3 target, std::function<void()> close);
  engine::time::Routine I_Fly(engine::core::Handle<engine::core::Object> gem, glm::vec3 target,
                              std::function<void()> landed);
};

class IObjectPooler {
 public:
  virtual ~IObjectPooler() = default;
  virtual void OnSpawnPool() = 0;
};

class SmokeGroundEffect : public engine::core::Component, public IObjectPooler {
 public:
  engine::core::Handle<engine::render::ParticleSystem> particleSmoke;
  void OnSpawnPool() override {
    if (particleSmoke) particleSmoke->Play();
  }
};

class Brenu_ObjectPooler : public engine::core::Component {
 public:
  struct pool {
    std::string tag;
    engine::core::Template prefab;
    int size = 0;
  };
  std::vector<pool> pools;
  std::map<std::string, std::deque<engine::core::Handle<engine::core::Object>>> poolDictionary;

  static Brenu_ObjectPooler* instance();

  engine::core::Object* SpawnFromPool(const std::string& tag, const glm::vec3& position, const glm::quat& rotation,
                                      const glm::vec3& localScale);

 protected:
  void OnCreate() override;
  void OnStart() override;
};

class Coin_Behaviour : public engine::core::Component {
 public:
  engine::core::Handle<engine::physics::Rigidbody> rb;
  float spdFall = 5.0f;
  void Start_Kine();

 protected:
  void OnPhysicsStep() override;
};

}  // namespace game

#pragma once
// The trigger components the maps place on their volumes. Each reacts when another volume
// enters it: a character's body (the collider on the character's own object) or an attack
// volume (the Collider_AttackChar on the attack volume's own object). Components are looked up
// on the entering collider's object only, never on its parents.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/core/enums.h"

namespace engine::physics {
class Collider;
}

namespace game {

class Character;

// The attack volume of a character's model: hurts the body it touches, and switches itself off
// lifeTime seconds after being switched on.
class Collider_AttackChar : public engine::core::Component {
 public:
  float lifeTime = 0.1f;
  engine::core::Handle<Character> charAttacker;

 protected:
  void OnEnable() override;
  void OnTriggerEnter(engine::core::Component& other) override;

 private:
  int epoch_ = 0;
};

class Collider_Balloon : public engine::core::Component {
 protected:
  void OnTriggerEnter(engine::core::Component& other) override;
};

class Collider_ChangeCamera : public engine::core::Component {
 public:
  int idStateCamera = 0;

 protected:
  void OnTriggerEnter(engine::core::Component& other) override;
};

class Collider_Checkpoint : public engine::core::Component {
 public:
  int idCheckpoint = 0;

 protected:
  void OnTriggerEnter(engine::core::Component& other) override;
};

class Collider_FinishChar : public engine::core::Component {
 protected:
  void OnTriggerEnter(engine::core::Component& other) override;
};

class Collider_KillChar : public engine::core::Component {
 public:
  ColliderKillChar colliderKillChar = ColliderKillChar::None;
  bool isGetComponent_Collider_AttackChar = false;
  std::function<void()> action;
  engine::core::Handle<engine::physics::Collider> collider;

  void AniEvent_EnableCollider();
  void AniEvent_DisableCollider();

 protected:
  void OnTriggerEnter(engine::core::Component& other) override;
};

// The character whose body is `collider` (the component on the collider's own object).
Character* CharacterOfBody(engine::core::Component& collider);

}  // namespace game

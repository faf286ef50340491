/*
 * Turns overlaps with the map's trigger volumes and with attack volumes into calls on the
 * characters involved. Most volumes resolve the other collider to a character through
 * CharacterOfBody and then call its handler, while balloons and one mode of the kill volume look
 * for an attack volume and act on its owner. Some conditions are tested here and the rest in the
 * handlers, so both sides decide whether a contact counts.
 */
#include "game/match/colliders.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/time/timer.h"
#include "game/match/character.h"
#include "game/match/player.h"

namespace game {

Character* CharacterOfBody(engine::core::Component& collider) {
  auto* c = dynamic_cast<engine::physics::Collider*>(&collider);
  // Trigger colliders are refused, so a character's attack volume does not pass for its body.
  if (c == nullptr || c->isTrigger()) return nullptr;
  return collider.object().GetComponent<Character>();
}

void Collider_AttackChar::OnEnable() {
  // Re-enabling the volume starts a new epoch. If it is cycled during a swing, the first timer
  // finds 1 against 2 and leaves it on, and only the second switches it off.
  const int epoch = ++epoch_;
  engine::time::Timer::Schedule(*this, lifeTime, [this, epoch] {
    if (epoch == epoch_) object().SetActive(false);
  });
}

void Collider_AttackChar::OnTriggerEnter(engine::core::Component& other) {
  Character* victim = CharacterOfBody(other);
  if (victim != nullptr && charAttacker) victim->OnTriggerEnter_Damaged(*charAttacker);
}

void Collider_Balloon::OnTriggerEnter(engine::core::Component& other) {
  auto* attack = other.object().GetComponent<Collider_AttackChar>();
  if (attack == nullptr || !attack->charAttacker || !attack->charAttacker->isAlive) return;
  attack->charAttacker->OnTriggerEnter_Balloon();
}

void Collider_ChangeCamera::OnTriggerEnter(engine::core::Component& other) {
  Character* c = CharacterOfBody(other);
  if (c != nullptr && c->player != nullptr && c->isAlive) c->OnTriggerEnter_ChangeCamera(idStateCamera);
}

void Collider_Checkpoint::OnTriggerEnter(engine::core::Component& other) {
  Character* c = CharacterOfBody(other);
  if (c != nullptr && c->isAlive) c->OnTriggerEnter_Checkpoint(idCheckpoint);
}

void Collider_FinishChar::OnTriggerEnter(engine::core::Component& other) {
  // No alive test here, as OnTriggerEnter_Finish turns away dead and already finished characters
  // itself.
  if (Character* c = CharacterOfBody(other)) c->OnTriggerEnter_Finish();
}

void Collider_KillChar::AniEvent_EnableCollider() {
  if (collider) collider->SetEnabled(true);
}

void Collider_KillChar::AniEvent_DisableCollider() {
  if (collider) collider->SetEnabled(false);
}

void Collider_KillChar::OnTriggerEnter(engine::core::Component& other) {
  Character* victim = nullptr;
  if (isGetComponent_Collider_AttackChar) {
    auto* attack = other.object().GetComponent<Collider_AttackChar>();
    if (attack == nullptr || !attack->charAttacker) return;
    // In this mode the owner of the attack volume that touches it dies, and a timeUndying of
    // exactly 0 does not protect.
    if (attack->charAttacker->timeUndying <= 0.0f) victim = attack->charAttacker.get();
  } else {
    Character* c = CharacterOfBody(other);
    if (c == nullptr) return;
    const bool always = colliderKillChar == ColliderKillChar::Water || colliderKillChar == ColliderKillChar::Bomb;
    // Water and Bomb ignore immunity. For other kinds a freshly revived character at 1.25 is
    // spared, as is one at 0, while the default -1 is killed.
    if (always || c->timeUndying < 0.0f) victim = c;
  }
  if (victim == nullptr) return;
  victim->OnTriggerEnter_Die(colliderKillChar);
  // Runs whenever a victim was picked, even if that character was already dead and its handler
  // changed nothing.
  if (action) action();
}

}  // namespace game

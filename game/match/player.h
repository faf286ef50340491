#pragma once
// Player: the contestant the finger steers. Outside the balloon race the finger held runs and
// lifting it after a run lunges; in the balloon race each press is one attack.
#include "game/match/character.h"

namespace game {

class Player : public Character {
 public:
  static constexpr float kRecovery = 0.65f;

  bool isMouseDown = false;

  void Main() override;
  void ReloadAnimation() override;

 protected:
  void OnCreate() override;
  float RecoveryTime() const override { return kRecovery; }
  void OnEnterState(Char_State state) override;

 private:
  bool PointerHeld() const;
  void Run(float dt);
  void Vibrate();
  void DeathContinuation();
};

// Whether the end-of-match popup exists in the scene (requested or showing).
bool EndPopupExists();

}  // namespace game

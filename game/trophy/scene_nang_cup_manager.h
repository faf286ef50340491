#pragma once
// The trophy ceremony's two small drivers: the character lifts the trophy on the scene's first
// frame, and the shower of money starts after a pause of game time.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace game {

class Player;

class Scene_NangCupManager : public engine::core::Component {
 public:
  engine::core::Handle<Player> player;
  std::string nangCup = "VictoryCup";
  std::string nangCupIdle = "VictoryCupHold";

  // Jumps the character's animation to the trophy lift.
  void PlayScript();

 protected:
  void OnStart() override { PlayScript(); }
};

class NangCup_Manager : public engine::core::Component {
 public:
  engine::core::Handle<engine::core::Object> FX_MoneyFlow;
  float timeWaitToAction = 1.2f;

  engine::time::Routine I_ActionScene();

 protected:
  void OnStart() override;
};

}  // namespace game

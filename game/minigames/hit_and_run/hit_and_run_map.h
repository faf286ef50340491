#pragma once
// HitAndRun_Map: the water course's rules. The wave routine raises a balloon or a bomb over every
// boat still sailing, holds it up, sinks it, and starts again after a short random pause; the
// pattern of balloon and bomb waves is the map's and repeats from its start.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"

namespace game {

class HitAndRun_Boat;
class Character;

class HitAndRun_Map : public engine::core::Component {
 public:
  float speedBoatMax = 25.0f;
  float timeMoveBoat = 1.0f;
  float timeBallUp = 0.2f;
  float timeBallDown = 0.2f;
  float timeBallStanding = 1.5f;
  int idRandomBallOrBomb = 0;
  // true: a balloon wave, false: a bomb wave.
  std::vector<bool> listRandomBall{true};
  int amountCharCorrectInWave = 0;
  engine::core::Template prefab_Boat;
  std::vector<engine::core::Handle<HitAndRun_Boat>> listBoats;
  engine::time::RoutineHandle coroutine_Waves;

  void StartWaves();
  engine::time::Routine DropBalloonOrBomb();
  // One wave's rise, for every boat whose character still sails; advances the pattern.
  void RaiseWave();
  // The push of the next pop in this wave: (10 - n) / 10 of the maximum, never backwards.
  float NextPush() const;
  // Pops the balloon of boat `id` for its character and counts the pop.
  void PopBalloon(int id, bool isPlayer);

  HitAndRun_Boat* boat(int id) const;
  int boatCount() const { return static_cast<int>(listBoats.size()); }
  // How many waves have started (for tests and the autoplay's own bookkeeping).
  int wavesStarted() const { return wavesStarted_; }

 private:
  bool Sails(const Character* c) const;
  int wavesStarted_ = 0;
};

}  // namespace game

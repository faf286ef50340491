/*
 * Runs the balloon and bomb waves over the boats and turns pops into pushes. StartWaves launches a
 * looping routine that calls RaiseWave after a pause, then sinks and hides what is still up.
 * PopBalloon acts in between and shares amountCharCorrectInWave with it, so later pops in a wave
 * push less, down to nothing.
 */
#include "game/minigames/hit_and_run/hit_and_run_map.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/minigames/hit_and_run/hit_and_run_boat.h"

namespace game {

HitAndRun_Boat* HitAndRun_Map::boat(int id) const {
  if (id < 0 || id >= boatCount()) return nullptr;
  return listBoats[static_cast<std::size_t>(id)].get();
}

void HitAndRun_Map::StartWaves() {
  auto* routines = engine::time::Routines::Of(*this);
  // A second loop would reset the pop count and hide balloons in the middle of the first one's
  // wave.
  if (coroutine_Waves && routines != nullptr && routines->IsRunning(coroutine_Waves)) return;
  coroutine_Waves = engine::time::StartRoutine(*this, DropBalloonOrBomb(), "HitAndRun_Map.DropBalloonOrBomb");
}

bool HitAndRun_Map::Sails(const Character* c) const {
  return c != nullptr && (c->isAlive || c->isAnimationDyning) && !c->isFinish;
}

// With speedBoatMax at 25, the first pop gives 25, the fourth 17.5 and the eleventh 0.
float HitAndRun_Map::NextPush() const {
  // Past the tenth pop of a wave the rule would push boats backwards; they stay instead.
  return std::max(0.0f, static_cast<float>(10 - amountCharCorrectInWave) / 10.0f) * speedBoatMax;
}

void HitAndRun_Map::RaiseWave() {
  amountCharCorrectInWave = 0;
  ++wavesStarted_;
  // An empty pattern becomes a single balloon wave, which also keeps the modulo at the end from
  // dividing by zero.
  if (listRandomBall.empty()) listRandomBall.push_back(true);
  if (idRandomBallOrBomb < 0 || idRandomBallOrBomb >= static_cast<int>(listRandomBall.size())) idRandomBallOrBomb = 0;
  const bool balloon = listRandomBall[static_cast<std::size_t>(idRandomBallOrBomb)];
  Minigame_Manager* m = Minigame_Manager::Current();
  for (int i = 0; i < boatCount(); ++i) {
    HitAndRun_Boat* b = boat(i);
    if (b == nullptr || m == nullptr || !Sails(m->character(i))) continue;
    if (balloon) {
      b->ShowBalloon(timeBallUp);
    } else {
      b->ShowBomb(timeBallUp);
    }
  }
  idRandomBallOrBomb = (idRandomBallOrBomb + 1) % static_cast<int>(listRandomBall.size());
}

void HitAndRun_Map::PopBalloon(int id, bool isPlayer) {
  HitAndRun_Boat* b = boat(id);
  if (b == nullptr || !b->balloonPoppable()) return;
  const int points = std::max(0, 10 - amountCharCorrectInWave);
  // Push and points use the count before this pop, so a wave's first pop earns the full push and
  // 10 points.
  b->BalloonBurst_MoveBoat(isPlayer, NextPush(), timeMoveBoat, points);
  ++amountCharCorrectInWave;
}

engine::time::Routine HitAndRun_Map::DropBalloonOrBomb() {
  auto& random = engine::core::Random::Shared();
  while (true) {
    co_await engine::time::WaitSeconds(random.Range(0.3f, 1.5f));
    RaiseWave();
    co_await engine::time::WaitSeconds(timeBallUp);
    co_await engine::time::WaitSeconds(timeBallStanding);
    for (auto& b : listBoats) {
      if (b && (b->isShowingBalloon || b->isShowingBomb)) b->Sink(timeBallDown);
    }
    co_await engine::time::WaitSeconds(timeBallDown);
    for (auto& b : listBoats) {
      if (b) b->HideAll();
    }
    Minigame_Manager* m = Minigame_Manager::Current();
    // The end is checked only here, so a wave already under way still sinks and hides.
    if (m == nullptr || m->isGameplay_End) break;
  }
}

}  // namespace game

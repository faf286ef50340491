#pragma once
// The small rules that differ from one minigame to the next (how long the clock runs, whether a
// lunge hurts, whether the player steers, how bots move), as one row per minigame. The match
// reads them through Minigame_Manager::rules(), so a controller can hand back its own row; the
// gameplay screen reads the row of its scene's minigame, so a stand-in map keeps the clock and
// the stick of the minigame it stands in for. Where a rule is code rather than a value (where a
// revived character lands), it is a hook of Minigame_Manager instead.
#include <glm/glm.hpp>

#include "game/core/constants.h"
#include "game/core/enums.h"

namespace game {

// What the player's finger does.
enum class MatchControls {
  HoldToRun,      // hold to run, let go to lunge
  PressToAttack,  // every press is one attack; characters stay where they stand
  AlwaysRun,      // the characters never stop; the finger only steers
};

// How the player's drag turns the character.
enum class MatchSteering {
  Free,           // the drag faces the character any way
  NeverBackward,  // downhill: the drag turns it sideways, never back up the slope
  StraightAhead,  // a lane: the drag is ignored
};

struct MinigameRules {
  // A boss minigame: the rotation skips it until the bosses are open.
  bool isBoss = false;
  // Seconds the match clock starts from.
  int clockSeconds = Constants::TIME_GAMEPLAY;
  // The drag stick shows under the finger.
  bool showsStick = true;
  // The booster button is offered before the start.
  bool offersBooster = true;
  // A lunge's attack volume knocks others down.
  bool attackHurts = true;
  // Another character's attack knocks this one down.
  bool takesHits = true;
  MatchControls controls = MatchControls::HoldToRun;
  MatchSteering steering = MatchSteering::Free;
  // The player's run in its turning child's axes.
  glm::vec3 runDirection{0.0f, 0.0f, 1.0f};
  // Every character counts as standing on the ground (a slope with no ray-cast floor).
  bool alwaysGrounded = false;
  // Seconds from the player's death to the revive offer or the free revive.
  float deathContinuation = 1.5f;
  // Bots run straight down their own lane instead of following the navigation mesh.
  bool botsKeepLane = false;
  // A bot that has finished walks straight to its target instead of following the mesh.
  bool finishedBotsWalkStraight = false;
  // A bot in the air turns to face its target as it falls.
  bool botsFaceTargetAirborne = false;
  // A death's flying pieces are also pushed sideways (else only up and along the course).
  bool deathPushSideways = true;
};

// The row of minigame `m`; the defaults above for a minigame without rules of its own.
const MinigameRules& RulesOf(Minigame m);

}  // namespace game

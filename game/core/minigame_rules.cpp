#include "game/core/minigame_rules.h"

#include <array>

namespace game {

namespace {

// The one place the game's per-minigame rules are written down, one case a minigame. A minigame
// whose controller carries its own row (Minigame_Manager::rules) can drop its case here.
MinigameRules RowOf(Minigame m) {
  MinigameRules r;
  switch (m) {
    case Minigame::WackyRun:
      r.showsStick = false;
      r.attackHurts = false;  // the race's lunge hurts nobody
      r.deathPushSideways = false;
      r.steering = MatchSteering::StraightAhead;
      r.botsKeepLane = true;
      break;
    case Minigame::PlatformPush:
      r.botsFaceTargetAirborne = true;
      break;
    case Minigame::HitAndRun:
      r.showsStick = false;
      r.offersBooster = false;
      r.takesHits = false;
      r.controls = MatchControls::PressToAttack;
      r.deathContinuation = 1.2f;
      break;
    case Minigame::SidestepSlope:
      r.steering = MatchSteering::NeverBackward;
      r.alwaysGrounded = true;
      r.finishedBotsWalkStraight = true;
      break;
    case Minigame::SnakeBlock:
      r.runDirection = {0.0f, -0.5f, 1.0f};
      break;
    case Minigame::Slither:
      r.controls = MatchControls::AlwaysRun;
      break;
    case Minigame::GhostChaser:
      r.isBoss = true;
      r.clockSeconds = 25;
      break;
    case Minigame::OnTheCuttingBoard:
      r.isBoss = true;
      r.clockSeconds = 20;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

const MinigameRules& RulesOf(Minigame m) {
  static const std::array<MinigameRules, kMinigameCount> rows = [] {
    std::array<MinigameRules, kMinigameCount> all{};
    for (int i = 0; i < kMinigameCount; ++i) all[static_cast<std::size_t>(i)] = RowOf(static_cast<Minigame>(i));
    return all;
  }();
  const auto i = static_cast<std::size_t>(m);
  return i < rows.size() ? rows[i] : rows[0];
}

}  // namespace game

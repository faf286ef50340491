#pragma once
// SidestepSlope_Manager: the uphill dodge. Every character climbs the slope towards +z while the
// thrower (SidestepSlope_Map) rolls rocks down it; a rock kills on contact. What differs from
// the match skeleton:
//   - the player steers left and right but never faces downhill; bots walk a chain of waypoints
//     up the slope, each in its own lane (its start x times 1.5), on the navigation mesh;
//   - everybody stays on the slope's surface, whatever moved them;
//   - the finish works as in the obstacle race: a finished character runs on for its
//     timeRunToWin, then turns to the camera and celebrates; the player's celebration opens the
//     win popup 3 s later; placing is by z until somebody finishes;
//   - a revive lifts the character where it fell, with the usual short immunity;
//   - the intro camera hands over after 1.25 s.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/match/minigame_manager.h"

namespace engine::render {
class ParticleSystem;
}

namespace game {

class SidestepSlope_Map;
class SoundObject;

class SidestepSlope_Manager : public Minigame_Manager, public MinigameInstance<SidestepSlope_Manager> {
 public:
  using MinigameInstance<SidestepSlope_Manager>::ins;

  float speedDamagedChar = 3.0f;
  glm::vec3 pos_CameraIntro{0.0f};
  std::vector<engine::core::Handle<engine::core::Object>> listTargetMove;
  engine::core::Handle<SidestepSlope_Map> sidestepSlope_Map;

  // The slope's surface: height tan(angle) per unit of z past the start line at startZ.
  float slopeTan = 0.0f;
  float startZ = 0.0f;
  // A bot this close to its waypoint (world units) heads for the next one.
  float rangeWaypointReached = 1.5f;
  // Half the width between the side walls.
  float halfWidth = 11.0f;
  // How far a revive lifts the character where it fell.
  float reviveLift = 1.5f;

  glm::vec3 localPositionPlayGame{0.0f, 7.0f, -7.5f}, anglePlayGame{30.0f, 0.0f, 0.0f};
  glm::vec3 localPositionWinGame{3.2f, 3.0f, 4.4f}, angleWinGame{22.0f, 215.0f, 0.0f};
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  PlayView playView() const override { return {localPositionPlayGame, anglePlayGame, skyColor}; }
  // The finish arch's confetti, fired when the player crosses.
  std::vector<engine::core::Handle<engine::render::ParticleSystem>> confettiFinish;
  // The thump of a rock bowling the player over.
  engine::core::Handle<SoundObject> sound_Hit;

  SidestepSlope_Manager() { minigame = Minigame::SidestepSlope; }

  void InitGame() override;
  void StartGame() override { StartGameBase(); }
  void EndGame() override { EndGameBase(false); }

  bool isRace() const override { return true; }
  void FinishRun(Character& c) override;
  void RefreshBotTarget(AIBot& bot) override;
  glm::vec3 RevivePosition(const Character& c, float& timeUndying) const override;
  // A bot still falling after its revive is not on the slope yet: it joins its mesh on landing.
  std::optional<bool> IsBotGrounded(const AIBot& bot) const override;
  AutoplayPolicy autoplayPolicy() const override;
  void OnCharacterDied(Character& c) override;

  float SurfaceHeight(float z) const { return (z - startZ) * slopeTan; }
  // Waypoint i as the bot of start point `start` walks it: in its own lane.
  glm::vec3 LaneTarget(const glm::vec3& start, int i) const;
  // Puts a character that sank into the slope back on its surface.
  void KeepOnSlope(Character& c) const;

  bool winRequested() const { return winRequested_; }

 protected:
  void OnCreate() override;
  void PrepareMinigame() override;
  void SetUpBot(AIBot& bot, int k) override;
  void PlaceIntroCamera() override;
  float introCameraDelay() const override { return 1.25f; }
  void DriveCharacters() override;

 private:
  void RequestWinPopup();
  bool winRequested_ = false;
  bool confettiFired_ = false;
};

}  // namespace game

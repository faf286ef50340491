#pragma once
// SnakeBlock_Manager: the race over the snake fields. Everybody runs towards +z past checkpoints
// to the finish as in the obstacle race, but across lava, water or void channels that only the
// snakes' backs bridge. What differs from the match skeleton:
//   - set-up numbers the checkpoints, sends every bot (a tenth faster than the player) to the
//     first checkpoint, shows the player's forward arrow and flies the camera in from the
//     field's intro position;
//   - a bot that passes a checkpoint heads for the next one (the last stays its target); bots
//     walk the navigation mesh, which the fields' blockers cut wherever no snake lies;
//   - a finisher keeps running for its timeRunToWin, then turns to the camera and celebrates;
//     the player's celebration opens the win popup 3 s later, the clock's end a loss popup;
//   - revives land near the last checkpoint passed, at the field's scale.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "game/match/minigame_manager.h"

namespace game {

class Collider_Checkpoint;
class ArraySnakesBlock;
class SoundObject;

class SnakeBlock_Manager : public Minigame_Manager, public MinigameInstance<SnakeBlock_Manager> {
 public:
  using MinigameInstance<SnakeBlock_Manager>::ins;

  // Knock-back speed of a push, world units per second.
  float speedDamagedChar = 30.0f;
  glm::vec3 pos_CameraIntro{0.0f};
  std::vector<engine::core::Handle<Collider_Checkpoint>> listCheckpoint;

  // The fields of the course (their snakes and blockers), for the autoplay's eyes and for tests.
  std::vector<engine::core::Handle<ArraySnakesBlock>> listFields;
  // World units of one cell: the revive's spread and height are designed for cells 49 wide.
  float cellSize = 1.5f;
  glm::vec3 localPositionPlayGame{0.0f, 10.0f, -8.5f}, anglePlayGame{48.0f, 0.0f, 0.0f};
  glm::vec3 localPositionInGame_0{0.0f, 7.5f, -7.5f}, angleInGame_0{38.0f, 0.0f, 0.0f};
  // The winner turns back to face the course: the rig comes down in front of it on the course's
  // side, never past it into the rock beyond the far end.
  glm::vec3 localPositionWinGame{2.6f, 3.4f, -5.2f}, angleWinGame{20.0f, -27.0f, 0.0f};
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  PlayView playView() const override { return {localPositionPlayGame, anglePlayGame, skyColor}; }
  // The player's own moments: a checkpoint passed, a fall into the deadly ground.
  engine::core::Handle<SoundObject> sound_Checkpoint, sound_Fall;

  SnakeBlock_Manager() { minigame = Minigame::SnakeBlock; }

  void InitGame() override;
  void StartGame() override { StartGameBase(); }
  void EndGame() override;

  bool isRace() const override { return true; }
  std::optional<glm::vec3> CheckpointPosition(int id) const override;
  float respawnScale() const override { return cellSize / 49.0f; }
  // Near the last checkpoint passed (its own start before the first), the rules' spread and
  // height taken to this field's scale.
  glm::vec3 RevivePosition(const Character& c, float& timeUndying) const override;
  void OnCheckpointPassed(Character& c, int id) override;
  void OnCharacterDied(Character& c) override;
  // Over a loop cell that no resting block covers the bot is off the mesh: it runs straight
  // (and falls, unless a gliding block still holds it).
  std::optional<bool> IsBotGrounded(const AIBot& bot) const override;
  // Whether the cell under `worldPosition` is a loop cell whose blocker is on (open channel).
  bool IsOverOpenChannel(const glm::vec3& worldPosition) const;
  void FinishRun(Character& c) override;
  AutoplayPolicy autoplayPolicy() const override;

  bool winRequested() const { return winRequested_; }

 protected:
  void OnCreate() override;
  void PrepareMinigame() override;
  void SetUpBot(AIBot& bot, int k) override;
  void PlaceIntroCamera() override;

 private:
  void RequestWinPopup();
  bool winRequested_ = false;
  int lastCheckpointHeard_ = -1;
};

}  // namespace game

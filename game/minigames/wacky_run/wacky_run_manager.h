#pragma once
// WackyRun_Manager: the obstacle race. Every character runs its own lane from its start point to
// the finish line past the course's hazards; checkpoints set where a dead runner comes back.
// What differs from the match skeleton:
//   - set-up numbers the checkpoints in list order, sends each bot straight down its lane to the
//     end of the course (the last checkpoint, past the finish) at 0.95 of the running speed, and
//     flies the camera in from the course's own intro position;
//   - a runner that crosses the line keeps running for its timeRunToWin, then turns to the
//     camera and celebrates; the player's celebration opens the win popup 3 s later, while the
//     clock's own end (a loss popup 3 s after it) opens nothing once a popup exists;
//   - placing is by z and freezes for good once somebody has crossed the line;
//   - bots are held on their lane's x every step, whatever pushed them.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "game/match/minigame_manager.h"

namespace engine::render {
class ParticleSystem;
}

namespace game {

class Collider_Checkpoint;
class Collider_ChangeCamera;

class WackyRun_Manager : public Minigame_Manager, public MinigameInstance<WackyRun_Manager> {
 public:
  using MinigameInstance<WackyRun_Manager>::ins;

  glm::vec3 pos_CameraIntro{0.0f};
  std::vector<engine::core::Handle<Collider_Checkpoint>> listCheckpoint;
  std::vector<engine::core::Handle<Collider_ChangeCamera>> listChangeCameras;

  // The course's in-game and win camera poses (states 2, 3 and 4), given to the rig at set-up.
  glm::vec3 localPositionPlayGame{0.0f, 10.0f, -8.5f}, anglePlayGame{48.0f, 0.0f, 0.0f};
  glm::vec3 localPositionInGame_0{0.0f, 7.5f, -7.5f}, angleInGame_0{38.0f, 0.0f, 0.0f};
  glm::vec3 localPositionWinGame{3.2f, 3.0f, 4.4f}, angleWinGame{22.0f, 215.0f, 0.0f};
  // The finish line's confetti, fired when the first runner crosses.
  std::vector<engine::core::Handle<engine::render::ParticleSystem>> confettiFinish;
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  PlayView playView() const override { return {localPositionPlayGame, anglePlayGame, skyColor}; }

  void InitGame() override { InitGameBase(); }
  void StartGame() override { StartGameBase(); }
  void EndGame() override;

  bool isRace() const override { return true; }
  std::optional<glm::vec3> CheckpointPosition(int id) const override;
  void FinishRun(Character& c) override;
  // Holds to run and lets go to wait, timing the hazards it sees ahead.
  AutoplayPolicy autoplayPolicy() const override;

  // Whether the player's celebration has asked for the win popup.
  bool winRequested() const { return winRequested_; }

 protected:
  void OnCreate() override;
  void PrepareMinigame() override;
  void SetUpBot(AIBot& bot, int k) override;
  void PlaceIntroCamera() override;
  void DriveCharacters() override;

 private:
  void RequestWinPopup();
  bool winRequested_ = false;
  bool confettiFired_ = false;
  bool confettiForPlayer_ = false;
};

}  // namespace game

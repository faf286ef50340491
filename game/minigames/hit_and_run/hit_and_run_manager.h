#pragma once
// HitAndRun_Manager: the boat race by balloons. Everyone sits in a boat side by side and never
// walks; taps on the balloons push the boats towards the finish (the course runs towards -z),
// a tap on a bomb kills. Whoever reaches the finish before the clock ends has won.
//   - set-up puts a boat under every character and the character in it, gives the bots their
//     intelligence ranks, and hands the rig this course's win pose;
//   - a bot judges each balloon or bomb once: it taps a balloon after a delay its intelligence
//     shortens, and now and then taps a bomb;
//   - a boat across the line sails on a little and its character celebrates; placing is by the
//     smallest z.
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/handle.h"
#include "game/core/screen_text.h"
#include "game/match/minigame_manager.h"

namespace game {

class HitAndRun_Map;

class HitAndRun_Manager : public Minigame_Manager, public MinigameInstance<HitAndRun_Manager> {
 public:
  using MinigameInstance<HitAndRun_Manager>::ins;

  // Behind and beside the winner, lower than in the race: the rig eases there from the race pose
  // without swinging round, so the winner stays in the picture all the way.
  glm::vec3 pos_CameraWin{2.6f, 3.4f, 5.2f};
  glm::vec3 angle_CameraWin{20.0f, 207.0f, 0.0f};
  // The rig's poses for the intro and the race (relative to the player, who faces -z).
  glm::vec3 pos_CameraIntro{0.0f, 3.0f, -7.0f}, angle_CameraIntro{12.0f, 0.0f, 0.0f};
  glm::vec3 pos_CameraStart{0.0f, 8.5f, 10.5f}, angle_CameraStart{30.0f, 180.0f, 0.0f};
  engine::core::Handle<HitAndRun_Map> hitAndRun_Map;
  engine::core::Handle<engine::core::Object> tran_Finish;
  glm::vec3 skyColor{0.55f, 0.8f, 0.98f};
  PlayView playView() const override { return {pos_CameraStart, angle_CameraStart, skyColor}; }
  void StandForPicture(int start, engine::core::Object& character) override;

  HitAndRun_Manager() { minigame = Minigame::HitAndRun; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;

  bool isRace() const override { return true; }
  float Progress(const Character& c) const override;
  void OnBalloon(Character& c) override;
  bool BotBrain(AIBot& bot) override;
  AutoplayPolicy autoplayPolicy() const override;
  const char* hintGesture() const override { return Say(TextRole::HintPopBalloon).c_str(); }

  // Whether the player's finish has asked for the win popup.
  bool winRequested() const { return winRequested_; }

 protected:
  void OnCreate() override;
  void PrepareMinigame() override;
  void SetUpBot(AIBot& bot, int k) override;
  void DriveCharacters() override;
  void ApplyEndPoses() override;

 private:
  void SetUpBoats();
  void Celebrate(Character& c, bool sail);
  void RequestWinPopup();
  bool winRequested_ = false;
};

}  // namespace game

#pragma once
// The cutting board: everybody runs about a big board in front of a giant cook, who slams one
// hand after another onto the patch he lit up; for a moment after the impact the patch kills
// whoever stands in it. Characters punch each other about; whoever is alive when the 20 s clock
// runs out wins.
//
// The match: the cook's entrance (8 s, his landing shakes the camera), the camera moves to the
// start view, the start press starts his strikes (Game9_BossController), and the clock's end
// stops him where he is and fixes the result at that moment.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "game/core/screen_text.h"
#include "game/match/minigame_manager.h"

namespace game {

class Game9_BossController;
class OnTheCuttingBoard_Map;
class SoundObject;

class OnTheCuttingBoard_Manager : public Minigame_Manager, public MinigameInstance<OnTheCuttingBoard_Manager> {
 public:
  using MinigameInstance<OnTheCuttingBoard_Manager>::ins;

  float speedDamagedChar = 30.0f;
  engine::core::Handle<Game9_BossController> bossController;
  engine::core::Handle<OnTheCuttingBoard_Map> mapManager;
  glm::vec3 pos_CameraWin{0.0f, 0.53f, -0.5f};
  glm::vec3 angle_CameraWin{38.78f, 0.0f, 0.0f};
  // A bot this close to its run target (world units) picks the next one.
  float rangeTargetReached = 10.0f;
  // The intro camera's pose: from in front of the player, looking up at the cook's entrance.
  glm::vec3 localPositionIntroGame{0.0f, 7.0f, -13.0f};
  glm::vec3 angleIntroGame{-6.0f, 0.0f, 0.0f};
  // A wider lens than the other minigames': the board and the cook above it both fit a portrait
  // screen.
  float fieldOfView = 66.0f;
  // The camera's view while the match runs, over the player.
  glm::vec3 localPositionStartGame{0.0f, 9.0f, -9.5f};
  glm::vec3 angleStartGame{36.0f, 0.0f, 0.0f};
  PlayView playView() const override { return {localPositionStartGame, angleStartGame, std::nullopt}; }
  // The slam's thud, and the swish of a hand going up.
  engine::core::Handle<SoundObject> sound_Slam, sound_HandUp;

  OnTheCuttingBoard_Manager() { minigame = Minigame::OnTheCuttingBoard; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;

  void RefreshBotTarget(AIBot& bot) override;
  AutoplayPolicy autoplayPolicy() const override;
  const char* hintGesture() const override { return Say(TextRole::HintDodge).c_str(); }

  // Seconds from the set-up to the camera's flight to the start view (the cook's entrance).
  float introCameraSeconds() const { return introCameraDelay(); }

  // A uniform point on the board's surface, where a bot runs next.
  void OnTheCuttingBoardTargetNextPosMove(AIBot& bot);

 protected:
  void OnCreate() override;
  void SetUpBot(AIBot& bot, int k) override;
  void DressBot(Character& c, int k, int color) override;
  float introCameraDelay() const override { return 8.0f; }
};

// The autoplay of the board (cutting_board_autoplay.cpp).
engine::time::Routine CuttingBoardAutoplay(AutoplayFinger finger);

}  // namespace game

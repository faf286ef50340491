#pragma once
// The skewer board: everybody runs about a board of blocks and pushes, skewer groups round the
// board light the lines they are about to sweep and then shoot across them, and whoever is still
// standing when the clock runs out wins. The board is a SkewerScurry_map; a bot stands on safe
// blocks and flees a warned one, the quicker the cleverer it is.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"
#include "game/match/minigame_manager.h"

namespace game {

class SkewerScurry_map;
class SkewerScurry_Block;

class SkewerScurry_Manager : public Minigame_Manager, public MinigameInstance<SkewerScurry_Manager> {
 public:
  using MinigameInstance<SkewerScurry_Manager>::ins;

  // What a bot of this minigame keeps between steps, by its place in the roster.
  struct BotMind {
    engine::core::Handle<SkewerScurry_Block> blockOn;
    float timeAttack = 3.0f;
    bool isRunSmart = false;
    float idleTime = 2.0f;
    bool isOneTime = false;
    int rand = 0;
  };

  // Knock-back speed of a push, world units per second.
  float speedDamagedChar = 5.0f;
  glm::vec3 pos_CameraWin{0.0f, 3.0f, 5.0f};
  glm::vec3 angle_CameraWin{18.0f, 180.0f, 0.0f};
  // The rig's pose while the match runs: high enough to see the lines round the player.
  glm::vec3 pos_CameraStart{0.0f, 12.0f, -8.0f};
  glm::vec3 angle_CameraStart{54.0f, 0.0f, 0.0f};
  PlayView playView() const override { return {pos_CameraStart, angle_CameraStart, std::nullopt}; }
  engine::core::Handle<SkewerScurry_map> mapManager;
  float TimeScale = 1.0f;
  // A bot this close to its target (world units) picks the next one.
  float rangeTargetReached = 0.5f;

  SkewerScurry_Manager() { minigame = Minigame::SkewerScurry; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;
  void TimeScale1();

  bool BotBrain(AIBot& bot) override;
  void RefreshBotTarget(AIBot& bot) override;
  // Leaves a warned block for a clear one and keeps out of a skewer's way, as a person plays.
  AutoplayPolicy autoplayPolicy() const override;

  void SkewerScurryTargetNextBlock(AIBot& bot);
  BotMind& mind(const AIBot& bot);

 protected:
  void OnCreate() override;
  void PrepareMinigame() override;
  void SetUpBot(AIBot& bot, int k) override;

 private:
  std::vector<BotMind> minds_;
};

}  // namespace game

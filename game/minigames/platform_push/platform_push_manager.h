#pragma once
// The crumbling-floor brawl: everybody runs about and pushes, one block after another warns and
// drops away, and whoever is still standing when the clock runs out wins. The floor is a
// PlatformPush_Map; bots walk from block to standing block and slide off a block that fell.
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "game/match/minigame_manager.h"

namespace game {

class PlatformPush_Map;

class PlatformPush_Manager : public Minigame_Manager, public MinigameInstance<PlatformPush_Manager> {
 public:
  using MinigameInstance<PlatformPush_Manager>::ins;

  // Knock-back speed of a push, world units per second.
  float speedDamagedChar = 30.0f;
  engine::core::Handle<PlatformPush_Map> platformPush_Map;
  // A bot this close to its target (world units) picks the next one.
  float rangeTargetReached = 3.0f;
  // World units of this floor per unit of the revive's landing spread and height.
  float scaleRespawn = 1.0f;
  // The background where nothing is drawn (the void under a floor); none keeps the scene's.
  std::optional<glm::vec3> colorSky;
  PlayView playView() const override {
    PlayView v;
    v.sky = colorSky;
    return v;
  }
  // Where each character looks at the start (nodes_Start's order): towards the middle of the floor.
  std::vector<glm::vec3> facings_Start;

  PlatformPush_Manager() { minigame = Minigame::PlatformPush; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;

  std::optional<glm::vec3> FirstStandingBlockPosition() const override;
  float respawnScale() const override { return scaleRespawn; }
  std::optional<bool> IsBotGrounded(const AIBot& bot) const override;
  void RefreshBotTarget(AIBot& bot) override;
  // Runs for calm blocks well inside the floor and pushes rivals in reach, as a person plays.
  AutoplayPolicy autoplayPolicy() const override;

  // The bot's next block: a standing, calm neighbour of the block it is nearest to.
  void TargetBlockNext(AIBot& bot);

 protected:
  void OnCreate() override;
  void SetUpBot(AIBot& bot, int k) override;
};

}  // namespace game

#pragma once
// The stand-in arena: a floor between two walls with a lethal pit, a checkpoint and a finish
// line, raced by ten characters. Tests and the benchmark play it, and every minigame whose maps
// are not built yet plays it as its stand-in map.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/match/map_templates.h"
#include "game/match/minigame_manager.h"

namespace game {

inline constexpr const char* kTestArenaMap = kStandInMap;
inline constexpr const char* kTestArenaScene = "Test_Arena";

class TestArena_Manager : public Minigame_Manager, public MinigameInstance<TestArena_Manager> {
 public:
  using MinigameInstance<TestArena_Manager>::ins;

  std::vector<glm::vec3> listCheckpoint;
  float finishZ = 40.0f;
  // Bots run to a point this far past the finish line.
  float runOut = 3.0f;
  float speedBotFactor = 0.95f;

  void InitGame() override { InitGameBase(); }
  void StartGame() override { StartGameBase(); }
  void EndGame() override;

  bool isRace() const override { return true; }
  std::optional<glm::vec3> CheckpointPosition(int id) const override;
  void RefreshBotTarget(AIBot& bot) override;

 protected:
  void OnCreate() override;
  void SetUpBot(AIBot& bot, int k) override;
  void EndTests() override;
};

// Layout of the arena (world units; the floor's top is y = 0, the race runs along +z).
struct ArenaLayout {
  float halfWidth = 7.0f;
  float zStart = -4.0f;
  float zEnd = 46.0f;
  float checkpointZ = 20.0f;
  float finishZ = 40.0f;
  glm::vec3 pitCenter{-4.0f, 0.0f, 14.0f};
  glm::vec3 pitSize{4.0f, 1.0f, 3.0f};
};

// The map template: controller, level geometry, start points.
engine::core::Template TestArenaTemplate(const ArenaLayout& layout = {});

// The arena alone, without screens or managers: the match starts by itself once the intro
// camera lands (tests and the benchmark).
Minigame_Manager& BuildTestArenaScene(engine::core::World& world, const ArenaLayout& layout = {});

// Registers the arena's map template and its own scene ("Test_Arena").
void RegisterTestArenaScenes(engine::core::SceneRegistry& scenes);

}  // namespace game

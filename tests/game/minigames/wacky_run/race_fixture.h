#pragma once
// A race course in a headless engine with its own physics, navigation and animation systems:
// the player, its camera rig and the course's template, as the race scene builds them, without
// screens or managers. Courses are given as data, so a test writes the small course it needs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "engine/tween/tween_system.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/match_systems.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "game/minigames/wacky_run/wacky_run_manager.h"

namespace wacky_test {

inline const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::WackyRun; };
    return src;
  }();
  return s;
}

// A short course with two checkpoints and nothing that kills.
inline game::WackyRun_CourseData ShortCourse() {
  game::WackyRun_CourseData c;
  c.name = "WackyRun_test";
  c.finishZ = 30.0f;
  c.checkpoints = {10.0f, 20.0f, c.endZ()};
  return c;
}

// Builds the course and its roster; the match is set up after the first frame.
inline game::WackyRun_Manager& BuildRace(engine::core::World& world, const game::WackyRun_CourseData& course) {
  world.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
  game::Player& player = game::BuildPlayer(world, {0.0f, 0.05f, 0.0f});
  game::BuildCameraRig(world, player.object());
  engine::core::Object& map = world.Instantiate(game::WackyRunTemplate(course));
  auto& m = *map.GetComponent<game::WackyRun_Manager>();
  m.listChars.emplace_back(&player);
  world.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
  return m;
}

// Every component of type T in the world, inactive objects too.
template <class T>
std::vector<T*> All(engine::core::World& world) {
  std::vector<T*> out;
  for (std::size_t i = 0; i < world.rootCount(); ++i) world.root(i).GetComponentsInChildren(out, true);
  return out;
}

class RaceTest : public ::testing::Test {
 protected:
  explicit RaceTest(std::uint64_t seed = 7) : harness(seed) {}
  ~RaceTest() override { game::TouchRotateSingle::ResetFacing(); }

  void Load(const game::WackyRun_CourseData& course = ShortCourse()) {
    harness.LoadScene("race", [this, course](engine::core::World& w) { manager = &BuildRace(w, course); });
    harness.Step();
  }
  void LoadStarted(const game::WackyRun_CourseData& course = ShortCourse()) {
    Load(course);
    manager->StartGame();
  }

  game::Character& C(int i) { return *manager->character(i); }
  game::AIBot& bot(int i) { return *C(i).aiBot; }

  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  engine::physics::PhysicsWorld* physics = systems.physics();
  engine::nav::Navigation* navigation = systems.navigation();
  game::WackyRun_Manager* manager = nullptr;
};

}  // namespace wacky_test

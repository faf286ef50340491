#pragma once
// The ghost halls as data (assets/maps/ghost_chaser/r<rank>_m<map>.json) and the map template
// each builds: the floor, the walls with the double door in the back wall and the corridor the
// bosses come down, the pillars, the bosses themselves, the smoke pool and the match's tuning.
//
// A file holds one hall; every field but "name" and "bosses" is optional:
//   "name": "GhostChaser_r0_m0", "halfX": 6.5, "halfZ": 11, "doorWidth": 3.6, "slidingDoor": false,
//   "pillars": [{"at": [x, z], "size": [w, d]}],
//   "bosses": [{"skin": "Wumbo", "speed": 3.5, "rangeAttack": 2.6, "side": [x, z]}],
//   "nodeStartOneBoss": [x, z], "nodeStartBoss": [[x, z], ...], "nodeGoto2Side": [[x, z], ...],
//   "speedChar", "speedDamagedChar", "amountAIReviveFree", "rangeDetectAI", "stoppingDistanceChase",
//   "spdAttack", "timeLookAtTarget", "colorFloor", "colorFloorAlt", "colorWall", "colorSky",
//   "cameraIntro": [x, y, z], "angleIntro", "cameraStart", "angleStart", "cameraWin", "angleWin".
// With several bosses, "nodeStartBoss" and "nodeGoto2Side" need a point for each; left out,
// they are spread across the back of the hall and its two sides.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss_model.h"

namespace game::ghost_chaser {

struct Pillar {
  glm::vec2 at{0.0f};
  glm::vec2 size{1.0f};
};

struct BossData {
  BossSkin skin = BossSkin::Wumbo;
  float speed = 3.5f;
  float rangeAttack = 2.6f;
  // The side position of a lone boss; with several, nodeGoto2Side decides.
  glm::vec2 side{0.0f};
};

struct HallData {
  std::string name;
  float halfX = 6.5f;
  float halfZ = 11.0f;
  float doorWidth = 3.6f;
  bool slidingDoor = false;
  std::vector<Pillar> pillars;
  std::vector<BossData> bosses;
  glm::vec2 nodeStartOneBoss{0.0f};
  std::vector<glm::vec2> nodeStartBoss;
  std::vector<glm::vec2> nodeGoto2Side;
  float speedChar = 6.0f;
  float speedDamagedChar = 3.0f;
  int amountAIReviveFree = 0;
  float rangeDetectAI = 8.0f;
  float stoppingDistanceChase = 2.0f;
  float spdAttack = 1.5f;
  float timeLookAtTarget = 0.2f;
  glm::vec4 colorFloor{0.93f, 0.90f, 0.98f, 1.0f};
  glm::vec4 colorFloorAlt{0.86f, 0.83f, 0.95f, 1.0f};
  glm::vec4 colorWall{0.55f, 0.50f, 0.78f, 1.0f};
  glm::vec3 colorSky{0.30f, 0.26f, 0.45f};
  // The intro looks over the player's head at the door; the match looks down on the player from
  // high up, so a boss coming from behind is in view as well as one ahead.
  glm::vec3 cameraIntro{0.0f, 6.0f, 3.0f};
  glm::vec3 angleIntro{18.0f, 0.0f, 0.0f};
  glm::vec3 cameraStart{0.0f, 18.0f, -6.5f};
  glm::vec3 angleStart{68.0f, 0.0f, 0.0f};
  glm::vec3 cameraWin{0.0f, 2.4f, -2.8f};
  glm::vec3 angleWin{39.0f, 0.0f, 0.0f};

  // The corridor behind the door, where the bosses wait, and where boss i waits.
  float corridorLength() const { return 5.0f + 3.5f * static_cast<float>(bosses.size()); }
  glm::vec3 BossWaitPoint(int i) const;
  // The rectangle in which bots pick their run targets: the floor less a margin.
  glm::vec2 zoneHalf() const { return {halfX - 1.0f, halfZ - 1.0f}; }
};

// One hall file; a malformed one is logged with its path and field and yields nothing.
std::optional<HallData> LoadHall(const std::string& path);
// Every hall file of `dir`, by file name; a repeated name is left out.
std::vector<HallData> LoadHalls(const std::string& dir);
std::string HallsDir();

// Start points for `count` characters: the player's near the front wall, the bots' spread over
// the front half of the hall, clear of the pillars.
std::vector<glm::vec3> StartPoints(const HallData& hall, int count);

engine::core::Template HallTemplate(const HallData& hall);

}  // namespace game::ghost_chaser

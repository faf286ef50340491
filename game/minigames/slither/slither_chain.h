#pragma once
// What a character of the arena carries besides the common character: its pellets in the order
// they were collected (index 0 nearest to it), its recorded path (index 0 the newest point) and,
// for a bot, the pellet it walks to. The arena adds one to every character at set-up.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Slither_Food;

class Slither_Chain : public engine::core::Component {
 public:
  std::vector<engine::core::Handle<Slither_Food>> listFoods;
  std::vector<glm::vec3> listPosTail;
  engine::core::Handle<Slither_Food> foodTarget;

  int count() const { return static_cast<int>(listFoods.size()); }
};

}  // namespace game

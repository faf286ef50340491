#pragma once
// A line of text on a screen: what the gold counter, the version and the roulette's name show.
// The screens' drawing reads it each frame.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace game {

class UiLabel : public engine::core::Component {
 public:
  UiLabel() = default;
  explicit UiLabel(std::string t) : text(std::move(t)) {}
  std::string text;
  glm::vec4 color{1.0f};
};

}  // namespace game

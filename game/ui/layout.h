#pragma once
// Building blocks of the screens laid out in code. Positions are reference pixels of the whole
// 1080 x 1920 portrait screen, origin bottom left; every object is anchored at its parent's
// centre, so a position is turned into an offset from the parent's own position.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/look.h"

namespace game::layout {

inline constexpr glm::vec2 kMid{540.0f, 960.0f};
inline constexpr glm::vec4 kSky{0.62f, 0.85f, 1.0f, 1.0f};

template <class T>
T& At(T& c, glm::vec2 at, glm::vec2 parentAt = kMid) {
  c.object().template GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(at - parentAt);
  return c;
}

// An image over the whole of its parent.
engine::ui::Image& FullScreen(engine::core::Object& parent, const std::string& name, glm::vec4 color);

// A text that takes no touches. White text gets a dark outline so it reads over the 3D world
// and over light panels alike.
engine::ui::Text& Label(engine::core::Object& parent, const std::string& name, const std::string& text, float size,
                        glm::vec2 at, glm::vec2 parentAt = kMid, glm::vec4 color = look::kWhite, float width = 1000.0f);

// The gold gem that flies to the gold counter when gold is paid out.
engine::core::Template GemTemplate();

}  // namespace game::layout

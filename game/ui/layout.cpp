#include "game/ui/layout.h"

#include "engine/ui/widgets.h"

namespace game::layout {

engine::ui::Image& FullScreen(engine::core::Object& parent, const std::string& name, glm::vec4 color) {
  engine::ui::Image& img = engine::ui::widgets::CreateImage(parent, name, color, glm::vec2(0.0f));
  img.object().GetComponent<engine::ui::RectTransform>()->Stretch();
  return img;
}

engine::ui::Text& Label(engine::core::Object& parent, const std::string& name, const std::string& text, float size,
                        glm::vec2 at, glm::vec2 parentAt, glm::vec4 color, float width) {
  engine::ui::Text& t = engine::ui::widgets::CreateText(parent, name, text, size, color, {width, size * 1.5f});
  t.raycastTarget = false;
  if (color == engine::ui::look::kWhite) {
    t.outlineWidth = size * 0.08f;
    t.outlineColor = engine::ui::look::kOutline;
  }
  return At(t, at, parentAt);
}

}  // namespace game::layout

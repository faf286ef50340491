/*
 * Builds UI pieces in code: a stretched image, a text label placed through At, and a template
 * whose callback assembles a round gem on the object it is given.
 */
#include "game/ui/layout.h"

#include "engine/ui/widgets.h"

namespace game::layout {

engine::ui::Image& FullScreen(engine::core::Object& parent, const std::string& name, glm::vec4 color) {
  engine::ui::Image& img = engine::ui::widgets::CreateImage(parent, name, color, glm::vec2(0.0f));
  // The pointer is used unchecked, so CreateImage must have attached a RectTransform.
  img.object().GetComponent<engine::ui::RectTransform>()->Stretch();
  return img;
}

engine::ui::Text& Label(engine::core::Object& parent, const std::string& name, const std::string& text, float size,
                        glm::vec2 at, glm::vec2 parentAt, glm::vec4 color, float width) {
  engine::ui::Text& t = engine::ui::widgets::CreateText(parent, name, text, size, color, {width, size * 1.5f});
  t.raycastTarget = false;
  // Exact match on all four channels: white with lower alpha gets no outline. At size 50 the
  // outline is 4 wide and the box 75 high.
  if (color == look::kWhite) {
    t.outlineWidth = size * 0.08f;
    t.outlineColor = look::kOutline;
  }
  return At(t, at, parentAt);
}

engine::core::Template GemTemplate() {
  engine::core::Template t;
  t.name = "Gem";
  // Captures nothing, so the callback stays valid after this function returns.
  t.build = [](engine::core::Object& root) {
    root.SetName("Gem");
    root.AddComponent<engine::ui::RectTransform>().SetSize({54, 54});
    engine::ui::Image& img = root.AddComponent<engine::ui::Image>();
    img.SetColor(look::kYellow);
    // Half of the 54 side, which rounds the square into a circle; change both together.
    img.cornerRadius = 27.0f;
    img.bottomEdge = 6.0f;
    img.raycastTarget = false;
  };
  return t;
}

}  // namespace game::layout

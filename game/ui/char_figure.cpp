/*
 * Paints a flat figure from rounded quads, sized by its rect and tinted by the skin it wears. Emit
 * asks SkinColor for one base colour, looked up in the game manager's catalogue at each call, and
 * darkens it for the feet, rim and hands. Shapes are added back to front, so the eyes must follow
 * the head.
 */
#include "game/ui/char_figure.h"

#include "game/core/game_manager.h"

namespace game {

namespace {
glm::vec4 Darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

glm::vec4 CharFigure::SkinColor() const {
  const glm::vec4 plain{0.9f, 0.9f, 0.9f, 1.0f};
  GameManager* gm = GameManager::exists() ? GameManager::ins() : nullptr;
  if (gm == nullptr) return plain;
  const Catalog& c = gm->catalog;
  // Stays -1 when no skin matches. An outfit id past the end of its list falls through to the body
  // skin, and a colour index outside the palette gives the plain grey.
  int color = -1;
  if (idSkin_Full >= 0 && idSkin_Full < static_cast<int>(c.arrayDataSkin_Full.size())) {
    color = c.arrayDataSkin_Full[static_cast<std::size_t>(idSkin_Full)].idColor;
  } else if (idSkin_Body >= 0 && idSkin_Body < static_cast<int>(c.arrayDataSkin_Body.size())) {
    color = c.arrayDataSkin_Body[static_cast<std::size_t>(idSkin_Body)].idColor;
  }
  if (color < 0 || color >= static_cast<int>(c.listColorsChar.size())) return plain;
  return c.listColorsChar[static_cast<std::size_t>(color)];
}

void CharFigure::Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const {
  if (rect_ == nullptr) return;
  const engine::ui::Rect r = rect_->rect();
  const glm::vec2 c = r.center();
  // A tenth of the rect's width: at 200 wide, u is 20 and the head's radius 80. Height is not
  // consulted; the figure reaches from 9.5u below the centre to 8u above it.
  const float u = r.size().x / 10.0f;
  const float alpha = color_.a;
  auto quad = [&](glm::vec2 center, glm::vec2 size, float radius, glm::vec4 color) {
    // The graphic's own alpha scales every shape, so fading its colour fades the whole figure.
    color.a *= alpha;
    engine::ui::DrawCommand& cmd = AddQuad(list, ctx, {center - size * 0.5f, center + size * 0.5f}, color);
    cmd.cornerRadius = radius * ctx.pixelsPerUnit;
  };
  auto circle = [&](glm::vec2 center, float radius, glm::vec4 color) { quad(center, {2 * radius, 2 * radius}, radius, color); };
  const glm::vec4 skin = SkinColor();
  const glm::vec4 ink{0.15f, 0.15f, 0.2f, 1.0f};
  circle(c + glm::vec2(-1.8f * u, -8.2f * u), 1.3f * u, Darker(skin, 0.6f));
  circle(c + glm::vec2(1.8f * u, -8.2f * u), 1.3f * u, Darker(skin, 0.6f));
  quad(c + glm::vec2(0, -4.0f * u), {6.6f * u, 7.6f * u}, 2.6f * u, Darker(skin, 0.55f));
  quad(c + glm::vec2(0, -4.0f * u), {6.0f * u, 7.0f * u}, 2.4f * u, skin);
  circle(c + glm::vec2(-3.9f * u, -4.2f * u), 1.2f * u, Darker(skin, 0.85f));
  circle(c + glm::vec2(3.9f * u, -4.2f * u), 1.2f * u, Darker(skin, 0.85f));
  const glm::vec2 head = c + glm::vec2(0, 3.4f * u);
  const bool outfit = idSkin_Full >= 0;
  // An outfit shows as a hood around a bare face.
  if (outfit) circle(head, 4.6f * u, Darker(skin, 0.75f));
  circle(head, 4.0f * u, outfit ? glm::vec4(1.0f, 0.86f, 0.72f, 1.0f) : skin);
  circle(head + glm::vec2(-1.4f * u, 0.6f * u), 0.75f * u, glm::vec4(1.0f));
  circle(head + glm::vec2(1.4f * u, 0.6f * u), 0.75f * u, glm::vec4(1.0f));
  circle(head + glm::vec2(-1.3f * u, 0.5f * u), 0.4f * u, ink);
  circle(head + glm::vec2(1.5f * u, 0.5f * u), 0.4f * u, ink);
  quad(head + glm::vec2(0, -1.6f * u), {2.0f * u, 0.5f * u}, 0.25f * u, ink);
}

}  // namespace game

#include "game/ui/minigame_thumbnail.h"

#include <cmath>

namespace game {

namespace {
glm::vec4 Darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

void MinigameThumbnailImage::Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const {
  if (rect_ == nullptr) return;
  const engine::ui::Rect r = rect_->rect();
  const glm::vec2 size = r.size();
  const glm::vec2 c = r.center();
  const float alpha = color_.a;
  auto quad = [&](glm::vec2 min, glm::vec2 sz, float radius, glm::vec4 color) {
    color.a *= alpha;
    engine::ui::DrawCommand& cmd = AddQuad(list, ctx, {min, min + sz}, color);
    cmd.cornerRadius = radius * ctx.pixelsPerUnit;
  };
  auto circle = [&](glm::vec2 center, float radius, glm::vec4 color) {
    quad(center - glm::vec2(radius), glm::vec2(2 * radius), radius, color);
  };
  const MinigameThumbnail& t = thumbnail;
  const glm::vec4 a = t.accent;
  quad(r.min, size, size.x * 0.05f, t.background);
  if (t.motif == "rings") {
    for (int k = 4; k >= 1; --k) circle(c, size.y * 0.11f * k, k % 2 == 0 ? a : t.background);
  } else if (t.motif == "grid") {
    const int n = 6;
    const glm::vec2 cell = size * 0.8f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if ((i + j) % 2 == 0) quad(r.min + size * 0.1f + glm::vec2(i * cell.x, j * cell.y), cell, 0.0f, a);
      }
    }
  } else if (t.motif == "chain") {
    for (int k = 0; k < 7; ++k) {
      const glm::vec2 p{r.min.x + size.x * (0.14f + 0.12f * k), c.y + std::sin(k * 0.9f) * size.y * 0.18f};
      circle(p, size.y * 0.08f, k == 6 ? Darker(a, 0.7f) : a);
    }
  } else if (t.motif == "slope") {
    for (int k = 0; k < 5; ++k) {
      quad(r.min + glm::vec2(size.x * 0.1f, size.y * (0.1f + 0.16f * k)), {size.x * (0.2f + 0.15f * k), size.y * 0.12f},
           size.y * 0.03f, k % 2 == 0 ? a : Darker(a, 0.8f));
    }
  } else {  // stripes: lanes of a course and a chequered finish
    for (int k = 0; k < 4; ++k) {
      quad(r.min + glm::vec2(size.x * 0.08f, size.y * (0.12f + 0.2f * k)), {size.x * 0.84f, size.y * 0.09f}, 0.0f,
           k % 2 == 0 ? a : Darker(a, 0.8f));
    }
    for (int k = 0; k < 8; ++k) {
      quad(r.min + glm::vec2(size.x * (0.1f + 0.1f * k), size.y * 0.86f), {size.x * 0.05f, size.y * 0.06f}, 0.0f,
           k % 2 == 0 ? glm::vec4(0.1f, 0.1f, 0.1f, 1.0f) : glm::vec4(1.0f));
    }
  }
}

}  // namespace game

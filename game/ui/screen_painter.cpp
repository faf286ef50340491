/*
 * Paints the object tree below this component's object onto the 2D canvas as flat shapes and text,
 * once per late frame. OnLateFrame picks the window fit and starts Paint at the root; Paint then
 * calls itself for each child, handing down the scale gathered so far. A node with a UiRect is
 * placed from reference canvas to window pixels, drawn by its shape, then given its label. Figure
 * and Thumbnail build their pictures from fractions of the box they receive. Nothing is kept
 * between frames, so a change to a component shows at the next paint.
 */
#include "game/ui/screen_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "game/core/game_manager.h"
#include "game/ui/char_preview.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_select_minigame.h"
#include "game/ui/ui_label.h"
#include "game/ui/ui_rect.h"

namespace game {

using engine::render::Canvas;
using engine::render::Rect;

namespace {

// Rect holds its lower corner, so half the size is taken off the centre: centre (100, 50) with
// size (40, 20) gives x 80, y 40.
Rect Box(glm::vec2 center, glm::vec2 size) { return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y}; }

// Scales the colour channels only; alpha stays, so a shade is as opaque as its base.
glm::vec4 Darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void Circle(Canvas& canvas, glm::vec2 c, float r, glm::vec4 color) {
  canvas.DrawRoundedRect(Box(c, {2 * r, 2 * r}), r, color);
}

// The colour a display character is painted in: its outfit's, else its body skin's.
glm::vec4 SkinColor(const CharPreview* model) {
  // The exists() test comes first, so ins() is not called when there is no manager.
  GameManager* gm = GameManager::exists() ? GameManager::ins() : nullptr;
  if (gm == nullptr || model == nullptr) return {0.9f, 0.9f, 0.9f, 1.0f};
  const Catalog& c = gm->catalog;
  int color = -1;
  // A valid outfit index wins over the body skin. An index outside its list is passed over, and
  // colour -1 then ends in the light grey below.
  if (model->idSkin_Full >= 0 && model->idSkin_Full < static_cast<int>(c.arrayDataSkin_Full.size())) {
    color = c.arrayDataSkin_Full[static_cast<std::size_t>(model->idSkin_Full)].idColor;
  } else if (model->idSkin_Body >= 0 && model->idSkin_Body < static_cast<int>(c.arrayDataSkin_Body.size())) {
    color = c.arrayDataSkin_Body[static_cast<std::size_t>(model->idSkin_Body)].idColor;
  }
  if (color < 0 || color >= static_cast<int>(c.listColorsChar.size())) return {0.9f, 0.9f, 0.9f, 1.0f};
  return c.listColorsChar[static_cast<std::size_t>(color)];
}

// A chunky character: body, big head, face, hands and feet; an outfit adds a hood.
void Figure(Canvas& canvas, Rect r, const CharPreview* model) {
  const glm::vec4 skin = SkinColor(model);
  // One unit is a tenth of the box's width, and heights use it too. The figure reaches from 9.5
  // units below the centre to 8 above it with a hood, so a box 200 wide needs about 350 of height;
  // the box's own height only sets the centre.
  const float u = r.width / 10.0f;
  const glm::vec2 c = r.center();
  const glm::vec4 outline{0.15f, 0.15f, 0.2f, 1.0f};
  // Feet, body, hands.
  Circle(canvas, c + glm::vec2(-1.8f * u, -8.2f * u), 1.3f * u, Darker(skin, 0.6f));
  Circle(canvas, c + glm::vec2(1.8f * u, -8.2f * u), 1.3f * u, Darker(skin, 0.6f));
  // The darker, slightly larger body goes first and leaves a rim of 0.3 units around the one drawn
  // over it.
  canvas.DrawRoundedRect(Box(c + glm::vec2(0, -4.0f * u), {6.6f * u, 7.6f * u}), 2.6f * u, Darker(skin, 0.55f));
  canvas.DrawRoundedRect(Box(c + glm::vec2(0, -4.0f * u), {6.0f * u, 7.0f * u}), 2.4f * u, skin);
  Circle(canvas, c + glm::vec2(-3.9f * u, -4.2f * u), 1.2f * u, Darker(skin, 0.85f));
  Circle(canvas, c + glm::vec2(3.9f * u, -4.2f * u), 1.2f * u, Darker(skin, 0.85f));
  // Head with a face.
  const glm::vec2 head = c + glm::vec2(0, 3.4f * u);
  const bool outfit = model != nullptr && model->idSkin_Full >= 0;
  // The hood must come before the head: its radius of 4.6 against 4.0 leaves a ring showing. With
  // an outfit the face takes a fixed skin tone, as the outfit's colour is on the hood.
  if (outfit) Circle(canvas, head, 4.6f * u, Darker(skin, 0.75f));
  Circle(canvas, head, 4.0f * u, outfit ? glm::vec4(1.0f, 0.86f, 0.72f, 1.0f) : skin);
  Circle(canvas, head + glm::vec2(-1.4f * u, 0.6f * u), 0.75f * u, glm::vec4(1.0f));
  Circle(canvas, head + glm::vec2(1.4f * u, 0.6f * u), 0.75f * u, glm::vec4(1.0f));
  Circle(canvas, head + glm::vec2(-1.3f * u, 0.5f * u), 0.4f * u, outline);
  Circle(canvas, head + glm::vec2(1.5f * u, 0.5f * u), 0.4f * u, outline);
  canvas.DrawRoundedRect(Box(head + glm::vec2(0, -1.6f * u), {2.0f * u, 0.5f * u}), 0.25f * u, outline);
}

// A thumbnail drawn from the minigame's look: its background and a motif in its accent colour.
void Thumbnail(Canvas& canvas, Rect r, const MinigameThumbnail& t) {
  canvas.DrawRoundedRect(r, r.width * 0.05f, t.background);
  const glm::vec4 a = t.accent;
  const glm::vec2 c = r.center();
  if (t.motif == "rings") {
    // Largest first, since each disc covers the middle of the one before: accent at k = 4 and 2,
    // background at 3 and 1.
    for (int k = 4; k >= 1; --k) Circle(canvas, c, r.height * 0.11f * k, k % 2 == 0 ? a : t.background);
  } else if (t.motif == "grid") {
    const int n = 6;
    const float w = r.width * 0.8f / n, h = r.height * 0.8f / n;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Skipping cells with an odd sum leaves a checkerboard of 18 squares out of 36.
        if ((i + j) % 2 != 0) continue;
        canvas.DrawRect({r.x + r.width * 0.1f + i * w, r.y + r.height * 0.1f + j * h, w, h}, a);
      }
    }
  } else if (t.motif == "chain") {
    for (int k = 0; k < 7; ++k) {
      // Seven links run from 0.14 to 0.86 of the width, and the sine bends them through a little
      // less than one wave. The last link is darker.
      const float x = r.x + r.width * (0.14f + 0.12f * k);
      const float y = c.y + std::sin(k * 0.9f) * r.height * 0.18f;
      Circle(canvas, {x, y}, r.height * 0.08f, k == 6 ? Darker(a, 0.7f) : a);
    }
  } else if (t.motif == "slope") {
    for (int k = 0; k < 5; ++k) {
      // Bars share a left edge at 0.1 and grow from 0.2 to 0.8 of the width, the widest on top
      // because y points up.
      const float w = r.width * (0.2f + 0.15f * k);
      canvas.DrawRoundedRect({r.x + r.width * 0.1f, r.y + r.height * (0.1f + 0.16f * k), w, r.height * 0.12f},
                             r.height * 0.03f, k % 2 == 0 ? a : Darker(a, 0.8f));
    }
  } else {  // stripes: a course with lanes and a finish band
    // Any motif name not matched above also ends here. The lanes stop at 0.81 of the height, which
    // leaves room for the band at 0.86.
    for (int k = 0; k < 4; ++k) {
      canvas.DrawRect({r.x + r.width * 0.08f, r.y + r.height * (0.12f + 0.2f * k), r.width * 0.84f, r.height * 0.09f},
                      k % 2 == 0 ? a : Darker(a, 0.8f));
    }
    for (int k = 0; k < 8; ++k) {
      canvas.DrawRect({r.x + r.width * (0.1f + 0.1f * k), r.y + r.height * 0.86f, r.width * 0.05f, r.height * 0.06f},
                      k % 2 == 0 ? glm::vec4(0.1f, 0.1f, 0.1f, 1.0f) : glm::vec4(1.0f));
    }
  }
}

}  // namespace

void ScreenPainter::OnLateFrame() {
  Canvas* canvas = world().Service<Canvas>();
  // Shapes are only handed over while the canvas is collecting; otherwise this frame paints
  // nothing.
  if (canvas == nullptr || !canvas->collecting()) return;
  const auto* screen = world().Service<engine::render::Screen>();
  const CanvasFit fit = screen != nullptr ? CanvasFit::For(screen->width, screen->height)
                                          : CanvasFit::For(engine::render::Screen::kDefaultWidth,
                                                           engine::render::Screen::kDefaultHeight);
  Paint(*canvas, fit, object(), 1.0f);
}

void ScreenPainter::Paint(Canvas& canvas, const CanvasFit& fit, const engine::core::Object& o, float scale) {
  // Returning here hides the whole subtree, and it happens before any opacity is pushed.
  if (!o.activeSelf()) return;
  // Only the x scale counts, so scaling is uniform. It multiplies down the tree and changes sizes,
  // while centres are absolute canvas positions and stay put.
  scale *= o.localScale().x;
  const PopupBase* popup = o.GetComponent<PopupBase>();
  const bool fades = popup != nullptr && popup->hasCanvasGroup;
  // Pushed before the node and popped after its children, so the fade covers the subtree. A return
  // added in between would leave the opacity stack unbalanced.
  if (fades) canvas.PushOpacity(popup->canvasAlpha);
  if (const UiRect* r = o.GetComponent<UiRect>()) {
    float s = scale;
    // The press feedback goes into s and not into scale, so child objects keep their size while
    // the button shrinks.
    if (const UiButton* b = o.GetComponent<UiButton>()) s *= b->pressScale;
    const glm::vec2 center = fit.ToScreen(r->center);
    const glm::vec2 size = r->size * fit.scale * s;
    const Rect box = Box(center, size);
    switch (r->shape) {
      case UiShape::Rect:
        // A fully transparent rectangle draws no box but can still carry a label. The radius is
        // capped at half the height.
        if (r->color.a > 0.0f) canvas.DrawRoundedRect(box, std::min(r->radius * fit.scale * s, size.y * 0.5f), r->color);
        break;
      case UiShape::Circle:
        canvas.DrawRoundedRect(box, std::min(size.x, size.y) * 0.5f, r->color);
        break;
      case UiShape::Star:
        Circle(canvas, center, std::min(size.x, size.y) * 0.5f, Darker(r->color, 0.7f));
        Circle(canvas, center, std::min(size.x, size.y) * 0.38f, r->color);
        break;
      case UiShape::Bar: {
        canvas.DrawRoundedRect(box, size.y * 0.5f, {0.1f, 0.15f, 0.25f, 0.6f});
        const float f = std::clamp(r->fill, 0.0f, 1.0f);
        if (f > 0.0f) {
          Rect fillBox = box;
          // The fill is never narrower than the bar is high, which keeps its ends round: a 400 x
          // 40 bar at 0.05 would be 20 wide and is drawn 40 wide. Zero draws no fill.
          fillBox.width = std::max(size.y, box.width * f);
          canvas.DrawRoundedRect(fillBox, size.y * 0.5f, r->color);
        }
        break;
      }
      case UiShape::Figure:
        Figure(canvas, box, o.GetComponent<CharPreview>());
        break;
      case UiShape::Thumbnail:
        if (const UiThumbnail* t = o.GetComponent<UiThumbnail>()) Thumbnail(canvas, box, t->thumbnail);
        break;
    }
    if (const UiLabel* label = o.GetComponent<UiLabel>(); label != nullptr && !label->text.empty()) {
      engine::render::TextStyle style;
      style.size = r->textSize * fit.scale * s;
      style.color = label->color;
      // The outline is 6% of the text size with a floor of one pixel: 50 pixel text gets 3, and
      // text under about 17 pixels gets 1.
      style.outlineWidth = std::max(1.0f, style.size * 0.06f);
      style.outlineColor = {0.1f, 0.1f, 0.15f, 0.9f};
      canvas.DrawText(label->text, center, style);
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) Paint(canvas, fit, o.child(i), scale);
  if (fades) canvas.PopOpacity();
}

}  // namespace game

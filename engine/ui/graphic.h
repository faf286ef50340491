#pragma once
// Something drawn on a canvas: an image or a text. It needs a RectTransform on its object (the
// factory functions in widgets.h add one first). `raycastTarget` decides whether it takes the
// pointer; a hit goes to the nearest widget on it or above it, and is swallowed if there is none,
// so a popup's panel shields what lies under it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// What a graphic needs to know to draw itself.
struct DrawContext {
  glm::mat4 toScreen{1.0f};  // the object's local units to screen pixels
  float alpha = 1.0f;        // opacity of the enclosing canvas groups
  float pixelsPerUnit = 1.0f;
  bool clipped = false;
  glm::vec2 clipMin{0.0f};
  glm::vec2 clipMax{0.0f};
};

class Graphic : public core::Component {
 public:
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }

  bool raycastTarget = true;

  // Multiplies the colour when drawn: a button greys its graphic this way while not
  // interactable, leaving the colour game code set untouched.
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& t) { tint_ = t; }

  RectTransform* rect() const { return rect_; }

  // Adds this graphic's commands to the list.
  virtual void Emit(DrawList& list, const DrawContext& ctx) const = 0;
  // True for a graphic that takes every hit wherever it is (the full-screen blocker).
  virtual bool hitsEverywhere() const { return false; }

 protected:
  friend class RectTransform;
  void OnCreate() override;
  void OnDestroy() override;
  // A command over `r` (local units) with the context's transform, colour and clip applied.
  DrawCommand& AddQuad(DrawList& list, const DrawContext& ctx, const Rect& r, const glm::vec4& color) const;

  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
  RectTransform* rect_ = nullptr;
};

}  // namespace engine::ui

#pragma once
// A window onto a 3D figure in the user interface: the meshes under `model` are drawn where this
// graphic comes in the drawing order, over everything drawn before it (the popups beneath, the
// dimmed backdrop) and under what comes after, cut to this graphic's rectangle. The figure keeps
// its place in the world; whoever owns it stands it before the camera where this rectangle is.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class ModelView : public Graphic {
 public:
  ModelView() { raycastTarget = false; }

  core::Handle<core::Object> model;
  // Drawn in this graphic's colour alone, unlit: the figure's silhouette.
  bool silhouette = false;
  // The share of the window, from its bottom up, that the figure shows in (a figure filling up).
  void SetFillAmount(float amount);
  float fillAmount() const { return fillAmount_; }

  void Emit(DrawList& list, const DrawContext& ctx) const override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui

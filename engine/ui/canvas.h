#pragma once
// A canvas: the root of a tree of UI objects, drawn in the 2D pass over the 3D scene. Canvases
// are drawn in ascending sort order (ties: the order they were enabled in) and hit-tested in the
// opposite order; inside a canvas, objects draw in tree order (a parent before its children,
// siblings first to last), so the last sibling is on top and gets the pointer first.
//
// Scaling: with ScaleMode::ReferenceResolution (the default) the canvas is laid out in reference
// pixels (1080 x 1920 for this game) and scaled by min(width / 1080, height / 1920) to the window,
// so a layout made for the reference always fits; the spare room goes to the longer side. With
// ScaleMode::ConstantPixels one local unit is `pixelScale` screen pixels, for canvases whose
// coordinates are screen pixels (the indicator canvas). Either way the canvas's own rectangle
// covers the window with its origin at the bottom-left corner.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {

class RectTransform;

enum class ScaleMode { ReferenceResolution, ConstantPixels };

class Canvas : public core::Component {
 public:
  static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  ScaleMode scaleMode = ScaleMode::ReferenceResolution;
  glm::vec2 referenceResolution = kReferenceResolution;
  float pixelScale = 1.0f;

  // Screen pixels per local unit, as of the last layout.
  float scaleFactor() const { return scaleFactor_; }
  // Computes the scale for a window size (pixels).
  float ScaleFor(const glm::vec2& screen) const;

  RectTransform& rect() const;

  // Places the canvas over a window of `screen` pixels and lays its tree out.
  void Fit(const glm::vec2& screen);

  std::uint64_t enableSerial() const { return enableSerial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortOrder_ = 0;
  float scaleFactor_ = 1.0f;
  std::uint64_t enableSerial_ = 0;
};

// Opacity and interactivity for a whole subtree. Alphas multiply down the tree; interactable and
// blocksRaycasts combine with "and". An alpha of 0 hides the subtree but it still takes hits
// (a hidden form still reacts to touches); only blocksRaycasts = false lets hits through.
class CanvasGroup : public core::Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void SetAlpha(float a) { alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

// Clips the drawing and hit testing of its subtree to its rectangle (screen-aligned box).
class RectMask : public core::Component {
 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace engine::ui

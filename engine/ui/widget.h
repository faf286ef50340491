#pragma once
// The base of everything that reacts to the pointer: buttons, sliders, toggles, scroll views,
// text fields. The UI system routes the pointer to widgets (ui_system.h); a widget only answers.
//
// A press goes to the widget the pointer went down on, and every later event of that touch goes
// to it alone: a widget never reacts to a touch that started on another one. A click is a release
// over the widget that was pressed.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

struct PointerData {
  glm::vec2 position{0.0f};       // screen pixels, origin bottom left
  glm::vec2 pressPosition{0.0f};  // where this touch went down
  glm::vec2 delta{0.0f};          // since the previous event of this touch
};

class Widget : public core::Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Its own flag, the enclosing canvas groups' flags, and being active and enabled.
  bool IsInteractable() const;

  RectTransform* rect() const { return rect_; }

  // How a widget drags: never, from the moment it is pressed (a slider), or once the pointer has
  // moved past a small threshold (a scroll view, which then takes the touch from a button inside).
  enum class DragStart { Never, OnPress, AfterThreshold };
  virtual DragStart dragStart() const { return DragStart::Never; }
  // Text fields keep the focus after the press, until the pointer goes down elsewhere.
  virtual bool takesFocus() const { return false; }

  // --- called by the UI system ---
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnClick(const PointerData&) {}
  // An enclosing scroll view took this touch over: no release or click will follow.
  virtual void OnPressCancelled() {}
  virtual void OnBeginDrag(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnEndDrag(const PointerData&) {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnInteractableChanged() {}

 protected:
  friend class RectTransform;
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool interactable_ = true;
  RectTransform* rect_ = nullptr;
};

}  // namespace engine::ui

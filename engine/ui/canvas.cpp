/*
 * Sizes and scales a canvas so its local units map to window pixels, and registers it with
 * UiSystem while enabled. Fit takes the factor from ScaleFor and uses it for both the root size
 * and the object's scale, so the two must change together. The group and mask hooks link those
 * components to their object's RectTransform.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
std::uint64_t nextSerial = 1;
}  // namespace

RectTransform& Canvas::rect() const {
  RectTransform* r = object().GetComponent<RectTransform>();
  return r != nullptr ? *r : object().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  // Taken anew on each enable, so a canvas switched off and on again counts as the latest in
  // sort-order ties.
  enableSerial_ = nextSerial++;
  if (auto* ui = world().Service<UiSystem>()) ui->Register(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = world().Service<UiSystem>()) ui->Unregister(*this);
}

float Canvas::ScaleFor(const glm::vec2& screen) const {
  if (scaleMode == ScaleMode::ConstantPixels) return pixelScale > 0.0f ? pixelScale : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  // The smaller ratio keeps the whole reference visible: a 540 x 1200 window gives min(0.5, 0.625)
  // = 0.5, and Fit then makes the root 1080 x 2400 units.
  const float s = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  return s > 0.0f ? s : 1.0f;
}

void Canvas::Fit(const glm::vec2& screen) {
  scaleFactor_ = ScaleFor(screen);
  core::Object& o = object();
  // The canvas's world transform maps local units to screen pixels with the origin at the
  // window's bottom-left corner, whatever the object it hangs under.
  const core::Object* parent = o.parent();
  const glm::vec3 parentScale = parent != nullptr ? parent->lossyScale() : glm::vec3(1.0f);
  // Dividing by the parent's scale cancels it: a factor of 0.5 under a parent scaled by 2 needs a
  // local 0.25.
  const glm::vec3 wantScale(scaleFactor_ / std::max(parentScale.x, 1e-6f),
                            scaleFactor_ / std::max(parentScale.y, 1e-6f), 1.0f);
  rect().SetRootSize(screen / scaleFactor_);
  if (o.localScale() != wantScale) o.SetLocalScale(wantScale);
  if (o.position() != glm::vec3(0.0f)) o.SetPosition(glm::vec3(0.0f));
  if (o.rotation() != glm::quat(1, 0, 0, 0)) o.SetRotation(glm::quat(1, 0, 0, 0));
}

void CanvasGroup::OnCreate() {
  if (auto* r = object().GetComponent<RectTransform>()) r->group_ = this;
}

void CanvasGroup::OnDestroy() {
  // The link may already belong to a newer group, which must keep it.
  if (auto* r = object().GetComponent<RectTransform>(); r != nullptr && r->group_ == this) r->group_ = nullptr;
}

void RectMask::OnCreate() {
  if (auto* r = object().GetComponent<RectTransform>()) r->mask_ = this;
}

void RectMask::OnDestroy() {
  if (auto* r = object().GetComponent<RectTransform>(); r != nullptr && r->mask_ == this) r->mask_ = nullptr;
}

}  // namespace engine::ui

/*
 * Builds each tween from the component that owns it, a getter for the value and a setter that
 * writes every step back. The lambdas hold a reference to the component, so that component has to
 * stay alive while its tween runs.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

tween::TweenHandle MoveAnchored(RectTransform& r, const glm::vec2& to, double duration) {
  return tween::To(
      r, [&r] { return r.anchoredPosition(); }, [&r](const glm::vec2& v) { r.SetAnchoredPosition(v); }, to, duration);
}

tween::TweenHandle MoveAnchoredAxis(RectTransform& r, tween::Axis axis, float to, double duration) {
  const int i = axis == tween::Axis::X ? 0 : 1;
  return tween::To(
      r, [&r, i] { return r.anchoredPosition()[i]; },
      [&r, i](float v) {
        // Reads the current position at every step and replaces one coordinate, so a change made
        // meanwhile on the other axis survives. Any axis but X drives y.
        glm::vec2 p = r.anchoredPosition();
        p[i] = v;
        r.SetAnchoredPosition(p);
      },
      to, duration);
}

tween::TweenHandle ResizeTo(RectTransform& r, const glm::vec2& sizeDelta, double duration) {
  return tween::To(
      r, [&r] { return r.sizeDelta(); }, [&r](const glm::vec2& v) { r.SetSizeDelta(v); }, sizeDelta, duration);
}

// The alpha of the target counts as well: a target with alpha 0 also fades the graphic out.
tween::TweenHandle ColorTo(Graphic& g, const glm::vec4& to, double duration) {
  return tween::Color(
      g, [&g] { return g.color(); }, [&g](const glm::vec4& c) { g.SetColor(c); }, to, duration);
}

tween::TweenHandle FadeGraphic(Graphic& g, float alpha, double duration) {
  return tween::Fade(
      g, [&g] { return g.color(); }, [&g](const glm::vec4& c) { g.SetColor(c); }, alpha, duration);
}

tween::TweenHandle FadeGroup(CanvasGroup& group, float alpha, double duration) {
  return tween::To(
      group, [&group] { return group.alpha; }, [&group](float a) { group.SetAlpha(a); }, alpha, duration);
}

}  // namespace engine::ui

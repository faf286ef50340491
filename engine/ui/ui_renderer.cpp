#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace engine::ui {

namespace {

render::FillMethod Method(FillMethod m) {
  switch (m) {
    case FillMethod::Vertical:
      return render::FillMethod::Vertical;
    case FillMethod::Radial:
      return render::FillMethod::Radial360;
    default:
      return render::FillMethod::Horizontal;
  }
}

render::FillOrigin Origin(FillOrigin o) {
  switch (o) {
    case FillOrigin::Right:
      return render::FillOrigin::Right;
    case FillOrigin::Bottom:
      return render::FillOrigin::Bottom;
    case FillOrigin::Top:
      return render::FillOrigin::Top;
    default:
      return render::FillOrigin::Left;
  }
}

render::HAlign Align(HAlign a) {
  return a == HAlign::Left ? render::HAlign::Left : a == HAlign::Right ? render::HAlign::Right : render::HAlign::Center;
}

render::VAlign Align(VAlign a) {
  return a == VAlign::Bottom ? render::VAlign::Bottom : a == VAlign::Top ? render::VAlign::Top : render::VAlign::Middle;
}

bool ScreenAligned(const DrawCommand& c) {
  return std::abs(c.edgeX.y) < 1e-3f * std::abs(c.edgeX.x) + 1e-4f && c.edgeX.x >= 0.0f && c.edgeY.y >= 0.0f;
}

// A screen-aligned command is drawn as its own box. Any other (turned or mirrored) is drawn as
// a box of its own size at the origin, placed by a transform onto its corners.
render::Rect Box(const DrawCommand& c) {
  if (ScreenAligned(c)) return {c.origin.x, c.origin.y, c.edgeX.x, c.edgeY.y};
  const glm::vec2 size = c.size();
  return {0.0f, 0.0f, size.x, size.y};
}

glm::mat3 Placement(const DrawCommand& c) {
  const glm::vec2 size = c.size();
  const glm::vec2 x = size.x > 0.0f ? c.edgeX / size.x : glm::vec2(1, 0);
  const glm::vec2 y = size.y > 0.0f ? c.edgeY / size.y : glm::vec2(0, 1);
  return glm::mat3(glm::vec3(x, 0.0f), glm::vec3(y, 0.0f), glm::vec3(c.origin, 1.0f));
}

// How much smaller than asked a text must be drawn to stay inside `box`: 1 when it fits.
// Unwrapped text scales exactly with its size; wrapped text breaks differently at each size,
// so it steps down until the lines fit.
float FitScale(render::Canvas& canvas, std::string_view text, const render::TextStyle& style, const render::Rect& box) {
  constexpr float kSlack = 0.5f;  // pixels of rounding
  const glm::vec2 need = canvas.MeasureText(text, style, box.width);
  if (need.x <= box.width + kSlack && need.y <= box.height + kSlack) return 1.0f;
  if (!style.wrap) {
    const float k = std::min(need.x > 0.0f ? box.width / need.x : 1.0f, need.y > 0.0f ? box.height / need.y : 1.0f);
    return std::clamp(k, 0.05f, 1.0f);
  }
  render::TextStyle smaller = style;
  float k = 1.0f;
  for (int step = 0; step < 40 && k > 0.05f; ++step) {
    k *= 0.94f;
    smaller.size = style.size * k;
    const glm::vec2 m = canvas.MeasureText(text, smaller, box.width);
    if (m.x <= box.width + kSlack && m.y <= box.height + kSlack) break;
  }
  return k;
}

}  // namespace

void Submit(const DrawList& list, render::Canvas& canvas) {
  for (const DrawCommand& c : list.commands()) {
    if (c.clipped) {
      canvas.PushClip({c.clipMin.x, c.clipMin.y, c.clipMax.x - c.clipMin.x, c.clipMax.y - c.clipMin.y});
    }
    if (c.kind == DrawCommand::Kind::Model) {
      // Turned figures are not needed: the window is the command's screen bounds.
      const glm::vec2 a = c.origin, b = c.origin + c.edgeX + c.edgeY;
      const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
      canvas.DrawModel(c.model, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, c.silhouette ? c.color : glm::vec4(0.0f));
      if (c.clipped) canvas.PopClip();
      continue;
    }
    const render::Rect box = Box(c);
    const bool placed = !ScreenAligned(c);
    if (placed) canvas.PushTransform(Placement(c));
    if (c.kind == DrawCommand::Kind::Text) {
      render::TextStyle style;
      style.size = c.fontSize;
      style.color = c.color;
      style.align = Align(c.hAlign);
      style.valign = Align(c.vAlign);
      style.outlineColor = c.outlineColor;
      style.outlineWidth = c.outlineWidth;
      style.wrap = c.wrap;
      if (c.shrinkToFit && box.width > 0.0f && box.height > 0.0f) {
        const float k = FitScale(canvas, c.text, style, box);
        style.size *= k;
        style.outlineWidth *= k;
      }
      canvas.DrawText(c.text, box, style);
    } else {
      render::ImageStyle style;
      style.color = c.color;
      style.cornerRadius = c.cornerRadius;
      style.uv = c.sprite.uv;
      if (c.fill != FillMethod::None) {
        style.fill.method = Method(c.fill);
        style.fill.origin = Origin(c.fillOrigin);
        style.fill.amount = c.fillAmount;
        style.fill.clockwise = c.fillClockwise;
      }
      canvas.DrawImage(box, c.sprite.texture, style);
    }
    if (placed) canvas.PopTransform();
    if (c.clipped) canvas.PopClip();
  }
}

float MeasureText(render::Canvas& canvas, std::string_view text, float pixelSize) {
  render::TextStyle style;
  style.size = pixelSize;
  return canvas.MeasureText(text, style).x;
}

}  // namespace engine::ui

#include "engine/ui/ui_renderer.h"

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

// The 2D canvas draws screen-aligned rectangles. A command turned by a quarter turn (or not at
// all) becomes the box around its corners; any other angle is drawn unturned at its centre.
render::Rect Box(const DrawCommand& c) {
  const bool square = std::abs(c.edgeX.y) < 1e-3f * std::abs(c.edgeX.x) + 1e-4f ||
                      std::abs(c.edgeX.x) < 1e-3f * std::abs(c.edgeX.y) + 1e-4f;
  if (square) {
    const glm::vec2 a = c.origin;
    const glm::vec2 b = c.origin + c.edgeX + c.edgeY;
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  const glm::vec2 size = c.size();
  const glm::vec2 mid = c.center();
  return {mid.x - size.x / 2, mid.y - size.y / 2, size.x, size.y};
}

}  // namespace

void Submit(const DrawList& list, render::Canvas& canvas) {
  for (const DrawCommand& c : list.commands()) {
    if (c.clipped) {
      canvas.PushClip({c.clipMin.x, c.clipMin.y, c.clipMax.x - c.clipMin.x, c.clipMax.y - c.clipMin.y});
    }
    const render::Rect box = Box(c);
    if (c.kind == DrawCommand::Kind::Text) {
      render::TextStyle style;
      style.size = c.fontSize;
      style.color = c.color;
      style.align = Align(c.hAlign);
      style.valign = Align(c.vAlign);
      style.outlineColor = c.outlineColor;
      style.outlineWidth = c.outlineWidth;
      style.wrap = c.wrap;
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
    if (c.clipped) canvas.PopClip();
  }
}

float MeasureText(render::Canvas& canvas, std::string_view text, float pixelSize) {
  render::TextStyle style;
  style.size = pixelSize;
  return canvas.MeasureText(text, style).x;
}

}  // namespace engine::ui

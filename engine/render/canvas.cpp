/*
 * Turns rectangles, images and text into one vertex list, cut into batches that share texture,
 * clip and blending. A draw call first lets Begin extend the last batch or open a new one, then
 * appends vertices and raises that batch's count. Opacity, clip and transform are stacks whose top
 * already holds the combined value, so drawing reads only the top. Text is laid out in the font's
 * base pixels and scaled when its quads are made. Clear must run between frames, or the lists keep
 * growing.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"

namespace engine::render {

// The stacks are emptied too, so a push without its pop cannot leak into the next frame. Batches
// hold raw texture pointers that keepAlive_ backs for images, so pointers copied from them must
// not be relied on after this call.
void Canvas::Clear() {
  vertices_.clear();
  batches_.clear();
  covers_.clear();
  keepAlive_.clear();
  opacity_.clear();
  clips_.clear();
  transforms_.clear();
  models_.clear();
  breakBatch_ = false;
}

void Canvas::DrawModel(core::Handle<core::Object> root, const Rect& viewport, const glm::vec4& flat) {
  if (!collecting_ || !root || viewport.width <= 0.0f || viewport.height <= 0.0f) return;
  Rect v = viewport;
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    // Taking hi as at least lo turns a viewport wholly outside the clip into one of zero size
    // instead of a negative one.
    const glm::vec2 lo = glm::max(c.min(), v.min());
    const glm::vec2 hi = glm::max(lo, glm::min(c.max(), v.max()));
    v = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  models_.push_back({static_cast<std::uint32_t>(vertices_.size()), std::move(root), v, flat});
  breakBatch_ = true;
}

// The stack holds products, so 0.5 inside 0.5 stores 0.25 and a pop needs no division to restore
// the outer value.
void Canvas::PushOpacity(float alpha) { opacity_.push_back(opacity() * std::clamp(alpha, 0.0f, 1.0f)); }
void Canvas::PopOpacity() {
  if (!opacity_.empty()) opacity_.pop_back();
}

// Stores the overlap with the enclosing clip, so only the top entry matters. A clip spanning x 150
// to 200 inside one spanning 0 to 100 gets lo 150 and hi 150: width zero, which hides everything.
void Canvas::PushClip(const Rect& r) {
  if (clips_.empty()) {
    clips_.push_back(r);
    return;
  }
  const Rect& o = clips_.back();
  const glm::vec2 lo = glm::max(o.min(), r.min());
  const glm::vec2 hi = glm::max(lo, glm::min(o.max(), r.max()));
  clips_.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
}

void Canvas::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// Must run before the shape's vertices are appended, because a new batch takes the current vertex
// count as its start. Its count begins at zero and the callers raise it. A tint never merges,
// neither into the batch before it nor with the shape after it.
void Canvas::Begin(const Texture* texture, bool opaque, bool rounded, bool text, bool tint) {
  const bool clipped = !clips_.empty();
  if (!batches_.empty() && !breakBatch_ && !tint && !batches_.back().tint) {
    Batch2D& last = batches_.back();
    const bool sameClip =
        last.clipped == clipped &&
        (!clipped || (last.clip.x == clips_.back().x && last.clip.y == clips_.back().y &&
                      last.clip.width == clips_.back().width && last.clip.height == clips_.back().height));
    // Opaque shapes keep to batches of their own: the renderer draws those first, so that
    // nothing under them (the 3D scene included) pays for its pixels. Text and images never share.
    if (last.texture == texture && sameClip && last.opaque == opaque && last.text == text) {
      // Rounding does not split batches; the flag only records that at least one shape in the
      // batch needs its corners cut.
      last.rounded = last.rounded || rounded;
      return;
    }
  }
  breakBatch_ = false;
  Batch2D b;
  b.texture = texture;
  b.opaque = opaque;
  b.text = text;
  b.rounded = rounded;
  b.tint = tint;
  b.clipped = clipped;
  if (clipped) b.clip = clips_.back();
  b.first = static_cast<std::uint32_t>(vertices_.size());
  batches_.push_back(b);
}

// Searches from the newest cover backwards, since the last one that fills the screen hides the
// most.
std::uint32_t Canvas::FirstVisibleVertex(const glm::vec2& size) const {
  for (auto it = covers_.rbegin(); it != covers_.rend(); ++it) {
    const Rect& r = it->second;
    if (r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= size.x && r.y + r.height >= size.y) return it->first;
  }
  return 0;
}

// Needs a batch opened by Begin, as it adds to the last one. The proto's shape.xy arrives as the
// centre and leaves as each corner's offset from it. Offsets use the corners before the transform
// while positions use them after it, so corner cutting works in the shape's own space.
void Canvas::PushQuad(const glm::vec2& a, const glm::vec2& b, const glm::vec2& uvA, const glm::vec2& uvB,
                      const Vertex2D& proto) {
  // a: bottom left, b: top right; uvA/uvB are the texture coordinates at a and b.
  const glm::vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
  const glm::vec2 uvs[4] = {uvA, {uvB.x, uvA.y}, uvB, {uvA.x, uvB.y}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const glm::vec2 center = glm::vec2(proto.shape);  // callers put the rectangle's centre here
  for (int i : order) {
    Vertex2D v = proto;
    v.position = Place(corners[i]);
    v.uv = uvs[i];
    v.shape.x = corners[i].x - center.x;
    v.shape.y = corners[i].y - center.y;
    vertices_.push_back(v);
  }
  batches_.back().count += 6;
}

void Canvas::PushTransform(const glm::mat3& transform) {
  // The new matrix goes on the right, so points pass through the innermost transform first and
  // then through the outer ones.
  transforms_.push_back(transforms_.empty() ? transform : transforms_.back() * transform);
}

void Canvas::PopTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

void Canvas::DrawRect(const Rect& rect, const glm::vec4& color) { DrawRoundedRect(rect, 0.0f, color); }

void Canvas::DrawRoundedRect(const Rect& rect, float radius, const glm::vec4& color) {
  ImageStyle style;
  style.color = color;
  style.cornerRadius = radius;
  DrawImage(rect, nullptr, style);
}

void Canvas::DrawImage(const Rect& rect, const TexturePtr& texture, const ImageStyle& style) {
  if (!collecting_ || rect.width <= 0.0f || rect.height <= 0.0f) return;
  glm::vec4 color = style.color;
  color.a *= opacity();
  if (color.a <= 0.0f) return;
  if (texture) keepAlive_.push_back(texture);
  // Limits the radius to half the shorter side: a 100 by 40 rectangle asking for 50 gets 20.
  const float radius = std::clamp(style.cornerRadius, 0.0f, 0.5f * std::min(rect.width, rect.height));
  // A plain opaque rectangle needs no blending, and one that fills the screen hides all before it.
  const bool plain = !texture && color.a >= 1.0f && style.fill.amount >= 1.0f;
  const bool opaque = plain && radius <= 0.0f;
  // After the clamp twice the radius always fits, so the size test only turns away shapes under 2
  // units thick, whose one-unit edge bands would overlap. Those are drawn as a single blended quad
  // below.
  if (plain && radius > 0.0f && std::min(rect.width, rect.height) >= 2.0f * std::max(radius, 1.0f)) {
    DrawRoundedPlain(rect, radius, color);
    return;
  }
  // In effect this selects see-through plain rectangles, since full alpha would have made them
  // opaque. The canvas does not know the screen size here, so it checks only the lower left corner
  // and leaves the covering test to the renderer.
  const bool tint = !texture && !opaque && radius <= 0.0f && style.fill.amount >= 1.0f && transforms_.empty() &&
                    clips_.empty() && rect.x <= 0.0f && rect.y <= 0.0f;
  Begin(texture.get(), opaque, radius > 0.0f, false, tint);
  // Recorded before the quad is pushed, so the stored index is the cover's own first vertex and
  // skipping to it still draws the cover.
  if (opaque && style.fill.amount >= 1.0f && transforms_.empty() && clips_.empty()) {
    covers_.emplace_back(static_cast<std::uint32_t>(vertices_.size()), rect);
  }
  Vertex2D proto{};
  proto.color = color;
  // For 100 by 40 with radius 10 the last two values are 40 and 10, the half size of the core
  // around which the corners are rounded.
  proto.shape = {rect.center().x, rect.center().y, 0.5f * rect.width - radius, 0.5f * rect.height - radius};
  proto.params = {radius, 0.0f, 0.0f, 0.0f};
  const glm::vec4& uv = style.uv;
  if (style.fill.amount >= 1.0f) {
    // Screen y grows upwards but v grows downwards from the image's top row, so the bottom corner
    // takes uv.w and the top one uv.y.
    PushQuad(rect.min(), rect.max(), {uv.x, uv.w}, {uv.z, uv.y}, proto);
    return;
  }
  const glm::vec2 c = rect.center();
  // Fill points are fractions of the rectangle and drive both position and texture coordinate, so
  // a partial fill crops the image instead of squeezing it.
  for (const glm::vec2& f : FillTriangles(style.fill)) {
    Vertex2D v = proto;
    const glm::vec2 local = rect.min() + f * glm::vec2(rect.width, rect.height);
    v.position = Place(local);
    v.uv = {uv.x + (uv.z - uv.x) * f.x, uv.w + (uv.y - uv.w) * f.y};
    v.shape.x = local.x - c.x;
    v.shape.y = local.y - c.y;
    vertices_.push_back(v);
    batches_.back().count += 1;
  }
}

void Canvas::DrawRoundedPlain(const Rect& rect, float radius, const glm::vec4& color) {
  // Cut in two: the inside, where the corner cut leaves every pixel whole (a cross one unit in
  // from the sides), drawn opaque and plain; the corners and a one-unit band along each side,
  // where the edge is smoothed, blended with the corner cut as before. The pieces meet edge to
  // edge, so each pixel is drawn once and keeps its colour.
  const float a = std::max(radius, 1.0f);
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  Vertex2D proto{};
  proto.color = color;
  proto.shape = {rect.center().x, rect.center().y, 0.5f * rect.width - radius, 0.5f * rect.height - radius};
  // Empty pieces are dropped: with radius 1 or less the corner squares vanish, and with a radius
  // of half the height the middle one does. The lambda holds proto by reference, so the params set
  // before each group apply to its pieces.
  auto piece = [&](float ax, float ay, float bx, float by) {
    if (bx > ax && by > ay) PushQuad({ax, ay}, {bx, by}, {0.0f, 0.0f}, {0.0f, 0.0f}, proto);
  };
  proto.params = {0.0f, 0.0f, 0.0f, 0.0f};
  Begin(nullptr, true, false);
  // For 100 by 40 at the origin with radius 10 this covers x 1 to 99 and y 10 to 30; the next two
  // add x 10 to 90 below and above it.
  piece(x0 + 1.0f, y0 + a, x1 - 1.0f, y1 - a);
  piece(x0 + a, y0 + 1.0f, x1 - a, y0 + a);
  piece(x0 + a, y1 - a, x1 - a, y1 - 1.0f);
  proto.params = {radius, 0.0f, 0.0f, 0.0f};
  Begin(nullptr, false, true);
  // The bottom and top bands run the full width, the side bands fit between them, and the last
  // four pieces fill what is left of the corner squares.
  piece(x0, y0, x1, y0 + 1.0f);
  piece(x0, y1 - 1.0f, x1, y1);
  piece(x0, y0 + 1.0f, x0 + 1.0f, y1 - 1.0f);
  piece(x1 - 1.0f, y0 + 1.0f, x1, y1 - 1.0f);
  piece(x0 + 1.0f, y0 + 1.0f, x0 + a, y0 + a);
  piece(x1 - a, y0 + 1.0f, x1 - 1.0f, y0 + a);
  piece(x0 + 1.0f, y1 - a, x0 + a, y1 - 1.0f);
  piece(x1 - a, y1 - a, x1 - 1.0f, y1 - 1.0f);
}

// Returns no lines when there is no usable font or size, which callers test before touching
// fonts_; empty text still gives one empty line. Glyph positions and widths are in base pixels.
std::vector<Canvas::Line> Canvas::Layout(std::string_view utf8, const TextStyle& style, float maxWidth, bool raster) {
  std::vector<Line> lines(1);
  if (fonts_ == nullptr || fonts_->empty() || style.size <= 0.0f) return {};
  const float scale = style.size / Fonts::kBaseSize;
  // Zero means no wrapping, so text anchored to a point of zero width is never broken.
  const float limit = style.wrap && maxWidth > 0.0f ? maxWidth / scale : 0.0f;
  const Fonts::Glyph* prev = nullptr;
  float pen = 0.0f;
  for (char32_t cp : Fonts::DecodeUtf8(utf8)) {
    if (cp == U'\n') {
      lines.back().width = pen;
      lines.emplace_back();
      pen = 0.0f;
      prev = nullptr;
      continue;
    }
    const Fonts::Glyph& g = fonts_->GetGlyph(cp, raster);
    if (prev != nullptr) pen += fonts_->Kerning(*prev, g);
    // A space never starts a new line, and a glyph wider than the limit still goes on an empty
    // line, so each line makes progress.
    if (limit > 0.0f && pen + g.advance > limit && !lines.back().glyphs.empty() && cp != U' ') {
      // Break after the last space of the line if there is one, else before this glyph.
      Line& line = lines.back();
      std::size_t cut = line.glyphs.size();
      for (std::size_t i = line.glyphs.size(); i-- > 0;) {
        if (line.glyphs[i].first == U' ') {
          cut = i;
          break;
        }
      }
      Line next;
      // With advances of 10, no kerning and a limit of 45, the d of "ab cd" arrives at pen 40. The
      // cut is the space at 20, so c moves from 30 to 0, the old line is 20 wide, the space is
      // dropped and the pen becomes 10. With no space, the whole line stays and the pen returns to
      // 0.
      const float shift = cut + 1 < line.glyphs.size() ? line.glyphs[cut + 1].second : pen;
      for (std::size_t i = cut + 1; i < line.glyphs.size(); ++i) {
        next.glyphs.push_back({line.glyphs[i].first, line.glyphs[i].second - shift});
      }
      line.width = cut < line.glyphs.size() ? line.glyphs[cut].second : pen;
      line.glyphs.resize(std::min(cut, line.glyphs.size()));
      pen -= shift;
      lines.push_back(std::move(next));
    }
    lines.back().glyphs.push_back({cp, pen});
    pen += g.advance;
    prev = &g;
  }
  lines.back().width = pen;
  return lines;
}

glm::vec2 Canvas::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
  const std::vector<Line> lines = Layout(utf8, style, maxWidth, false);
  if (lines.empty()) return glm::vec2(0.0f);
  const float scale = style.size / Fonts::kBaseSize;
  float width = 0.0f;
  for (const Line& l : lines) width = std::max(width, l.width);
  const float lineHeight = (fonts_->ascent() - fonts_->descent() + fonts_->lineGap()) * style.lineSpacing;
  // Line gap and spacing count only between lines, so a single line is just ascent less descent.
  const float height = (fonts_->ascent() - fonts_->descent()) + lineHeight * static_cast<float>(lines.size() - 1);
  return glm::vec2(width, height) * scale;
}

Rect Canvas::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
  const std::vector<Line> lines = Layout(utf8, style, box.width, collecting_);
  if (lines.empty()) return Rect{box.x, box.y, 0.0f, 0.0f};
  const float scale = style.size / Fonts::kBaseSize;
  const float lineHeight = (fonts_->ascent() - fonts_->descent() + fonts_->lineGap()) * style.lineSpacing * scale;
  const float boxHeight =
      (fonts_->ascent() - fonts_->descent()) * scale + lineHeight * static_cast<float>(lines.size() - 1);
  float top = box.y + box.height;
  // With a box of zero height this puts the text's middle on the anchor.
  if (style.valign == VAlign::Middle) top = box.y + 0.5f * (box.height + boxHeight);
  if (style.valign == VAlign::Bottom) top = box.y + boxHeight;
  float widest = 0.0f;
  for (const Line& l : lines) widest = std::max(widest, l.width * scale);
  float left = box.x;
  if (style.align == HAlign::Center) left = box.x + 0.5f * (box.width - widest);
  if (style.align == HAlign::Right) left = box.x + box.width - widest;
  const Rect used{left, top - boxHeight, widest, boxHeight};

  glm::vec4 color = style.color;
  glm::vec4 outline = style.outlineColor;
  color.a *= opacity();
  outline.a *= opacity();
  // The box is worked out before this exit, so callers get the same result when nothing is
  // collected or visible.
  if (!collecting_ || (color.a <= 0.0f && (outline.a <= 0.0f || style.outlineWidth <= 0.0f))) return used;

  Begin(fonts_->atlas().get(), false, false, true);
  // Outline width in distance-field units: 128/kPadding steps per base pixel, out of 255.
  const float fieldPerPixel = (128.0f / static_cast<float>(Fonts::kPadding)) / 255.0f / scale;
  // The division by scale above converts screen pixels to base pixels: at scale 0.5 an outline of
  // 2 counts as 4. The cap keeps it within the field's range.
  const float outlineField = std::min(style.outlineWidth * fieldPerPixel, 0.45f);
  Vertex2D proto{};
  proto.color = color;
  proto.outline = outline;
  proto.params = {0.0f, 1.0f, style.outlineWidth > 0.0f ? outlineField : 0.0f, 0.0f};
  // Each glyph's quad keeps only the part of its field margin where the shader can draw: most
  // of a padded quad is field too far out to show, and every pixel of it is paid for.
  float screenPerBase = scale;
  if (!transforms_.empty()) {
    const glm::mat3& m = transforms_.back();
    const float e = m[0][0] * m[0][0] + m[0][1] * m[0][1];
    const float f = m[0][0] * m[1][0] + m[0][1] * m[1][1];
    const float g = m[1][0] * m[1][0] + m[1][1] * m[1][1];
    // The smaller eigenvalue of the matrix's Gram form, which is the square of its smallest
    // stretch. Scaling by 2 and 0.5 gives e 4, g 0.25 and least 0.25, hence a factor of 0.5. The
    // max below guards the root against rounding under zero.
    const float least = 0.5f * (e + g) - std::sqrt(0.25f * (e - g) * (e - g) + f * f);
    screenPerBase *= std::sqrt(std::max(least, 0.0f));
  }
  const float reach = Fonts::FieldReach(style.outlineWidth > 0.0f ? outlineField : 0.0f, screenPerBase);
  const float inset = static_cast<float>(Fonts::kPadding) - reach;
  // The same inset in atlas coordinates; trimming quad and texture by equal amounts keeps the
  // glyph's size and place.
  const float texel = inset / static_cast<float>(Fonts::kAtlasSize);
  float baseline = top - fonts_->ascent() * scale;
  for (const Line& l : lines) {
    // Each line is aligned by its own width, not by the widest one.
    float x0 = box.x;
    if (style.align == HAlign::Center) x0 = box.x + 0.5f * (box.width - l.width * scale);
    if (style.align == HAlign::Right) x0 = box.x + box.width - l.width * scale;
    for (const auto& [cp, pen] : l.glyphs) {
      const Fonts::Glyph& g = fonts_->GetGlyph(cp);
      if (!g.visible) continue;
      const glm::vec2 a{x0 + (pen + g.x0 + inset) * scale, baseline + (g.y0 + inset) * scale};
      const glm::vec2 b{x0 + (pen + g.x1 - inset) * scale, baseline + (g.y1 - inset) * scale};
      if (b.x <= a.x || b.y <= a.y) continue;
      // PushQuad expects the quad's centre here.
      proto.shape = glm::vec4(0.5f * (a + b), 0.0f, 0.0f);
      PushQuad(a, b, {g.u0 + texel, g.v1 - texel}, {g.u1 - texel, g.v0 + texel}, proto);
    }
    baseline -= lineHeight;
  }
  return used;
}

}  // namespace engine::render

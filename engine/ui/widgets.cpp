/*
 * Assembles ready-made widgets as trees of objects, each with its RectTransform added before the
 * components that look for it. Larger builders reuse CreateRect, CreateImage and CreateText for
 * their parts, then hand the parts to the main component. Most of them hold a Batch for their
 * whole body, so fields set after AddComponent are in place when the creation hooks run.
 * Decorative parts stop taking the pointer, which leaves the hit to the graphic beneath them.
 */
#include "engine/ui/widgets.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"

namespace engine::ui::widgets {

namespace {

// Creation hooks wait until the whole tree is wired.
class Batch {
 public:
  // Builders nest these: CreateButton keeps its batch open while CreateImage opens and closes
  // another, so the hooks have to wait for the outermost one. The destructor closes the batch on
  // every way out, early returns included.
  explicit Batch(core::World& w) : w_(w) { w_.BeginBatch(); }
  ~Batch() { w_.EndBatch(); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  core::World& w_;
};

core::Object& NewUiObject(core::Object& parent, const std::string& name, const glm::vec2& size) {
  core::Object& o = parent.world().CreateObject(name, &parent);
  auto& r = o.AddComponent<RectTransform>();
  r.SetSizeDelta(size);
  return o;
}

}  // namespace

// Makes a root object, with no parent. Order and scale mode are set inside the batch, before the
// canvas's creation hooks run.
Canvas& CreateCanvas(core::World& world, const std::string& name, int sortOrder, ScaleMode mode) {
  Batch batch(world);
  core::Object& o = world.CreateObject(name);
  o.AddComponent<RectTransform>();
  auto& c = o.AddComponent<Canvas>();
  c.SetSortOrder(sortOrder);
  c.scaleMode = mode;
  return c;
}

RectTransform& CreateRect(core::Object& parent, const std::string& name, const glm::vec2& size) {
  return *NewUiObject(parent, name, size).GetComponent<RectTransform>();
}

Image& CreateImage(core::Object& parent, const std::string& name, const glm::vec4& color, const glm::vec2& size,
                   float cornerRadius) {
  Batch batch(parent.world());
  core::Object& o = NewUiObject(parent, name, size);
  auto& img = o.AddComponent<Image>();
  img.SetColor(color);
  img.cornerRadius = cornerRadius;
  return img;
}

Text& CreateText(core::Object& parent, const std::string& name, const std::string& text, float fontSize,
                 const glm::vec4& color, const glm::vec2& size) {
  Batch batch(parent.world());
  core::Object& o = NewUiObject(parent, name, size);
  auto& t = o.AddComponent<Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.SetColor(color);
  return t;
}

Button& CreateButton(core::Object& parent, const std::string& name, const std::string& label, const glm::vec4& color,
                     const glm::vec2& size) {
  Batch batch(parent.world());
  // The face is the button's own object, not a child, so it serves both as the hit area and as the
  // graphic the button acts on.
  Image& face = CreateImage(parent, name, color, size, style::kButtonRadius);
  face.bottomEdge = style::kButtonEdge;
  core::Object& o = face.object();
  auto& b = o.AddComponent<Button>();
  b.targetGraphic = &face;
  Text& t = CreateText(o, "Label", label, style::kButtonTextSize, style::kWhite, size);
  // The second inset equals the height of the bottom edge, which centres the label on the face
  // above that edge rather than on the whole rectangle.
  t.object().GetComponent<RectTransform>()->Stretch({16.0f, style::kButtonEdge, 16.0f, 0.0f});
  t.outlineWidth = 4.0f;
  // Darkens the button's colour for the outline: a channel of 0.8 becomes 0.44. Alpha is fixed at
  // 1, so a translucent button still gets an opaque outline.
  t.outlineColor = glm::vec4(glm::vec3(color) * 0.55f, 1.0f);
  t.raycastTarget = false;
  return b;
}

Toggle& CreateToggle(core::Object& parent, const std::string& name, const std::string& label, bool isOn) {
  Batch batch(parent.world());
  RectTransform& root = CreateRect(parent, name, {520.0f, 110.0f});
  core::Object& o = root.object();
  Image& box = CreateImage(o, "Box", style::kWhite, {96.0f, 96.0f}, 24.0f);
  box.bottomEdge = 8.0f;
  box.edgeColor = style::kTrack;
  // Falls back to a direct lookup because rect() can still be null here, inside the open batch.
  RectTransform* br = box.rect() != nullptr ? box.rect() : box.object().GetComponent<RectTransform>();
  br->SetAnchor({0.0f, 0.5f});
  br->SetPivot({0.0f, 0.5f});
  Image& mark = CreateImage(box.object(), "Checkmark", style::kGreen, {60.0f, 60.0f}, 14.0f);
  mark.raycastTarget = false;
  Text& t = CreateText(o, "Label", label, style::kBodySize, style::kInk, {400.0f, 100.0f});
  t.hAlign = HAlign::Left;
  RectTransform* tr = t.object().GetComponent<RectTransform>();
  tr->SetAnchor({0.0f, 0.5f});
  tr->SetPivot({0.0f, 0.5f});
  // The box ends at 96, so the label starts 24 units after it, and its 400 units of width end
  // exactly at the row's 520.
  tr->SetAnchoredPosition({120.0f, 0.0f});
  // The whole row takes the pointer: an invisible image under it.
  auto& hit = o.AddComponent<Image>();
  hit.SetColor(glm::vec4(0.0f));
  auto& toggle = o.AddComponent<Toggle>();
  toggle.checkmark = &mark;
  // Comes after the checkmark is assigned, so the starting state is applied to a toggle that
  // already has its mark.
  toggle.SetIsOnWithoutNotify(isOn);
  return toggle;
}

Slider& CreateSlider(core::Object& parent, const std::string& name, const glm::vec2& size) {
  Batch batch(parent.world());
  // The row is 40 units taller than the track, which gives the finger 20 more above and below.
  // With the default height of 48 the row is 88 high and the 84-unit handle fits inside it.
  RectTransform& root = CreateRect(parent, name, {size.x, size.y + 40.0f});
  core::Object& o = root.object();
  auto& hit = o.AddComponent<Image>();
  hit.SetColor(glm::vec4(0.0f));
  // A radius of half the height makes the ends of the track semicircles; the fill uses the same
  // radius to match.
  Image& track = CreateImage(o, "Track", style::kTrack, size, size.y / 2.0f);
  Image& fill = CreateImage(track.object(), "Fill", style::kBlue, {0.0f, 0.0f}, size.y / 2.0f);
  RectTransform* fr = fill.object().GetComponent<RectTransform>();
  fr->Stretch();
  fill.raycastTarget = false;
  Image& handle =
      CreateImage(track.object(), "Handle", style::kWhite, {size.y + 36.0f, size.y + 36.0f}, (size.y + 36.0f) / 2.0f);
  handle.bottomEdge = 8.0f;
  handle.edgeColor = style::kTrack * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
  handle.raycastTarget = false;
  auto& s = o.AddComponent<Slider>();
  s.fillRect = fr;
  s.handleRect = handle.object().GetComponent<RectTransform>();
  // The fill and handle must be wired before this call, which gives the slider its starting value.
  s.SetValueWithoutNotify(0.0f);
  return s;
}

ScrollView& CreateScrollView(core::Object& parent, const std::string& name, const glm::vec2& size,
                             const glm::vec2& contentSize, bool horizontal, bool vertical) {
  Batch batch(parent.world());
  Image& bg = CreateImage(parent, name, style::kSoftBackground, size, 24.0f);
  core::Object& o = bg.object();
  RectTransform& viewport = CreateRect(o, "Viewport", size);
  // Insets the clipped area by 12 units on each side, so a 600 by 800 view shows 576 by 776 of its
  // content. The background stays outside the mask and frames it.
  viewport.Stretch({12.0f, 12.0f, 12.0f, 12.0f});
  viewport.object().AddComponent<RectMask>();
  RectTransform& content = CreateRect(viewport.object(), "Content", contentSize);
  // With anchor and pivot both at the top-left, position zero lines the content's corner up with
  // the viewport's, and a larger content size extends right and down.
  content.SetAnchor({0.0f, 1.0f});
  content.SetPivot({0.0f, 1.0f});
  auto& sv = o.AddComponent<ScrollView>();
  sv.viewport = &viewport;
  sv.content = &content;
  sv.horizontal = horizontal;
  sv.vertical = vertical;
  return sv;
}

InputField& CreateInputField(core::Object& parent, const std::string& name, const std::string& placeholder,
                             std::size_t characterLimit, const glm::vec2& size) {
  Batch batch(parent.world());
  Image& bg = CreateImage(parent, name, style::kWhite, size, 28.0f);
  bg.bottomEdge = 8.0f;
  bg.edgeColor = style::kTrack;
  core::Object& o = bg.object();
  Text& text = CreateText(o, "Text", "", style::kBodySize, style::kInk, size);
  text.hAlign = HAlign::Left;
  text.raycastTarget = false;
  text.object().GetComponent<RectTransform>()->Stretch({32.0f, 8.0f, 32.0f, 0.0f});
  // Has the same insets and alignment as the typed text, so the first typed character appears
  // where the hint began. The multiplier lowers only its alpha, to 45 % of the ink colour's.
  Text& hint =
      CreateText(o, "Placeholder", placeholder, style::kBodySize, style::kInk * glm::vec4(1, 1, 1, 0.45f), size);
  hint.hAlign = HAlign::Left;
  hint.raycastTarget = false;
  hint.object().GetComponent<RectTransform>()->Stretch({32.0f, 8.0f, 32.0f, 0.0f});
  Image& caret = CreateImage(o, "Caret", style::kInk, {6.0f, style::kBodySize * 1.2f});
  caret.raycastTarget = false;
  RectTransform* cr = caret.object().GetComponent<RectTransform>();
  // With the pivot on the left edge, the caret's x position is where its left side stands,
  // whatever its width.
  cr->SetPivot({0.0f, 0.5f});
  auto& field = o.AddComponent<InputField>();
  field.textComponent = &text;
  field.placeholder = &hint;
  field.caret = &caret;
  field.SetCharacterLimit(characterLimit);
  // A new field has no focus, so its caret starts out hidden.
  caret.SetEnabled(false);
  return field;
}

Dropdown& CreateDropdown(core::Object& parent, const std::string& name, std::vector<std::string> options,
                         const glm::vec2& size) {
  Batch batch(parent.world());
  Image& bg = CreateImage(parent, name, style::kWhite, size, 28.0f);
  bg.bottomEdge = 8.0f;
  bg.edgeColor = style::kTrack;
  core::Object& o = bg.object();
  Text& caption = CreateText(o, "Label", "", style::kBodySize, style::kInk, size);
  caption.hAlign = HAlign::Left;
  caption.raycastTarget = false;
  // The right inset of 90 keeps long captions clear of the arrow, which is 60 wide and centred 50
  // from the right edge, so it covers the span from 20 to 80.
  caption.object().GetComponent<RectTransform>()->Stretch({32.0f, 8.0f, 90.0f, 0.0f});
  Text& arrow = CreateText(o, "Arrow", "\u25BC", style::kBodySize, style::kBlue, {60.0f, 60.0f});
  arrow.raycastTarget = false;
  RectTransform* ar = arrow.object().GetComponent<RectTransform>();
  ar->SetAnchor({1.0f, 0.5f});
  // The 4-unit lift is half of the bottom edge, which centres the arrow on the face.
  ar->SetAnchoredPosition({-50.0f, 4.0f});
  auto& d = o.AddComponent<Dropdown>();
  // Assigned before the options are set, so the dropdown already has a caption to show the chosen
  // one in.
  d.captionText = &caption;
  d.SetOptions(std::move(options));
  return d;
}

Blocker& CreateBlocker(core::Object& parent, const std::string& name) {
  Batch batch(parent.world());
  core::Object& o = NewUiObject(parent, name, glm::vec2(0.0f));
  o.GetComponent<RectTransform>()->Stretch();
  return o.AddComponent<Blocker>();
}

CanvasGroup& CreatePopup(core::Object& parent, const std::string& name, const glm::vec2& panelSize) {
  Batch batch(parent.world());
  core::Object& o = NewUiObject(parent, name, glm::vec2(0.0f));
  o.GetComponent<RectTransform>()->Stretch();
  auto& group = o.AddComponent<CanvasGroup>();
  // Made before the panel so that it lies behind it. It remains a pointer target, which keeps
  // presses beside the panel from reaching the screen below.
  Image& backdrop = CreateImage(o, "Backdrop", style::kBackdrop, glm::vec2(0.0f));
  backdrop.object().GetComponent<RectTransform>()->Stretch();
  Image& panel = CreateImage(o, "Panel", style::kPanel, panelSize, style::kPanelRadius);
  panel.bottomEdge = 18.0f;
  panel.edgeColor = glm::vec4(0.80f, 0.76f, 0.70f, 1.0f);
  return group;
}

void PlayPopupEntrance(CanvasGroup& popup) {
  // Hides the popup at once, so it isn't seen at full opacity before the tween's first step.
  popup.SetAlpha(0.0f);
  FadeGroup(popup, 1.0f, style::kPopupFadeTime).SetRealTime();
  // Finds the panel by the name CreatePopup gives it; a group without such a child just fades in.
  if (core::Object* panel = popup.object().FindChild("Panel")) {
    panel->SetLocalScale(glm::vec3(style::kPopupStartScale, style::kPopupStartScale, 1.0f));
    // The out-back curve passes the target before settling, so the panel briefly grows beyond full
    // size.
    tween::Scale(*panel, glm::vec3(1.0f), style::kPopupScaleTime).SetEase(tween::Ease::OutBack).SetRealTime();
  }
}

}  // namespace engine::ui::widgets

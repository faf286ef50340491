/*
 * Builds a demo screen in code: one canvas with the widgets laid out from top to bottom, and a
 * second, higher canvas that holds the popup. BuildGallery creates both canvases, then places most
 * widgets at fixed reference coordinates through At. Draw order follows creation order among
 * siblings, so the background comes first and labels come after the fills they sit on. The Play
 * button's handler calls OpenPopup, which finds its canvas by the name "Popups", so that name must
 * match in both places.
 */
#include "engine/ui/gallery_scene.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {

namespace w = widgets;

RectTransform& RectOf(core::Component& c) { return *c.object().GetComponent<RectTransform>(); }

// Places a widget with its centre at (x, y) from the canvas's top-centre, in reference units.
template <class T>
T& At(T& widget, float x, float y) {
  // y grows upwards, so places below the top edge are negative: Play at (-255, -380) is left of
  // the middle and 380 units down.
  RectTransform& r = RectOf(widget);
  r.SetAnchor({0.5f, 1.0f});
  r.SetAnchoredPosition({x, y});
  // Returned with its own type, so a create call can be wrapped in At and still bound as a Button
  // or Slider.
  return widget;
}

Text& Caption(core::Object& parent, const std::string& text, float x, float y) {
  Text& t = w::CreateText(parent, "Caption " + text, text, 34.0f, style::kInk * glm::vec4(1, 1, 1, 0.7f), {480, 50});
  t.raycastTarget = false;
  return At(t, x, y);
}

void OpenPopup(core::World& world) {
  core::Object* layer = world.FindObject("Popups");
  // One popup at a time: while a child named Popup exists, another call does nothing.
  if (layer == nullptr || layer->FindChild("Popup") != nullptr) return;
  CanvasGroup& popup = w::CreatePopup(*layer, "Popup", {860, 700});
  core::Object& panel = *popup.object().FindChild("Panel");
  Text& title = w::CreateText(panel, "Popup title", "Nice!", style::kTitleSize, style::kInk, {760, 140});
  RectOf(title).SetAnchoredPosition({0, 200});
  Text& body = w::CreateText(panel, "Popup body", "A popup shields what lies under it.", style::kBodySize, style::kInk,
                             {760, 200});
  body.wrap = true;
  Button& close = w::CreateButton(panel, "Popup close", "OK", style::kGreen);
  RectOf(close).SetAnchoredPosition({0, -200});
  core::Handle<core::Object> handle(popup.object());
  // The handle covers a popup that is already gone; world is held by reference and must outlive
  // the button.
  close.onClick.AddListener([handle, &world] {
    if (core::Object* o = handle.get()) world.Destroy(*o);
  });
  w::PlayPopupEntrance(popup);
}

}  // namespace

void BuildGallery(core::World& world) {
  Canvas& canvas = w::CreateCanvas(world, "Gallery", 0);
  core::Object& root = canvas.object();
  w::CreateCanvas(world, "Popups", 10);

  Image& bg = w::CreateImage(root, "Background", style::kSoftBackground, {0, 0});
  RectOf(bg).Stretch();

  // Header with the title and an animated gold counter.
  Image& header = w::CreateImage(root, "Header", style::kBlue, {0, 220});
  // Anchored to both top corners, the header follows the canvas width, and the pivot on its top
  // edge makes the 220 units hang down.
  RectOf(header).SetAnchors({0, 1}, {1, 1});
  RectOf(header).SetPivot({0.5f, 1.0f});
  Text& title = w::CreateText(header.object(), "Title", "Widgets", style::kTitleSize, style::kWhite, {600, 160});
  title.outlineWidth = 6.0f;
  title.outlineColor = style::kOutline;
  RectOf(title).SetAnchoredPosition({-160, 0});
  Image& gold = w::CreateImage(header.object(), "Gold", style::kYellow, {300, 100}, 50.0f);
  gold.bottomEdge = 10.0f;
  RectOf(gold).SetAnchoredPosition({330, 0});
  Text& goldText = w::CreateText(gold.object(), "Gold amount", "0", 56.0f, style::kWhite, {280, 90});
  goldText.outlineWidth = 4.0f;
  goldText.outlineColor = glm::vec4(0.6f, 0.4f, 0.0f, 1.0f);
  // Rounding shows 1249.6 as 1250, where a bare cast would show 1249. The callback holds goldText
  // by reference, so it must not run once the text is destroyed.
  tween::Float(goldText, 0.0f, 1250.0f, 2.0,
               [&goldText](float v) { goldText.SetText(fmt::format("{}", static_cast<int>(std::lround(v)))); })
      .SetEase(tween::Ease::OutCubic)
      .SetRealTime();

  // Buttons.
  Caption(root, "Buttons", 0, -270);
  Button& play = At(w::CreateButton(root, "Play", "Play", style::kGreen), -255, -380);
  Button& ad = At(w::CreateButton(root, "Watch ad", "\u25B6 x3", style::kOrange), 255, -380);
  // Three 300-wide buttons at -340, 0 and 340 leave gaps of 40, and their outer edges at 490 stay
  // inside the 540 half width.
  Button& unlock = At(w::CreateButton(root, "Unlock", "解锁", style::kBlue, {300, 130}), -340, -550);
  At(w::CreateButton(root, "Equip", "装备", style::kGreen, {300, 130}), 0, -550);
  Button& unequip = At(w::CreateButton(root, "Unequip", "卸下装备", style::kRed, {300, 130}), 340, -550);
  unequip.SetInteractable(false);
  Text& noThanks = At(w::CreateText(root, "No thanks", "No thanks", style::kBodySize, style::kInk, {300, 80}), 0, -660);
  // The text already exists, so Button::OnCreate picks it up as the graphic to grey.
  noThanks.object().AddComponent<Button>();
  play.object().GetComponent<Button>()->onClick.AddListener([&world] { OpenPopup(world); });
  (void)ad;
  (void)unlock;

  // An authored pulse on the play button.
  auto& pulse = play.object().AddComponent<TweenAnimation>();
  pulse.LoadText(R"({"realTime": true, "loops": -1, "loopType": "yoyo", "autoPlay": true,
                     "steps": [{"kind": "scale", "to": 1.05, "duration": 0.6, "ease": "inOutSine"}]})",
                 "gallery pulse");

  // Toggles and a slider.
  Caption(root, "Toggles and slider", 0, -750);
  At(w::CreateToggle(root, "Music on", "Music", true), -255, -840);
  At(w::CreateToggle(root, "Vibrate off", "Vibrate", false), 255, -840);
  Slider& volume = At(w::CreateSlider(root, "Volume"), 0, -950);
  volume.SetValueWithoutNotify(0.6f);

  // Filled images: a bar, a column and a radial timer.
  Caption(root, "Fill amounts", 0, -1040);
  Image& barTrack = At(w::CreateImage(root, "Bar track", style::kTrack, {600, 60}, 30.0f), -140, -1120);
  Image& bar = w::CreateImage(barTrack.object(), "Bar fill", style::kGreen, {0, 0}, 30.0f);
  RectOf(bar).Stretch();
  // The rect keeps the track's full 600 units; only the amount cuts the drawing, here to 420.
  bar.fillMethod = FillMethod::Horizontal;
  bar.SetFillAmount(0.7f);
  Text& percent = w::CreateText(barTrack.object(), "Bar text", "70%", 40.0f, style::kWhite, {600, 60});
  percent.outlineWidth = 3.0f;
  percent.outlineColor = style::kOutline;
  Image& columnTrack = At(w::CreateImage(root, "Column track", style::kTrack, {60, 200}, 12.0f), 250, -1160);
  Image& column = w::CreateImage(columnTrack.object(), "Column fill", style::kBlue, {0, 0}, 12.0f);
  RectOf(column).Stretch();
  column.fillMethod = FillMethod::Vertical;
  column.fillOrigin = FillOrigin::Bottom;
  column.SetFillAmount(0.5f);
  Image& dial = At(w::CreateImage(root, "Timer back", style::kTrack, {200, 200}, 100.0f), 400, -1160);
  Image& timer = w::CreateImage(dial.object(), "Timer fill", style::kRed, {0, 0}, 100.0f);
  RectOf(timer).Stretch();
  timer.fillMethod = FillMethod::Radial;
  // A 200-unit square with radius 100 is a disc, and 0.65 sweeps 234 of its 360 degrees from the
  // top.
  timer.fillOrigin = FillOrigin::Top;
  timer.SetFillAmount(0.65f);
  Text& seconds = w::CreateText(dial.object(), "Timer text", "7", 72.0f, style::kWhite, {200, 200});
  seconds.outlineWidth = 5.0f;
  seconds.outlineColor = style::kOutline;

  // A horizontal scroll view of cards.
  Caption(root, "Scroll view", 0, -1290);
  // Content width is seven steps of 260 (a 240 card and a 20 gap) plus a last gap: 1840 units
  // behind a 960 view.
  ScrollView& shop = At(w::CreateScrollView(root, "Cards", {960, 300}, {7 * 260 + 20, 276}, true, false), 0, -1450);
  const glm::vec4 colours[] = {style::kRed,
                               style::kOrange,
                               style::kYellow,
                               style::kGreen,
                               style::kBlue,
                               {0.62f, 0.40f, 0.90f, 1.0f},
                               {0.95f, 0.45f, 0.70f, 1.0f}};
  // The count must match the colours array and the 7 in the content width.
  for (int i = 0; i < 7; ++i) {
    Button& card = w::CreateButton(shop.content->object(), fmt::format("Card {}", i + 1), fmt::format("{}", i + 1),
                                   colours[i], {240, 240});
    RectTransform& r = RectOf(card);
    r.SetAnchor({0, 0.5f});
    r.SetPivot({0, 0.5f});
    r.SetAnchoredPosition({20.0f + 260.0f * static_cast<float>(i), 0});
  }

  // A text field and a faded group.
  Caption(root, "Text field and faded group", 0, -1630);
  InputField& name = At(w::CreateInputField(root, "Name", "Your name", 16, {560, 120}), -190, -1730);
  (void)name;
  RectTransform& faded = At(w::CreateRect(root, "Faded group", {320, 140}), 300, -1730);
  // Only opacity changes here; the group's interactable and blocksRaycasts flags keep their
  // defaults.
  faded.object().AddComponent<CanvasGroup>().SetAlpha(0.45f);
  w::CreateButton(faded.object(), "Faded button", "50%", style::kBlue, {300, 120});
  // On a canvas 1920 units high the dropdown's bottom edge is at 20, too low for its 416-unit
  // list, so it opens upwards.
  At(w::CreateDropdown(root, "Minigame", {"WackyRun", "SnakeBlock", "PlatformPush", "HitAndRun"}, {560, 100}), -190,
     -1850);
}

}  // namespace engine::ui

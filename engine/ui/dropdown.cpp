/*
 * Keeps a chosen index into a list of option strings and builds the popup list from ordinary
 * buttons each time it opens. Show hangs a full-canvas catcher button on the canvas root, with the
 * panel and one button per option under it; a click on the catcher or an option ends in Hide,
 * which destroys the whole tree. value_ stays -1 or a valid index because writes pass through
 * Clamp, and list_ alone tells whether the list is open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {
const std::string kNothing;
constexpr float kListGap = 8.0f;
}  // namespace

void Dropdown::OnCreate() {
  Widget::OnCreate();
  ShowCaption();
}

void Dropdown::OnDisable() {
  Widget::OnDisable();
  // The list hangs under the canvas, not under the dropdown, so it would otherwise stay on screen.
  Hide();
  if (pressScale.pressed()) pressScale.Release(object());
}

int Dropdown::Clamp(int v) const {
  if (options_.empty()) return -1;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // A first fill moves -1 to 0 and so runs the handlers. An index past the new end falls back to
  // the last option: 3 with two options becomes 1.
  const int v = Clamp(value_ < 0 ? 0 : value_);
  const bool changed = v != value_;
  value_ = v;
  ShowCaption();
  if (changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  ShowCaption();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  ShowCaption();
}

const std::string& Dropdown::selectedText() const {
  return value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[static_cast<std::size_t>(value_)]
                                                                   : kNothing;
}

void Dropdown::ShowCaption() {
  if (Text* t = captionText.get()) t->SetText(selectedText());
}

void Dropdown::Show() {
  if (isOpen() || options_.empty() || rect_ == nullptr) return;
  // The list goes on top of the dropdown's canvas, as its last child.
  core::Object* root = &object();
  while (root->parent() != nullptr && root->GetComponent<Canvas>() == nullptr) root = root->parent();
  Canvas* canvas = root->GetComponent<Canvas>();
  if (canvas == nullptr) return;
  const float s = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const Rect box = rect_->ScreenBounds();
  // Screen pixels back to canvas units: at scale 0.5 a 280 x 50 pixel box is 560 x 100, and four
  // options make the list 4 * 100 + 16 = 416 high.
  const glm::vec2 itemSize = box.size() / s;
  const float listHeight = itemSize.y * static_cast<float>(options_.size()) + 2.0f * kListGap;

  // A full-screen catcher under the list: a click outside closes it.
  Button& outside = widgets::CreateButton(*root, "Dropdown list", "", glm::vec4(0.0f), glm::vec2(0.0f));
  core::Object& list = outside.object();
  list.GetComponent<RectTransform>()->Stretch();
  if (auto* img = list.GetComponent<Image>()) img->bottomEdge = 0.0f;
  outside.pressScale.enabled = false;
  core::Handle<Dropdown> self(this);
  outside.onClick.AddListener([self] {
    if (Dropdown* d = self.get()) d->Hide();
  });

  Image& panel = widgets::CreateImage(list, "Options", style::kPanel, {itemSize.x, listHeight}, style::kButtonRadius);
  RectTransform* pr = panel.object().GetComponent<RectTransform>();
  pr->SetAnchor({0.0f, 0.0f});
  // With a 416-unit list, a dropdown whose bottom edge is at 500 opens below; at 300 the list
  // would run off the window, so it sits on the dropdown's top edge instead.
  const bool below = box.min.y / s - listHeight >= 0.0f;
  pr->SetPivot({0.0f, below ? 1.0f : 0.0f});
  pr->SetAnchoredPosition({box.min.x / s, below ? box.min.y / s : box.max.y / s});
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const bool chosen = static_cast<int>(i) == value_;
    Button& item = widgets::CreateButton(panel.object(), "Option " + std::to_string(i), options_[i],
                                         chosen ? style::kBlue : style::kPanel, itemSize - glm::vec2(2 * kListGap, 0));
    item.pressScale.enabled = false;
    if (auto* img = item.object().GetComponent<Image>()) img->bottomEdge = 0.0f;
    if (core::Object* label = item.object().FindChild("Label")) {
      auto* t = label->GetComponent<Text>();
      t->SetColor(chosen ? style::kWhite : style::kInk);
      t->outlineWidth = 0.0f;
      t->fontSize = style::kBodySize;
    }
    RectTransform* ir = item.object().GetComponent<RectTransform>();
    ir->SetAnchor({0.5f, 1.0f});
    ir->SetPivot({0.5f, 1.0f});
    // Rows hang from the panel's top: with 100-unit rows the offsets are -8, -108, -208.
    ir->SetAnchoredPosition({0.0f, -kListGap - itemSize.y * static_cast<float>(i)});
    const int index = static_cast<int>(i);
    item.onClick.AddListener([self, index] {
      if (Dropdown* d = self.get()) {
        // Closing first lets the value handlers see a closed dropdown. The captures survive the
        // item's destruction because Event::Invoke runs a copy of the handler.
        d->Hide();
        d->SetValue(index);
      }
    });
  }
  list_ = &list;
}

void Dropdown::Hide() {
  if (core::Object* l = list_.get()) world().Destroy(*l);
  list_.reset();
}

void Dropdown::OnPointerDown(const PointerData&) { pressScale.Press(object()); }
void Dropdown::OnPointerUp(const PointerData&) { pressScale.Release(object()); }
void Dropdown::OnPressCancelled() { pressScale.Release(object()); }

void Dropdown::OnClick(const PointerData&) {
  if (isOpen()) {
    Hide();
  } else {
    Show();
  }
}

}  // namespace engine::ui

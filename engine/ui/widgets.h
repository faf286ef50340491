#pragma once
// Builders for the widgets in the engine's default style (style.h): each makes a small object tree under
// `parent` with the RectTransform first, wires the parts together and returns the main component.
// Sizes and positions are reference units; every widget starts centred on its parent.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/style.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::core {
class World;
class Object;
}  // namespace engine::core

namespace engine::ui::widgets {

// A root object with a canvas.
Canvas& CreateCanvas(core::World& world, const std::string& name, int sortOrder,
                     ScaleMode mode = ScaleMode::ReferenceResolution);
// An empty UI object (a container).
RectTransform& CreateRect(core::Object& parent, const std::string& name, const glm::vec2& size = glm::vec2(100.0f));
Image& CreateImage(core::Object& parent, const std::string& name, const glm::vec4& color, const glm::vec2& size,
                   float cornerRadius = 0.0f);
Text& CreateText(core::Object& parent, const std::string& name, const std::string& text, float fontSize,
                 const glm::vec4& color, const glm::vec2& size);
// Rounded, with the darker bottom edge and a white outlined label; the label is the child "Label".
Button& CreateButton(core::Object& parent, const std::string& name, const std::string& label, const glm::vec4& color,
                     const glm::vec2& size = {480.0f, 150.0f});
// A box with a checkmark and a label on its right.
Toggle& CreateToggle(core::Object& parent, const std::string& name, const std::string& label, bool isOn = false);
// A rounded track with a fill and a round handle; children "Track/Fill" and "Track/Handle".
Slider& CreateSlider(core::Object& parent, const std::string& name, const glm::vec2& size = {640.0f, 48.0f});
// A clipped viewport ("Viewport") with a content rectangle ("Viewport/Content") of `contentSize`
// anchored at the top-left corner.
ScrollView& CreateScrollView(core::Object& parent, const std::string& name, const glm::vec2& size,
                             const glm::vec2& contentSize, bool horizontal, bool vertical);
InputField& CreateInputField(core::Object& parent, const std::string& name, const std::string& placeholder,
                             std::size_t characterLimit, const glm::vec2& size = {640.0f, 120.0f});
// A white rounded box with the chosen option's text ("Label") and a small arrow.
Dropdown& CreateDropdown(core::Object& parent, const std::string& name, std::vector<std::string> options,
                         const glm::vec2& size = {480.0f, 110.0f});
// Covers the whole parent and takes every hit.
Blocker& CreateBlocker(core::Object& parent, const std::string& name = "BlockInput");

// A popup: a full-screen 60 % black backdrop that takes every hit, and a rounded panel ("Panel")
// of `panelSize` in the middle. Returns the group that fades the whole popup.
CanvasGroup& CreatePopup(core::Object& parent, const std::string& name, const glm::vec2& panelSize);
// The popup entrance: panel from 0.8 to 1 (out-back, 0.25 s) and group from transparent to
// opaque (0.2 s), both on real time so a popup that pauses the game still animates.
void PlayPopupEntrance(CanvasGroup& popup);

}  // namespace engine::ui::widgets

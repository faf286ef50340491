#pragma once
// Every widget on one screen, for people looking at the look and feel and for the screenshot
// test: buttons (primary, rewarded, plain text, not interactable, CJK labels), toggles, a slider,
// filled images (a bar, a column and a radial timer), a horizontal scroll view of cards, a text
// field, a faded canvas group, a dropdown, an animated counter, an authored pulse, and a button
// that opens a popup with its entrance. Reachable with --scene ui-gallery.
namespace engine::core {
class World;
}

namespace engine::ui {

inline constexpr const char* kGalleryScene = "ui-gallery";

void BuildGallery(core::World& world);

}  // namespace engine::ui

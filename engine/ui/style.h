#pragma once
// The engine's default style: what its own widgets (buttons, toggles, sliders, fields, dropdowns,
// popups) and its own screens (the widget gallery, the stand-in advertisement) wear when nobody
// says otherwise. Colours and sizes at the reference resolution (1080 x 1920). A game keeps its
// palette and what each colour means to it in its own code and passes those colours in.
#include <glm/glm.hpp>

namespace engine::ui::style {

// Plain hues, for button faces and fills chosen by the caller.
inline constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.31f, 1.0f};  // also a toggle's check mark
inline constexpr glm::vec4 kOrange{1.00f, 0.60f, 0.12f, 1.0f};
inline constexpr glm::vec4 kBlue{0.22f, 0.60f, 0.96f, 1.0f};  // also a slider's fill, a chosen option
inline constexpr glm::vec4 kRed{0.94f, 0.30f, 0.30f, 1.0f};
inline constexpr glm::vec4 kYellow{1.00f, 0.84f, 0.20f, 1.0f};

inline constexpr glm::vec4 kPanel{1.00f, 0.98f, 0.94f, 1.0f};           // popup panels, dropdown lists
inline constexpr glm::vec4 kSoftBackground{0.86f, 0.93f, 0.99f, 1.0f};  // scroll views
inline constexpr glm::vec4 kTrack{0.82f, 0.84f, 0.88f, 1.0f};           // slider tracks, field edges
inline constexpr glm::vec4 kInk{0.18f, 0.20f, 0.26f, 1.0f};             // text on light backgrounds
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};              // button labels, fields
inline constexpr glm::vec4 kOutline{0.10f, 0.10f, 0.16f, 1.0f};         // outlines of text over a scene
inline constexpr glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};           // behind popups

inline constexpr float kTitleSize = 84.0f;
inline constexpr float kButtonTextSize = 54.0f;
inline constexpr float kBodySize = 40.0f;

inline constexpr float kButtonRadius = 36.0f;
inline constexpr float kButtonEdge = 14.0f;  // the darker bottom edge
inline constexpr float kPanelRadius = 48.0f;

// Popup entrance: scale 0.8 -> 1 with out-back over 0.25 s, fade in over 0.2 s, real time.
inline constexpr float kPopupStartScale = 0.8f;
inline constexpr double kPopupScaleTime = 0.25;
inline constexpr double kPopupFadeTime = 0.2;

}  // namespace engine::ui::style

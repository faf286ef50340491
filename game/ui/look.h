#pragma once
// The game's palette and sizes at the reference resolution (1080 x 1920), and what each colour
// means on its screens. Panels, popup entrances and button shapes are those the engine's
// widgets draw (engine/ui/style.h), so what the game builds beside them matches.
#include <glm/glm.hpp>

#include "engine/ui/style.h"

namespace game::look {

inline constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.31f, 1.0f};   // primary actions
inline constexpr glm::vec4 kOrange{1.00f, 0.60f, 0.12f, 1.0f};  // rewarded-advertisement actions
inline constexpr glm::vec4 kBlue{0.22f, 0.60f, 0.96f, 1.0f};    // navigation, chosen tabs
inline constexpr glm::vec4 kRed{0.94f, 0.30f, 0.30f, 1.0f};     // close, loss
inline constexpr glm::vec4 kYellow{1.00f, 0.84f, 0.20f, 1.0f};  // gold, trophies
inline constexpr glm::vec4 kSoftBackground{0.86f, 0.93f, 0.99f, 1.0f};
inline constexpr glm::vec4 kTrack{0.82f, 0.84f, 0.88f, 1.0f};  // empty bars, switched-off buttons
inline constexpr glm::vec4 kInk{0.18f, 0.20f, 0.26f, 1.0f};    // text on light backgrounds
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kOutline{0.10f, 0.10f, 0.16f, 1.0f};  // text over the 3D scene

inline constexpr glm::vec4 kPanel = engine::ui::style::kPanel;        // popup panels
inline constexpr glm::vec4 kBackdrop = engine::ui::style::kBackdrop;  // behind popups
inline constexpr float kPanelRadius = engine::ui::style::kPanelRadius;
inline constexpr float kTitleSize = engine::ui::style::kTitleSize;
inline constexpr float kBodySize = engine::ui::style::kBodySize;

inline constexpr float kPopupStartScale = engine::ui::style::kPopupStartScale;
inline constexpr double kPopupScaleTime = engine::ui::style::kPopupScaleTime;

}  // namespace game::look

#pragma once
// The autoplay policy's hand: it taps a button through the pointer, as a person's finger would,
// so a scripted run goes through the same hit tests and input blocks.
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"

namespace engine::ui {

// The button's centre on the screen, laid out as of now.
glm::vec2 ButtonScreenCenter(const engine::ui::Button& button);

// The shown button whose label reads `label` (letter case aside), for a driver from outside the
// game (the browser test) to aim a real finger at; the last in hierarchy order when several do,
// as a popup comes after the screen it covers. Nothing when none is shown.
const engine::ui::Button* FindButtonByLabel(const engine::core::World& world, std::string_view label);

// Presses at the button's centre, waits a frame and releases. A missing button is skipped.
engine::time::Routine TapButton(engine::core::Handle<engine::ui::Button> button);

}  // namespace engine::ui

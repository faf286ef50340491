#pragma once
// The autoplay policy's hand: it taps a button through the pointer, as a person's finger would,
// so a scripted run goes through the same hit tests and input blocks.
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "game/ui/ui_rect.h"

namespace game {

// Presses at the button's centre, waits a frame and releases. A missing button is skipped.
engine::time::Routine TapButton(engine::core::Handle<UiButton> button);

}  // namespace game

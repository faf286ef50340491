#pragma once
// The autoplay policy of a match: it plays with the pointer as a person would. It waits for the
// start area, presses it, drags up (towards the finish) and holds; every few seconds it lifts
// the finger for a push and presses again, and it lets go when the match ends. A minigame with
// other controls gives its own policy here. It never changes the rules.
#include "engine/time/routine.h"

namespace game {

class Form_Gameplay;

engine::time::Routine PlayMatch(Form_Gameplay& form);

}  // namespace game

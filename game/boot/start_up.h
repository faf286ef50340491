#pragma once
// The game's start-up sequence, run by the GameManager at its first frame. It sits above the
// screens and the services because it starts both: it decides where the player lands, straight
// in a match on the very first session, on the home screen afterwards.
//
// In game-time waits:
//   0. load the save record; with isRemoveAllAds: splash off, show the form, bar on, music,
//      wait for the choice and go to 6; otherwise wait 0.1 s
//   1. start the services; 2.5 s
//   2. splash off; 0.5 s
//   3. bar on, music, first-open steps; until they are done
//   4. until the bar passes 1.25
//   5. show the loading screen; until the character is chosen
//   6. save; first session: the first match; later: home (or a match with isPlayMinigameNow)
#include "engine/time/routine.h"

namespace game {

class GameManager;

engine::time::Routine I_StartGame(GameManager& gm);

}  // namespace game

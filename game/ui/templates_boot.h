#pragma once
// The popup templates the game manager hands to the screen manager, filled in by each group of
// screens on the persistent managers once the catalogue is loaded.
namespace game {

class GameManager;

void AddEndOfMatchTemplates(GameManager& gm);  // end-of-match popup, revive, skin offer
void AddHomeTemplates(GameManager& gm);        // shop, earning, free-skin offer, settings, rate, no-ads, internet
void AddTrophyTemplates(GameManager& gm);      // the win-ladder reward screen

}  // namespace game

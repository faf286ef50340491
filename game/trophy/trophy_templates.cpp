#include "game/core/game_manager.h"
#include "game/ui/templates_boot.h"

namespace game {

// The reward screen is the trophy scene's own form, built with the scene (trophy_scenes.cpp), and
// shows no popup of its own: there is no template to hand the game manager.
void AddTrophyTemplates(GameManager& gm) {}

}  // namespace game

#include "game/core/game_manager.h"
#include "game/ui/templates_boot.h"

namespace game {

void AddTrophyTemplates(GameManager& gm) {}

}  // namespace game

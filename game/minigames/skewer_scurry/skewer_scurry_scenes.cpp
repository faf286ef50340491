#include "game/minigames/skewer_scurry/skewer_scurry_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterSkewerScurryScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game

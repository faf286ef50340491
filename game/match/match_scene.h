#pragma once
// What every match scene shares, whatever its minigame: the player's and the bots' character
// templates, the indicator and hit-effect templates, the camera rig and the scene's systems. The
// gameplay screen's scene (game/ui/gameplay_scene.h) puts them together over a minigame's map.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/core/enums.h"

namespace game {

class Character;
class Player;

// Characters: a root with its body, the turning child with the model, the indicator anchor.
void BuildCharacterBody(engine::core::Object& root, Character& c);
engine::core::Template BotTemplate();
Player& BuildPlayer(engine::core::World& world, const glm::vec3& at);
engine::core::Template IndicatorTemplate();
engine::core::Template EffectDamagedTemplate();
// The camera rig under the player, with the main camera on it.
engine::core::Object& BuildCameraRig(engine::core::World& world, engine::core::Object& follow);
// The match's systems and light, on an object of their own.
void AddMatchSystems(engine::core::World& world);

}  // namespace game

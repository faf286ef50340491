/*
 * Switches a pellet between free and owned. A touch by a living character lands in OnTriggerEnter,
 * which either links the pellet through ConnectToChar or, if somebody else owns it, may eliminate
 * the toucher. Linking and releasing keep myChar and the map's free list in step, and both raise
 * epoch_, which voids flight timers still waiting.
 */
#include "game/minigames/slither/slither_food.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/model_char.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/minigames/slither/slither_chain.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace game {

void Slither_Food::Paint(const glm::vec4& color) {
  if (mesh) mesh->material.color = color;
}

void Slither_Food::NameFree() { object().SetName("Food (" + std::to_string(id) + ")"); }

void Slither_Food::OnTriggerEnter(engine::core::Component& other) {
  Character* c = CharacterOfBody(other);
  if (c == nullptr || !c->isAlive) return;
  Slither_Manager* m = Slither_Manager::ins();
  if (!myChar) {
    ConnectToChar(*c);
    if (m != nullptr && myChar.get() == c) m->OnFoodCollected(*c);
  } else if (myChar->idChar != c->idChar && c->timeUndying < 0.0f) {
    c->OnTriggerEnter_Die(ColliderKillChar::Smash);
    if (m != nullptr) m->OnSmashed(*c);
  }
}

void Slither_Food::ConnectToChar(Character& character) {
  Slither_Manager* m = Slither_Manager::ins();
  if (m == nullptr) return;
  Slither_Chain& chain = m->ChainOf(character);
  myChar = &character;
  // The count is read before the pellet joins, so it equals the pellet's index: the first one gets
  // _0.
  object().SetName("Food (" + std::to_string(id) + ")_" + std::to_string(chain.count()));
  if (character.modelChar) Paint(character.modelChar->ColorCur());
  chain.listFoods.emplace_back(this);
  if (map) {
    auto& free = map->listFood_NotUsed;
    free.erase(std::remove(free.begin(), free.end(), engine::core::Handle<Slither_Food>(this)), free.end());
  }
  isMoveFollowChar = false;
  const int epoch = ++epoch_;
  engine::time::StartRoutine(*this, CountTime(epoch), "Slither_Food.CountTime");
}

engine::time::Routine Slither_Food::CountTime(int epoch) {
  co_await engine::time::WaitRealSeconds(kFlySeconds);
  // Collected, released and collected again within a second gives epochs 1, 2 and 3: the first
  // timer holds 1, finds 3 and does nothing.
  if (epoch == epoch_ && myChar) isMoveFollowChar = true;
}

// The owner's listFoods still holds the pellet afterwards; the caller has to clear it, as
// OnCharacterDied does.
void Slither_Food::DisconnectToChar() {
  ++epoch_;
  isMoveFollowChar = false;
  myChar.reset();
  if (map) {
    Paint(map->colorFoodBase);
    map->listFood_NotUsed.emplace_back(this);
  }
  NameFree();
}

}  // namespace game

/*
 * Runs the pellet arena's match by keeping a chain per character and refreshing it step by step.
 * chains_ is a cache indexed by idChar that ChainOf fills and chain only reads. DriveCharacters
 * runs each character, records where it got to, lays its pellets along that record and finally
 * ranks everybody by chain length. Bots get their goals from TargetFoodNext, which reads the map's
 * free list, and a death hands the whole chain back to that list.
 */
#include "game/minigames/slither/slither_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/clock.h"
#include "game/audio/sound_object.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/player.h"
#include "game/minigames/slither/slither_chain.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_map.h"
#include "game/ui/form_gameplay.h"

namespace game {

void Slither_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
}

Slither_Chain* Slither_Manager::chain(int i) const {
  if (i < 0 || i >= static_cast<int>(chains_.size())) return nullptr;
  return chains_[static_cast<std::size_t>(i)].get();
}

Slither_Chain& Slither_Manager::ChainOf(Character& c) {
  // A cached chain counts only if it sits on this very object; otherwise the component is looked
  // up or added and the slot overwritten.
  if (Slither_Chain* have = chain(c.idChar); have != nullptr && &have->object() == &c.object()) return *have;
  Slither_Chain* made = c.object().GetComponent<Slither_Chain>();
  if (made == nullptr) {
    made = &c.object().AddComponent<Slither_Chain>();
    // Room for a long match's chain and path up front, so growing them never allocates mid-run.
    made->listFoods.reserve(64);
    // With 64 pellets and a spacing of 3 the path keeps 3 x 69 = 207 points, well inside these
    // 288.
    made->listPosTail.reserve(64 * 4 + 32);
  }
  if (c.idChar >= 0) {
    // Ids may arrive in any order: id 4 on an empty cache makes five slots, of which 0 to 3 stay
    // empty until their characters come by.
    if (static_cast<int>(chains_.size()) <= c.idChar) chains_.resize(static_cast<std::size_t>(c.idChar) + 1);
    chains_[static_cast<std::size_t>(c.idChar)] = made;
  }
  return *made;
}

void Slither_Manager::InitGame() {
  // The player is ready for its chain before the bots pick their first pellets.
  if (Character* player = character(0)) ChainOf(*player);
  InitGameBase();
  for (int i = 0; i < characterCount(); ++i) {
    if (Character* c = character(i)) ChainOf(*c);
  }
  order_.reserve(static_cast<std::size_t>(characterCount()));
  if (Character* player = character(0)) {
    // The scene puts the player at the origin; the arena has a start point of its own for it.
    if (!nodes_Start.empty()) player->object().SetPosition(nodes_Start[0]);
    player->speedBack = speedDamagedChar;
    if (player->tran_Rotate) player->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  }
  if (camFollower* cam = camFollower::ins()) {
    if (localPositionStartGame) cam->localPositionStartGame = *localPositionStartGame;
    if (angleStartGame) cam->angleStartGame = *angleStartGame;
  }
  if (slither_Map) {
    for (const auto& f : slither_Map->listFoodsAll) {
      if (f) f->Paint(slither_Map->colorFoodBase);
    }
  }
}

void Slither_Manager::SetUpBot(AIBot& bot, int k) {
  ChainOf(bot);
  bot.speed = speedChar * 1.05f;
  bot.speedBack = speedDamagedChar;
  TargetFoodNext(bot);
  const glm::vec3 p = bot.object().position();
  // The target is taken at the bot's own height so that it turns without tilting; a target right
  // on top of the bot gives no direction and is skipped.
  const glm::vec3 to{bot.pos_TargetMove.x, p.y, bot.pos_TargetMove.z};
  if (glm::distance(to, p) > 1e-4f) bot.object().LookAt(to);
}

void Slither_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (Character* player = character(0); player != nullptr && player->modelChar && player->modelChar->sprite_ArrowForward) {
    player->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
  if (slither_Map) slither_Map->StartSpawn();
}

void Slither_Manager::EndGame() {
  Character* player = character(0);
  const bool alive = player != nullptr && player->isAlive;
  if (!EndGameBase(alive)) return;
  if (EndPopupExists() || !alive) return;
  if (player->tran_Rotate) player->tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
  if (camFollower* cam = camFollower::ins()) cam->state = 4;
  if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) form->confetiFx->SetActive(true);
}

// The pellets stay where they lie and are free at once for anybody. DisconnectToChar leaves
// listFoods alone, so the list does not change under the loop, and the clear has to follow it:
// otherwise LayoutChain would go on dragging released pellets.
void Slither_Manager::OnCharacterDied(Character& c) {
  Slither_Chain* ch = chain(c.idChar);
  if (ch == nullptr) return;
  for (const auto& f : ch->listFoods) {
    if (f) f->DisconnectToChar();
  }
  ch->listFoods.clear();
  // A revived character starts a new path from where it lands, not from where it fell.
  ch->listPosTail.clear();
}

void Slither_Manager::TargetFoodNext(AIBot& bot) {
  Slither_Chain& ch = ChainOf(bot);
  const glm::vec3 p = bot.object().position();
  Slither_Food* best = nullptr;
  float bestD = 0.0f;
  if (slither_Map) {
    for (const auto& h : slither_Map->listFood_NotUsed) {
      Slither_Food* f = h.get();
      // A pellet still waiting in the pool is nowhere on the floor.
      if (f == nullptr || !f->object().activeInHierarchy()) continue;
      const glm::vec3 d = f->object().position() - p;
      const float d2 = glm::dot(d, d);
      if (best == nullptr || d2 < bestD) {
        best = f;
        bestD = d2;
      }
    }
  }
  if (best != nullptr) {
    ch.foodTarget = best;
    bot.pos_TargetMove = best->object().position();
    return;
  }
  // Nothing free on the floor: an old target nobody took is still worth the walk.
  if (Slither_Food* old = ch.foodTarget.get(); old != nullptr && !old->myChar && old->object().activeInHierarchy()) {
    bot.pos_TargetMove = old->object().position();
    return;
  }
  // An empty target marks the bot as wandering, which RefreshBotTarget looks for.
  ch.foodTarget.reset();
  // Else wander about the middle of the arena, where the next pellets are likeliest near.
  auto& random = engine::core::Random::Shared();
  // A third of the spawn range: with 230 the point falls within about 76.7 of the origin on each
  // axis.
  const float hx = slither_Map ? slither_Map->MaxX_SpawnFood / 3.0f : 1.0f;
  const float hz = slither_Map ? slither_Map->MaxZ_SpawnFood / 3.0f : 1.0f;
  bot.pos_TargetMove = {random.Range(-hx, hx), 0.0f, random.Range(-hz, hz)};
}

void Slither_Manager::RefreshBotTarget(AIBot& bot) {
  Slither_Chain* ch = chain(bot.idChar);
  const Slither_Food* target = ch != nullptr ? ch->foodTarget.get() : nullptr;
  // The target also has an owner once the bot itself has picked it up, so a success leads straight
  // to the next choice.
  if (bot.DistanceToTarget() <= rangeTargetReached || (target != nullptr && target->myChar)) {
    TargetFoodNext(bot);
  } else if (target == nullptr && slither_Map) {
    // Wandering for want of pellets: go for one as soon as one lies on the floor.
    for (const auto& f : slither_Map->listFood_NotUsed) {
      // The search runs only when a pellet is really there. Calling it regardless would draw a new
      // random point each time, and the bot would keep changing course instead of finishing a
      // walk.
      if (f && f->object().activeInHierarchy()) {
        TargetFoodNext(bot);
        break;
      }
    }
  }
}

void Slither_Manager::DriveCharacters() {
  const float dt = static_cast<float>(engine::time::Clock::kFixedStep);
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    // Main comes first so that the path takes in any move it makes, and the chain is then laid on
    // the path just updated.
    c->Main();
    Slither_Chain* ch = chain(i);
    if (ch == nullptr) continue;
    RecordTail(i, *c, *ch);
    LayoutChain(*c, *ch, dt);
  }
  UpdateRanking();
}

void Slither_Manager::RecordTail(int i, Character& c, Slither_Chain& ch) {
  if (!slither_Map) return;
  const Slither_Map& map = *slither_Map;
  const glm::vec3 p = c.object().position();
  auto& tail = ch.listPosTail;
  const float threshold = i == 0 ? map.distanceSmoothMove : ratioTailBot * map.distanceSmoothMove;
  if (!tail.empty()) {
    const glm::vec3 d = p - tail.front();
    // Both sides are squared: at 10 the player leaves a point after about 3.2 units, a bot at 0.39
    // x 10 = 3.9 after about 2.0, so a bot's pellets trail closer together.
    if (glm::dot(d, d) < threshold) return;
  }
  tail.insert(tail.begin(), p);
  const std::size_t keep =
      static_cast<std::size_t>(std::max(map.distanceFoodsTail_ByAmountSmoothMove, 0)) * static_cast<std::size_t>(ch.count() + 5);
  // One point goes in and at most one out. Ten pellets at spacing 3 keep 3 x 15 = 45 points, while
  // the last pellet needs only index 30; the rest is slack.
  if (tail.size() > keep) tail.pop_back();
}

void Slither_Manager::LayoutChain(Character& c, Slither_Chain& ch, float dt) {
  if (!slither_Map || ch.listFoods.empty() || ch.listPosTail.empty()) return;
  const auto& tail = ch.listPosTail;
  const int last = static_cast<int>(tail.size()) - 1;
  const int spacing = slither_Map->distanceFoodsTail_ByAmountSmoothMove - (c.isBooster ? 2 : 0);
  const float maxMove = speedFoodFly * dt;
  for (std::size_t j = 0; j < ch.listFoods.size(); ++j) {
    Slither_Food* f = ch.listFoods[j].get();
    if (f == nullptr) continue;
    // With spacing 3, pellets 0, 1 and 2 take points 3, 6 and 9; the booster's spacing of 1 pulls
    // them to 1, 2 and 3. While the path is still short, the clamp stacks the rest on its oldest
    // point.
    const int s = std::clamp(spacing * static_cast<int>(j + 1), 0, last);
    engine::core::Object& o = f->object();
    const glm::vec3& slot = tail[static_cast<std::size_t>(s)];
    if (f->isMoveFollowChar) {
      o.SetPosition(slot);
    } else {
      const glm::vec3 at = o.position();
      const glm::vec3 d = slot - at;
      const float len = glm::length(d);
      // The last hop lands exactly on the slot instead of overshooting, and a length of zero does
      // not reach the division.
      o.SetPosition(len <= maxMove ? slot : at + d * (maxMove / len));
    }
    const glm::vec3& ahead = tail[static_cast<std::size_t>(std::clamp(s - 1, 0, last))];
    const glm::vec3 look = ahead - o.position();
    if (glm::dot(look, look) > 1e-8f) o.LookAt(ahead);
  }
}

void Slither_Manager::UpdateRanking() {
  order_.clear();
  for (int i = 0; i < characterCount(); ++i) {
    if (Character* c = character(i)) order_.push_back(c);
  }
  auto count = [this](const Character* c) {
    const Slither_Chain* ch = chain(c->idChar);
    return ch != nullptr ? ch->count() : 0;
  };
  // Insertion sort: stable (ties keep roster order) and, unlike the library's stable sort,
  // never asks for a buffer.
  for (std::size_t a = 1; a < order_.size(); ++a) {
    Character* moving = order_[a];
    const int n = count(moving);
    std::size_t b = a;
    while (b > 0 && count(order_[b - 1]) < n) {
      order_[b] = order_[b - 1];
      --b;
    }
    order_[b] = moving;
  }
  int place = 0;
  // Only living owners of a pellet use up a place: with everybody alive, counts of 5, 2, 7 and 0
  // in roster order give top 1, 2, 0 and 100.
  for (Character* c : order_) c->top = c->isAlive && count(c) > 0 ? place++ : 100;
}

void Slither_Manager::OnFoodCollected(Character& c) {
  // Only the player's own pops: nine bots collecting would be a constant patter.
  if (c.player != nullptr && sound_Collect) sound_Collect->PlaySound(0);
}

void Slither_Manager::OnSmashed(Character& c) {
  if (sound_Smash) sound_Smash->PlaySound(0);
}

AutoplayPolicy Slither_Manager::autoplayPolicy() const { return &SlitherAutoplay; }

}  // namespace game

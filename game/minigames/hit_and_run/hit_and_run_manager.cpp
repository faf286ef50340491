/*
 * Runs the match around the boats: it seats the characters, starts the waves, decides when bots
 * tap, and plays out wins and defeats. InitGame must have paired riders with boats through
 * SetUpBoats before StartGame sets the waves going on the map. From then on BotBrain reads what
 * the bot's boat is showing, OnBalloon passes a pop on to the map, and DriveCharacters sends
 * finished riders to Celebrate. A character and its boat are matched by number, and number 0 is
 * the player.
 */
#include "game/minigames/hit_and_run/hit_and_run_manager.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/core/game_manager.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/player.h"
#include "game/minigames/hit_and_run/hit_and_run_boat.h"
#include "game/minigames/hit_and_run/hit_and_run_map.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

using engine::core::Object;

void HitAndRun_Manager::OnCreate() {
  minigame = Minigame::HitAndRun;
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
  if (auto* settings = world().Service<engine::render::RenderSettings>()) settings->skyColor = skyColor;
}

// The course runs towards -z, so the sign is turned to make progress grow: a rider at z = -40 has
// come 40.
float HitAndRun_Manager::Progress(const Character& c) const { return -c.object().position().z; }

void HitAndRun_Manager::PrepareMinigame() {
  if (Character* p = character(0)) {
    // The scene puts the player at the origin; its lane is the course's.
    if (!nodes_Start.empty()) p->object().SetPosition(nodes_Start[0]);
  }
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionIntroGame = pos_CameraIntro;
    cam->angleIntroGame = angle_CameraIntro;
    cam->localPositionStartGame = pos_CameraStart;
    cam->angleStartGame = angle_CameraStart;
    cam->localPositionWinGame = pos_CameraWin;
    cam->angleWinGame = angle_CameraWin;
  }
}

void HitAndRun_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar;
  // Unused, as bots never walk here: straight ahead, far away.
  bot.pos_TargetMove = {bot.posStart.x, object().position().y, bot.posStart.z - 999.0f};
}

void HitAndRun_Manager::InitGame() {
  InitGameBase();
  AssignIntelligence();
  SetUpBoats();
}

// Sets up one boat for a still picture: shown, nothing over it, its stripe in the character's
// colour. Without that boat the character is left as it stands.
void HitAndRun_Manager::StandForPicture(int start, engine::core::Object& character) {
  HitAndRun_Boat* b = hitAndRun_Map ? hitAndRun_Map->boat(start) : nullptr;
  if (b == nullptr) return;
  b->object().SetActive(true);
  b->HideAll();
  if (Object* stripe = b->object().FindChild("Stripe"); stripe != nullptr) {
    auto* r = stripe->GetComponent<engine::render::MeshRenderer>();
    if (const ModelChar* model = character.GetComponent<ModelChar>(); r != nullptr && model != nullptr) {
      r->material.color = model->ColorCur();
    }
  }
  // The rider faces down the course as in the match.
  character.SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void HitAndRun_Manager::SetUpBoats() {
  if (!hitAndRun_Map) return;
  HitAndRun_Map& map = *hitAndRun_Map;
  // Collected aside and moved into the map after the loop, so the map's own list stays unchanged
  // while boats are still being looked up.
  std::vector<engine::core::Handle<HitAndRun_Boat>> boats;
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (c->tran_IndicatorTarget) {
      glm::vec3 p = c->tran_IndicatorTarget->localPosition();
      p.y += 0.03f;
      c->tran_IndicatorTarget->SetLocalPosition(p);
    }
    // Read before the character is hung under the boat: the boat goes to the rider's place, then
    // the rider to the boat's origin.
    const glm::vec3 at = c->object().position();
    HitAndRun_Boat* b = map.boat(i);
    if (b != nullptr) {
      b->object().SetPosition(at);
      b->object().SetActive(true);
      b->object().SetParent(nullptr);
    } else if (map.prefab_Boat) {
      Object& o = world().Instantiate(map.prefab_Boat, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      b = o.GetComponent<HitAndRun_Boat>();
    }
    if (b == nullptr) continue;
    if (b->collider_KillChar_Bomb) {
      engine::core::Handle<HitAndRun_Boat> self(b);
      b->collider_KillChar_Bomb->action = [self] {
        if (self) self->BombExplosion_MoveBoat();
      };
    }
    // From here on a push to the boat carries its rider along.
    c->object().SetParent(&b->object());
    c->object().SetLocalPosition(glm::vec3(0.0f));
    // Everybody faces down the course, their balloons ahead of them.
    if (c->tran_Rotate) c->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // Nothing is up before the first wave, so no bot judges a balloon that is not there.
    b->HideAll();
    // HideAll leaves the flags alone, and isShowingBalloon starts out true.
    b->isShowingBalloon = b->isShowingBomb = false;
    // The boat wears its rider's colour, so a glance finds whose it is.
    if (Object* stripe = b->object().FindChild("Stripe"); stripe != nullptr && c->modelChar) {
      if (auto* r = stripe->GetComponent<engine::render::MeshRenderer>()) r->material.color = c->modelChar->ColorCur();
    }
    boats.emplace_back(b);
  }
  map.listBoats = std::move(boats);
}

void HitAndRun_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (!hitAndRun_Map) return;
  hitAndRun_Map->StartWaves();
  for (auto& b : hitAndRun_Map->listBoats) {
    if (b) b->RestartBalloonScale();
  }
}

void HitAndRun_Manager::EndGame() { EndGameBase(false); }

void HitAndRun_Manager::OnBalloon(Character& c) {
  if (hitAndRun_Map) hitAndRun_Map->PopBalloon(c.idChar, c.idChar == 0);
}

void HitAndRun_Manager::Celebrate(Character& c, bool sail) {
  const bool isPlayer = c.player != nullptr;
  if (isPlayer) {
    if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) form->confetiFx->SetActive(true);
  }
  c.state_New = Char_State::Win;
  // The target lies 10 past the finish: with the line at -110 the boat sails to -120 in 1 second,
  // dropping the push that brought it there.
  if (sail && hitAndRun_Map && tran_Finish) {
    if (HitAndRun_Boat* b = hitAndRun_Map->boat(c.idChar)) b->MoveToZ(tran_Finish->position().z - 10.0f, 1.0);
  }
  if (isPlayer) {
    if (camFollower* cam = camFollower::ins()) cam->state = 4;
    RequestWinPopup();
  }
  c.ReloadAnimation();
}

void HitAndRun_Manager::DriveCharacters() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    // Riders stay seated whatever the physics made of them.
    if (c->object().localPosition() != glm::vec3(0.0f) && c->object().parent() != nullptr) {
      c->object().SetLocalPosition(glm::vec3(0.0f));
      if (c->myRigidbody && !c->myRigidbody->isKinematic()) c->myRigidbody->SetVelocity(glm::vec3(0.0f));
    }
    // Tests state_Apply, so a rider already shown as the winner goes on to Main and is not
    // celebrated again at each step.
    if (c->isFinish && c->state_Apply != Char_State::Win) {
      Celebrate(*c, true);
    } else {
      c->Main();
    }
  }
}

void HitAndRun_Manager::ApplyEndPoses() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (c->isFinish) {
      if (c->state_Apply != Char_State::Win) Celebrate(*c, false);
      continue;
    }
    // Unfinished riders lose if alive and otherwise take the death pose; one that has the right
    // pose already is left alone, so its animation does not start over.
    const Char_State target = c->isAlive ? Char_State::Lose : Char_State::Death;
    if (c->state_Apply == target) continue;
    c->state_New = target;
    c->ReloadAnimation();
  }
}

// A bot judges a balloon or bomb once: isState_CanAttack marks that as done and falls only when
// neither is up, so two waves need a gap between them for a fresh decision.
bool HitAndRun_Manager::BotBrain(AIBot& bot) {
  const float dt = static_cast<float>(engine::time::Clock::kFixedStep);
  if (bot.timeIdle > 0.0f) bot.timeIdle -= dt;
  if (bot.state_New == Char_State::Win || bot.state_New == Char_State::Lose) return true;
  if (!bot.isAlive) {
    // A dead bot judges nothing: its death stands until it is revived.
    if (bot.state_Apply != Char_State::Death) bot.state_New = Char_State::Death;
    bot.ReloadAnimation();
    return true;
  }
  const HitAndRun_Boat* b = hitAndRun_Map ? hitAndRun_Map->boat(bot.idChar) : nullptr;
  auto& random = engine::core::Random::Shared();
  if (b != nullptr && b->isShowingBalloon) {
    if (!bot.isState_CanAttack) {
      bot.isState_CanAttack = bot.isState_WaitingAttack = true;
      const int d = random.Range(-10, 10);
      // The cleverer the bot, the shorter the wait: with 70 points, d = 0 and 1.5 seconds of
      // standing it taps after 0.45 seconds. With 100 points and d = -5 the wait is below zero and
      // the tap comes in this same step.
      bot.timeIdle = static_cast<float>(100 - bot.pointIntelligence + d) / 100.0f * hitAndRun_Map->timeBallStanding;
    }
  } else if (b != nullptr && b->isShowingBomb) {
    if (!bot.isState_CanAttack) {
      bot.isState_CanAttack = true;
      const int r = random.Range(0, 100);
      // A mistake grows likelier with less intelligence: 70 points give a limit of 9, so a roll of
      // 9 or less taps the bomb; at 100 points only a roll of 0 does.
      if (static_cast<float>(r) <= static_cast<float>(100 - bot.pointIntelligence) * 0.3f) bot.state_New = Char_State::Attack;
    }
  } else {
    bot.isState_CanAttack = false;
  }
  if (bot.timeIdle <= 0.0f && bot.isState_WaitingAttack) {
    bot.state_New = Char_State::Attack;
    bot.isState_WaitingAttack = false;
  }
  bot.ReloadAnimation();
  return true;
}

void HitAndRun_Manager::RequestWinPopup() {
  // winRequested_ keeps the popup to one request however often a win is celebrated.
  if (winRequested_ || EndPopupExists()) return;
  winRequested_ = true;
  SceneManager* sm = SceneManager::ins();
  const bool hasTemplate = GameManager::exists() && static_cast<bool>(GameManager::ins()->popup_EndGame);
  if (sm != nullptr && hasTemplate) {
    sm->ShowPopup_EndGame(true, 3.0f);
    return;
  }
  // Without the end-of-match screen the gameplay screen books the match itself, at the same moment.
  engine::time::Timer::Schedule(*this, 3.0, [] {
    // Asked again, as another end popup may have opened during the three seconds.
    if (EndPopupExists()) return;
    if (Form_Gameplay* form = Form_Gameplay::ins()) form->RequestEndPopup(true);
  });
}

}  // namespace game

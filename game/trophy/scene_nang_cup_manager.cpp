/*
 * Starts the two moving parts of the ceremony: the lift clip plays on the player's model at once,
 * and a waiting routine later switches the money effect on.
 */
#include "game/trophy/scene_nang_cup_manager.h"

#include "engine/platform/log.h"
#include "game/core/model_char.h"
#include "game/match/player.h"

namespace game {

// A missing player, model or animator is logged and the lift skipped.
void Scene_NangCupManager::PlayScript() {
  Player* p = player.get();
  ModelChar* model = p != nullptr ? p->modelChar.get() : nullptr;
  if (model == nullptr || !model->animator) {
    engine::platform::log::Failure("PlayScript", "the ceremony has no character to lift the trophy");
    return;
  }
  model->animator->Play(nangCup);
}

void NangCup_Manager::OnStart() { engine::time::StartRoutine(*this, I_ActionScene(), "NangCup_Manager.I_ActionScene"); }

engine::time::Routine NangCup_Manager::I_ActionScene() {
  co_await engine::time::WaitSeconds(timeWaitToAction);
  if (FX_MoneyFlow) FX_MoneyFlow->SetActive(true);
}

}  // namespace game

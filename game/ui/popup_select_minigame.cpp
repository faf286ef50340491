/*
 * Plays the draw animation for a minigame the caller has already picked. Active starts I_Active,
 * which cycles entries while spinning_ is true; a 3 s timer only lowers that flag, and the loop
 * notices after its current wait. The picked entry is then shown, the frame grows and shrinks back
 * through I_ScaleFrame, and the callback runs. The popup stays on screen after that until
 * something such as CloseMySelf hides it.
 */
#include "game/ui/popup_select_minigame.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/progression.h"
#include "game/services/plugin_manager.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::WaitSeconds;

// The 0.01 keeps a value a hair above a whole number from earning another star. Star 0 counts too,
// so 2.0 gives a top of 2 and three stars, 2.5 gives four, and 0 still gives one.
int Popup_SelectMiniGame::StarsShown(float difficulty, int starCount) {
  const int top = static_cast<int>(std::ceil(difficulty - 0.01f));
  int shown = 0;
  for (int k = 0; k < starCount; ++k) shown += top >= k ? 1 : 0;
  return shown;
}

void Popup_SelectMiniGame::Show() {
  PopupBase::Show();
  if (SceneManager* sm = SceneManager::ins()) {
    if (engine::core::Object* gold = sm->obj_Gold.get()) gold->SetActive(false);
    if (engine::core::Object* cup = sm->obj_Cup.get()) cup->SetActive(false);
  }
  DataManager* dm = DataManager::existing();
  const float difficulty = dm != nullptr && dm->gameSave ? dm->gameSave->difficulty : 0.0f;
  // Same rule as StarsShown; the two must change together.
  const int top = static_cast<int>(std::ceil(difficulty - 0.01f));
  for (std::size_t k = 0; k < listStarDifficulty.size(); ++k) {
    if (engine::core::Object* star = listStarDifficulty[k].get()) star->SetActive(top >= static_cast<int>(k));
  }
}

void Popup_SelectMiniGame::CloseMySelf() { object().SetActive(false); }

void Popup_SelectMiniGame::Active(const Data_Minigame& nextMinigame, std::function<void()> OnComplete) {
  engine::time::StartRoutine(*this, I_Active(nextMinigame, std::move(OnComplete)), "Popup_SelectMiniGame.I_Active");
}

void Popup_SelectMiniGame::ShowEntry(const Data_Minigame& d) {
  if (MinigameThumbnailImage* img = imgMainGame.get()) {
    img->thumbnail = d.imgThumbnail;
    img->minigame = d.minigame;
  }
  if (engine::ui::Text* name = txtGameName.get()) name->SetText(d.name());
}

// Both parameters are taken by value because the routine outlives the call to Active, and
// references could dangle across its waits.
engine::time::Routine Popup_SelectMiniGame::I_Active(Data_Minigame next, std::function<void()> OnComplete) {
  spinning_ = true;
  flicks_ = 0;
  engine::time::Timer::Schedule(*this, 3.0, [this] {
    spinning_ = false;
    log::Info("a = false");
  });
  // A copy: the catalogue may not change under the spin, but the list of available entries is
  // read once so that a spin always ends.
  std::vector<const Data_Minigame*> available;
  const PluginManager* pm = PluginManager::ins();
  const bool openBosses = pm != nullptr && pm->OpenMinigameTallmaWumbo;
  if (GameManager* gm = GameManager::existing()) {
    for (Minigame m : gm->catalog.listDatasMinigame_Available) {
      // The spin never flashes a minigame the rotation is holding back.
      if (!OfferedByRotation(m, openBosses)) continue;
      const auto i = static_cast<std::size_t>(m);
      if (i < gm->catalog.arrayDatasMinigame.size()) available.push_back(&gm->catalog.arrayDatasMinigame[i]);
    }
  }
  // Waits of 0.05, 0.08, 0.11 s and so on add up to 2.99 s after 13 entries, so a spin shows about
  // 13 or 14 and ends slightly after the timer fires.
  double d = 0.05;
  std::size_t i = 0;
  while (spinning_) {
    // With nothing available the loop still waits its turns, so the spin lasts as long and ends on
    // the picked entry.
    if (!available.empty()) {
      if (i >= available.size()) i = 0;
      ShowEntry(*available[i]);
    }
    ++flicks_;
    co_await WaitSeconds(d);
    i += 1;
    d += 0.03;
  }
  ShowEntry(next);
  co_await WaitSeconds(1.0);
  co_await I_ScaleFrame({1.2f, 1.2f, 1.0f}, 0.15);
  co_await I_ScaleFrame({1.0f, 1.0f, 1.0f}, 0.15);
  co_await WaitSeconds(1.25);
  if (OnComplete) OnComplete();
}

engine::time::Routine Popup_SelectMiniGame::I_ScaleFrame(glm::vec3 to, double seconds) {
  engine::core::Object* frame = frame_container.get();
  const glm::vec3 from = frame != nullptr ? frame->localScale() : to;
  const auto& clock = engine::runtime::ClockOf(*this);
  const double start = clock.gameTime();
  for (;;) {
    // Capped at 1 so the last step lands exactly on the target. Going from 1.0 to 1.2 in 0.15 s,
    // the scale is 1.1 after 0.075 s.
    const double t = std::min(1.0, (clock.gameTime() - start) / seconds);
    // Looked up again each frame, as the frame object may disappear during a wait; the routine
    // then still runs its full time.
    if (engine::core::Object* f = frame_container.get()) f->SetLocalScale(from + (to - from) * static_cast<float>(t));
    if (t >= 1.0) co_return;
    co_await engine::time::WaitNextFrame{};
  }
}

}  // namespace game

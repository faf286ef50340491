#pragma once
// The trophy scene in a headless world with the persistent managers on fakes: an ad manager
// whose rewarded ads are watched to the end or fail as the test says and whose interstitials
// end at once, recording every request.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "game/core/progression.h"
#include "game/scenes.h"
#include "game/trophy/form_win_all.h"
#include "game/trophy/trophy_scene.h"
#include "tests/game/spine_fixture.h"

namespace trophy_test {

class TrophyMax : public game::MaxManager {
 public:
  bool fill = true;
  // "placement/reward" of every rewarded request, "placement" or "placement skip" of every
  // interstitial request.
  std::vector<std::string> rewarded;
  std::vector<std::string> interstitials;

  bool ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> ok,
                      std::function<void()> fail) override {
    rewarded.push_back(placement + "/" + reward);
    if (fill) {
      if (ok) ok();
    } else if (fail) {
      fail();
    }
    return fill;
  }
  void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish, bool isSkip) override {
    interstitials.push_back(placement + (isSkip ? " skip" : ""));
    isInterLastSuccess = true;
    if (OnFinish) OnFinish();
  }
};

struct TrophyRun {
  TrophyRun() {
    game::RegisterScenes(run.world().scenes());
    run.world().scenes().Register("Boot", [this](engine::core::World& w) { AddManagers(w); });
    run.world().LoadSceneNow("Boot");
    run.dm->LoadData();
    run.harness.Step();
  }
  ~TrophyRun() { std::filesystem::remove_all(run.dir); }

  void AddManagers(engine::core::World& w) {
    engine::core::Object& m = w.CreateObject("Managers");
    m.AddComponent<engine::core::DontDestroyOnLoad>();
    m.AddComponent<game::Enums>();
    run.gm = &m.AddComponent<game::GameManager>(spine_test::TestCatalog());
    run.gm->isStartupEnabled = false;
    run.gm->isFormLoading_Proccess = true;
    run.gm->popup_SelectMiniGame = game::PopupSelectMiniGameTemplate();
    run.dm = &m.AddComponent<game::DataManager>();
    game::SoundManager& sound = m.AddComponent<game::SoundManager>();
    engine::core::Object& click = w.CreateObject("Click", &m);
    auto& clickSound = click.AddComponent<game::SoundObject>();
    clickSound.listDataSound.push_back(game::SoundBank::Sound("click"));
    sound.sound_Click = &clickSound;
    run.plugin = &m.AddComponent<spine_test::FakePlugin>();
    run.firebase = &m.AddComponent<spine_test::FakeFirebase>();
    max = &m.AddComponent<TrophyMax>();
    m.AddComponent<game::AppOpenAdsManager>();
  }

  game::GameSave& save() { return *run.dm->gameSave; }

  // Loads the ceremony, as the end of a ladder does unless `afterLadder` is false (a visit from
  // home); `setup` runs on the fresh screen before its prizes are chosen.
  game::Form_WinAll& Enter(const std::function<void(game::Form_WinAll&)>& setup = nullptr, bool afterLadder = true) {
    run.gm->isLadderRewardOwed = afterLadder;
    run.world().LoadSceneNow(game::kTrophyScene);
    form = dynamic_cast<game::Form_WinAll*>(game::SceneManager::ins()->formCurrent.get());
    if (form != nullptr && setup) setup(*form);
    return *form;
  }
  // Until the first interstitial has ended and the input block lifted.
  void UntilReady() {
    Until([this] { return form->isReady() && !game::SceneManager::ins()->isInputBlocked(); }, 3.0);
  }
  // Steps frames until `done` holds or `limit` seconds of game time have passed; whether it held.
  bool Until(const std::function<bool()>& done, double limit) {
    const double start = run.harness.clock().gameTime();
    while (!done()) {
      if (run.harness.clock().gameTime() - start > limit) return false;
      run.harness.Step();
    }
    return true;
  }
  bool WayOutShown() const { return form->obj_BtnLoseIt->activeSelf() && form->obj_BtnHome->activeSelf(); }
  std::string Scene() { return run.world().currentScene(); }
  int Earned(const std::string& source) const {
    int n = 0;
    for (const auto& c : run.firebase->calls)
      n += c.rfind("earn money ", 0) == 0 && c.find(source) != std::string::npos;
    return n;
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::ScreenSystems(/*animation=*/true)};
  TrophyMax* max = nullptr;
  game::Form_WinAll* form = nullptr;
};

}  // namespace trophy_test

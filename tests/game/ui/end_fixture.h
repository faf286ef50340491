/*
 * Builds one headless world per test and drives the end-of-match popup through it. EndFixture
 * registers the scenes, and loading "End" creates the managers on the first visit and a new screen
 * manager on each one. A test then calls Open() to tune the save and raise the popup,
 * UntilButtons() to wait out its reveals, and presses a button. Results are read from the save
 * record, the current scene's name and the string logs kept by AdScript and Analytics, whose
 * Count() matches by prefix.
 */
#pragma once
// The end-of-match screens on the real managers with scriptable advertisements and a recording
// analytics service, in a scene of their own; the scenes they lead to are empty stand-ins that
// only carry a screen manager, so a test reads where a button led from the loaded scene's name.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/dont_destroy_on_load.h"
#include "engine/core/world.h"
#include "game/core/enums.h"
#include "game/core/progression.h"
#include "game/ui/popup_end_game.h"
#include "game/ui/popup_end_game_skin_offer.h"
#include "game/ui/popup_revive.h"
#include "game/ui/templates_boot.h"
#include "tests/game/spine_fixture.h"

namespace end_test {

// Advertisements as a test scripts them: rewarded ones granted, refused or held until the test
// fires their callbacks (an ad on screen, or one closed early that never calls back).
class AdScript : public game::MaxManager {
 public:
  // Grant and Fail run their callback before ShowRewardedAd returns, so the popup is re-entered
  // inside its own button press. Hold returns true with neither callback run.
  enum class Reward { Grant, Fail, Hold };
  Reward reward = Reward::Grant;
  bool holdInterstitial = false;
  std::vector<std::string> calls;
  // Entries stay after being fired, so a test can call one twice to imitate a duplicate reward.
  // heldEarned[i] and heldFailed[i] belong to the same request.
  std::vector<std::function<void()>> heldEarned, heldFailed, heldInterstitials;

  // Logs for example "inter Continue_EndGame skip". isInterLastSuccess is left untouched here, so
  // a test sets it by hand to choose whether the last interstitial counts as shown.
  void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish, bool isSkip) override {
    calls.push_back("inter " + placement + (isSkip ? " skip" : ""));
    if (holdInterstitial) {
      heldInterstitials.push_back(std::move(OnFinish));
    } else if (OnFinish) {
      OnFinish();
    }
  }
  bool ShowRewardedAd(const std::string& placement, const std::string& rewardName, std::function<void()> OnFinish,
                      std::function<void()> OnFail) override {
    calls.push_back("reward " + placement + " " + rewardName);
    switch (reward) {
      case Reward::Grant:
        if (OnFinish) OnFinish();
        return true;
      case Reward::Fail:
        if (OnFail) OnFail();
        return false;
      case Reward::Hold:
        heldEarned.push_back(std::move(OnFinish));
        heldFailed.push_back(std::move(OnFail));
        return true;
    }
    return false;
  }
  // A held advertisement counts as available; only Fail reports none.
  bool isRewardedVideoAvailable() override { return reward != Reward::Fail; }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, which makes this a prefix test. "inter
    // Continue_EndGame" therefore counts the " skip" form too.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// Flattens each report into one line, leaving out the arguments the tests do not compare. The word
// order matters, since Count() can only narrow a search from the left.
class Analytics : public game::FirebaseManager {
 public:
  std::vector<std::string> calls;
  void SetUserProperty(const std::string& n, const std::string& v) override { calls.push_back("prop " + n + "=" + v); }
  void earn_virtual_currency(const std::string&, int a, const std::string& s) override {
    calls.push_back("earn " + std::to_string(a) + " " + s);
  }
  void spend_virtual_currency(const std::string&, int a, const std::string& s) override {
    calls.push_back("spend " + std::to_string(a) + " " + s);
  }
  // A win at level 8, rank 1, map 0 gives "checkpoint_endgame 8 WackyRun 1 0 win".
  void checkpoint_endgame(int level, const std::string& name, int rank, int map, bool isWin) override {
    calls.push_back("checkpoint_endgame " + std::to_string(level) + " " + name + " " + std::to_string(rank) + " " +
                    std::to_string(map) + (isWin ? " win" : " loss"));
  }
  void level_complete(const std::string& name, int, int, int totalLevel, int) override {
    calls.push_back("level_complete " + name + " " + std::to_string(totalLevel));
  }
  void level_fail(const std::string& name, int, int, int totalLevel, int failcount) override {
    calls.push_back("level_fail " + name + " " + std::to_string(totalLevel) + " " + std::to_string(failcount));
  }
  void level_revive(const std::string& name, int, int, int totalLevel, int, bool isRewardAds) override {
    calls.push_back("level_revive " + name + " " + std::to_string(totalLevel) + (isRewardAds ? " ad" : " gold"));
  }
  void ads_reward_offer(const std::string& p, const std::string&) override { calls.push_back("offer " + p); }
  void check_point(int, const std::string&, int, int) override {}
  // End a prefix with a space when a number must match whole: "level_fail WackyRun 8 " does not
  // count level 80.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// Two minigames in the rotation, two hair and two hand skins.
inline game::Catalog EndCatalog() {
  game::Catalog c = spine_test::TestCatalog();
  auto skin = [](const std::string& key, game::CharSkin_Type type) {
    game::Data_Skin s;
    s.keyID = key;
    s.type = type;
    return s;
  };
  c.arrayDataSkin_Hair = {skin("Hair_Cap", game::CharSkin_Type::Hat), skin("Hair_Bow", game::CharSkin_Type::Hat)};
  c.arrayDataSkin_Hand = {skin("hand_Fish", game::CharSkin_Type::Hand), skin("hand_Bat", game::CharSkin_Type::Hand)};
  // WackyRun stays first: Open() sets idRandomMinigame to 0 and describes the match as WackyRun.
  c.listMinigamesRandom = {game::Minigame::WackyRun, game::Minigame::SnakeBlock};
  c.listDatasMinigame_Available = c.listMinigamesRandom;
  return c;
}

class EndFixture {
 public:
  explicit EndFixture(bool withTrophyScene = true, game::Catalog catalog = EndCatalog())
      : catalog_(std::move(catalog)) {
    // Every scene is registered before the first load, and the save is loaded only after "End" has
    // run, because that is where run.dm gets its value.
    auto& scenes = run.world().scenes();
    auto stub = [](engine::core::World& w) { game::BuildSceneManager(w); };
    scenes.Register("Form_Home", stub);
    scenes.Register(game::MinigameSceneName(game::Minigame::WackyRun), stub);
    scenes.Register(game::MinigameSceneName(game::Minigame::SnakeBlock), stub);
    // Left out on request, so a test can see where completing the ladder leads when the trophy
    // scene does not exist.
    if (withTrophyScene) scenes.Register(game::kTrophySceneName, stub);
    scenes.Register("End", [this](engine::core::World& w) {
      // The managers outlive scene changes, so later visits must not add a second set; catalog_
      // has also been moved from by then.
      if (!game::GameManager::exists()) AddManagers();
      sm = &game::BuildSceneManager(w);
    });
    run.world().LoadSceneNow("End");
    run.dm->LoadData();
    run.harness.Step();
  }
  ~EndFixture() { std::filesystem::remove_all(run.dir); }

  game::GameSave& save() { return *run.dm->gameSave; }
  // Returns a reference into the live save, indexed by rank, so a test can set a map as well as
  // read it.
  std::vector<std::int32_t>& Maps(game::Minigame m) {
    return save().list_Minigames[static_cast<std::size_t>(m)].idMapPlayed_ByRank;
  }
  const std::string& scene() { return run.world().currentScene(); }

  // A fresh match scene, the record tuned, and the popup asked for; the match is WackyRun at the
  // rank and map the record gives.
  game::Popup_EndGame* Open(bool isWin, const std::function<void(game::GameSave&)>& tune = nullptr) {
    // The save record carries over between calls, so two wins in a row add up their skin progress.
    run.world().LoadSceneNow("End");
    run.harness.Step();
    if (tune) tune(save());
    // Comes after tune, which therefore cannot change the minigame.
    save().idRandomMinigame = 0;
    game::Popup_EndGame* p = dynamic_cast<game::Popup_EndGame*>(sm->ShowPopup_EndGame(isWin, 0.0f));
    if (p == nullptr) return nullptr;
    // Read after tune so that rank and map follow the tuned difficulty; 1.2, for instance, gives
    // rank 2.
    const int rank = game::RankOf(save().difficulty);
    // Filled in before any frame is stepped, so the frames below already run with this match's
    // rank, map and level.
    p->match = {game::Minigame::WackyRun, rank,
                game::MapOf(save(), run.gm->catalog.arrayDatasMinigame, game::Minigame::WackyRun, rank), save().level,
                0.0};
    popup = p;
    run.harness.AdvanceGame(0.05);
    return p;
  }
  // Game time until the popup's buttons are usable (or `limit` runs out).
  void UntilButtons(double limit = 10.0) {
    // The loop also ends if the popup is destroyed. The extra 3.1 s run in every case, so buttons
    // ready after 4 s mean a return at about 7.1 s.
    const double start = run.harness.clock().gameTime();
    while (popup && !popup->areButtonsReady() && run.harness.clock().gameTime() - start < limit) run.harness.Step();
    run.harness.AdvanceGame(3.1);  // every staged reveal is out
  }

  spine_test::GameRun run{spine_test::NewTempDir()};
  game::SceneManager* sm = nullptr;
  AdScript* max = nullptr;
  Analytics* analytics = nullptr;
  engine::core::Handle<game::Popup_EndGame> popup;

 private:
  // Holds the catalogue only until AddManagers() moves it into the GameManager.
  game::Catalog catalog_;
  void AddManagers() {
    engine::core::Object& m = run.world().CreateObject("Managers");
    m.AddComponent<engine::core::DontDestroyOnLoad>();
    m.AddComponent<game::Enums>();
    run.gm = &m.AddComponent<game::GameManager>(std::move(catalog_));
    run.gm->isStartupEnabled = false;
    run.gm->popup_SelectMiniGame = game::PopupSelectMiniGameTemplate();
    game::AddEndOfMatchTemplates(*run.gm);
    run.dm = &m.AddComponent<game::DataManager>();
    game::SoundManager& sound = m.AddComponent<game::SoundManager>();
    engine::core::Object& click = run.world().CreateObject("Click", &m);
    auto& clickSound = click.AddComponent<game::SoundObject>();
    clickSound.listDataSound.push_back(game::SoundBank::Sound("click"));
    sound.sound_Click = &clickSound;
    run.plugin = &m.AddComponent<spine_test::FakePlugin>();
    // Kept in this fixture's own pointer, because tests need the Analytics log; run.firebase is
    // not set here.
    analytics = &m.AddComponent<Analytics>();
    max = &m.AddComponent<AdScript>();
    m.AddComponent<game::AppOpenAdsManager>();
  }
};

}  // namespace end_test

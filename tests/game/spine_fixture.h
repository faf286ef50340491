/*
 * Builds a headless game world in which the plugin, analytics and ad managers are fakes that
 * record their calls. GameRun's constructor opens the preferences in the given folder and hands
 * them to the world with a settable clock and the options. AddManagers then creates the managers
 * on one object and fills the pointers to them, which are null until then. The preferences are a
 * file, so a second GameRun on the same folder starts from what the first one stored.
 */
#pragma once
// A headless world with the persistent managers on fake services, a preferences file in a
// temporary folder and a wall clock the test sets: what the start-up, save and screen tests
// share. Two worlds on the same folder are two runs of the game.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dont_destroy_on_load.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/boot/start_up.h"
#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"

namespace spine_test {

inline constexpr std::int64_t kDay = 20000;  // a day number well after 1970

// InitAll only counts, so no service is started through it. FirstOpen finishes within the call by
// default; with completeFirstOpen false it leaves isFirstOpen_Done alone, and the test can hold
// the start-up and release it by setting the flag.
class FakePlugin : public game::PluginManager {
 public:
  int initCalls = 0;
  int firstOpenCalls = 0;
  bool completeFirstOpen = true;
  void InitAll() override { ++initCalls; }
  void FirstOpen() override {
    ++firstOpenCalls;
    if (completeFirstOpen) isFirstOpen_Done = true;
  }
};

// Turns each overridden call into one line of text in a single list, so a test can check the order
// across kinds of event: spending 50 "money" at "Shop" gives "spend money 50 Shop". Calls that are
// not overridden here still run the base class's code.
class FakeFirebase : public game::FirebaseManager {
 public:
  std::vector<std::string> calls;
  void SetUserProperty(const std::string& n, const std::string& v) override { calls.push_back("prop " + n + "=" + v); }
  void earn_virtual_currency(const std::string& c, int a, const std::string& s) override {
    calls.push_back("earn " + c + " " + std::to_string(a) + " " + s);
  }
  void spend_virtual_currency(const std::string& c, int a, const std::string& s) override {
    calls.push_back("spend " + c + " " + std::to_string(a) + " " + s);
  }
  void check_point(int level, const std::string& name, int rank, int map) override {
    calls.push_back("check_point " + std::to_string(level) + " " + name + " " + std::to_string(rank) + " " +
                    std::to_string(map));
  }
  // The reward `r` is left out of the line; only the placement can be checked.
  void ads_reward_offer(const std::string& p, const std::string& r) override { calls.push_back("offer " + p); }
  void level_start(const std::string& name, int rank, int map, int level, int gold) override {
    calls.push_back("level_start " + name + " " + std::to_string(rank) + " " + std::to_string(map) + " " +
                    std::to_string(level) + " " + std::to_string(gold));
  }
};

// Answers a rewarded ad inside the call: one of the two callbacks, chosen by `succeed`, has run by
// the time ShowRewardedAd returns. Code that expects the answer in a later frame is not exercised
// by it.
class FakeMax : public game::MaxManager {
 public:
  bool succeed = false;
  std::vector<std::string> requests;
  bool ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> ok,
                      std::function<void()> fail) override {
    // Recorded before the callback, so a callback that looks at `requests` already finds its own
    // entry.
    requests.push_back(placement + "/" + reward);
    if (succeed) {
      // Either callback may be empty, and calling an empty std::function throws.
      if (ok) ok();
    } else if (fail) {
      fail();
    }
    return succeed;
  }
};

// Two playable minigames with 3 maps at every rank, one of them in play; a small palette and
// skin set.
inline game::Catalog TestCatalog() {
  using namespace game;
  Catalog c;
  // The first component runs from 0 to 11/12, which makes the twelve colours distinct and lets a
  // test tell them apart.
  for (int i = 0; i < 12; ++i) c.listColorsChar.push_back(glm::vec4(i / 12.0f, 0.5f, 0.5f, 1.0f));
  for (int i = 0; i < 31; ++i) c.listUsernames.push_back("Bot" + std::to_string(i));
  auto skin = [](const std::string& key, CharSkin_Type type, int color) {
    Data_Skin s;
    s.keyID = key;
    s.type = type;
    s.idColor = color;
    return s;
  };
  c.arrayDataSkin_Body = {skin("Body_0", CharSkin_Type::Body, 0), skin("Body_1", CharSkin_Type::Body, 1),
                          skin("Body_2", CharSkin_Type::Body, 2)};
  // Both full skins share colour 1, which is also Body_1's, so a colour alone does not identify a
  // skin.
  c.arrayDataSkin_Full = {skin("Full_A", CharSkin_Type::Full, 1), skin("Full_B", CharSkin_Type::Full, 1)};
  c.arrayDataSkin_Hair = {skin("Hair_Cap", CharSkin_Type::Hat, -1)};
  c.arrayDataSkin_Hand = {skin("hand_Fish", CharSkin_Type::Hand, -1)};
  c.arrayDatasMinigame.resize(kMinigameCount);
  // Slot i holds minigame i, which is what lets the loop below, and other code, index the array by
  // the enum's value.
  for (int i = 0; i < kMinigameCount; ++i) c.arrayDatasMinigame[i].minigame = static_cast<Minigame>(i);
  for (Minigame m : {Minigame::WackyRun, Minigame::SnakeBlock}) {
    Data_Minigame& d = c.arrayDatasMinigame[static_cast<int>(m)];
    d.nameDisplay = std::string(MinigameName(m));
    // Five ranks with the same three maps each; minigames outside this loop keep a default rank
    // list.
    d.rankMinigames.assign(5, RankMinigame{{"m0", "m1", "m2"}});
  }
  // SnakeBlock has maps but is on neither list, which leaves a complete minigame that is not in
  // play.
  c.listMinigamesRandom = {Minigame::WackyRun};
  c.listDatasMinigame_Available = {Minigame::WackyRun};
  return c;
}

// The process id keeps test programs running at the same time apart, and the counter keeps calls
// within one program apart. The caller owns the folder; nothing here deletes it afterwards.
inline std::filesystem::path NewTempDir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("pocket-spine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder of the same name may be left from an earlier run, and its
  // preferences would leak into this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// One run of the game on the folder `dir`.
// The screens' systems: the user interface and the tweens; `animation` adds the animator.
inline engine::systems::SystemsOptions ScreenSystems(bool animation = false) {
  engine::systems::SystemsOptions o;
  // Both are on by default, as MatchSystems relies on, so the screens have to switch them off.
  o.physics = false;
  o.navigation = false;
  o.animation = animation;
  return o;
}
// The screens' systems and a match's: physics, navigation (with `nav`) and animation.
inline engine::systems::SystemsOptions MatchSystems(const engine::nav::NavMeshSettings& nav = {}) {
  engine::systems::SystemsOptions o;
  o.nav = nav;
  return o;
}
// The agents most match tests walk: a little slimmer than the default.
inline engine::nav::NavMeshSettings SlimAgents(float height = 0.0f) {
  engine::nav::NavMeshSettings nav;
  nav.agentRadius = 0.35f;
  // Zero or less keeps the default height, so SlimAgents() changes the radius only.
  if (height > 0.0f) nav.agentHeight = height;
  return nav;
}

struct GameRun {
  explicit GameRun(std::filesystem::path folder, std::int64_t day = kDay)
      : GameRun(std::move(folder), ScreenSystems(), day) {}
  // The clock starts one hour into the day: day 20000 gives 20000 * 86400 + 3600 = 1728003600 s. A
  // test can so move it by some minutes either way without changing the day.
  GameRun(std::filesystem::path folder, const engine::systems::SystemsOptions& systemsOptions, std::int64_t day = kDay)
      : dir(std::move(folder)), wall(day * 86400 + 3600), systems(harness.engine(), systemsOptions) {
    prefs = std::make_unique<engine::platform::Prefs>((dir / "prefs.sqlite").string());
    world().Provide<engine::platform::Prefs>(prefs.get());
    world().Provide<engine::time::WallClock>(&wall);
    world().Provide<game::GameOptions>(&options);
  }

  engine::core::World& world() { return harness.world(); }

  // The persistent managers on fakes; `setup` may change GameManager's switches before creation.
  engine::core::Object& AddManagers(game::Catalog catalog = TestCatalog(),
                                    const std::function<void(game::GameManager&)>& setup = nullptr) {
    engine::core::Object& m = world().CreateObject("Managers");
    m.AddComponent<engine::core::DontDestroyOnLoad>();
    m.AddComponent<game::Enums>();
    // Takes over the catalog, so the argument is spent after this line; a test reads or changes it
    // through `gm`.
    gm = &m.AddComponent<game::GameManager>(std::move(catalog));
    gm->startUp = game::I_StartGame;
    gm->popup_SelectMiniGame = game::PopupSelectMiniGameTemplate();
    // Runs after startUp and the popup template are set, so it can replace them. `dm`, `plugin`
    // and the other pointers are still null at this point.
    if (setup) setup(*gm);
    dm = &m.AddComponent<game::DataManager>();
    game::SoundManager& sound = m.AddComponent<game::SoundManager>();
    sound.dataMusic.volume = 0.5f;
    sound.dataMusic.isLoop = true;
    sound.musicName = "music";
    engine::core::Object& click = world().CreateObject("Click", &m);
    auto& clickSound = click.AddComponent<game::SoundObject>();
    clickSound.listDataSound.push_back(game::SoundBank::Sound("click"));
    sound.sound_Click = &clickSound;
    plugin = &m.AddComponent<FakePlugin>();
    firebase = &m.AddComponent<FakeFirebase>();
    max = &m.AddComponent<FakeMax>();
    // The plain class and not a fake, so there is no record of its calls.
    m.AddComponent<game::AppOpenAdsManager>();
    return m;
  }

  // Reads the preferences and not the data manager, so it shows what has been stored and not
  // changes still held in memory.
  std::string Stored() const { return prefs->GetString(game::kGameSaveKey); }

  std::filesystem::path dir;
  engine::time::FakeWallClock wall;
  std::unique_ptr<engine::platform::Prefs> prefs;
  game::GameOptions options;
  // The order of these members matters: `systems` is built on this harness's engine and must come
  // after it. Destruction goes the other way, so the world is gone before the options, preferences
  // and clock whose addresses it holds.
  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems;
  game::GameManager* gm = nullptr;
  game::DataManager* dm = nullptr;
  FakePlugin* plugin = nullptr;
  FakeFirebase* firebase = nullptr;
  FakeMax* max = nullptr;
};

}  // namespace spine_test

/*
 * Registers the scene builders and holds those of the loading and home screens. The loading
 * scene's builder makes the persistent managers on its first run and reuses them later; the home
 * scene's builder makes none itself. The catalogue built along with the managers asks the scene
 * registry which scenes exist, so RegisterScenes has to finish before the loading scene is built.
 * Sounds are made in two steps, so that the first frames need not wait for the whole set.
 */
#include "game/scenes.h"

#include "engine/core/dont_destroy_on_load.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/boot/start_up.h"
#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/model_char_viewer.h"
#include "game/core/skins_parts.h"
#include "game/match/match_scene.h"
#include "game/minigames/cutting_board/cutting_board_scenes.h"
#include "game/minigames/ghost_chaser/ghost_chaser_scenes.h"
#include "game/minigames/hit_and_run/hit_and_run_scenes.h"
#include "game/minigames/platform_push/platform_push_scenes.h"
#include "game/minigames/sidestep_slope/sidestep_slope_scenes.h"
#include "game/minigames/skewer_scurry/skewer_scurry_scenes.h"
#include "game/minigames/slither/slither_scenes.h"
#include "game/minigames/snake_block/snake_block_scenes.h"
#include "game/minigames/test_arena/test_arena.h"
#include "game/minigames/wacky_run/wacky_run_scenes.h"
#include "game/services/boot.h"
#include "game/trophy/trophy_scene.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"
#include "game/ui/templates_boot.h"

namespace game {

using engine::core::Object;
using engine::core::World;

namespace {

// The build's switches on the game manager, as the loading scene authors them.
void LoadGameManagerSwitches(GameManager& gm, const std::string& path) {
  std::optional<engine::platform::Json> root = engine::platform::ReadJsonFile(path);
  if (!root || !root->is_object()) {
    engine::platform::log::Failure("LoadCatalog", path + ": missing or malformed; the switches keep their defaults");
    return;
  }
  // An absent key silently keeps its default. A value of another type, such as 1 or "true" in
  // quotes, is logged and keeps the default too: only a real JSON boolean writes to `out`.
  auto flag = [&](const char* key, bool& out) {
    auto it = root->find(key);
    if (it == root->end()) return;
    if (it->is_boolean()) {
      out = it->get<bool>();
    } else {
      engine::platform::log::Failure("LoadCatalog", path + ": field '" + key + "' is not true or false");
    }
  };
  flag("isPlayMinigameNow", gm.isPlayMinigameNow);
  flag("isRemoveAllAds", gm.isRemoveAllAds);
  flag("isEnableCheat", gm.isEnableCheat);
}

// The sounds the loading screen does not play are made once its first frame has been shown.
engine::time::Routine MakeTheRestOfTheSounds(const engine::time::Clock& clock) {
  // Built at frame 10, the wait ends once the count reaches 12. The routine keeps a reference to
  // the clock, so the clock has to outlive it.
  const std::uint64_t built = clock.frameCount();
  auto shown = [&clock, built] { return clock.frameCount() >= built + 2; };
  co_await engine::time::WaitUntil(shown);
  SoundBank::MakeTheRest();
}

// The managers that live for the whole run, on one object kept through every scene load.
GameManager& BuildManagers(World& world) {
  Object& managers = world.CreateObject("Managers");
  managers.AddComponent<engine::core::DontDestroyOnLoad>();
  managers.AddComponent<Enums>();
  SoundBank::PrepareAll();
  // The check answers whether a scene of that name is registered. A minigame that left itself out,
  // as WackyRun does without a loadable course, answers false here.
  Catalog catalog = LoadCatalog(CatalogDir(), [&world](const std::string& name) { return world.scenes().Has(name); });
  // The skins' 3D parts and their card pictures, from the same catalogue files.
  LoadSkinContent(catalog, CatalogDir());
  // The catalogue is moved into the manager, so whatever still reads `catalog` has to come before
  // this line, as LoadSkinContent does.
  GameManager& gm = managers.AddComponent<GameManager>(std::move(catalog));
  gm.startUp = I_StartGame;
  LoadGameManagerSwitches(gm, CatalogDir() + "/game_manager.json");
  gm.popup_SelectMiniGame = PopupSelectMiniGameTemplate();
  AddEndOfMatchTemplates(gm);
  AddHomeTemplates(gm);
  AddTrophyTemplates(gm);
  managers.AddComponent<DataManager>();
  SoundManager& sound = managers.AddComponent<SoundManager>();
  // Putting the sounds off takes a clock to count frames and a routine runner for the sound
  // manager; with either absent they are made at once, so none stays unmade.
  if (const auto* clock = world.Service<engine::time::Clock>(); clock != nullptr && engine::time::Routines::Of(sound)) {
    engine::time::StartRoutine(sound, MakeTheRestOfTheSounds(*clock), "SoundBank.MakeTheRest");
  } else {
    SoundBank::MakeTheRest();
  }
  sound.dataMusic.volume = 0.5f;
  sound.dataMusic.isLoop = true;
  sound.musicName = "music";
  // A child of the managers' object, so it lives on with them through scene loads and sound_Click
  // keeps pointing at a live component.
  Object& click = world.CreateObject("SoundClick", &managers);
  SoundObject& clickSound = click.AddComponent<SoundObject>();
  clickSound.listDataSound.push_back(SoundBank::Sound("click"));
  sound.sound_Click = &clickSound;
  AddServiceManagers(managers);
  AddAdManagers(managers);
  return gm;
}

void BuildLoadingScene(World& world) {
  ProvideRunOptions(world);
  // Null on a later visit, when the managers already exist and must not be made a second time.
  GameManager* gm = GameManager::exists() ? nullptr : &BuildManagers(world);
  SceneManager& sm = BuildSceneManager(world);
  BuildFormLoading(world, sm, LoadFormLoadingContent(CatalogDir() + "/form_loading.json"));
  Object& splash = BuildSplash(world, sm);
  // The splash belongs to the first start: a new GameManager is handed it, while a later visit
  // switches it off at once.
  if (gm != nullptr) {
    gm->obj_SplashScreen = &splash;
  } else {
    splash.SetActive(false);
  }
}

void BuildHomeScene(World& world) {
  ProvideRunOptions(world);
  SceneManager& sm = BuildSceneManager(world);
  BuildFormHome(world, sm);
}

}  // namespace

// Ties names to builders without building a screen. A minigame's function may decline to add its
// scene, and the catalogue then finds no scene under that name.
void RegisterScenes(engine::core::SceneRegistry& scenes) {
  scenes.Register("Form_Loading", BuildLoadingScene);
  scenes.Register("Form_Home", BuildHomeScene);
  RegisterModelViewer(scenes);
  RegisterTestArenaScenes(scenes);
  RegisterWackyRunScenes(scenes);
  RegisterPlatformPushScenes(scenes);
  RegisterHitAndRunScenes(scenes);
  RegisterSidestepSlopeScenes(scenes);
  RegisterSnakeBlockScenes(scenes);
  RegisterSlitherScenes(scenes);
  RegisterSkewerScurryScenes(scenes);
  RegisterGhostChaserScenes(scenes);
  RegisterOnTheCuttingBoardScenes(scenes);
  RegisterTrophyScenes(scenes);
}

}  // namespace game

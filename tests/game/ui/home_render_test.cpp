// The home screen, the shop's tabs and the popups drawn in a real (hidden) window on the shipped
// content: the characters on the stage show through the form, the shop's preview and the offer's
// dancer show through their popups, and the small popups draw their panels over a dimmed screen.
// With POCKET_SCREENSHOT_DIR set, each picture is also written there. Needs a display (run under
// xvfb-run); without one the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/input/text_input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/model_char_rig.h"
#include "game/core/skins_parts.h"
#include "game/match/map_templates.h"
#include "game/scenes.h"
#include "game/ui/form_home.h"
#include "game/ui/minigame_thumbnail.h"
#include "game/ui/popup_earning.h"
#include "game/ui/popup_offer_free_skin.h"
#include "game/ui/popup_select_minigame.h"
#include "game/ui/popup_settings.h"
#include "game/ui/popup_skin.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"
#include "game/ui/templates_boot.h"
#include "tests/game/spine_fixture.h"
#include "tests/support/picture.h"

namespace {

using testing_support::Picture;

// The background colour ModelShows compares against, as channels from 0 to 1. A stage whose
// backdrop moves away from this shade would make bare sky pass for a drawn character.
const glm::vec3 kSky{0.62f, 0.85f, 1.0f};

class HomeRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves every pointer below empty, yet gtest still runs TearDown after a skipped or
    // failed SetUp, which is why TearDown tests run_ before using it.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run";
    }
    std::string error;
    window_ = engine::render::Window::Open({kWidth, kHeight, "home render test", true}, error);
    ASSERT_TRUE(window_) << error;
    run_ = std::make_unique<spine_test::GameRun>(spine_test::NewTempDir());
    engine::runtime::Engine& engine = run_->harness.engine();
    // The graphics need both the open window and the run's engine, and the window backend set a
    // few lines down takes its screen from them, so this order of construction is fixed.
    graphics_ = std::make_unique<engine::render::Graphics>(engine, window_.get(), kWidth, kHeight);
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    animation_ = std::make_unique<engine::anim::AnimationSystem>(engine);
    engine.SetBackend(std::make_unique<engine::render::WindowBackend>(*window_, graphics_->screen(), engine.pointer()));
    run_->options.cheats = true;
    // A constant "online" answer keeps the internet notice from greeting the player and covering
    // the pictures.
    game::SetConnectionCheck([] { return true; });
    // The shipped catalogue with its skins' parts and pictures.
    game::Catalog catalog = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
    // The parts and pictures must be in the catalogue before the scene is registered: the builder
    // below captures the catalogue by value, so anything loaded later would miss its copy.
    game::LoadSkinContent(catalog, game::CatalogDir());
    // The builder runs when the scene is loaded, not here. It adds the managers only when none
    // exist, because they outlive a scene, and builds the scene manager first since the home form
    // is attached to it.
    run_->world().scenes().Register("Home", [this, catalog](engine::core::World& w) {
      if (!game::GameManager::exists()) {
        run_->AddManagers(catalog, [](game::GameManager& gm) {
          gm.isStartupEnabled = false;
          game::AddHomeTemplates(gm);
        });
      }
      sm_ = &game::BuildSceneManager(w);
      game::BuildFormHome(w, *sm_);
      home_ = dynamic_cast<game::Form_Home*>(sm_->formHome.get());
    });
    run_->world().LoadSceneNow("Home");
    // The record is loaded and edited after the scene is built but before the first frame, because
    // the form opens during the frames that follow and reads these values then.
    run_->dm->LoadData();
    game::GameSave& save = *run_->dm->gameSave;
    save.gold = 1234;
    save.amountWinAll = 2;
    save.level = 2;
    save.idSkin_Hair = 2;
    run_->gm->isFormLoading_Proccess = true;
    Frames(2);
    ASSERT_NE(home_, nullptr);
  }
  void TearDown() override {
    // The check is global, so an answer left behind would go on serving whatever test runs next in
    // this process.
    game::SetConnectionCheck(nullptr);
    if (run_) std::filesystem::remove_all(run_->dir);
  }
  void Frames(int n) { run_->harness.Step(n); }
  Picture Shot(const std::string& name) {
    // Each shot moves the game on by 18 frames before reading the pixels, so callers also use it
    // simply to let a change settle.
    Frames(18);  // entrances and fades are over
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    if (const char* out = std::getenv("POCKET_SCREENSHOT_DIR")) {
      engine::render::ScreenshotWriter::WritePng(std::string(out) + "/" + name + ".png", pic.width, pic.height,
                                                 pic.rgba);
    }
    return pic;
  }
  // Whether the model's chest is drawn (not the sky behind it, not a UI panel over it).
  bool ModelShows(const Picture& pic, const game::ModelChar& model) {
    const auto* cam = engine::render::Camera::Main(run_->world());
    // The sample lies at 0.4 of the model's height above its object's position, which is on the
    // chest for a character standing on that position. Only this single pixel decides the answer.
    const glm::vec3 p =
        cam->WorldToScreenPoint(model.object().position() + glm::vec3(0, game::kModelCharHeight * 0.4f, 0));
    const glm::vec3 c = pic.At(static_cast<int>(p.x), static_cast<int>(p.y));
    // The pixel must be far from both the sky and the cream of the panels. Pure white, for
    // instance, is about 0.41 from the sky but only 0.06 from the cream, so it counts as a panel
    // and not as the model.
    return glm::length(c - kSky) > 0.15f && glm::length(c - glm::vec3(1.0f, 0.98f, 0.94f)) > 0.1f;
  }

  // Small enough to draw quickly; full size when the pictures are wanted.
  const bool keep_ = std::getenv("POCKET_SCREENSHOT_DIR") != nullptr;
  // Both sizes have the same 9:16 shape, so proportions match whichever is used. keep_ has to be
  // declared above these two, as members are initialised in the order of their declaration.
  const int kWidth = keep_ ? 540 : 216;
  const int kHeight = keep_ ? 960 : 384;
  // Members are destroyed from the bottom up: the animation system and the graphics go before the
  // run whose engine they were built on, and the window goes last. Reordering these declarations
  // would break that.
  std::unique_ptr<engine::render::Window> window_;
  std::unique_ptr<spine_test::GameRun> run_;
  std::unique_ptr<engine::render::Graphics> graphics_;
  std::unique_ptr<engine::anim::AnimationSystem> animation_;
  game::SceneManager* sm_ = nullptr;
  game::Form_Home* home_ = nullptr;
};

// Walks the stage through each screen that has to leave it visible. The offer comes first because
// it is already open when the fixture is ready; it must be closed before the home can be pictured.
TEST_F(HomeRenderTest, TheStageShowsThroughTheHomeTheShopAndTheOffer) {
  // A new run's session clock lets the free-skin offer greet the player.
  auto* offer = sm_->popup_OfferFreeSkin.get();
  ASSERT_TRUE(offer != nullptr && offer->isOpened);
  auto* dancer = offer->object().GetComponent<game::Popup_OfferFreeSkin>();
  const Picture offerPic = Shot("popup_offer_free_skin");
  EXPECT_TRUE(ModelShows(offerPic, *dancer->modelChar));
  offer->Close(true);

  const Picture homePic = Shot("home");
  EXPECT_TRUE(ModelShows(homePic, *home_->modelChar));
  // Entry 0 of listChars is the player and entries 1 and 2 are the offer characters, so this looks
  // at a second place on the turntable.
  EXPECT_TRUE(ModelShows(homePic, *home_->listChars[1].modelChar));

  home_->Btn_Skin_Outfit();
  auto* shop = dynamic_cast<game::Popup_Skin*>(sm_->popup_Skin.get());
  ASSERT_NE(shop, nullptr);
  const char* tabs[4] = {"shop_hair", "shop_hand", "shop_body", "shop_outfit"};
  for (int k = 0; k < 4; ++k) {
    // The names above follow the tab numbers, so k picks both the tab and its picture's name.
    shop->Btn_ChangeTab(k);
    if (k == game::Popup_Skin::kHand) shop->ClickToSkin(k, 1, false);  // a locked one: price and trial
    const Picture pic = Shot(tabs[k]);
    EXPECT_TRUE(ModelShows(pic, *shop->modelChar)) << tabs[k];
    // Fails only if the home's character is drawn at its spot while the turntable is still active.
    // Either a hidden turntable or a covered spot is enough, since the shop's own model may be
    // standing in the same place on the screen.
    EXPECT_FALSE(ModelShows(pic, *home_->modelChar) && home_->tran_RotateChars->activeSelf()) << tabs[k];
  }
  shop->Btn_Close();
}

TEST_F(HomeRenderTest, EverySmallPopupDrawsItsPanelOverADimmedHome) {
  // The greeting offer would otherwise be part of the plain picture and spoil it as the undimmed
  // reference for every case.
  if (auto* offer = sm_->popup_OfferFreeSkin.get()) offer->Close(true);
  const Picture plain = Shot("home_plain");
  struct Case {
    const char* name;
    // The popups come from differently named calls, so each case wraps its own and hands back the
    // common base, which lets one loop check and close them all.
    std::function<game::PopupBase*(game::SceneManager&)> show;
  };
  const Case cases[] = {{"popup_earning", [](game::SceneManager& s) { return s.ShowPopup_Earning(); }},
                        {"popup_settings", [](game::SceneManager& s) { return s.ShowPopup_Settings(); }},
                        {"popup_rate", [](game::SceneManager& s) { return s.ShowPopup_Rate(); }},
                        {"popup_no_ads", [](game::SceneManager& s) { return s.ShowPopup_NoAds(); }},
                        {"popup_turn_on_internet", [](game::SceneManager& s) { return s.ShowPopupTurnOnInternet(); }}};
  for (const Case& c : cases) {
    game::PopupBase* p = c.show(*sm_);
    ASSERT_NE(p, nullptr) << c.name;
    const Picture pic = Shot(c.name);
    // A corner far from every panel is darker than without the popup.
    const int x = pic.width / 50, y = pic.height / 5;
    // The same pixel is read from both pictures, (4, 76) at the small size and (10, 192) at the
    // full one. Its channel sum must drop by more than 30 percent: a spot of sky colour sums to
    // 2.47 and would have to end below 1.73.
    const glm::vec3 before = plain.At(x, y);
    const glm::vec3 after = pic.At(x, y);
    EXPECT_LT(after.r + after.g + after.b, 0.7f * (before.r + before.g + before.b)) << c.name;
    if (auto* earning = dynamic_cast<game::Popup_Earning*>(p)) {
      earning->Close(true);
    } else {
      p->Close(true);
    }
    // All cases share one scene manager, so a pause set by one popup is cleared by hand before the
    // next opens.
    sm_->isPause = sm_->isPauseSound = false;
  }
}

TEST_F(HomeRenderTest, TheSettingsKnobsNeverCoverALabelAndThePanelHoldsItsControls) {
  if (auto* offer = sm_->popup_OfferFreeSkin.get()) offer->Close(true);
  auto* p = dynamic_cast<game::Popup_Settings*>(sm_->ShowPopup_Settings());
  ASSERT_NE(p, nullptr);
  auto overlap = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
    // The comparisons are strict, so rectangles that merely touch do not overlap: with x from 0 to
    // 10 and from 10 to 20, 10 < 10 is false.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  auto bounds = [](engine::core::Object& o) { return o.GetComponent<engine::ui::RectTransform>()->ScreenBounds(); };
  engine::core::Object& panel = p->panelRect->object();
  const char* labels[] = {"SliderMusicText", "SliderSoundText", "VibrateText"};
  // Each value is tried on both sliders against all three labels, 18 checks in total, because a
  // knob could also reach a label of the neighbouring row.
  for (float value : {0.0f, 50.0f, 100.0f}) {
    p->slider_Music->SetValueWithoutNotify(value);
    p->slider_Sound->SetValueWithoutNotify(value);
    // The picture itself is not examined here. The call is needed for its frames, so that the
    // knob's rectangle is measured after the new value has been laid out.
    Shot("popup_settings_" + std::to_string(static_cast<int>(value)));
    for (engine::ui::Slider* s : {p->slider_Music.get(), p->slider_Sound.get()}) {
      const engine::ui::Rect knob = s->handleRect->ScreenBounds();
      for (const char* name : labels) {
        EXPECT_FALSE(overlap(knob, bounds(*panel.FindChild(name)))) << s->object().name() << " at " << value << " over "
                                                                    << name;
      }
    }
  }
  // Every control of the panel lies inside it (the developer panel hangs below by design).
  const engine::ui::Rect box = p->panelRect->ScreenBounds();
  for (const char* name : {"Title", "SliderMusicText", "SliderMusic", "SliderSoundText", "SliderSound", "VibrateText",
                           "BtnVibrate", "BtnHome"}) {
    const engine::ui::Rect r = bounds(*panel.FindChild(name));
    // Rectangles here are aligned to the screen, so having the lowest and highest corners inside
    // the panel puts the whole control inside.
    EXPECT_TRUE(box.Contains(r.min) && box.Contains(r.max)) << name;
  }
  p->Close(true);
}

// The mean difference of two pictures over `box`, 0 (same) to 1 per channel.
float Difference(const Picture& a, const Picture& b, const engine::ui::Rect& box) {
  double sum = 0.0;
  int n = 0;
  // Edges are cut to whole pixels and the far one is left out: x from 10.7 to 13.2 covers columns
  // 10, 11 and 12.
  for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.max.y); ++y) {
    for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
      const glm::vec3 d = glm::abs(a.At(x, y) - b.At(x, y));
      sum += (d.r + d.g + d.b) / 3.0f;
      ++n;
    }
  }
  // An area without a pixel gives 0 rather than dividing by zero, so a check for a large
  // difference fails on an empty box.
  return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

// Two minigames are first given maps that cannot be built and then their shipped ones, with the
// thumbnail cache cleared at each switch. The painted pictures from the first half are the
// reference for the second.
TEST_F(HomeRenderTest, TheRoulettesThumbnailIsTheMinigamesOwnLevelAndOneThatCannotBeBuiltIsPaintedWithALine) {
  if (auto* offer = sm_->popup_OfferFreeSkin.get()) offer->Close(true);
  game::RegisterScenes(run_->world().scenes());  // the levels' builders
  engine::core::Template throws;
  throws.name = "thumbnail_test_throws";
  throws.build = [](engine::core::Object&) { throw std::runtime_error("a broken piece"); };
  // This map can be found but fails while being built, whereas the other broken name is never
  // registered. The two take different ways to failure and are expected to log different lines.
  game::RegisterMapTemplate(throws.name, throws);
  game::MinigameThumbnails& pictures = game::MinigameThumbnails::Shared();
  // The cache is shared beyond this test, so pictures or failures from earlier use are dropped
  // first.
  pictures.Clear();
  auto* roulette = dynamic_cast<game::Popup_SelectMiniGame*>(sm_->ShowPopup_SelectMiniGame());
  ASSERT_NE(roulette, nullptr);
  game::MinigameThumbnailImage& img = *roulette->imgMainGame;
  auto& entries = run_->gm->catalog.arrayDatasMinigame;
  // Returns a reference into the running game's catalogue, so assigning to it changes the map the
  // thumbnails are built from. Entries are looked up by the minigame's enum value.
  auto firstMap = [&](game::Minigame m) -> std::string& {
    return entries[static_cast<std::size_t>(m)].rankMinigames[0].prefab_Maps[0];
  };
  auto show = [&](game::Minigame m, const std::string& name) {
    img.minigame = m;
    img.thumbnail = entries[static_cast<std::size_t>(m)].imgThumbnail;
    return Shot(name);
  };

  // A level that cannot be built: the painted look, one line naming why, and no second try.
  struct Broken {
    game::Minigame minigame;
    const char* map;
    const char* line;
  };
  const Broken cases[] = {
      {game::Minigame::SnakeBlock, "thumbnail_test_missing", "map 'thumbnail_test_missing' builds no level"},
      {game::Minigame::SidestepSlope, "thumbnail_test_throws", "map 'thumbnail_test_throws' built no match controller"},
  };
  std::vector<Picture> painted;
  std::vector<std::string> shipped;
  for (const Broken& c : cases) {
    // The shipped name is saved before it is overwritten, at the same index as its case, so the
    // second half can put it back.
    shipped.push_back(firstMap(c.minigame));
    firstMap(c.minigame) = c.map;
  }
  pictures.Clear();  // the home screen may have made them from the shipped maps already
  engine::platform::LogCapture logs;
  for (const Broken& c : cases) {
    painted.push_back(show(c.minigame, std::string("roulette_painted_") + c.map));
    EXPECT_FALSE(img.showsPicture()) << c.map;
    EXPECT_TRUE(pictures.HasFailed(c.minigame)) << c.map;
    // Another 18 frames with the same broken map give a second attempt the chance to happen. It
    // would log its line again and push the count below past one.
    Shot(std::string("roulette_painted_again_") + c.map);
  }
  for (const Broken& c : cases) EXPECT_EQ(logs.Count(c.line), 1) << c.map;
  const engine::ui::Rect box = img.rect()->ScreenBounds();

  // The same minigames with their shipped maps: each its own level, far from its painted look.
  pictures.Clear();
  std::vector<engine::render::TexturePtr> made;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    firstMap(cases[k].minigame) = shipped[k];
    const Picture pic = show(cases[k].minigame, "roulette_" + shipped[k]);
    EXPECT_TRUE(img.showsPicture()) << shipped[k];
    EXPECT_GT(Difference(pic, painted[k], box), 0.1f) << shipped[k];
    made.push_back(pictures.Find(cases[k].minigame));
  }
  // Two minigames, two levels: the pictures differ well beyond a shade.
  ASSERT_TRUE(made[0] && made[1]);
  // The loop below pairs values by index, which has meaning only for pictures of equal size.
  ASSERT_EQ(made[0]->pixels().size(), made[1]->pixels().size());
  double difference = 0.0;
  for (std::size_t i = 0; i < made[0]->pixels().size(); ++i) {
    difference += std::abs(made[0]->pixels()[i] - made[1]->pixels()[i]);
  }
  // The mean difference per stored value is scaled from 255 to 1, so 0.08 asks for an average gap
  // of a little over 20 steps.
  EXPECT_GT(difference / static_cast<double>(made[0]->pixels().size()) / 255.0, 0.08);

  // The home screen's replay box shows the same picture.
  roulette->Close(true);
  game::GameSave& save = *run_->dm->gameSave;
  const auto& rotation = run_->gm->catalog.listMinigamesRandom;
  // The save keeps a position in the random rotation, not the minigame's enum value, so the
  // position has to be searched for.
  const auto at = std::find(rotation.begin(), rotation.end(), cases[0].minigame);
  ASSERT_NE(at, rotation.end());
  // False marks a replay as pending, which makes the home show the replay box in place of its
  // logo.
  save.isRandomMinigameNext = false;
  save.idRandomMinigame = static_cast<int>(at - rotation.begin());
  home_->Show();
  Shot("home_play_again");
  ASSERT_TRUE(home_->img_MinigameCur);
  EXPECT_TRUE(home_->img_MinigameCur->showsPicture());
  // Leaves the shared cache empty for whatever runs next.
  pictures.Clear();
}

}  // namespace

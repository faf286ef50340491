// The end-of-match popup after a win and after a loss, and the revive popup, drawn over a match
// in a real (hidden) window: each dims the match and shows its own title ribbon, orange for a
// win, red for a loss, blue for the revive. With POCKET_SCREENSHOT_DIR set, each picture is also
// written there. Needs a display (run under xvfb-run); without one the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/graphics.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/ui/graphic.h"
#include "engine/ui/model_view.h"
#include "engine/ui/rect_transform.h"
#include "game/core/catalog.h"
#include "game/core/skins_parts.h"
#include "game/match/match_scene.h"
#include "game/match/minigame_manager.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/popup_offer_free_skin.h"
#include "game/ui/templates_boot.h"
#include "tests/game/ui/end_fixture.h"
#include "tests/support/picture.h"

namespace {

using testing_support::Picture;

float Brightness(const glm::vec3& c) { return c.r + c.g + c.b; }

class EndRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run";
    }
    std::string error;
    window_ = engine::render::Window::Open({kWidth, kHeight, "end render test", true}, error);
    ASSERT_TRUE(window_) << error;
    // The shipped catalogue, so the offered skin shows its own picture.
    game::Catalog catalog = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
    game::LoadSkinContent(catalog, game::CatalogDir());
    f_ = std::make_unique<end_test::EndFixture>(true, std::move(catalog));
    engine::runtime::Engine& engine = f_->run.harness.engine();
    graphics_ = std::make_unique<engine::render::Graphics>(engine, window_.get(), kWidth, kHeight);
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    physics_ = std::make_unique<engine::physics::PhysicsWorld>(engine);
    navigation_ = std::make_unique<engine::nav::Navigation>(engine);
    animation_ = std::make_unique<engine::anim::AnimationSystem>(engine);
    // Frames stay the harness's fixed steps: the pictures do not wait on the wall clock.
    game::RegisterScenes(f_->run.world().scenes());
    f_->run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, game::Minigame::SnakeBlock);
    });
  }
  void TearDown() override {
    // The objects go first, while the systems they hold on to exist; then the systems, while
    // the engine they joined exists; the engine last.
    if (f_) f_->run.world().Teardown();
    animation_.reset();
    navigation_.reset();
    physics_.reset();
    graphics_.reset();
    f_.reset();
  }

  // A match under way, the record tuned for the popup.
  game::SceneManager& Match(int gold, int level, const char* scene = "Match") {
    f_->run.world().LoadSceneNow(scene);
    f_->save().gold = gold;
    f_->save().level = level;
    f_->save().progressSkin = 50.0f;
    f_->run.harness.Step(2);
    if (auto* form = game::Form_Gameplay::ins(); form != nullptr && form->minigameManager) {
      form->minigameManager->StartGame();
    }
    f_->run.harness.AdvanceGame(0.3);
    return *game::SceneManager::ins();
  }
  Picture Shot(const std::string& name) {
    f_->run.harness.Step(18);  // entrances and fades are over
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    if (const char* out = std::getenv("POCKET_SCREENSHOT_DIR")) {
      engine::render::ScreenshotWriter::WritePng(std::string(out) + "/" + name + ".png", pic.width, pic.height,
                                                 pic.rgba);
    }
    return pic;
  }
  game::Popup_EndGame* EndPopup(game::SceneManager& sm, bool isWin) {
    auto* p = dynamic_cast<game::Popup_EndGame*>(sm.ShowPopup_EndGame(isWin, 0.0f));
    if (p == nullptr) return nullptr;
    p->skinOffer_No->timeRunProcess = 0.2f;
    const double start = f_->run.harness.clock().gameTime();
    while (!p->areButtonsReady() && f_->run.harness.clock().gameTime() - start < 10.0) f_->run.harness.Step();
    // The last of the staged reveals: the decline under the claim-all, 1.6 s after it.
    if (isWin) f_->run.harness.AdvanceGame(1.7);
    return p;
  }

  const bool keep_ = std::getenv("POCKET_SCREENSHOT_DIR") != nullptr;
  const int kWidth = keep_ ? 540 : 216;
  const int kHeight = keep_ ? 960 : 384;
  std::unique_ptr<engine::render::Window> window_;
  std::unique_ptr<end_test::EndFixture> f_;
  std::unique_ptr<engine::render::Graphics> graphics_;
  std::unique_ptr<engine::physics::PhysicsWorld> physics_;
  std::unique_ptr<engine::nav::Navigation> navigation_;
  std::unique_ptr<engine::anim::AnimationSystem> animation_;
};

// A point of the title ribbon clear of its text: the ribbons span 160..920 of 1080 reference
// pixels across, the end-of-match one at a height of 1600 of 1920.
constexpr float kRibbonX = 190.0f / 1080.0f;
constexpr float kRibbonY = 1600.0f / 1920.0f;

TEST_F(EndRenderTest, EachPopupDimsTheMatchUnderItsOwnRibbon) {
  game::SceneManager& sm = Match(250, 2);
  // The camera flies in from the intro pose first; the popups open over the match as played.
  f_->run.harness.AdvanceGame(2.5);
  const Picture plain = Shot("match_plain");

  ASSERT_NE(EndPopup(sm, true), nullptr);
  const Picture win = Shot("popup_end_game_win");
  const glm::vec3 orange = win.AtFraction(kRibbonX, kRibbonY);
  EXPECT_GT(orange.r, 0.5f);
  EXPECT_LT(orange.b, 0.35f);

  game::SceneManager& sm2 = Match(250, 3);
  ASSERT_NE(EndPopup(sm2, false), nullptr);
  const Picture loss = Shot("popup_end_game_loss");
  const glm::vec3 red = loss.AtFraction(kRibbonX, kRibbonY);
  EXPECT_GT(red.r, 0.5f);
  EXPECT_LT(red.g, 0.45f);

  game::SceneManager& sm3 = Match(250, 1);
  ASSERT_NE(sm3.ShowPopup_Revive([] {}), nullptr);
  f_->run.harness.Step(2);
  const Picture revive = Shot("popup_revive");
  const glm::vec3 blue = revive.AtFraction(kRibbonX, 1450.0f / 1920.0f);
  EXPECT_GT(blue.b, 0.6f);
  EXPECT_LT(blue.r, 0.45f);

  // A corner far from every panel is darker under each popup than in the plain match.
  for (const Picture* pic : {&win, &loss, &revive}) {
    EXPECT_LT(Brightness(pic->AtFraction(0.01f, 0.2f)), 0.75f * Brightness(plain.AtFraction(0.01f, 0.2f)));
  }
}

// One popup at a time: the free-skin offer that comes due while the end-of-match popup is up
// waits for it, then opens on its own dimmed backdrop with its dancer drawn above it, and the
// next match starts only once it is answered.
TEST_F(EndRenderTest, AnOfferDueUnderTheEndOfMatchPopupWaitsAndThenDancesOverItsOwnBackdrop) {
  game::AddHomeTemplates(*f_->run.gm);
  game::SceneManager& sm = Match(250, 2);
  f_->run.harness.AdvanceGame(2.5);
  const Picture plain = Shot("match_plain_queue");
  f_->save().progressSkin = 0.0f;  // below the skin offer's end: the free-skin offer is due
  f_->run.gm->timeOffer = 999;
  game::Popup_EndGame* end = EndPopup(sm, true);
  ASSERT_NE(end, nullptr);
  auto* offer = dynamic_cast<game::Popup_OfferFreeSkin*>(sm.popup_OfferFreeSkin.get());
  ASSERT_NE(offer, nullptr) << "the offer was asked for";
  EXPECT_TRUE(sm.IsWaiting(offer));
  EXPECT_FALSE(offer->object().activeSelf());
  EXPECT_TRUE(end->object().activeSelf());
  const glm::vec2 stage{0.5f, 1150.0f / 1920.0f};
  auto dancerBlue = [&](const Picture& pic) {
    const glm::vec3 c = pic.AtFraction(stage.x, stage.y);
    return c.b > c.r + 0.3f && c.b > c.g + 0.15f;
  };
  const Picture first = Shot("queue_1_end_of_match");
  EXPECT_FALSE(dancerBlue(first));

  end->Btn_Next();
  const double start = f_->run.harness.clock().gameTime();
  while (!offer->isOpened && f_->run.harness.clock().gameTime() - start < 10.0) f_->run.harness.Step();
  ASSERT_TRUE(offer->isOpened) << "the offer follows once the way out is taken";
  EXPECT_FALSE(end->object().activeSelf()) << "the end-of-match popup made room for it";
  EXPECT_FALSE(sm.isChangingForm) << "the next match waits for the offer's answer";
  const Picture second = Shot("queue_2_offer_after_it");
  EXPECT_TRUE(dancerBlue(second)) << "the dancer is drawn above the backdrop";
  EXPECT_LT(Brightness(second.AtFraction(0.01f, 0.1f)), 0.75f * Brightness(plain.AtFraction(0.01f, 0.1f)))
      << "the offer dims the match with a backdrop of its own";

  offer->OnBtnNoThanks();
  f_->run.harness.Step(3);
  EXPECT_TRUE(sm.isChangingForm) << "answered: the next match is on its way";
}

// The screen box of everything drawn under `o` (its active graphics).
engine::ui::Rect DrawnBounds(const engine::core::Object& o) {
  std::vector<engine::ui::Graphic*> graphics;
  o.GetComponentsInChildren(graphics);
  engine::ui::Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (const engine::ui::Graphic* g : graphics) {
    const auto* rect = g->object().GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) continue;
    const engine::ui::Rect r = rect->ScreenBounds();
    box.min = glm::min(box.min, r.min);
    box.max = glm::max(box.max, r.max);
  }
  return box;
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The skin being earned is the player's character wearing it: a dark silhouette lit from the
// feet up to the share won so far, whole once the skin is won; its window (which cuts the
// figure) and its background keep clear of the ladder, the gold and the buttons, also when they
// pop and grow at the end.
TEST_F(EndRenderTest, TheSkinBeingEarnedIsTheCharacterWearingItLitFromTheFeetUpToItsShare) {
  const glm::vec3 silhouetteColour(0.16f, 0.18f, 0.27f);
  auto silhouette = [&](glm::vec3 c) {
    return glm::all(glm::lessThan(glm::abs(c - silhouetteColour), glm::vec3(0.05f)));
  };
  auto check = [&](game::Popup_EndGame& end, float share, const std::string& name) {
    SCOPED_TRACE(name);
    game::Popup_EndGame_SkinOffer* offer = end.skinOffer_No.get();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->currentSkin.has_value());
    EXPECT_FLOAT_EQ(offer->main->fillAmount(), share);
    const Picture pic = Shot(name);
    const engine::ui::Rect window = end.twn_IconSkin->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
    const glm::vec3 backdrop = pic.At(glm::vec2(window.min.x + 2.0f, window.max.y - 2.0f));
    auto figure = [&](glm::vec3 c) { return !silhouette(c) && glm::length(c - backdrop) > 0.12f; };
    const float line = window.min.y + share * (window.max.y - window.min.y);
    const glm::vec2 lowMin = window.min, lowMax{window.max.x, line - 2.0f};
    const glm::vec2 highMin{window.min.x, line + 2.0f}, highMax = window.max;
    EXPECT_GT(pic.Count(lowMin, lowMax, figure), 40) << "the figure in its own colours below the line";
    EXPECT_EQ(pic.Count(lowMin, lowMax, silhouette), 0);
    if (share < 1.0f) {
      const int dark = pic.Count(highMin, highMax, silhouette);
      EXPECT_GT(dark, 40) << "its silhouette above the line";
      EXPECT_LE(pic.Count(highMin, highMax, figure), dark / 20);
    }
    for (const engine::core::Object* clear : std::initializer_list<const engine::core::Object*>{
             end.progressBar ? &end.progressBar->object() : nullptr, end.WinPanel->FindChild("Coin"),
             end.WinPanel->FindChild("TxtGold"), end.obj_BtnMultiMoney.get(), end.obj_BtnClaimAll.get(),
             end.obj_Btn100IsEnough.get(), end.obj_Btn100IsEnough_skin.get()}) {
      ASSERT_NE(clear, nullptr);
      if (!clear->activeInHierarchy()) continue;
      EXPECT_FALSE(Overlap(window, DrawnBounds(*clear))) << clear->name();
      EXPECT_FALSE(Overlap(end.rect_BGOfferSkin->ScreenBounds(), DrawnBounds(*clear)))
          << "background, " << clear->name();
    }
  };

  game::SceneManager& sm = Match(250, 2);
  f_->run.harness.AdvanceGame(2.5);
  f_->save().progressSkin = 0.0f;  // this win earns half of it
  game::Popup_EndGame* half = EndPopup(sm, true);
  ASSERT_NE(half, nullptr);
  check(*half, 0.5f, "skin_progress_half");

  // The win that completes it, under a boss minigame's camera: the figure pops and dances,
  // whole, over the claim-all.
  game::SceneManager& sm2 = Match(250, 2, "8_GhostChaser");
  f_->run.harness.AdvanceGame(2.5);
  game::Popup_EndGame* whole = EndPopup(sm2, true);
  ASSERT_NE(whole, nullptr);
  ASSERT_TRUE(whole->obj_BtnClaimAll->activeInHierarchy());
  EXPECT_GT(whole->twn_IconSkin->localScale().y, 1.1f);
  check(*whole, 1.0f, "skin_progress_whole");
}

}  // namespace

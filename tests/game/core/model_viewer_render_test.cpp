// The model viewer drawn in a real (hidden) window at three moments of its timeline: probe pixels
// show the worn skin's body colour, and the picture of the running pose differs from the idle
// one. Needs a display (make test runs under a virtual one); without one the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "game/core/model_char_rig.h"
#include "game/core/model_char_viewer.h"
#include "tests/support/picture.h"

namespace {

using engine::render::Camera;

using testing_support::Picture;

// The share of each channel: lighting changes brightness, not this.
glm::vec3 Hue(const glm::vec3& c) { return c / std::max(1e-3f, c.r + c.g + c.b); }

class ModelViewerRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run (make test does)";
    }
    std::string error;
    window_ = engine::render::Window::Open({kWidth, kHeight, "model viewer test", true}, error);
    ASSERT_TRUE(window_) << error;
    graphics_ = std::make_unique<engine::render::Graphics>(engine_, window_.get());
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    engine_.SetBackend(
        std::make_unique<engine::render::WindowBackend>(*window_, graphics_->screen(), engine_.pointer()));
    game::RegisterModelViewer(engine_.world().scenes());
    ASSERT_TRUE(engine_.world().LoadSceneNow(game::kModelViewerScene));
    viewer_ = engine_.world().FindComponent<game::ModelCharViewer>();
    ASSERT_NE(viewer_, nullptr);
  }
  void TearDown() override { graphics_.reset(); }

  // Runs fixed-length frames until the scene's game time reaches `seconds`, then reads the picture.
  Picture At(double seconds) {
    while (engine_.clock().gameTimeSinceSceneLoad() + 1e-9 < seconds) engine_.RunFrame(1.0 / 60.0);
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    return pic;
  }
  // Where a point of the model lands in the picture.
  glm::ivec2 Screen(const glm::vec3& world) {
    const glm::vec3 p = Camera::Main(engine_.world())->WorldToScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }
  glm::vec3 BodyCentre() const { return viewer_->model->meshBody.front()->object().position(); }
  glm::vec3 WornColour() const { return glm::vec3(viewer_->model->ColorCur()); }

  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;
  std::unique_ptr<engine::render::Window> window_;
  engine::runtime::Engine engine_;
  std::unique_ptr<engine::render::Graphics> graphics_;
  game::ModelCharViewer* viewer_ = nullptr;
};

TEST_F(ModelViewerRenderTest, BodyShowsItsSkinColourAndRunningChangesThePose) {
  // 1 s: the first body skin, idling.
  const Picture idle = At(1.0);
  ASSERT_EQ(idle.width, kWidth);
  ASSERT_TRUE(viewer_->model->animator->IsInState("Idle"));
  const glm::ivec2 body = Screen(BodyCentre());
  const glm::vec3 idleBody = idle.At(body.x, body.y);
  EXPECT_LT(glm::length(Hue(idleBody) - Hue(WornColour())), 0.06f)
      << idleBody.r << " " << idleBody.g << " " << idleBody.b;
  const glm::vec3 firstColour = WornColour();

  // 3 s: the same skin, running. Many pixels around the character change.
  const Picture run = At(3.0);
  ASSERT_TRUE(viewer_->model->animator->IsInState("Run"));
  int changed = 0, total = 0;
  const glm::ivec2 top = Screen(glm::vec3(0.0f, game::kModelCharHeight, 0.0f));
  const glm::ivec2 feet = Screen(glm::vec3(0.0f));
  for (int y = feet.y; y <= top.y; ++y) {
    for (int x = body.x - kWidth / 4; x <= body.x + kWidth / 4; ++x) {
      ++total;
      if (glm::length(run.At(x, y) - idle.At(x, y)) > 0.15f) ++changed;
    }
  }
  EXPECT_GT(changed, total / 25) << changed << " of " << total;

  // 4.3 s: the first full outfit, mid-lunge, in its own colour.
  const Picture attack = At(4.3);
  EXPECT_GE(viewer_->model->idSkin_Full, 0);
  EXPECT_TRUE(viewer_->model->animator->IsInState("Attack"));
  // The arms thrust across the chest: look at several points of the body and want most of them.
  int matching = 0;
  for (const glm::vec3& offset : {glm::vec3(0, -0.15f, 0), glm::vec3(0.12f, -0.1f, 0), glm::vec3(-0.12f, -0.1f, 0),
                                  glm::vec3(0.1f, 0.1f, 0), glm::vec3(-0.1f, 0.1f, 0)}) {
    const glm::ivec2 p = Screen(BodyCentre() + offset);
    if (glm::length(Hue(attack.At(p.x, p.y)) - Hue(WornColour())) < 0.06f) ++matching;
  }
  EXPECT_GE(matching, 3);
  EXPECT_GT(glm::length(Hue(WornColour()) - Hue(firstColour)), 0.1f);  // a different colour indeed
}

}  // namespace

// The ceremony drawn in a real (hidden) window: the gold trophy is held in the character's hands,
// the gift boxes show in their red, and an opened gift shows its prize where the box was.
// Needs a display (make test runs under a virtual one); without one the test is skipped. With
// POCKET_SHOTS set to a folder, the two moments are also written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/trophy/trophy_fixture.h"
#include "tests/support/picture.h"

namespace {

using testing_support::Picture;

bool Golden(const glm::vec3& c) { return c.r > 0.5f && c.g > 0.35f && c.b < 0.6f * c.g && c.r >= c.g; }
bool Reddish(const glm::vec3& c) { return c.r > 0.5f && c.g < 0.5f * c.r && c.b < 0.6f * c.r; }

class CeremonyRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run (make test does)";
    }
    std::string error;
    window_ = engine::render::Window::Open({kWidth, kHeight, "ceremony test", true}, error);
    ASSERT_TRUE(window_) << error;
    graphics_ = std::make_unique<engine::render::Graphics>(t_.run.harness.engine(), window_.get());
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    t_.run.harness.engine().SetBackend(std::make_unique<engine::render::WindowBackend>(
        *window_, graphics_->screen(), t_.run.harness.engine().pointer()));
  }
  void TearDown() override { graphics_.reset(); }

  Picture Shot(const char* name) {
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    if (const char* dir = std::getenv("POCKET_SHOTS")) {
      engine::render::ScreenshotWriter::WritePng(std::string(dir) + "/" + name + ".png", pic.width, pic.height,
                                                 pic.rgba);
    }
    return pic;
  }
  glm::vec2 OnScreen(const glm::vec3& world) {
    const glm::vec3 p = engine::render::Camera::Main(t_.run.world())->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  glm::vec2 Centre(const engine::core::Object& o) {
    return o.GetComponent<engine::ui::RectTransform>()->ScreenBounds().center();
  }

  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  trophy_test::TrophyRun t_;
  std::unique_ptr<engine::render::Window> window_;
  std::unique_ptr<engine::render::Graphics> graphics_;
};

TEST_F(CeremonyRenderTest, TheTrophyIsUpAndAnOpenedGiftShowsItsPrize) {
  t_.save().amountWinAll = 1;
  t_.Enter();
  t_.run.harness.AdvanceGame(2.5);
  const Picture ceremony = Shot("ceremony");
  engine::core::Object* trophy = t_.run.world().FindObject("Trophy");
  ASSERT_NE(trophy, nullptr);
  // Beside the red star on the front of the bowl.
  const glm::vec3 cup = trophy->FindChild("Bowl")->position() + glm::vec3(0.1f, 0.0f, 0.0f);
  EXPECT_LT(cup.y, 1.6f);  // held in front of the chest, under the face
  const glm::vec3 cupSeen = ceremony.At(OnScreen(cup));
  EXPECT_TRUE(Golden(cupSeen)) << cupSeen.r << " " << cupSeen.g << " " << cupSeen.b << " at " << OnScreen(cup).x << ","
                               << OnScreen(cup).y;
  game::Card_GiftWinAll& box = *t_.form->listGift[1];
  // Beside the ribbon down the middle of the box.
  const glm::vec2 face = Centre(*box.object().FindChild("Box/Face")) + glm::vec2(kWidth * 0.04f, 0.0f);
  EXPECT_TRUE(Reddish(ceremony.At(face))) << face.x << "," << face.y;

  t_.form->Btn_OpenGift(1);
  t_.run.harness.AdvanceGame(1.2);
  const Picture opened = Shot("gift_opened");
  const glm::vec2 coin = Centre(*box.object().FindChild("Prize/Coin"));
  EXPECT_TRUE(Golden(opened.At(coin)));
  EXPECT_EQ(box.txt_Money->text(), "500");

  // Declining more gifts after a gold one brings the triple-gold offer over the scene.
  ASSERT_TRUE(t_.Until([this] { return t_.WayOutShown(); }, 8.0));
  Shot("way_out");
  t_.form->BtnLoseIt();
  t_.run.harness.AdvanceGame(0.3);
  const Picture offer = Shot("offer_x3");
  const glm::vec3 claim = offer.At(Centre(*t_.form->obj_BtnClaimX3) + glm::vec2(-kWidth * 0.15f, 0.0f));
  EXPECT_TRUE(claim.r > 0.8f && claim.g > 0.4f && claim.g < 0.8f && claim.b < 0.3f)
      << claim.r << " " << claim.g << " " << claim.b;
}

}  // namespace

// Draws the demo scene in a real (hidden) window and looks at probe pixels. Needs a display:
// `make test` provides a virtual one; without any display the test is skipped, not failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <stb/stb_image.h>

#include "engine/render/demo_scene.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "tests/support/picture.h"

namespace engine::render {
namespace {

using testing_support::Picture;

class DemoRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run (make test does)";
    }
    std::string error;
    window_ = Window::Open({kWidth, kHeight, "render test", true}, error);
    ASSERT_TRUE(window_) << error;
    graphics_ = std::make_unique<Graphics>(engine_, window_.get());
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    engine_.SetBackend(std::make_unique<WindowBackend>(*window_, graphics_->screen(), engine_.pointer()));
    engine_.world().scenes().Register(kRenderDemoScene, [](core::World& w) { BuildRenderDemo(w); });
    ASSERT_TRUE(engine_.world().LoadSceneNow(kRenderDemoScene));
  }
  void TearDown() override {
    graphics_.reset();
  }

  // Frames of a fixed length, so the picture does not depend on how fast the machine draws.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(1.0 / 60.0);
  }

  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;
  std::unique_ptr<Window> window_;
  runtime::Engine engine_;
  std::unique_ptr<Graphics> graphics_;
};

TEST_F(DemoRenderTest, ProbePixelsShowSkyFloorAndText) {
  RunFrames(12);
  Picture pic;
  ASSERT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
  ASSERT_EQ(pic.width, kWidth);
  ASSERT_EQ(pic.height, kHeight);

  // The top is the fog colour (the demo has fog on, and the background is the fog itself).
  const glm::vec3 top = pic.At(kWidth / 2, kHeight - 3);
  EXPECT_LT(glm::length(top - kDemoFogColor), 0.05f) << top.r << " " << top.g << " " << top.b;

  // Near the bottom: the mint floor tiles, green the strongest channel.
  const glm::vec3 bottom = pic.At(8, 4);
  EXPECT_GT(bottom.g, bottom.r + 0.04f);
  EXPECT_GT(bottom.g, bottom.b + 0.04f);

  // Inside the text's rectangle, a good number of pixels carry the text's fill colour.
  const Rect text = DemoTextRect(graphics_->screen());
  int textPixels = 0;
  for (int y = static_cast<int>(text.y); y < static_cast<int>(text.y + text.height); ++y) {
    for (int x = static_cast<int>(text.x); x < static_cast<int>(text.x + text.width); ++x) {
      if (glm::length(pic.At(x, y) - glm::vec3(kDemoTextColor)) < 0.12f) ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 150);

  // Not a uniform picture: many distinct colours.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < pic.rgba.size(); i += 4 * 7) {
    colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u);
}

TEST_F(DemoRenderTest, ScheduledScreenshotIsWrittenAsPngAndQuitsWhenAsked) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pocket_render_test_shot.png";
  std::filesystem::remove(file);
  graphics_->renderer().ScheduleScreenshot(file.string(), 0.25, true);
  RunFrames(10);
  EXPECT_FALSE(engine_.quitRequested()) << "taken before its time";
  RunFrames(10);
  EXPECT_TRUE(engine_.quitRequested());
  int w = 0;
  int h = 0;
  int n = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Row 0 of the file is the top of the window: the fog colour.
  const glm::vec3 topLeft = glm::vec3(data[0], data[1], data[2]) / 255.0f;
  EXPECT_LT(glm::length(topLeft - kDemoFogColor), 0.05f);
  stbi_image_free(data);
  if (std::getenv("POCKET_KEEP_SCREENSHOTS") == nullptr) std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine::render

// Draws the demo scene in a real (hidden) window and looks at probe pixels. Needs a display:
// `make test` provides a virtual one; without any display the test is skipped, not failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include <stb/stb_image.h>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/demo_scene.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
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

// Draws into the canvas each frame, after everything else of the frame and before the renderer.
class Painter final : public runtime::System {
 public:
  Painter(runtime::Engine& engine, Canvas& canvas, std::function<void(Canvas&)> paint)
      : engine_(engine), canvas_(canvas), paint_(std::move(paint)) {
    engine_.AddSystem(*this);
  }
  ~Painter() override { engine_.RemoveSystem(*this); }
  void LateFrame(runtime::Engine&) override {
    paint_(canvas_);
    opaqueBatches = 0;
    for (const Batch2D& b : canvas_.batches()) opaqueBatches += b.opaque ? 1 : 0;
  }
  int opaqueBatches = 0;

 private:
  runtime::Engine& engine_;
  Canvas& canvas_;
  std::function<void(Canvas&)> paint_;
};

// Opaque shapes are drawn ahead of the rest and hide what lies under them, the 3D scene too; the
// picture must stay the one drawn in plain order. Each layer below is drawn once opaque and once
// a hair short of it (which blends, in order, as everything used to), over a still 3D scene, and
// the two pictures must agree pixel for pixel, give or take the hair, though the meshes wholly
// behind the opaque panel are left out of the first.
TEST_F(DemoRenderTest, OpaqueShapesDrawnFirstLeaveThePictureAsPaintedInOrder) {
  engine_.world().scenes().Register("still", [](core::World& w) {
    core::Object& cam = w.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainTag);
    cam.SetLocalPosition({0.0f, 3.0f, -6.0f});
    cam.LookAt({0.0f, 0.5f, 2.0f});
    cam.AddComponent<Camera>();
    core::Object& floor = w.CreateObject("Floor");
    floor.SetLocalScale({20.0f, 0.2f, 30.0f});
    floor.AddComponent<MeshRenderer>(primitives::SharedBox(), Material::Lit({0.5f, 0.8f, 0.6f, 1.0f}));
    for (int i = 0; i < 5; ++i) {
      core::Object& box = w.CreateObject("Box");
      box.SetLocalPosition({-2.0f + static_cast<float>(i), 0.8f, 1.0f + 0.5f * static_cast<float>(i)});
      box.AddComponent<MeshRenderer>(primitives::SharedBox(),
                                     Material::Lit({0.2f * static_cast<float>(i), 0.4f, 0.9f, 1.0f}));
    }
  });
  ASSERT_TRUE(engine_.world().LoadSceneNow("still"));
  float opaque = 1.0f;
  TextStyle label;
  label.size = 40.0f;
  label.color = {0.1f, 0.1f, 0.2f, 1.0f};
  label.outlineWidth = 2.0f;
  Painter painter(engine_, graphics_->canvas(), [&](Canvas& c) {
    c.DrawRect({20, 380, 150, 80}, {1, 0, 0, 0.5f});                        // under the panel, partly
    // Off the pixel grid, so that the smoothed edges are really part-covered pixels.
    c.DrawRoundedRect({10.3f, 40.6f, 249.5f, 379.7f}, 24, {0.8f, 0.76f, 0.7f, opaque});  // the panel's edge
    c.DrawRoundedRect({10.3f, 58.6f, 249.5f, 361.7f}, 24, {1, 1, 1, opaque});            // and its face
    c.DrawRect({40, 100, 60, 60}, {0, 0.5f, 1, opaque});                     // plain, over the face
    c.DrawRect({70, 130, 120, 40}, {0, 0, 0, 0.35f});                        // see-through, over both
    c.DrawText("Play", Rect{30, 200, 200, 60}, label);
    c.PushClip({0, 0, 135, static_cast<float>(kHeight)});
    c.DrawRoundedRect({100, 250, 120, 60}, 12, {0.2f, 0.8f, 0.3f, opaque});  // cut by the clip
    c.PopClip();
    c.DrawRoundedRect({150.25f, 10.75f, 100.2f, 50.1f}, 25, {0.9f, 0.3f, 0.1f, opaque});  // a pill, half over the scene
    c.DrawRoundedRect({230, 440, 1.5f, 1.5f}, 0.7f, {1, 1, 0, opaque});      // too small to cut up
    c.DrawRect({200, 400, 60, 60}, {0.3f, 0.2f, 0.1f, opaque});              // under the next
    c.DrawRect({180, 380, 60, 60}, {1, 1, 1, 0.5f});                         // between two opaque ones
    c.DrawRoundedRect({220, 360, 40, 40}, 8, {0.1f, 0.9f, 0.9f, opaque});    // over both
    c.DrawRect({30, 120, 80, 40}, {0.9f, 0.9f, 0.2f, opaque});               // two in one batch,
    c.DrawRect({50, 130, 80, 40}, {0.2f, 0.2f, 0.9f, opaque});               // the second over the first
  });
  // Drawn every frame: the reference must not be a copy of the first picture.
  graphics_->renderer().SetReuseStillScene(false);
  auto shot = [&] {
    RunFrames(2);
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    return pic;
  };
  const Picture drawn = shot();
  const RenderStats drawnStats = graphics_->renderer().stats();
  EXPECT_GT(painter.opaqueBatches, 0);
  opaque = 0.999f;
  const Picture painted = shot();
  const RenderStats paintedStats = graphics_->renderer().stats();
  EXPECT_EQ(painter.opaqueBatches, 0) << "the reference blends every layer, in order";
  // The boxes wholly behind the panel are not drawn at all; those it only partly hides are.
  EXPECT_GT(drawnStats.culled, paintedStats.culled);
  EXPECT_LT(drawnStats.triangles, paintedStats.triangles);
  EXPECT_GT(drawnStats.triangles, 0u);
  ASSERT_EQ(drawn.rgba.size(), painted.rgba.size());
  int differ = 0, worst = 0;
  for (std::size_t i = 0; i < drawn.rgba.size(); ++i) {
    const int d = std::abs(static_cast<int>(drawn.rgba[i]) - static_cast<int>(painted.rgba[i]));
    worst = std::max(worst, d);
    differ += d > 1 ? 1 : 0;
  }
  EXPECT_EQ(differ, 0) << "worst channel difference " << worst;
  // Not two empty pictures: the face is white where only the red layer under it was, and the
  // scene shows beside the panel.
  EXPECT_GT(drawn.At(100, 400).g, 0.97f);
  EXPECT_LT(drawn.At(100, 440).g, 0.5f) << "the red layer outside the panel";
}

// A full-screen see-through layer (a popup's dimmed backdrop) is not blended over the screen but
// folded into the colours of everything under it: the background, the 3D scene (see-through
// meshes too) and the 2D drawn before it, blended, opaque or text; two stacked layers compose.
// The picture must be the one with the layers blended in order (each drawn in two halves, which
// are not folded), give or take a step of rounding.
TEST_F(DemoRenderTest, AFullScreenLayerFoldedIntoWhatLiesUnderItLeavesThePictureAsBlended) {
  engine_.world().scenes().Register("still", [](core::World& w) {
    core::Object& cam = w.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainTag);
    cam.SetLocalPosition({0.0f, 3.0f, -6.0f});
    cam.LookAt({0.0f, 0.5f, 2.0f});
    cam.AddComponent<Camera>();
    core::Object& floor = w.CreateObject("Floor");
    floor.SetLocalScale({20.0f, 0.2f, 30.0f});
    floor.AddComponent<MeshRenderer>(primitives::SharedBox(), Material::Lit({0.5f, 0.8f, 0.6f, 1.0f}));
    for (int i = 0; i < 4; ++i) {
      core::Object& box = w.CreateObject("Box");
      box.SetLocalPosition({-2.0f + 1.3f * static_cast<float>(i), 0.8f, 1.0f + 0.5f * static_cast<float>(i)});
      const float alpha = i == 2 ? 0.5f : 1.0f;
      box.AddComponent<MeshRenderer>(primitives::SharedBox(),
                                     Material::Lit({0.3f * static_cast<float>(i), 0.4f, 0.9f, alpha}));
    }
  });
  ASSERT_TRUE(engine_.world().LoadSceneNow("still"));
  graphics_->settings().fog.enabled = true;
  graphics_->settings().fog.color = {0.9f, 0.8f, 0.7f};
  const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  bool split = false;
  auto layer = [&](Canvas& c, const glm::vec4& color) {
    if (split) {
      c.DrawRect({0, 0, w, 0.5f * h}, color);
      c.DrawRect({0, 0.5f * h, w, 0.5f * h}, color);
    } else {
      c.DrawRect({0, 0, w, h}, color);
    }
  };
  TextStyle label;
  label.size = 40.0f;
  label.color = {1.0f, 0.9f, 0.2f, 1.0f};
  label.outlineWidth = 2.0f;
  Painter painter(engine_, graphics_->canvas(), [&](Canvas& c) {
    c.DrawRect({20, 300, 100, 60}, {1, 0, 0, 0.5f});          // blended, under both layers
    c.DrawRect({150, 300, 80, 60}, {0.2f, 0.9f, 0.3f, 1});    // opaque, under both
    c.DrawText("Go", Rect{20, 380, 200, 60}, label);           // text, under both
    layer(c, {0, 0, 0, 0.6f});
    c.DrawRoundedRect({30.4f, 60.6f, 200, 200}, 20, {1, 1, 1, 1});  // a panel between the layers
    c.DrawRect({60, 100, 60, 40}, {0, 0.4f, 1, 0.7f});
    layer(c, {0.1f, 0.2f, 0.5f, 0.3f});
    c.DrawText("Play", Rect{40, 150, 200, 60}, label);         // over both
  });
  auto shot = [&] {
    RunFrames(3);
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    return pic;
  };
  auto compare = [](const Picture& a, const Picture& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int differ = 0, worst = 0;
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) {
      const int d = std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
      worst = std::max(worst, d);
      differ += d > 2 ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "worst channel difference " << worst;
  };
  // The scene drawn each frame, the layers folded into its shaders.
  graphics_->renderer().SetReuseStillScene(false);
  const Picture folded = shot();
  const RenderStats foldedStats = graphics_->renderer().stats();
  split = true;
  const Picture blended = shot();
  const RenderStats blendedStats = graphics_->renderer().stats();
  EXPECT_EQ(foldedStats.drawCalls + 4, blendedStats.drawCalls) << "the folded layers are not drawn";
  compare(folded, blended);
  // The still scene copied from its picture, the layers folded into the copy.
  graphics_->renderer().SetReuseStillScene(true);
  split = false;
  const Picture copied = shot();
  EXPECT_EQ(graphics_->renderer().stats().triangles, 0u) << "a copy";
  compare(copied, blended);
  // Dimmed at all: the fog at the top, under both layers, is well under its own colour.
  const glm::vec3 top = folded.At(kWidth / 2, kHeight - 3);
  EXPECT_LT(top.r, 0.6f * 0.9f);
  EXPECT_GT(top.b, 0.1f) << "the second layer's blue";
}

// A scene that stays as it was (a popup over a paused match) is drawn once into a picture and
// copied from the second frame on, the popup's layers and panel still drawn over it each frame;
// the picture is the one drawn in full, give or take a step of the dimming's rounding. Anything
// that moves draws the scene again.
TEST_F(DemoRenderTest, AStillSceneIsCopiedFromItsPictureUntilSomethingInItMoves) {
  core::Object* moving = nullptr;
  engine_.world().scenes().Register("still", [&moving](core::World& w) {
    core::Object& cam = w.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainTag);
    cam.SetLocalPosition({0.0f, 3.0f, -6.0f});
    cam.LookAt({0.0f, 0.5f, 2.0f});
    cam.AddComponent<Camera>();
    core::Object& floor = w.CreateObject("Floor");
    floor.SetLocalScale({20.0f, 0.2f, 30.0f});
    floor.AddComponent<MeshRenderer>(primitives::SharedBox(), Material::Lit({0.5f, 0.8f, 0.6f, 1.0f}));
    for (int i = 0; i < 3; ++i) {
      core::Object& box = w.CreateObject("Box");
      box.SetLocalPosition({-2.0f + 2.0f * static_cast<float>(i), 0.8f, 1.0f});
      box.AddComponent<MeshRenderer>(primitives::SharedBox(),
                                     Material::Lit({0.3f * static_cast<float>(i), 0.4f, 0.9f, i == 1 ? 0.5f : 1.0f}));
      moving = &box;
    }
  });
  ASSERT_TRUE(engine_.world().LoadSceneNow("still"));
  ASSERT_NE(moving, nullptr);
  bool popup = true;
  Painter painter(engine_, graphics_->canvas(), [&](Canvas& c) {
    if (!popup) return;
    c.DrawRect({0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, {0, 0, 0, 0.6f});
    c.DrawRoundedRect({40.5f, 150.5f, 190, 200}, 16, {1, 1, 1, 1});
  });
  auto frame = [&](Picture* pic = nullptr) {
    RunFrames(1);
    if (pic != nullptr) {
      EXPECT_TRUE(graphics_->renderer().ReadPixels(pic->rgba, pic->width, pic->height));
    }
    return graphics_->renderer().stats();
  };
  Picture drawn, copied, later, moved;
  const RenderStats first = frame(&drawn);
  EXPECT_GT(first.triangles, 0u) << "the first frame draws the scene";
  frame();  // the same again: drawn into its picture
  const RenderStats copy = frame(&copied);
  EXPECT_EQ(copy.triangles, 0u) << "then copied";
  ASSERT_EQ(drawn.rgba.size(), copied.rgba.size());
  int differ = 0, worst = 0;
  for (std::size_t i = 0; i < drawn.rgba.size(); ++i) {
    const int d = std::abs(static_cast<int>(drawn.rgba[i]) - static_cast<int>(copied.rgba[i]));
    worst = std::max(worst, d);
    differ += d > 1 ? 1 : 0;
  }
  EXPECT_EQ(differ, 0) << "worst channel difference " << worst;

  // The popup closes: the same picture, undimmed.
  popup = false;
  EXPECT_EQ(frame(&later).triangles, 0u);
  EXPECT_GT(later.At(5, 5).g, drawn.At(5, 5).g + 0.1f) << "no longer dimmed";

  moving->SetLocalPosition({2.6f, 0.8f, 1.0f});  // sideways: still as far from the eye
  EXPECT_GT(frame(&moved).triangles, 0u) << "a box moved: drawn again";
  int changed = 0;
  for (std::size_t i = 0; i < moved.rgba.size(); ++i) changed += moved.rgba[i] != later.rgba[i] ? 1 : 0;
  EXPECT_GT(changed, 100) << "and shows where it went";
}

// Under a popup's opaque panel the 3D pass is drawn only in the bands around the panel, each
// mesh in the bands it reaches, and a still scene is copied the same way: the pictures must be
// the ones drawn over the whole screen, pixel for pixel, at every edge of a panel off the pixel
// grid, with meshes wholly behind it, across its edges and clear of it, see-through ones too.
TEST_F(DemoRenderTest, UnderALargeOpaquePanelTheSceneDrawnAroundItIsThePictureDrawnWhole) {
  core::Object* spinning = nullptr;
  engine_.world().scenes().Register("panel", [&spinning](core::World& w) {
    core::Object& cam = w.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainTag);
    cam.SetLocalPosition({0.0f, 3.0f, -6.0f});
    cam.LookAt({0.0f, 0.5f, 2.0f});
    cam.AddComponent<Camera>();
    core::Object& floor = w.CreateObject("Floor");
    floor.SetLocalScale({20.0f, 0.2f, 30.0f});
    floor.AddComponent<MeshRenderer>(primitives::SharedBox(), Material::Lit({0.5f, 0.8f, 0.6f, 1.0f}));
    for (int i = 0; i < 5; ++i) {
      core::Object& box = w.CreateObject("Box");
      box.SetLocalPosition({-2.4f + 1.2f * static_cast<float>(i), 0.8f + 0.4f * static_cast<float>(i % 2), 1.0f});
      box.AddComponent<MeshRenderer>(primitives::SharedBox(),
                                     Material::Lit({0.2f * static_cast<float>(i), 0.4f, 0.9f, i == 3 ? 0.5f : 1.0f}));
      spinning = &box;
    }
  });
  ASSERT_TRUE(engine_.world().LoadSceneNow("panel"));
  ASSERT_NE(spinning, nullptr);
  graphics_->settings().fog.enabled = true;
  graphics_->settings().fog.color = {0.9f, 0.8f, 0.7f};
  TextStyle label;
  label.size = 30.0f;
  label.color = {0.1f, 0.1f, 0.2f, 1.0f};
  Painter painter(engine_, graphics_->canvas(), [&](Canvas& c) {
    c.DrawRect({0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, {0, 0, 0, 0.4f});
    c.DrawRoundedRect({30.3f, 120.6f, 200.5f, 240.7f}, 20, {1, 1, 1, 1});  // the panel
    c.DrawRect({20, 300, 60, 40}, {1, 0, 0, 0.5f});                        // see-through, over its edge
    c.DrawText("Claim", Rect{40, 200, 180, 50}, label);
  });
  float turn = 0.0f;  // degrees
  auto shot = [&](bool bands) {
    graphics_->renderer().SetSceneInBands(bands);
    RunFrames(1);
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    return std::make_pair(pic, graphics_->renderer().stats());
  };
  auto same = [](const Picture& a, const Picture& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int differ = 0;
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) differ += a.rgba[i] != b.rgba[i];
    EXPECT_EQ(differ, 0);
  };
  // A live scene, drawn every frame.
  graphics_->renderer().SetReuseStillScene(false);
  for (int k = 0; k < 2; ++k) {
    turn += 7.0f;
    spinning->SetLocalEulerAngles({0.0f, turn, 0.0f});
    const auto [whole, wholeStats] = shot(false);
    const auto [banded, bandedStats] = shot(true);
    same(whole, banded);
    EXPECT_GT(bandedStats.drawCalls, wholeStats.drawCalls) << "meshes across the panel's edges drawn in each band";
    EXPECT_EQ(bandedStats.triangles, wholeStats.triangles) << "and counted once";
  }
  // A still scene: copied from its picture, band by band.
  graphics_->renderer().SetReuseStillScene(true);
  shot(true);
  shot(true);  // the same again: drawn into its picture
  const auto [copied, copiedStats] = shot(true);
  EXPECT_EQ(copiedStats.triangles, 0u) << "a copy";
  const auto [copiedWhole, copiedWholeStats] = shot(false);
  same(copied, copiedWhole);
  // Not blank: the scene shows beside the panel, the panel's face inside it.
  EXPECT_GT(copied.At(135, 150).g, 0.97f);
  EXPECT_LT(copied.At(5, 240).g, 0.9f);
}

}  // namespace
}  // namespace engine::render

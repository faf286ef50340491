// The graphics services in a headless engine: what the game sees without a window.
#include <gtest/gtest.h>

#include <future>

#include "engine/core/object.h"
#include "engine/render/frame_limiter.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/render_options.h"
#include "engine/platform/background.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"

namespace engine::render {
namespace {

// The loader changes the look through the world's RenderSettings service, and the fog check on
// g.settings() proves that both reach the same state. The shake is started between the two loads,
// so the second load has to stop it as well as restore the settings.
TEST(GraphicsTest, SceneLookGoesBackToDefaultsOnEveryLoad) {
  runtime::Harness h;
  Graphics g(h.engine(), nullptr);
  const RenderSettings defaults;
  h.LoadScene("match", [](core::World& w) {
    auto* s = w.Service<RenderSettings>();
    s->SetFog(true, {1, 0, 0});
    s->skyColor = {0, 0, 0};
  });
  EXPECT_TRUE(g.settings().fog.enabled);
  g.shake().Shake(1.0f, 5.0f);
  h.LoadScene("home", [](core::World&) {});
  EXPECT_FALSE(g.settings().fog.enabled) << "a match's fog must not leak into the next scene";
  EXPECT_EQ(g.settings().skyColor, defaults.skyColor);
  EXPECT_FALSE(g.shake().isShaking());
}

// The start-up rasterises the first frame's glyphs on a worker. Here the worker cannot finish
// before the graphics ask for its fonts, so they are always asked for early: the set-up waits,
// and every glyph is the worker's, laid out and shaded as one rasterised on the spot.
TEST(GraphicsTest, FontsAskedForBeforeTheirWorkerIsDoneAreWaitedForAndWhole) {
  // Declared before the worker so that it outlives it. The worker blocks on this promise's future
  // until the fonts callback fires.
  std::promise<void> asked;
  platform::Background<std::unique_ptr<Fonts>> making([wait = asked.get_future()] {
    wait.wait();
    return Fonts::DefaultsRasterised("Party 1");
  });
  runtime::Harness h;
  systems::SystemsOptions options;
  options.physics = options.navigation = options.ui = options.tweens = options.animation = false;
  options.graphics = true;
  // The promise must be fulfilled before Take: the other way round, Take would wait for a worker
  // that is itself waiting. A promise can be set only once, so this callback may run only once.
  options.fonts = [&] {
    asked.set_value();
    return making.Take();
  };
  systems::EngineSystems systems(h.engine(), options);
  Fonts& ahead = systems.graphics()->fonts();
  Fonts onTheSpot;
  ASSERT_TRUE(onTheSpot.AddDefaults());
  // Reads a glyph's alpha bytes out of the RGBA atlas. Adding 0.5 before truncating turns a
  // texture coordinate back into its whole pixel: 10 / size may come back as 9.9999, which still
  // gives 10. Comparing the extracted pixels lets the same glyph sit at different places in the
  // two atlases.
  const auto alpha = [](const Fonts& f, const Fonts::Glyph& g) {
    std::vector<std::uint8_t> out;
    const int size = Fonts::kAtlasSize;
    const int x0 = static_cast<int>(g.u0 * size + 0.5f), x1 = static_cast<int>(g.u1 * size + 0.5f);
    const int y0 = static_cast<int>(g.v0 * size + 0.5f), y1 = static_cast<int>(g.v1 * size + 0.5f);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) out.push_back(f.atlas()->pixels()[(static_cast<std::size_t>(y) * size + x) * 4 + 3]);
    }
    return out;
  };
  for (char32_t c : std::u32string(U"Party1")) {
    // With raster off, a glyph not made yet comes back invisible instead of being drawn now, so a
    // visible one must be the worker's. The Q after the loop shows the other side.
    const Fonts::Glyph& a = ahead.GetGlyph(c, /*raster=*/false);
    ASSERT_TRUE(a.visible) << "the worker rasterised it";
    const Fonts::Glyph& b = onTheSpot.GetGlyph(c);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_EQ(a.x1 - a.x0, b.x1 - b.x0);
    EXPECT_EQ(a.y1 - a.y0, b.y1 - b.y0);
    EXPECT_EQ(alpha(ahead, a), alpha(onTheSpot, b));
  }
  EXPECT_FALSE(ahead.GetGlyph(U'Q', /*raster=*/false).visible) << "only the text asked for is made ahead";
}

TEST(GraphicsTest, HeadlessRenderingDrawsNothingButKeepsTheFrameClean) {
  runtime::Harness h;
  // The null second argument is what makes the graphics headless; the screen still reports the
  // size given here.
  Graphics g(h.engine(), nullptr, 300, 500);
  EXPECT_TRUE(g.headless());
  EXPECT_FALSE(g.renderer().hasDevice());
  EXPECT_EQ(g.screen().width, 300);
  h.engine().debugLines().SetEnabled(true);
  h.engine().debugLines().Add({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
  h.LoadScene("s", [](core::World& w) {
    w.CreateObject("Box").AddComponent<MeshRenderer>(primitives::SharedBox(), Material::Lit({1, 0, 0, 1}));
  });
  // Renderers register their meshes even without a device, so scene bookkeeping is the same as
  // with a window.
  EXPECT_EQ(g.registry().meshes.size(), 1u);
  h.Step();
  EXPECT_TRUE(h.engine().debugLines().lines().empty()) << "cleared every frame";
  std::vector<std::uint8_t> pixels;
  int w = 0;
  int hgt = 0;
  // With no device there is no image to read, and the call says so by returning false.
  EXPECT_FALSE(g.renderer().ReadPixels(pixels, w, hgt));
}

TEST(GraphicsTest, HeadlessScreenshotIsReportedNotFaked) {
  platform::LogCapture log;
  runtime::Harness h;
  Graphics g(h.engine(), nullptr);
  // Due after 0.1 s of game time, with the last argument asking to quit afterwards. The first
  // advance reaches 0.05 s and must not quit; the second reaches 0.15 s, where the capture fails,
  // is logged and still ends the run.
  g.renderer().ScheduleScreenshot("/tmp/never.png", 0.1, true);
  h.AdvanceGame(0.05);
  EXPECT_FALSE(h.engine().quitRequested());
  h.AdvanceGame(0.1);
  EXPECT_TRUE(log.Contains("Lỗi Screenshot:"));
  EXPECT_TRUE(h.engine().quitRequested()) << "--quit-after-screenshot still ends the run";
}

TEST(GraphicsTest, BlobShadowLiesOnTheGroundAndFadesWithHeight) {
  runtime::Harness h;
  Graphics g(h.engine(), nullptr);
  // The world owns the component, so this pointer holds only while the scene stays loaded.
  BlobShadow* shadow = nullptr;
  h.LoadScene("s", [&](core::World& w) {
    core::Object& o = w.CreateObject("Char");
    o.SetPosition({2, 0, 3});
    shadow = &o.AddComponent<BlobShadow>();
  });
  glm::vec3 c;
  float size = 0.0f;
  float low = 0.0f;
  ASSERT_TRUE(shadow->Placement(c, size, low));
  EXPECT_NEAR(c.x, 2.0f, 1e-6);
  EXPECT_NEAR(c.z, 3.0f, 1e-6);
  // At ground height the shadow has its full opacity, which makes this the reference for the
  // fading below.
  EXPECT_NEAR(low, shadow->opacity, 1e-6);
  shadow->object().SetPosition({2, 3, 3});
  float high = 0.0f;
  ASSERT_TRUE(shadow->Placement(c, size, high));
  EXPECT_LT(high, low);
  // The shadow floats 0.02 above the ground, whatever the object's height.
  EXPECT_NEAR(c.y, 0.02f, 1e-6) << "still on the ground";
  shadow->object().SetPosition({2, 10, 3});
  EXPECT_FALSE(shadow->Placement(c, size, high)) << "too high to cast one";
  // A ground probe (the physics ray) decides where the ground is; no ground, no shadow.
  g.groundProbe() = [](const glm::vec3& p, float& y) {
    y = 8.5f;
    return p.x > 0.0f;
  };
  // The object is still at y = 10, where the shadow had just been refused. With the ground now at
  // 8.5 it is only 1.5 up, so height is measured from the probed ground, and the shadow lands at
  // 8.5 + 0.02.
  ASSERT_TRUE(shadow->Placement(c, size, high));
  EXPECT_NEAR(c.y, 8.52f, 1e-5);
  // Moving to negative x makes the probe return false, which has to refuse the shadow even though
  // y was written.
  shadow->object().SetPosition({-2, 10, 3});
  EXPECT_FALSE(shadow->Placement(c, size, high));
}

TEST(TextureTest, PngRoundTripAndMissingFile) {
  platform::LogCapture log;
  const std::string path = ::testing::TempDir() + "pocket_texture_test.png";
  // Four different pixels, two per row, so swapped rows, columns or channels would show. The
  // alphas of 128 and 40 check that partly transparent colours come back unaltered.
  std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};
  ASSERT_TRUE(ScreenshotWriter::WritePng(path, 2, 2, rgba));
  const auto tex = Texture::LoadPng(path);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->pixels(), rgba) << "rows from the top, as written";
  EXPECT_FALSE(Texture::LoadPng("/no/such/image.png"));
  EXPECT_TRUE(log.Contains("Lỗi LoadTexture:/no/such/image.png"));
  EXPECT_FALSE(ScreenshotWriter::WritePng("/no/such/dir/x.png", 2, 2, rgba));
  EXPECT_TRUE(log.Contains("Lỗi Screenshot:"));
}

TEST(FrameLimiterTest, HoldsThePaceWithoutCatchingUp) {
  FrameLimiter l;
  const double p = 1.0 / 50.0;
  // Times are passed in as seconds, so no real clock is involved. At 50 frames a second the period
  // is 0.02: the first call waits until 0.02, and the next, made at 0.025, waits 0.015 to reach
  // 0.04.
  EXPECT_NEAR(l.WaitTime(0.0, 50), p, 1e-12);
  EXPECT_NEAR(l.WaitTime(p + 0.005, 50), p - 0.005, 1e-12) << "a quick frame waits out its period";
  // A frame far too late starts the next at once and does not make the following ones hurry.
  EXPECT_EQ(l.WaitTime(1.0, 50), 0.0);
  // The late frame at 1.0 became the new starting point, so this one waits until 1.02. Had the
  // schedule stayed at 0.04, it would be overdue and wait for nothing.
  EXPECT_NEAR(l.WaitTime(1.001, 50), p - 0.001, 1e-12);
  EXPECT_EQ(l.WaitTime(2.0, 0), 0.0) << "no target, no limit";
}

TEST(RenderOptionsTest, WindowSizes) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // Either case of the x is accepted. Zero, negative or oversized numbers, a missing half and
  // trailing text are all refused.
  for (const Case& c : {Case{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"0x10", false, 0, 0},
                        {"540", false, 0, 0}, {"x960", false, 0, 0}, {"540x960x2", false, 0, 0}, {"-5x5", false, 0, 0},
                        {"99999x5", false, 0, 0}}) {
    int w = 0;
    int h = 0;
    EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
    // The outputs are checked only on success, so callers should not rely on what they hold after
    // a refusal.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
}  // namespace engine::render

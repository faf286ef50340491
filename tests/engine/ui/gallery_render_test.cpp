// Draws the widget gallery in a real (hidden) window and looks at probe pixels taken where the
// widgets are laid out. Needs a display: `make test` provides a virtual one; without any display
// the test is skipped, not failed. POCKET_KEEP_SCREENSHOTS=1 keeps the picture in the temp folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/render/graphics.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/gallery_scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "tests/support/picture.h"

namespace engine::ui {
namespace {

using testing_support::Picture;

// Members are built and released in a fixed order, because the systems work on the engine and the
// backend it owns refers to the window.
class GalleryRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, but TearDown still runs; its resets do
    // nothing on the empty pointers.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run (make test does)";
    }
    std::string error;
    window_ = render::Window::Open({kWidth, kHeight, "gallery test", true}, error);
    // A fatal failure in SetUp also keeps the test body from running, so the tests can use the
    // window and graphics without checking them.
    ASSERT_TRUE(window_) << error;
    graphics_ = std::make_unique<render::Graphics>(engine_, window_.get());
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    ui_ = std::make_unique<UiSystem>(engine_);
    tweens_ = std::make_unique<tween::TweenSystem>(engine_);
    engine_.SetBackend(std::make_unique<render::WindowBackend>(*window_, graphics_->screen(), engine_.pointer()));
    engine_.world().scenes().Register(kGalleryScene, BuildGallery);
    ASSERT_TRUE(engine_.world().LoadSceneNow(kGalleryScene));
  }
  // Releases in the reverse order of creation while engine_, a plain member, is still alive.
  void TearDown() override {
    tweens_.reset();
    ui_.reset();
    graphics_.reset();
  }

  // Finds a widget by object name and returns its bounds in the pixel coordinates the picture is
  // probed with, y growing upwards. An unknown name fails the test but returns an empty Rect, so
  // the test carries on. The object named must have a RectTransform.
  Rect Box(const char* name) {
    core::Object* o = engine_.world().FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    return o != nullptr ? o->GetComponent<RectTransform>()->ScreenBounds() : Rect{};
  }
  glm::vec3 Probe(const Picture& pic, glm::vec2 p) { return pic.At(p); }

  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  // Declared before engine_ and so destroyed after it: the engine's backend keeps a reference to
  // this window.
  std::unique_ptr<render::Window> window_;
  runtime::Engine engine_;
  std::unique_ptr<render::Graphics> graphics_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<tween::TweenSystem> tweens_;
};

// The tolerance is a distance over all three channels together, not per channel: 0.04 off in each
// gives about 0.07 and passes, 0.05 in each gives about 0.087 and fails.
void ExpectColor(glm::vec3 seen, glm::vec3 want, const char* what, float tolerance = 0.08f) {
  EXPECT_LT(glm::length(seen - want), tolerance) << what << ": saw " << seen.r << " " << seen.g << " " << seen.b
                                                 << ", wanted " << want.r << " " << want.g << " " << want.b;
}

TEST_F(GalleryRender, ProbePixelsShowEveryKindOfWidget) {
  // 150 frames of 1/60 s are 2.5 s.
  for (int i = 0; i < 150; ++i) engine_.RunFrame(1.0 / 60.0);  // entrance animations done
  Picture pic;
  ASSERT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
  // The probes use kWidth and kHeight as well as widget bounds, so a window of another size would
  // be sampled in the wrong places.
  ASSERT_EQ(pic.width, kWidth);
  // Written before the probes, so the picture is there to look at when one of them fails.
  if (std::getenv("POCKET_KEEP_SCREENSHOTS") != nullptr) {
    const auto file = std::filesystem::temp_directory_path() / "pocket_ui_gallery.png";
    render::ScreenshotWriter::WritePng(file.string(), pic.width, pic.height, pic.rgba);
  }
  const glm::vec3 soft(style::kSoftBackground);

  ExpectColor(pic.At({3, kHeight * 0.5f}), soft, "background");
  // y counts from the bottom, so this is 3 pixels below the top edge.
  ExpectColor(pic.At({3, kHeight - 3}), glm::vec3(style::kBlue), "header");

  // A button: its face, and the darker strip along its bottom.
  const Rect play = Box("Play");
  // Taken near the left side and a little above the middle, where letters of the label are less
  // likely to cover the pixel.
  ExpectColor(pic.At({play.min.x + 14, play.center().y + 12}), glm::vec3(style::kGreen), "button face");
  // The strip is expected at 0.72 of the face colour in each channel, so a change of that shade in
  // the widget has to be made here too.
  ExpectColor(pic.At({play.center().x - 80, play.min.y + 2}), glm::vec3(style::kGreen) * 0.72f, "button edge");
  const Rect unequip = Box("Unequip");
  ExpectColor(pic.At({unequip.min.x + 14, unequip.center().y + 12}), glm::vec3(style::kRed * Button::kDisabledTint),
              "greyed button");

  // Fills: 70 % of the bar, half the column, 65 % of the dial clockwise from the top.
  const Rect bar = Box("Bar track");
  // Three tenths of the way from the middle to the top: on a bar 20 pixels high, 3 pixels above
  // its centre.
  const float barY = bar.center().y + 0.3f * (bar.max.y - bar.center().y);
  // 0.35 is the middle of the filled 70 % and 0.85 the middle of the empty 30 %, so both probes
  // stay well away from the boundary.
  ExpectColor(pic.At({bar.min.x + 0.35f * (bar.max.x - bar.min.x), barY}), glm::vec3(style::kGreen), "bar filled");
  ExpectColor(pic.At({bar.min.x + 0.85f * (bar.max.x - bar.min.x), barY}), glm::vec3(style::kTrack), "bar empty");
  const Rect column = Box("Column track");
  // A column fills from the bottom, so the lower quarter point is filled and the upper one is
  // empty.
  ExpectColor(pic.At({column.center().x, column.min.y + 0.25f * (column.max.y - column.min.y)}),
              glm::vec3(style::kBlue), "column filled");
  ExpectColor(pic.At({column.center().x, column.min.y + 0.75f * (column.max.y - column.min.y)}),
              glm::vec3(style::kTrack), "column empty");
  const Rect dial = Box("Timer back");
  const float r = 0.5f * (dial.max.x - dial.min.x);
  // 65 % clockwise from the top reaches 234 degrees. This probe is at 90, the next at 225, just
  // inside the fill, and the last at 315, outside it. All three lie about 0.7 of the radius from
  // the centre.
  ExpectColor(pic.At(dial.center() + glm::vec2(0.7f * r, 0.0f)), glm::vec3(style::kRed), "dial at 3 o'clock");
  ExpectColor(pic.At(dial.center() + glm::vec2(-0.5f * r, -0.5f * r)), glm::vec3(style::kRed), "dial at 7 o'clock");
  ExpectColor(pic.At(dial.center() + glm::vec2(-0.5f * r, 0.5f * r)), glm::vec3(style::kTrack), "dial at 11 o'clock");

  // The scroll view cuts its cards off at the viewport's edge.
  const Rect port = Box("Viewport");
  // The two probes are 7 pixels apart at the same height, one on each side of the edge, so the
  // same card would colour both if it were not clipped.
  ExpectColor(pic.At({port.max.x - 4, port.center().y + 20}), glm::vec3(style::kGreen), "card inside the viewport");
  ExpectColor(pic.At({port.max.x + 3, port.center().y + 20}), soft, "card cut off");

  // A group at 45 % opacity over the background.
  const Rect faded = Box("Faded button");
  // The expected colour is 55 % background and 45 % blue, with a slightly wider tolerance than the
  // default.
  ExpectColor(pic.At({faded.min.x + 14, faded.center().y + 12}), glm::mix(soft, glm::vec3(style::kBlue), 0.45f),
              "faded group", 0.1f);

  // Text: white fill and a dark outline in the title, and the CJK label drawn.
  const Rect title = Box("Title");
  // Text is checked by counting pixels near a colour rather than by single probes, because where a
  // stroke falls depends on the glyphs. The numbers are lower bounds.
  EXPECT_GT(pic.Count(title.min, title.max, [](glm::vec3 c) { return glm::length(c - glm::vec3(1.0f)) < 0.15f; }), 400);
  EXPECT_GT(
      pic.Count(title.min, title.max, [](glm::vec3 c) { return glm::length(c - glm::vec3(style::kOutline)) < 0.2f; }),
      200);
  const Rect unlock = Box("Unlock");
  const Rect label{{unlock.min.x, unlock.min.y + 8}, {unlock.max.x, unlock.max.y}};
  EXPECT_GT(pic.Count(label.min, label.max, [](glm::vec3 c) { return glm::length(c - glm::vec3(1.0f)) < 0.15f; }), 60)
      << "no CJK glyphs drawn on the unlock button";
}

TEST_F(GalleryRender, APopupOpensOverEverythingWithItsBackdrop) {
  for (int i = 0; i < 10; ++i) engine_.RunFrame(1.0 / 60.0);
  const Rect play = Box("Play");
  // Press and release are pushed before separate frames, so the button sees the press in one frame
  // and the release in a later one.
  engine_.pointer().Push({input::PointerEvent::Kind::Down, play.center()});
  engine_.RunFrame(1.0 / 60.0);
  engine_.pointer().Push({input::PointerEvent::Kind::Up, play.center()});
  // Forty frames, about 0.67 s, give the popup time to finish opening before its colours are read.
  for (int i = 0; i < 40; ++i) engine_.RunFrame(1.0 / 60.0);
  ASSERT_NE(engine_.world().FindObject("Popup"), nullptr);
  Picture pic;
  ASSERT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
  // The backdrop darkens the page to 40 % of its colour; the panel is drawn on top of it.
  ExpectColor(pic.At({3, kHeight * 0.5f}), glm::vec3(style::kSoftBackground) * 0.4f, "dimmed background");
  // The header is probed as well as the page, to show that the backdrop covers both.
  ExpectColor(pic.At({3, kHeight - 3}), glm::vec3(style::kBlue) * 0.4f, "dimmed header");
  const Rect panel = Box("Panel");
  ExpectColor(pic.At({panel.min.x + 30, panel.center().y}), glm::vec3(style::kPanel), "popup panel");
}

TEST_F(GalleryRender, AFocusedFieldShowsItsTextAndCaretAndAnOpenDropdownItsList) {
  for (int i = 0; i < 10; ++i) engine_.RunFrame(1.0 / 60.0);
  // One frame for the press and one for the release, as a finger would deliver them.
  auto tap = [&](glm::vec2 p) {
    engine_.pointer().Push({input::PointerEvent::Kind::Down, p});
    engine_.RunFrame(1.0 / 60.0);
    engine_.pointer().Push({input::PointerEvent::Kind::Up, p});
    engine_.RunFrame(1.0 / 60.0);
  };
  tap(Box("Name").center());
  auto* field = engine_.world().FindObject("Name")->GetComponent<InputField>();
  ASSERT_TRUE(field->isFocused());
  // Typed straight into the field, without going through the platform's text events; the next
  // frame draws the result before the pixels are read.
  field->Type("Ana");
  engine_.RunFrame(1.0 / 60.0);
  Picture pic;
  ASSERT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
  const glm::vec3 ink(style::kInk);
  const Rect caret = Box("Caret");
  // The caret is drawn in the same ink colour as the text, so the two are told apart only by their
  // boxes.
  EXPECT_GT(pic.Count(caret.min, caret.max, [&](glm::vec3 c) { return glm::length(c - ink) < 0.1f; }), 10)
      << "no caret";
  const Rect text = Box("Text");
  EXPECT_GT(pic.Count(text.min, text.max, [&](glm::vec3 c) { return glm::length(c - ink) < 0.1f; }), 40)
      << "no typed text";
  EXPECT_LT(caret.min.x, text.min.x + 0.5f * (text.max.x - text.min.x)) << "caret not after a short text";
  // The caret stands just after the last letter typed, not where the field begins.
  int lastInk = -1;
  // Looks for the rightmost ink pixel in the text box. The caret's own box is left out, since it
  // has the same colour and would otherwise count as the last letter.
  for (int y = static_cast<int>(text.min.y); y < static_cast<int>(text.max.y); ++y) {
    for (int x = static_cast<int>(text.min.x); x < static_cast<int>(text.max.x); ++x) {
      const bool inCaret = x >= caret.min.x && x < caret.max.x && y >= caret.min.y && y < caret.max.y;
      if (!inCaret && glm::length(pic.At({x, y}) - ink) < 0.1f) lastInk = std::max(lastInk, x);
    }
  }
  // With the last ink at x = 100, a caret starting from 100 up to just under 120 passes.
  EXPECT_GE(caret.min.x, static_cast<float>(lastInk)) << "caret before the end of the typed text";
  EXPECT_LT(caret.min.x - static_cast<float>(lastInk), 20.0f) << "caret far after the typed text";

  tap(Box("Minigame").center());
  for (int i = 0; i < 3; ++i) engine_.RunFrame(1.0 / 60.0);
  // Fatal, because the option boxes looked up below exist only while the list is open.
  ASSERT_NE(engine_.world().FindObject("Dropdown list"), nullptr);
  // Reads into the same picture again, so the probes below see the open list and not the earlier
  // frame.
  ASSERT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
  if (std::getenv("POCKET_KEEP_SCREENSHOTS") != nullptr) {
    const auto file = std::filesystem::temp_directory_path() / "pocket_ui_gallery_open.png";
    render::ScreenshotWriter::WritePng(file.string(), pic.width, pic.height, pic.rgba);
  }
  // No room below: the list opens above, the chosen option highlighted.
  const Rect chosen = Box("Option 0");
  // With y growing upwards, the lowest edge of the first option must be above the top of the
  // dropdown itself.
  EXPECT_GT(chosen.min.y, Box("Minigame").max.y);
  ExpectColor(pic.At({chosen.min.x + 10, chosen.center().y}), glm::vec3(style::kBlue), "chosen option");
  // An option that is not chosen keeps the panel colour, so the blue above marks the choice and
  // not the whole list.
  ExpectColor(pic.At({Box("Option 2").min.x + 10, Box("Option 2").center().y}), glm::vec3(style::kPanel), "option");
}

}  // namespace
}  // namespace engine::ui

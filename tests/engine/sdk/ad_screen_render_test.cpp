// Draws the house ad in a real (hidden) window over a popup and the input blocker, mid-countdown
// and at its end, and looks at probe pixels. Needs a display (`make test` provides a virtual
// one); without one the test is skipped. POCKET_KEEP_SCREENSHOTS=1 keeps the pictures in the
// temp folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/input/pointer.h"
#include "engine/render/graphics.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/ad_local_network.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "tests/support/picture.h"

namespace engine::sdk {
namespace {

using testing_support::Picture;

void ExpectColor(glm::vec3 seen, glm::vec3 want, const char* what, float tolerance = 0.08f) {
  EXPECT_LT(glm::length(seen - want), tolerance) << what << ": saw " << seen.r << " " << seen.g << " " << seen.b
                                                 << ", wanted " << want.r << " " << want.g << " " << want.b;
}

class AdScreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; run under xvfb-run (make test does)";
    }
    std::string error;
    window_ = render::Window::Open({kWidth, kHeight, "ad screen test", true}, error);
    ASSERT_TRUE(window_) << error;
    graphics_ = std::make_unique<render::Graphics>(engine_, window_.get());
    ASSERT_TRUE(graphics_->renderer().hasDevice());
    ui_ = std::make_unique<ui::UiSystem>(engine_);
    tweens_ = std::make_unique<tween::TweenSystem>(engine_);
    engine_.SetBackend(std::make_unique<render::WindowBackend>(*window_, graphics_->screen(), engine_.pointer()));
    // What the game keeps on screen under an ad: a red popup and, above it, the input blocker.
    core::World& w = engine_.world();
    ui::Canvas& popups = ui::widgets::CreateCanvas(w, "PopupCanvas", 20);
    ui::Image& popup = ui::widgets::CreateImage(popups.object(), "Popup", {0.9f, 0.1f, 0.1f, 1.0f}, glm::vec2(0.0f));
    popup.object().GetComponent<ui::RectTransform>()->Stretch();
    ui::Canvas& overlay = ui::widgets::CreateCanvas(w, "OverlayCanvas", 30);
    ui::widgets::CreateBlocker(overlay.object());

    AdSettings s;
    s.initLatencySeconds = 0.0;
    s.loadLatencySeconds = 0.1;
    s.rewardedSeconds = 15.0;
    network_ = std::make_unique<LocalAdNetwork>(engine_, s, 1);
    FullscreenAdCallbacks cb;
    cb.rewardReceived = [this](const std::string&, const AdReward&, const AdInfo&) { rewarded_ = true; };
    cb.hidden = [this](const std::string&, const AdInfo&) { hidden_ = true; };
    network_->SetRewardedCallbacks(cb);
    network_->Initialize();
    Frames(5);
    network_->LoadRewardedAd(kUnit);
    Frames(20);
    ASSERT_TRUE(network_->IsRewardedAdReady(kUnit));
  }
  void TearDown() override {
    network_.reset();
    tweens_.reset();
    ui_.reset();
    graphics_.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(1.0 / 60.0);
  }
  Picture Shot(const char* name) {
    Picture pic;
    EXPECT_TRUE(graphics_->renderer().ReadPixels(pic.rgba, pic.width, pic.height));
    if (std::getenv("POCKET_KEEP_SCREENSHOTS") != nullptr) {
      const auto file = std::filesystem::temp_directory_path() / name;
      render::ScreenshotWriter::WritePng(file.string(), pic.width, pic.height, pic.rgba);
    }
    return pic;
  }
  ui::Rect Box(const char* name) {
    core::Object* o = engine_.world().FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    return o != nullptr ? o->GetComponent<ui::RectTransform>()->ScreenBounds() : ui::Rect{};
  }

  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  static constexpr const char* kUnit = "2222222222222222";
  std::unique_ptr<render::Window> window_;
  runtime::Engine engine_;
  std::unique_ptr<render::Graphics> graphics_;
  std::unique_ptr<ui::UiSystem> ui_;
  std::unique_ptr<tween::TweenSystem> tweens_;
  std::unique_ptr<LocalAdNetwork> network_;
  bool rewarded_ = false;
  bool hidden_ = false;
};

TEST_F(AdScreenRender, RewardedAdCoversEverythingAndOffersTheCloseOnlyAtItsEnd) {
  const glm::vec3 back(0.07f, 0.08f, 0.16f);
  network_->ShowRewardedAd(kUnit);
  Frames(60 * 7);
  const Picture mid = Shot("pocket_ad_rewarded_mid.png");
  ExpectColor(mid.At({4, 4}), back, "ad background over the popup");
  ExpectColor(mid.At({kWidth - 4, kHeight * 0.5f}), back, "ad background at the edge");
  const ui::Rect ring = Box("Ring");
  ExpectColor(mid.At({ring.center().x, ring.max.y - 6}), glm::vec3(1.0f, 0.6f, 0.12f),
              "countdown ring, still full at the top");
  // The close button is not there yet: its place shows the background.
  ExpectColor(mid.At({kWidth - 40, kHeight - 40}), back, "no close button mid-countdown");
  EXPECT_FALSE(rewarded_);

  Frames(60 * 9);
  const Picture end = Shot("pocket_ad_rewarded_end.png");
  EXPECT_TRUE(rewarded_);
  const ui::Rect close = Box("Close");
  ASSERT_GT(close.size().x, 0.0f);
  ExpectColor(end.At({close.min.x + 10, close.center().y + 10}), glm::vec3(0.2f, 0.2f, 0.25f) * 0.9f + back * 0.1f,
              "close button face", 0.1f);

  // A finger on the close button reaches it through the input blocker under the ad.
  engine_.pointer().Push({input::PointerEvent::Kind::Down, close.center()});
  Frames(1);
  engine_.pointer().Push({input::PointerEvent::Kind::Up, close.center()});
  Frames(3);
  EXPECT_TRUE(hidden_);
  const Picture after = Shot("pocket_ad_closed.png");
  ExpectColor(after.At({4, 4}), glm::vec3(0.9f, 0.1f, 0.1f), "the game's popup again");
}

TEST_F(AdScreenRender, BannerLiesAlongTheBottomUntilHidden) {
  network_->CreateBanner("3333333333333333", BannerPosition::BottomCenter);
  network_->SetBannerBackgroundColor("3333333333333333", {0, 0, 0, 1});
  Frames(2);
  ExpectColor(Shot("pocket_ad_no_banner.png").At({6, 6}), glm::vec3(0.9f, 0.1f, 0.1f), "no banner before it is shown");
  network_->ShowBanner("3333333333333333");
  Frames(2);
  const Picture pic = Shot("pocket_ad_banner.png");
  ExpectColor(pic.At({2, 2}), glm::vec3(0.0f), "black banner edge");
  ExpectColor(pic.At({4, kHeight * 0.5f}), glm::vec3(0.9f, 0.1f, 0.1f), "the game above the banner");
  network_->HideBanner("3333333333333333");
  Frames(2);
  ExpectColor(Shot("pocket_ad_banner_hidden.png").At({2, 2}), glm::vec3(0.9f, 0.1f, 0.1f), "banner gone");
}

TEST_F(AdScreenRender, AFullScreenAdCoversTheBannerWhichComesBackAfterIt) {
  network_->CreateBanner("3333333333333333", BannerPosition::BottomCenter);
  network_->SetBannerBackgroundColor("3333333333333333", {1, 1, 1, 1});
  network_->ShowBanner("3333333333333333");
  Frames(2);
  ExpectColor(Shot("pocket_ad_banner_white.png").At({2, 2}), glm::vec3(1.0f), "white banner edge");
  network_->ShowRewardedAd(kUnit);
  Frames(30);
  ExpectColor(Shot("pocket_ad_over_banner.png").At({2, 2}), glm::vec3(0.07f, 0.08f, 0.16f),
              "the ad's background where the banner lies");
  Frames(60 * 16);
  const ui::Rect close = Box("Close");
  engine_.pointer().Push({input::PointerEvent::Kind::Down, close.center()});
  Frames(1);
  engine_.pointer().Push({input::PointerEvent::Kind::Up, close.center()});
  Frames(3);
  ExpectColor(Shot("pocket_ad_banner_back.png").At({2, 2}), glm::vec3(1.0f), "the banner after the ad");
}

}  // namespace
}  // namespace engine::sdk

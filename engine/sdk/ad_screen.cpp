/*
 * Draws the house ads as ordinary UI objects in the game's own world. The objects are built once,
 * on the first opening or the first request to show the banner, and are afterwards only switched
 * on and off. Opening an ad stores the owner's handlers and starts the countdown, which the owner
 * must drive with Advance; at its end the close button appears. Pressing that button only reports
 * to the owner, who takes the ad away with Hide. The banner keeps a separate wish to be visible,
 * which is combined with the open state whenever either changes.
 */
#include "engine/sdk/ad_screen.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/style.h"
#include "engine/ui/widgets.h"

namespace engine::sdk {

namespace {

namespace widgets = ui::widgets;
namespace style = ui::style;

// Middle of the 1080 by 1920 layout; positions below are written in that layout, with y growing
// upwards from the bottom edge.
constexpr glm::vec2 kMid{540.0f, 960.0f};
constexpr float kBannerHeight = 170.0f;

// Turns a layout position into an offset from the parent's position: the close button at (975,
// 1830) under the full panel gets (435, 870). parentAt must be where the parent itself was placed,
// or the child lands off by the difference.
template <class T>
T& At(T& c, glm::vec2 at, glm::vec2 parentAt = kMid) {
  c.object().template GetComponent<ui::RectTransform>()->SetAnchoredPosition(at - parentAt);
  return c;
}

// Labels take no touches, so a tap on the poster's text still reaches the poster button. The
// outline grows with the text: size 52 gives 3.64.
ui::Text& Label(core::Object& parent, const char* name, const std::string& text, float size, glm::vec2 at,
                glm::vec2 parentAt, glm::vec4 color = style::kWhite) {
  ui::Text& t = widgets::CreateText(parent, name, text, size, color, {1000.0f, size * 1.5f});
  t.raycastTarget = false;
  t.outlineWidth = size * 0.07f;
  t.outlineColor = style::kOutline;
  return At(t, at, parentAt);
}

// A corner radius of half the size turns the square into a circle.
ui::Image& Dot(core::Object& parent, const char* name, glm::vec4 color, float size, glm::vec2 at, glm::vec2 parentAt) {
  ui::Image& img = widgets::CreateImage(parent, name, color, glm::vec2(size), size * 0.5f);
  img.raycastTarget = false;
  return At(img, at, parentAt);
}

}  // namespace

AdScreen::~AdScreen() {
  // The world owns the objects (and may be tearing down now); a screen nobody drives any more
  // only has to stop covering the game.
  if (core::Object* r = root_.get()) r->SetActive(false);
}

void AdScreen::Build() {
  // Open and SetBannerVisible both come through here, so later calls must not make a second
  // canvas.
  if (root_) return;
  ui::Canvas& canvas = widgets::CreateCanvas(world_, "AdScreen", kSortOrder);
  core::Object& root = canvas.object();
  world_.MarkPersistent(root);
  root_ = &root;

  // The full-screen ad takes every touch: nothing of the game under it reacts.
  ui::Image& back = widgets::CreateImage(root, "Fullscreen", {0.07f, 0.08f, 0.16f, 1.0f}, glm::vec2(0.0f));
  // The panel is created with zero size and gets its extent from its parent.
  back.object().GetComponent<ui::RectTransform>()->Stretch();
  core::Object& full = back.object();
  fullscreen_ = &full;

  // The poster: tapping it counts as a click on the ad.
  const glm::vec2 posterAt{540.0f, 1060.0f};
  ui::Button& poster = widgets::CreateButton(full, "Poster", "", style::kBlue, {920.0f, 1180.0f});
  At(poster, posterAt);
  poster.pressScale.pressedScale = 1.0f;
  // The listeners hold the flag weakly: a shared copy would keep it alive after the screen is gone
  // and expired() would never turn true. It must be tested first, before any member is read
  // through `this`.
  std::weak_ptr<bool> alive = alive_;
  poster.onClick.AddListener([this, alive] {
    // One opening reports at most one click; Open clears the flag for the next ad.
    if (alive.expired() || !open_ || clickedOnce_) return;
    clickedOnce_ = true;
    if (handlers_.clicked) handlers_.clicked();
  });
  core::Object& p = poster.object();
  ui::Image& sky = widgets::CreateImage(p, "Sky", style::kSoftBackground, {860.0f, 700.0f}, 36.0f);
  sky.raycastTarget = false;
  At(sky, {540.0f, 1210.0f}, posterAt);
  ui::Image& ground = widgets::CreateImage(p, "Ground", style::kGreen, {860.0f, 180.0f}, 36.0f);
  ground.raycastTarget = false;
  At(ground, {540.0f, 950.0f}, posterAt);
  // Ten little racers on the meadow, the player in front.
  const glm::vec4 colours[] = {style::kRed, style::kYellow, style::kOrange, style::kGreen, style::kBlue};
  // Nine dimmed dots; the brighter hero below makes the tenth. They stand 85 apart from x = 200 to
  // 880, the sine moves y between 1010 and 1070, and the colours repeat after five, so dot 5 is
  // red again.
  for (int i = 0; i < 9; ++i) {
    const float x = 200.0f + 85.0f * static_cast<float>(i);
    const float y = 1040.0f + 30.0f * std::sin(static_cast<float>(i) * 1.7f);
    Dot(p, "Racer", colours[i % 5] * glm::vec4(0.85f, 0.85f, 0.85f, 1.0f), 70.0f, {x, y}, posterAt);
  }
  Dot(p, "Hero", style::kYellow, 150.0f, {540.0f, 1150.0f}, posterAt);
  Dot(p, "Sun", style::kYellow, 120.0f, {800.0f, 1450.0f}, posterAt);
  Label(p, "Title", "POCKET PARTY", 92.0f, {540.0f, 1340.0f}, posterAt, style::kYellow);
  Label(p, "Tagline", "Ten players. One finger. Go!", 52.0f, {540.0f, 760.0f}, posterAt);
  ui::Text& play = Label(p, "Cta", "PLAY FREE", 64.0f, {540.0f, 600.0f}, posterAt, style::kGreen);
  play.outlineWidth = 6.0f;

  ui::Image& badgeBack = widgets::CreateImage(full, "Badge", style::kYellow, {110.0f, 64.0f}, 16.0f);
  badgeBack.raycastTarget = false;
  At(badgeBack, {90.0f, 1850.0f});
  ui::Text& badge = widgets::CreateText(badgeBack.object(), "Text", "AD", 44.0f, style::kInk, {110.0f, 64.0f});
  badge.raycastTarget = false;
  badge_ = &badge;

  // The countdown: a ring that empties and the seconds left in it.
  ui::Image& track = widgets::CreateImage(full, "RingTrack", {1, 1, 1, 0.2f}, {200.0f, 200.0f}, 100.0f);
  track.raycastTarget = false;
  At(track, {540.0f, 280.0f});
  ui::Image& ring = widgets::CreateImage(track.object(), "Ring", style::kOrange, {200.0f, 200.0f}, 100.0f);
  ring.raycastTarget = false;
  ring.fillMethod = ui::FillMethod::Radial;
  ring.fillOrigin = ui::FillOrigin::Top;
  ring_ = &ring;
  // Covers the middle of the ring with the panel's own colour, leaving a band 25 wide ((200 - 150)
  // / 2). Change this colour together with the panel's.
  ui::Image& hole = widgets::CreateImage(track.object(), "Hole", {0.07f, 0.08f, 0.16f, 1.0f}, {150.0f, 150.0f}, 75.0f);
  hole.raycastTarget = false;
  countdownText_ = &Label(track.object(), "Seconds", "", 72.0f, {540.0f, 280.0f}, {540.0f, 280.0f});
  caption_ = &Label(full, "Caption", "", 48.0f, {540.0f, 110.0f}, kMid);

  ui::Button& close = widgets::CreateButton(full, "Close", "X", {0.2f, 0.2f, 0.25f, 0.9f}, {130.0f, 130.0f});
  At(close, {975.0f, 1830.0f});
  close.onClick.AddListener([this, alive] {
    // Repeats the state check, so a press counts only while an ad is open and its countdown is
    // over.
    if (alive.expired() || !open_ || !ended_) return;
    if (handlers_.closePressed) handlers_.closePressed();
  });
  close_ = &close;
  full.SetActive(false);

  // The banner: a strip along the bottom edge in front of the game, never taking its touches.
  ui::Image& banner = widgets::CreateImage(root, "Banner", bannerColor_, {1080.0f, kBannerHeight});
  banner.raycastTarget = false;
  ui::RectTransform* br = banner.object().GetComponent<ui::RectTransform>();
  // Anchored to both bottom corners with the pivot on the bottom edge: a width delta of 0 follows
  // the canvas width, while the height stays 170.
  br->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  br->SetPivot({0.5f, 0.0f});
  br->SetSizeDelta({0.0f, kBannerHeight});
  br->SetAnchoredPosition({0.0f, 0.0f});
  bannerBackground_ = &banner;
  // The strip's centre in the layout, (540, 85). The card sits exactly there, so its children use
  // the same point as their parent position.
  const glm::vec2 bannerAt{540.0f, kBannerHeight * 0.5f};
  ui::Image& card = widgets::CreateImage(banner.object(), "Card", style::kBlue, {1040.0f, 140.0f}, 24.0f);
  card.raycastTarget = false;
  At(card, bannerAt, bannerAt);
  Dot(card.object(), "Icon", style::kYellow, 100.0f, {100.0f, bannerAt.y}, bannerAt);
  Label(card.object(), "Text", "Pocket Party: new skins every day!", 40.0f, {590.0f, bannerAt.y}, bannerAt);
  ui::Image& adMark = widgets::CreateImage(card.object(), "Badge", style::kYellow, {60.0f, 36.0f}, 8.0f);
  adMark.raycastTarget = false;
  At(adMark, {1010.0f, 140.0f}, bannerAt);
  banner.object().SetActive(false);
  banner_ = &banner.object();
}

// Restarts all state for a new ad, whatever the last one left. A negative duration counts as zero.
void AdScreen::Open(Kind kind, double seconds, Handlers handlers) {
  Build();
  kind_ = kind;
  handlers_ = std::move(handlers);
  total_ = seconds > 0.0 ? seconds : 0.0;
  remaining_ = total_;
  open_ = true;
  ended_ = false;
  clickedOnce_ = false;
  if (core::Object* f = fullscreen_.get()) f->SetActive(true);
  // Needs open_ already set, since that is what hides the banner under the ad.
  ApplyBanner();
  Refresh();
  // With no countdown the ad ends at once, so countdownEnded fires before Open returns. The
  // handlers are therefore stored before this point.
  if (total_ <= 0.0) Advance(0.0);
}

// Does nothing when no ad is open or the countdown is already over, which is what keeps
// countdownEnded to one call per opening.
void AdScreen::Advance(double realSeconds) {
  if (!open_ || ended_) return;
  remaining_ -= realSeconds;
  if (remaining_ <= 0.0) {
    // A long frame can overshoot: 0.1 s left minus 0.5 s would give the ring a negative fill.
    remaining_ = 0.0;
    ended_ = true;
    // The close button is shown before the handler runs, so the handler already finds
    // closeButton() usable.
    Refresh();
    if (handlers_.countdownEnded) handlers_.countdownEnded();
    return;
  }
  Refresh();
}

// Redraws the countdown from the current state. Seconds are rounded up, so 4.2 left reads 5 and a
// running countdown never shows 0. The ring shows the share left: 3 of 15 seconds is 0.2; a zero
// total skips the division.
void AdScreen::Refresh() {
  const int secondsLeft = static_cast<int>(std::ceil(remaining_));
  if (ui::Image* ring = ring_.get()) ring->SetFillAmount(total_ > 0.0 ? static_cast<float>(remaining_ / total_) : 0.0f);
  if (ui::Text* t = countdownText_.get()) t->SetText(ended_ ? "" : std::to_string(secondsLeft));
  if (ui::Text* c = caption_.get()) {
    if (kind_ == Kind::Rewarded)
      c->SetText(ended_ ? "Reward earned! Tap X to claim" : fmt::format("Reward in {} s", secondsLeft));
    else
      c->SetText(ended_ ? "Tap X to continue" : fmt::format("You can close the ad in {} s", secondsLeft));
  }
  if (ui::Button* b = close_.get()) b->object().SetActive(ended_);
}

// open_ must be cleared before ApplyBanner, so that a banner still wanted comes back with the ad's
// end.
void AdScreen::Hide() {
  open_ = false;
  ended_ = false;
  handlers_ = {};
  if (core::Object* f = fullscreen_.get()) f->SetActive(false);
  ApplyBanner();
}

// Uses the same condition as the button's own listener, so a button returned here is one whose
// press is accepted.
ui::Button* AdScreen::closeButton() const {
  if (!open_ || !ended_) return nullptr;
  return close_.get();
}

// Hiding a banner that was never shown builds nothing and only records the wish.
void AdScreen::SetBannerVisible(bool visible) {
  if (visible) Build();
  bannerWanted_ = visible;
  ApplyBanner();
}

void AdScreen::ApplyBanner() {
  if (core::Object* b = banner_.get()) b->SetActive(bannerWanted_ && !open_);
}

// Asks the object itself, so it is also false while a parent is inactive; bannerVisible() reports
// only the network's wish.
bool AdScreen::bannerDrawn() const {
  const core::Object* b = banner_.get();
  return b != nullptr && b->activeInHierarchy();
}

// The colour is kept even when no banner exists yet; Build then creates the strip with it.
void AdScreen::SetBannerColor(const glm::vec4& color) {
  bannerColor_ = color;
  if (ui::Image* b = bannerBackground_.get()) b->SetColor(color);
}

}  // namespace engine::sdk

#pragma once
// The house ads of the local networks, drawn by the game itself on a canvas above every other
// layer (forms, popups, the waiting overlay and the input blocker): a full-screen ad with a
// countdown and a close button that appears when the countdown ends, and a banner strip at the
// bottom. The objects are persistent, made on first use, and survive scene loads.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/handle.h"

namespace engine::core {
class World;
class Object;
}  // namespace engine::core

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace engine::sdk {

class AdScreen {
 public:
  enum class Kind { Interstitial, Rewarded, AppOpen };
  // Above the game's own layers, whatever they are.
  static constexpr int kSortOrder = 1000;

  struct Handlers {
    std::function<void()> countdownEnded;
    std::function<void()> closePressed;
    std::function<void()> clicked;
  };

  explicit AdScreen(core::World& world) : world_(world) {}
  ~AdScreen();
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  void Open(Kind kind, double seconds, Handlers handlers);
  // Runs the countdown by real seconds; the end fires countdownEnded once and shows the close
  // button.
  void Advance(double realSeconds);
  void Hide();

  bool isOpen() const { return open_; }
  Kind kind() const { return kind_; }
  double remaining() const { return remaining_; }
  // The close button while it may be pressed; null before the countdown ends.
  ui::Button* closeButton() const;

  // The banner as the network shows or hides it; it is drawn only while no full-screen ad is
  // open, as a real full-screen ad covers everything, the banner too.
  void SetBannerVisible(bool visible);
  bool bannerVisible() const { return bannerWanted_; }
  bool bannerDrawn() const;
  void SetBannerColor(const glm::vec4& color);

  core::Object* root() const { return root_.get(); }

 private:
  void Build();
  void Refresh();
  void ApplyBanner();

  core::World& world_;
  core::Handle<core::Object> root_;
  core::Handle<core::Object> fullscreen_;
  core::Handle<core::Object> banner_;
  core::Handle<ui::Image> bannerBackground_;
  core::Handle<ui::Image> ring_;
  core::Handle<ui::Text> countdownText_;
  core::Handle<ui::Text> caption_;
  core::Handle<ui::Text> badge_;
  core::Handle<ui::Button> close_;
  Handlers handlers_;
  Kind kind_ = Kind::Interstitial;
  double total_ = 0.0;
  double remaining_ = 0.0;
  bool open_ = false;
  bool ended_ = false;
  bool bannerWanted_ = false;
  bool clickedOnce_ = false;
  glm::vec4 bannerColor_{0.0f, 0.0f, 0.0f, 1.0f};
  // The buttons' handlers outlive this screen in the world; they check it is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::sdk

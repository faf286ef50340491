#pragma once
// The name indicator over every character: a name tag that floats above its anchor, and an edge
// arrow when the character is off screen. Positions are screen pixels (origin bottom left) on an
// indicator canvas of constant pixels, so a local position is a pixel.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::ui {
class Graphic;
class Text;
}  // namespace engine::ui

namespace game {

class Character;
class LocationIndicator;

class Indicator : public engine::core::Component {
 public:
  engine::core::Handle<LocationIndicator> locationIndicator;
  engine::core::Handle<Character> data;
  std::vector<engine::core::Handle<engine::ui::Graphic>> imageRenders;
  engine::core::Handle<engine::core::Object> iconPlayer;
  engine::core::Handle<engine::core::Object> obj_Crown1, obj_Crown2;
  engine::core::Handle<engine::ui::Text> txt_NamePlayer;

  void setUpIndicator(Character& c);
  void OnDeath();
  void OnReborn();
  void UpdateTop1(bool isTop1);
};

class LocationIndicator : public engine::core::Component {
 public:
  engine::core::Handle<Indicator> indicator;
  engine::core::Handle<engine::core::Object> targetTransform;
  float rateResolution = 1.0f;
  float standardHeight = 0.0f;
  float highBanner = 0.0f;
  engine::core::Handle<engine::core::Object> UiRotational;
  engine::core::Handle<engine::core::Object> UiStational;
  engine::core::Handle<engine::core::Object> objRotational;
  glm::vec3 pos{0.0f};
  glm::vec3 pos_Display{0.0f};
  bool isOnScreen = false;

  // Whether the bottom banner advertisement is showing; the ad manager points it at its state.
  static std::function<bool()>& bannerShowing();

  // Screen metrics of step 1 (run at the first step that has an anchor, so the player's
  // indicator, whose anchor arrives with the set-up, still gets them).
  void Measure(float width, float height);
  // Edge placement of an off-screen anchor; returns c + p.
  glm::vec2 UpdateOffScreen(const glm::vec3& targetPosOnScreen, bool isFontCamera);
  // One physics step's work with the anchor's screen point given (tests drive it directly).
  void Place(const glm::vec3& anchorOnScreen, float width, float height);
  float bottomLimit() const;
  // The name tag's size and the height of the screen's top strip it keeps out of, in pixels of
  // a 960-pixel-high screen (scaled by rateResolution).
  static constexpr glm::vec2 kTagPixels{170.0f, 38.0f};
  static constexpr float kHudPixels = 150.0f;
  // Where a tag meant for `at` goes: on screen, below the top strip and clear of the tags placed
  // before it in this step.
  glm::vec2 ClearOfHudAndTags(glm::vec2 at, float w, float h);
  // Where the tag and arrow were put this step, pixels.
  glm::vec2 placedAt{0.0f};
  float arrowAngle = 0.0f;

 protected:
  void OnPhysicsStep() override;

 private:
  bool measured_ = false;
};

}  // namespace game

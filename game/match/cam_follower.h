#pragma once
// camFollower: the camera rig of a match. It is parented to the node it follows; only its local
// position and world angles are animated, by pose program `state`: 0 hold, 1 the intro flight
// (straight at a capped speed, angles blended linearly), 2 to 4 approaches that cover a fraction
// of the remaining way each frame (angles the shorter way round; the win shot, 4, goes round
// the winner instead of straight). It runs after every other
// per-frame hook. The approach is framerate-dependent by design: 0.015 of the way per frame.
#include <functional>
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/registration.h"

namespace game {

class camFollower : public engine::core::Component,
                    private engine::core::ClassRegistration<camFollower, engine::core::NewestWins> {
 public:
  static camFollower* ins() { return Registration().Live(); }

  int state = 0;
  glm::vec3 localPositionIntroGame{0.0f}, angleIntroGame{0.0f};
  glm::vec3 localPositionStartGame{0.0f}, angleStartGame{0.0f};
  float speedStartGame = 0.039f;
  std::function<void()> actionStartGame;
  glm::vec3 localPositionPlayGame{0.0f}, anglePlayGame{0.0f};
  float speedPlayGame = 0.015f;
  std::function<void()> actionPlayGame;
  glm::vec3 localPositionInGame_0{0.0f}, angleInGame_0{0.0f};
  float speedInGame_0 = 0.015f;
  std::function<void()> actionInGame_0;
  glm::vec3 localPositionWinGame{0.0f}, angleWinGame{0.0f};
  float speedWinGame = 0.015f;
  std::function<void()> actionWinGame;
  bool isDoing = false;
  glm::vec3 localPositionOrigin{0.0f}, eulerAnglesOrigin{0.0f};

  // Puts the rig in its intro pose (local position and local angles).
  void PlaceIntro();

  // One frame of the pose program (the late hook calls it).
  void Tick();

  static constexpr float kArrived = 0.00001f;
  // Where the camera looks from when it checks for walls, and what the win shot goes round: a
  // little under the followed character's face, so a solid that clears this line leaves the
  // whole face in sight.
  static constexpr float kTargetHeight = 0.85f;
  // How far in front of a solid between it and its target the camera stops (world units).
  static constexpr float kWallMargin = 0.35f;
  // `from` blended towards `to` by `t`, the shorter way round, in degrees.
  static float LerpAngle(float from, float to, float t);

 protected:
  void OnCreate() override {
    state = 0;
    Registration().Register(*this);
  }
  void OnLateFrame() override { Tick(); }

 private:
  void Pose();
  // A solid between the followed node and the camera pulls the camera in front of it, so the
  // lens never sits inside the floor, a wall or the water bed while the player falls or hides.
  void PullInFrontOfSolids();
  // How far along the line from the followed node's sight point through `cam` (plus the margin)
  // the first solid lies that is not a character; none: the way is clear.
  std::optional<float> FirstSolid(const glm::vec3& cam) const;
  // On the win: a solid between the winner and the win pose turns the pose round the winner to
  // the nearest clear bearing, and the winner turns to face the pose, so the shot has its face.
  void ChooseWinBearing();
  bool pulledIn_ = false;
  int lastState_ = 0;
  glm::vec3 localPositionPosed_{0.0f};
  void Approach(const glm::vec3& pos, const glm::vec3& angles, float speed, std::function<void()>& action);
  // The win shot's approach: the same fraction of the way each frame, but round the followed
  // node's chest (distance, height and bearing) rather than in a straight line, looking at it
  // all the way, so the camera never sweeps through the winner or looks away from it.
  void Orbit(const glm::vec3& pos, const glm::vec3& angles, float speed, std::function<void()>& action);
};

}  // namespace game

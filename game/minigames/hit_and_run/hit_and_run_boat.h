#pragma once
// HitAndRun_Boat: one character's boat. Over it a balloon or a bomb rises in every wave; a tap
// that pops the balloon pushes the boat towards the finish (less for every boat that popped
// before it in the wave), a tap on the bomb blows up the character and leaves the boat where
// it is.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::physics {
class Collider;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class Text;
}

namespace game {

class SoundObject;
class Collider_KillChar;

// The "+N" over a boat: a point of the world whose label is drawn on the screen where the main
// camera sees it, with its own opacity.
class HitAndRun_PointText : public engine::core::Component {
 public:
  std::string text;
  float alpha = 0.0f;
  // The on-screen label (none without a canvas, as in tests).
  engine::core::Handle<engine::ui::Text> label;

  void Show(const std::string& t, float a);

 protected:
  void OnLateFrame() override;
  void OnDestroy() override;
};

class HitAndRun_Boat : public engine::core::Component {
 public:
  // Local heights of the balloon or bomb: up over the boat, and down out of sight.
  static constexpr float kBallUp = 1.0f;
  static constexpr float kBallDown = -0.5f;
  // Local heights of the "+N": where it appears and where it has floated to when it is gone.
  static constexpr float kPointLow = 2.6f;
  static constexpr float kPointHigh = 3.6f;

  bool isShowingBalloon = true;
  bool isShowingBomb = false;
  engine::core::Handle<engine::core::Object> obj_Balloon;
  engine::core::Handle<engine::core::Object> obj_Bomb;
  // The balloon's skin, which breathes while the balloon is up (its scale animation).
  engine::core::Handle<engine::core::Object> obj_BalloonSkin;
  engine::core::Handle<engine::physics::Collider> collider_Balloon;
  engine::core::Handle<SoundObject> sound_Balloon;
  engine::core::Handle<SoundObject> sound_Bomb;
  engine::core::Handle<engine::core::Object> obj_EffectExplode;
  engine::core::Handle<engine::render::ParticleSystem> particleSystem_Wind;
  engine::core::Handle<Collider_KillChar> collider_KillChar_Bomb;
  engine::core::Handle<HitAndRun_PointText> txt_Point;

  // Pops the balloon and pushes the boat by `distance` towards -z over `duration` seconds, with
  // `points` shown over it; the wind blows for the player.
  void BalloonBurst_MoveBoat(bool isPlayer, float distance, float duration, int points);
  // After the bomb killed the tapping character: the bomb bursts, the boat stays.
  void BombExplosion_MoveBoat();

  // The wave's steps for this boat.
  void ShowBalloon(float timeUp);
  void ShowBomb(float timeUp);
  void Sink(float timeDown);
  void HideAll();
  // The balloon's breathing, from its start.
  void RestartBalloonScale();
  // Sails to `z` (world) over `duration`, dropping whatever push was under way.
  void MoveToZ(float z, float duration);

  // Whether the balloon can still be popped this wave.
  bool balloonPoppable() const;
};

}  // namespace game

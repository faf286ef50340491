#pragma once
// WackyRun_Hazard: one moving obstacle of a course. It is kinematic: every physics step its pose
// is a pure function of its own clock (so a seeded run repeats and nothing is simulated or
// allocated), and its lethal volume (a Collider_KillChar) is switched on and off through the
// kill volume's animation events at the moments its motion turns dangerous and safe again.
//
// Motions, with u the fraction of the cycle (0..1):
//   sweeper  a bar spinning about a post, one turn per cycle            (always lethal)
//   blade    a spinning disc sliding across the lanes and back          (always lethal)
//   wall     a wall panel sliding across the lanes and back             (always lethal)
//   drum     a drum rolling across the lanes and back                   (always lethal)
//   hammer   a pendulum swinging across the lanes; its window is read on each half swing
//            (0 and 1 the two ends, 0.5 the bottom), so it kills only while the head is low
//   pounder  a block that waits up, slams down, rests and rises again   (window from data)
//   pusher   a piston shooting out of the side wall and drawing back    (window from data)
//   mine     a mine that pops out of its hatch, blinks and sinks again  (window from data)
//   tiles    a floor tile over water that sinks and rises (the water kills; the tile never)
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/minigames/wacky_run/wacky_run_course.h"

namespace game {

class Collider_KillChar;

class WackyRun_Hazard : public engine::core::Component {
 public:
  WackyRun_HazardType type = WackyRun_HazardType::Sweeper;
  float period = 3.0f;
  float phase = 0.0f;
  float lethalFrom = 0.0f;
  float lethalTo = 1.0f;
  // Hammer: the swing in degrees. Sliders: half their travel in x. Pushers: their reach.
  float swing = 65.0f;
  float travel = 0.0f;
  // Spin or push direction (+1 or -1).
  float sign = 1.0f;
  // Rest pose of the moving part, local to the hazard.
  glm::vec3 home{0.0f};
  // Radius of a rolling drum (its spin follows the distance rolled).
  float radius = 0.5f;

  engine::core::Handle<engine::core::Object> moving;
  engine::core::Handle<engine::core::Object> spinning;
  engine::core::Handle<engine::core::Object> light;
  engine::core::Handle<Collider_KillChar> kill;

  // Where in its cycle the hazard is now.
  float cycle() const;
  bool isLethal() const { return lethal_; }
  // Whether the cycle fraction `u` is inside the dangerous part of the motion.
  bool LethalAt(float u) const;
  // Puts the moving part where the motion has it at cycle fraction `u`.
  void Pose(float u);
  // Seconds on the hazard's own clock (tests set it to look at a moment of the cycle).
  void SetTime(double seconds);

 protected:
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void Apply();
  double time_ = 0.0;
  bool lethal_ = true;
  bool applied_ = false;
};

}  // namespace game

#pragma once
// Hand IK: two-bone limbs (upper arm, forearm, hand) that reach for targets after the animators
// have posed them, so a hand can leave its clip, reach something and come back.
//
// The solve of one limb, shoulder A, elbow B, hand C, target T (SolveTwoBoneReach):
//   1. the bone lengths l1 = |AB| and l2 = |BC| are those the clip left: bones never stretch;
//   2. the reach d = |AT| is clamped into [|l1 - l2|, l1 + l2], so a target out of reach is
//      approached along the line from A to T, the arm straight, as far as it goes;
//   3. the law of cosines gives the shoulder's opening: cos a = (l1² + d² - l2²) / (2 l1 d);
//   4. the elbow goes into the plane of A->T and the pole (a direction, or the direction from A
//      to a pole target), on the pole's side: B' = A + l1 (cos a u + sin a v), u along A->T and
//      v the pole's part square to u;
//   5. the upper bone turns by the shortest rotation taking AB onto AB', then the forearm by the
//      one taking its new B'C onto B'T; a hand pose to match (an orientation) turns the hand last;
//   6. a weight w < 1 blends each joint's local rotation from the clip's (w = 0) to the solved
//      one (w = 1), so weights fade a reach in and out without a jump.
//
// Two ways to drive a limb, which combine (rig first, interaction on top):
//   - a rig target: a scene node the hand follows with the solver's `rigWeight` (0 = the clips
//     alone, 1 = the targets win); tweens move the node;
//   - an interaction: the hand reaches an InteractionObject's pose for that limb, its weight
//     rising at the interaction speed (per second), eased in so the hand lands hard; when the
//     weight reaches 1 (the impact) the object's events fire in order, each calling its listeners
//     and sending its messages; an event that pauses holds the hand there until it is resumed,
//     then the weight falls back at the speed of return to defaults. Starting an interaction
//     interrupts the one in progress on that limb.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::anim {

// Turns `upper` and `lower` (world space) so that `end` reaches `target`, or points at it when it
// is out of reach, bending the middle joint towards `poleDirection`. `weight` blends from the
// current pose (0) to the solved one (1). With `endRotation`, the end turns to that world
// orientation too, by the same weight.
void SolveTwoBoneReach(core::Object& upper, core::Object& lower, core::Object& end, const glm::vec3& target,
                       const glm::vec3& poleDirection, float weight, const glm::quat* endRotation = nullptr);

// The pose one limb takes on an interaction object: a child of the object, named by the limb
// (effector) it is for. Without one, the limb goes to the object's own pose.
class InteractionTarget : public core::Component {
 public:
  std::string effector;
};

// Something a hand is guided to, and what happens when it gets there.
class InteractionObject : public core::Component {
 public:
  // Sent by name to the components of `recipient` that take animation events (AnimEventReceiver).
  struct Message {
    core::Handle<core::Object> recipient;
    std::string function;
  };
  struct Event {
    std::vector<std::function<void()>> listeners;
    std::vector<Message> messages;
    // The interaction holds at this event until it is resumed.
    bool pauseInteraction = true;
  };
  std::vector<Event> events;

  // Where the limb `effector` goes: its InteractionTarget among the object's children, else the
  // object itself.
  core::Object& PoseFor(std::string_view effector);
};

class ReachSolver : public core::Component {
 public:
  enum class Phase { Idle, Reaching, Holding, Returning };

  struct Effector {
    std::string name;
    core::Handle<core::Object> upper, lower, end;
    glm::vec3 pole{0.0f, 0.0f, 1.0f};  // world direction the middle joint bends towards
    core::Handle<core::Object> poleTarget;  // when set, the pole is the direction to it
    core::Handle<core::Object> rigTarget;
    // The interaction in progress.
    core::Handle<core::Object> target;
    core::Handle<InteractionObject> interaction;
    bool matchRotation = false;
    Phase phase = Phase::Idle;
    float weight = 0.0f;
    float speed = 1.0f;
    float returnSpeed = 1.0f;
    std::function<void()> onImpact;
  };

  // 0: the clips alone; 1: the rig targets win.
  float rigWeight = 0.0f;
  // Weight per second of a reach for an interaction object, and of the way back.
  float interactionSpeed = 1.0f;
  float resetToDefaultsSpeed = 1.0f;

  int AddEffector(std::string name, core::Object& upper, core::Object& lower, core::Object& end,
                  const glm::vec3& pole = glm::vec3(0.0f, 0.0f, 1.0f));
  int FindEffector(std::string_view name) const;
  void SetRigTarget(int effector, core::Object* target);
  void SetPoleTarget(int effector, core::Object* target);

  // Reaches for the object's pose for this limb (position and orientation) at the interaction
  // speed. With `interrupt` false, a limb already busy keeps its interaction and false is
  // returned.
  bool StartInteraction(int effector, InteractionObject& object, bool interrupt = true);
  // Reaches for a bare node's position at `speed`; `onImpact` runs once when it gets there, and
  // the hand holds until resumed.
  void StartInteraction(int effector, core::Object& target, float speed, float returnSpeed,
                        std::function<void()> onImpact = {});
  // Holding limbs go back to their clips; the others are not affected.
  void ResumeAll();
  void Resume(int effector);
  // Lets go at once, without waiting to return.
  void Stop(int effector);

  Phase phase(int effector) const { return Valid(effector) ? effectors_[effector].phase : Phase::Idle; }
  float weight(int effector) const { return Valid(effector) ? effectors_[effector].weight : 0.0f; }
  const Effector* effector(int index) const { return Valid(index) ? &effectors_[index] : nullptr; }
  bool IsPaused(int effector) const { return phase(effector) == Phase::Holding; }

  // Advances the interactions and poses the limbs; the animation system calls it each frame.
  void Solve(double deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Valid(int e) const { return e >= 0 && static_cast<std::size_t>(e) < effectors_.size(); }
  glm::vec3 PoleOf(const Effector& e) const;
  // Fires the events of the interaction that just reached its object; false when the solver
  // went away meanwhile.
  bool Impact(int effector);
  std::vector<Effector> effectors_;
};

}  // namespace engine::anim

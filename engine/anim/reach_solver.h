#pragma once
// Reaching for targets with two-bone limbs (upper arm, forearm, hand), applied after the
// animators so a hand can leave its clip to reach something and come back.
//
// Two ways to drive an effector, which combine:
//   - a rig target: a scene node the hand follows with the solver's `rigWeight` (0 = the clip
//     alone, 1 = the target wins); tweens move the node;
//   - an interaction: the hand reaches for an object at a speed (weight per second), and when it
//     gets there the interaction's impact callback runs once and the hand holds the pose until
//     it is resumed; then it returns to the clip at the return speed. Starting an interaction
//     interrupts the one in progress on that effector.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::anim {

// Turns `upper` and `lower` (world space) so that `end` reaches `target`, or points at it when it
// is out of reach, bending the middle joint towards `poleDirection`. `weight` blends from the
// current pose (0) to the solved one (1).
void SolveTwoBoneReach(core::Object& upper, core::Object& lower, core::Object& end, const glm::vec3& target,
                       const glm::vec3& poleDirection, float weight);

class ReachSolver : public core::Component {
 public:
  enum class Phase { Idle, Reaching, Holding, Returning };

  struct Effector {
    std::string name;
    core::Handle<core::Object> upper, lower, end;
    glm::vec3 pole{0.0f, 0.0f, 1.0f};  // world direction the middle joint bends towards
    core::Handle<core::Object> rigTarget;
    // The interaction in progress.
    core::Handle<core::Object> target;
    Phase phase = Phase::Idle;
    float weight = 0.0f;
    float speed = 1.0f;
    float returnSpeed = 1.0f;
    std::function<void()> onImpact;
  };

  // 0: the clips alone; 1: the rig targets win.
  float rigWeight = 0.0f;

  int AddEffector(std::string name, core::Object& upper, core::Object& lower, core::Object& end,
                  const glm::vec3& pole = glm::vec3(0.0f, 0.0f, 1.0f));
  int FindEffector(std::string_view name) const;
  void SetRigTarget(int effector, core::Object* target);

  void StartInteraction(int effector, core::Object& target, float speed, float returnSpeed,
                        std::function<void()> onImpact = {});
  // Holding effectors go back to their clips; the others are not affected.
  void ResumeAll();
  void Resume(int effector);
  // Lets go at once, without waiting to return.
  void Stop(int effector);

  Phase phase(int effector) const { return Valid(effector) ? effectors_[effector].phase : Phase::Idle; }
  float weight(int effector) const { return Valid(effector) ? effectors_[effector].weight : 0.0f; }
  const Effector* effector(int index) const { return Valid(index) ? &effectors_[index] : nullptr; }

  // Advances the interactions and poses the limbs; the animation system calls it each frame.
  void Solve(double deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Valid(int e) const { return e >= 0 && static_cast<std::size_t>(e) < effectors_.size(); }
  std::vector<Effector> effectors_;
};

}  // namespace engine::anim

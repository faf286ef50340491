#pragma once
// The animator: plays a shared controller on one model. It keeps the parameter values, the
// current state of every layer and the cross-fades between states, and writes the resulting
// pose onto the bone objects it found by name under its skeleton root.
//
// One update, for every layer: advance the current state (and the state being faded out) by the
// game time that passed times their speeds; collect the events whose moments were passed since
// the last update (each event once per pass of its clip, also when one update jumps over it,
// and several times if the update spans several passes); then take at most one transition;
// then sample the pose. When all layers are done, the pose is written to the bones and the
// collected events are delivered, in order. Events go last so that a receiver that changes
// parameters or plays another state sees a consistent animator.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_event.h"
#include "engine/anim/controller.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::anim {

class Animator : public core::Component {
 public:
  Animator() = default;
  explicit Animator(ControllerPtr controller) : controller_(std::move(controller)) { ResetPlayState(); }

  // Replaces the controller: parameters take their defaults, layers their default states, and
  // the bones are bound again.
  void SetController(ControllerPtr controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Finds the controller's bones by name under `skeletonRoot` (the animator's own object when
  // null) and remembers their current local transforms as the rest pose. Done on creation.
  void Bind(core::Object* skeletonRoot = nullptr);
  // The bone objects found, by controller bone index (null where missing).
  core::Object* Bone(std::string_view name) const;

  // --- parameters, by identifier (NameHash of the name) or by name ---
  void SetFloat(std::int32_t id, float value);
  void SetInteger(std::int32_t id, int value);
  void SetBool(std::int32_t id, bool value);
  // Latches the trigger until a transition that tests it is taken (or ResetTrigger).
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::int32_t id);
  float GetFloat(std::int32_t id) const;
  int GetInteger(std::int32_t id) const;
  bool GetBool(std::int32_t id) const;
  bool IsTriggerSet(std::int32_t id) const { return GetBool(id); }
  bool HasParameter(std::int32_t id) const;

  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;

  // --- states ---
  // Jumps to a state at once. layer -1: the first layer that has it. Unknown names are logged.
  bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Fades into a state over `duration` seconds.
  bool CrossFade(std::string_view state, float duration, int layer = -1);
  bool HasState(std::string_view state, int layer = 0) const;
  std::string_view CurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  // Passes of the current state played so far (1.0 = the end of its first pass).
  float NormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int layerCount() const;
  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Multiplies every state's speed.
  float speed = 1.0f;

  // A callback for events of that name, tried before the receivers on the object.
  void SetEventHandler(const std::string& function, std::function<void(const AnimEvent&)> handler);

  // Advances by `deltaTime` seconds of game time; the animation system calls it every frame.
  void Update(double deltaTime);

  // The combined pose of the last update, by controller bone index.
  const Pose& pose() const { return final_; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct StatePlay {
    int state = -1;
    double time = 0.0;           // seconds played, unbounded
    double eventCursor = -1e-6;  // events up to this playing time have fired
  };
  struct LayerPlay {
    StatePlay current;
    StatePlay previous;  // being faded out, when fading and not frozen
    bool fading = false;
    bool previousFrozen = false;  // an interrupted fade fades out of a still pose
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    float weight = 1.0f;
    Pose frozen;
    Pose pose;
  };
  struct PendingEvent {
    const ClipEvent* event;
    const Clip* clip;
    const State* state;
    int layer;
  };

  void ResetPlayState();
  int ParamIndex(std::int32_t id, const char* operation) const;
  int ResolveLayer(std::int32_t stateId, int layer) const;
  double StateSpeed(const State& state) const;
  bool ConditionsHold(const Transition& t) const;
  void ConsumeTriggers(const Transition& t);
  void StartTransition(int layerIndex, int to, float duration, double startTime);
  void Advance(int layerIndex, StatePlay& play, double deltaTime);
  void ApplyPose();
  void DeliverEvents();

  ControllerPtr controller_;
  std::vector<float> values_;  // by parameter index
  std::vector<LayerPlay> layers_;
  Pose final_;
  Pose scratch_;
  Pose sampled_;    // the current state's pose, before it becomes a layer's
  Pose fadedFrom_;  // the pose faded out of, likewise
  std::vector<core::Handle<core::Object>> bones_;
  struct Rest {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  std::vector<Rest> rest_;
  bool bound_ = false;
  std::vector<PendingEvent> pending_;
  std::map<std::string, std::function<void(const AnimEvent&)>, std::less<>> handlers_;
  mutable std::set<std::int32_t> reportedParams_;
  std::set<std::string, std::less<>> reportedEvents_;
};

}  // namespace engine::anim

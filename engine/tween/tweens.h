#pragma once
// The tweens game code starts: moves, scales and rotations of objects, and plain numbers, vectors
// and colours through a setter. Each returns a handle for chaining settings:
//
//   tween::Scale(button, 0.92f, 0.08f).SetEase(Ease::OutBack).OnComplete([&] { ... });
//
// Every tween here is tied to the object or component given first; it dies with it. Durations
// are seconds of game time unless SetRealTime() is called. When the world has no TweenSystem the
// call is logged and returns an empty handle.
#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/value_tween.h"

namespace engine::core {
class World;
}

namespace engine::tween {

enum class Axis { X, Y, Z };

// How a rotation tween turns.
enum class RotateMode {
  // The shortest way from the current rotation to the end one (never more than half a turn).
  Shortest,
  // Each Euler angle moves linearly from its current value (read in [0, 360)) to the end value,
  // so 0 -> 360 is a whole turn and -120 turns back by a third.
  Euler,
};

TweenHandle Move(core::Object& target, const glm::vec3& to, double duration);
TweenHandle MoveAxis(core::Object& target, Axis axis, float to, double duration);
TweenHandle LocalMove(core::Object& target, const glm::vec3& to, double duration);
TweenHandle LocalMoveAxis(core::Object& target, Axis axis, float to, double duration);
TweenHandle Scale(core::Object& target, const glm::vec3& to, double duration);
TweenHandle Scale(core::Object& target, float to, double duration);
// World rotation to Euler angles (degrees, the engine's z-x-y order).
TweenHandle Rotate(core::Object& target, const glm::vec3& degrees, double duration,
                   RotateMode mode = RotateMode::Shortest);
TweenHandle LocalRotate(core::Object& target, const glm::vec3& degrees, double duration,
                        RotateMode mode = RotateMode::Shortest);
// Turns so the object's forward points at `point` (world), keeping world up as near up as it can.
TweenHandle LookAt(core::Object& target, const glm::vec3& point, double duration);

// A number from `from` to `to`, written through `setter` on every update. Tied to `link`.
TweenHandle Float(const Link& link, float from, float to, double duration, std::function<void(float)> setter);
// A value read through `getter` when the delay ends, towards `to`.
TweenHandle To(const Link& link, std::function<float()> getter, std::function<void(float)> setter, float to,
               double duration);
TweenHandle To(const Link& link, std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
               const glm::vec2& to, double duration);
TweenHandle To(const Link& link, std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
               const glm::vec3& to, double duration);
// Colours are RGBA; a fade moves the alpha only.
TweenHandle Color(const Link& link, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                  const glm::vec4& to, double duration);
TweenHandle Fade(const Link& link, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 float alpha, double duration);

// A sequence tied to `link`, which must belong to `world` (or a free one, which dies at the next
// scene unload).
SequenceHandle NewSequence(core::World& world, const Link& link = Link());
SequenceHandle NewSequence(core::Object& owner);

// Kills the tweens tied to this object or component.
int KillTweensOf(const core::Object& target, bool complete = false);
int KillTweensOf(const core::Component& target, bool complete = false);

// Adds a tween to the system of `world` (for tween kinds made elsewhere, as the UI's).
TweenHandle Start(core::World& world, TweenPtr tween);

}  // namespace engine::tween

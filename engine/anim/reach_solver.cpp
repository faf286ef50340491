/*
 * Bends two-bone limbs towards targets and carries each limb through an interaction: out to the
 * target, an impact there, a hold, and the way back. Starting, resuming or stopping an interaction
 * changes only the limb's phase, weight and target; joints are written when Solve next runs. Solve
 * poses a limb first and fires its impact afterwards, so callbacks find the hand already in place.
 * Callbacks may call back into the solver or destroy it, so Impact works through handles and
 * indices and tells Solve whether it may go on.
 */
#include "engine/anim/reach_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_event.h"
#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine::anim {

namespace {

// The shortest rotation taking direction u onto direction v.
glm::quat FromTo(const glm::vec3& u, const glm::vec3& v) {
  // Both directions must have length, since a zero vector cannot be normalised.
  const glm::vec3 a = glm::normalize(u);
  const glm::vec3 b = glm::normalize(v);
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // For opposite directions both 1 + d and the cross product vanish, leaving nothing to normalise,
  // so a half turn about some perpendicular axis is used. Crossing with X fails when a itself lies
  // along X, hence the second try with Y.
  if (d < -0.999999f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const glm::vec3 c = glm::cross(a, b);
  // Half-angle form that needs no trigonometry. For directions 90 degrees apart, d is 0 and c has
  // length 1, so (1, c) normalises to cos 45 and sin 45 degrees, which is the quarter turn wanted.
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

// The fallback is returned as given, so it has to be a unit vector already.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void SolveTwoBoneReach(core::Object& upper, core::Object& lower, core::Object& end, const glm::vec3& target,
                       const glm::vec3& poleDirection, float weight, const glm::quat* endRotation) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (weight <= 0.0f) return;
  // Kept from before any write, because a partial weight blends from these.
  const glm::quat upperBefore = upper.localRotation();
  const glm::quat lowerBefore = lower.localRotation();
  const glm::quat endBefore = end.localRotation();

  const glm::vec3 a = upper.position();
  const glm::vec3 b = lower.position();
  const glm::vec3 c = end.position();
  const float l1 = glm::length(b - a);
  const float l2 = glm::length(c - b);
  // A bone without length has no direction to turn, and l1 is also a divisor below. Leaving here
  // keeps the pose untouched.
  if (l1 < 1e-5f || l2 < 1e-5f) return;
  const glm::vec3 toTarget = target - a;
  // A target sitting on the shoulder gives no direction, so the present direction of the hand is
  // kept.
  const glm::vec3 dir = SafeNormalize(toTarget, SafeNormalize(c - a, glm::vec3(0, -1, 0)));
  // The small margin keeps the triangle from closing completely and keeps d above zero when both
  // bones are equally long. With bones of 0.3 and 0.25, a target 0.8 away is treated as 0.5499
  // away.
  const float d = std::clamp(glm::length(toTarget), std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);

  // The middle joint sits in the plane of the target direction and the pole.
  glm::vec3 bend = poleDirection - dir * glm::dot(poleDirection, dir);
  // A pole parallel to the reach leaves no sideways part, so the joint keeps bending to the side
  // it is on now.
  if (glm::dot(bend, bend) < 1e-8f) bend = (b - a) - dir * glm::dot(b - a, dir);
  bend = SafeNormalize(bend, glm::vec3(0, 0, 1));
  // With l1 = 0.3, l2 = 0.25 and d = 0.4 this is 0.1875 / 0.24 = 0.78, so the middle joint lands
  // about 0.234 along the reach and 0.187 to the side.
  const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
  const glm::vec3 middle = a + l1 * (dir * cosA + bend * sinA);
  const glm::vec3 reach = a + dir * d;

  // Renormalised on every write: a limb solved frame after frame without a clip to reset it
  // would otherwise drift, and a quaternion off unit length stretches the bones it turns.
  upper.SetRotation(glm::normalize(FromTo(b - a, middle - a) * upper.rotation()));
  // Read again, because turning the upper bone has moved both joints below it.
  const glm::vec3 b2 = lower.position();
  const glm::vec3 c2 = end.position();
  lower.SetRotation(glm::normalize(FromTo(c2 - b2, reach - b2) * lower.rotation()));
  if (endRotation != nullptr) end.SetRotation(glm::normalize(*endRotation));

  // Blending local rotations keeps the joints independent: changing the upper one does not alter
  // what the saved rotation of the lower one means.
  if (weight < 1.0f) {
    upper.SetLocalRotation(glm::normalize(glm::slerp(upperBefore, upper.localRotation(), weight)));
    lower.SetLocalRotation(glm::normalize(glm::slerp(lowerBefore, lower.localRotation(), weight)));
    if (endRotation != nullptr) end.SetLocalRotation(glm::normalize(glm::slerp(endBefore, end.localRotation(), weight)));
  }
}

core::Object& InteractionObject::PoseFor(std::string_view effector) {
  // Direct children only, and the first match in child order wins.
  for (std::size_t i = 0; i < object().childCount(); ++i) {
    core::Object& child = object().child(i);
    if (const auto* t = child.GetComponent<InteractionTarget>(); t != nullptr && t->effector == effector) return child;
  }
  return object();
}

// The returned index stays valid because effectors are never removed, but a pointer obtained from
// effector() may dangle after another one is added.
int ReachSolver::AddEffector(std::string name, core::Object& upper, core::Object& lower, core::Object& end,
                             const glm::vec3& pole) {
  Effector e;
  e.name = std::move(name);
  e.upper = &upper;
  e.lower = &lower;
  e.end = &end;
  e.pole = pole;
  effectors_.push_back(std::move(e));
  return static_cast<int>(effectors_.size()) - 1;
}

int ReachSolver::FindEffector(std::string_view name) const {
  for (std::size_t i = 0; i < effectors_.size(); ++i) {
    if (effectors_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void ReachSolver::SetRigTarget(int effector, core::Object* target) {
  if (Valid(effector)) effectors_[effector].rigTarget = target;
}

void ReachSolver::SetPoleTarget(int effector, core::Object* target) {
  if (Valid(effector)) effectors_[effector].poleTarget = target;
}

glm::vec3 ReachSolver::PoleOf(const Effector& e) const {
  if (const core::Object* pole = e.poleTarget.get(); pole != nullptr && e.upper) {
    // Not normalised; the solver uses only its direction square to the reach.
    return pole->position() - e.upper->position();
  }
  return e.pole;
}

bool ReachSolver::StartInteraction(int effector, InteractionObject& interaction, bool interrupt) {
  if (!Valid(effector)) {
    platform::log::Failure("ReachSolver",
                           fmt::format("StartInteraction: no effector {} on '{}'", effector, object().name()));
    return false;
  }
  Effector& e = effectors_[effector];
  if (!interrupt && e.phase != Phase::Idle) return false;
  // The weight is not reset, so a limb interrupted at 0.6 has only 0.4 left to climb before its
  // impact.
  e.interaction = &interaction;
  e.target = &interaction.PoseFor(e.name);
  e.matchRotation = true;
  // The floor keeps the weight moving, so a zero or negative speed still finishes the reach.
  e.speed = std::max(interactionSpeed, 1e-3f);
  e.returnSpeed = std::max(resetToDefaultsSpeed, 1e-3f);
  // Impact prefers a callback over the object's events, so one left from an earlier reach must be
  // cleared.
  e.onImpact = nullptr;
  e.phase = Phase::Reaching;
  return true;
}

void ReachSolver::StartInteraction(int effector, core::Object& target, float speed, float returnSpeed,
                                   std::function<void()> onImpact) {
  if (!Valid(effector)) {
    platform::log::Failure("ReachSolver",
                           fmt::format("StartInteraction: no effector {} on '{}'", effector, object().name()));
    return;
  }
  Effector& e = effectors_[effector];
  e.interaction.reset();
  e.target = &target;
  e.matchRotation = false;
  e.speed = std::max(speed, 1e-3f);
  e.returnSpeed = std::max(returnSpeed, 1e-3f);
  e.onImpact = std::move(onImpact);
  e.phase = Phase::Reaching;
}

void ReachSolver::ResumeAll() {
  for (std::size_t i = 0; i < effectors_.size(); ++i) Resume(static_cast<int>(i));
}

void ReachSolver::Resume(int effector) {
  // A limb still on its way out ignores this and will hold on arrival if its interaction pauses.
  if (Valid(effector) && effectors_[effector].phase == Phase::Holding) effectors_[effector].phase = Phase::Returning;
}

void ReachSolver::Stop(int effector) {
  if (!Valid(effector)) return;
  Effector& e = effectors_[effector];
  e.phase = Phase::Idle;
  // The next Solve adds nothing for this interaction, so no return is played and no impact fires.
  e.weight = 0.0f;
  e.target.reset();
  e.interaction.reset();
}

bool ReachSolver::Impact(int index) {
  core::Handle<ReachSolver> self(this);
  // Not to be used once a callback has run: adding an effector can reallocate the vector.
  Effector& e = effectors_[index];
  if (e.onImpact) {
    auto callback = e.onImpact;  // may start another interaction on this limb
    world().Guard(*this, "ReachSolver", [&] { callback(); });
    return static_cast<bool>(self);
  }
  InteractionObject* interaction = e.interaction.get();
  if (interaction == nullptr) return true;
  bool pause = false;
  // A listener may change the object's events or start another interaction: walk a copy.
  const std::vector<InteractionObject::Event> events = interaction->events;
  for (const InteractionObject::Event& ev : events) {
    for (const auto& listener : ev.listeners) {
      if (listener) world().Guard(*this, "ReachSolver", [&] { listener(); });
      if (!self) return false;
    }
    for (const InteractionObject::Message& m : ev.messages) {
      core::Object* to = m.recipient.get();
      if (to == nullptr) continue;
      AnimEvent message;
      message.function = m.function;
      // Gathered as handles before any is called, since a receiver may add or remove components
      // while handling the message.
      std::vector<core::Handle<core::Component>> receivers;
      for (std::size_t i = 0; i < to->componentCount(); ++i) {
        core::Component& c = to->component(i);
        if (dynamic_cast<AnimEventReceiver*>(&c) != nullptr) receivers.emplace_back(&c);
      }
      bool handled = false;
      for (const auto& h : receivers) {
        core::Component* c = h.get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        auto* receiver = dynamic_cast<AnimEventReceiver*>(c);
        // The call stands before the ||, so later receivers still get the message after one has
        // handled it.
        world().Guard(*c, "InteractionMessage", [&] { handled = receiver->ReceiveAnimationEvent(message) || handled; });
        if (!self) return false;
      }
      if (!handled) {
        platform::log::Failure("ReachSolver", fmt::format("'{}' has no receiver of the message '{}'", to->name(), m.function));
      }
    }
    // One pausing event is enough to hold the limb, and the remaining events still fire. With no
    // events at all the limb returns at once.
    pause = pause || ev.pauseInteraction;
  }
  Effector& after = effectors_[index];
  // Unless a listener started something else on this limb, an event that does not pause lets
  // the hand go back at once.
  if (after.phase == Phase::Holding && after.interaction.get() == interaction && !pause) after.phase = Phase::Returning;
  return true;
}

void ReachSolver::Solve(double deltaTime) {
  const float dt = static_cast<float>(deltaTime);
  for (std::size_t i = 0; i < effectors_.size(); ++i) {
    Effector& e = effectors_[i];
    core::Object* upper = e.upper.get();
    core::Object* lower = e.lower.get();
    core::Object* end = e.end.get();
    if (upper == nullptr || lower == nullptr || end == nullptr) continue;

    // The interaction below starts from the pose this leaves, so its weight blends away from the
    // rig's result rather than from the clip.
    if (core::Object* rig = e.rigTarget.get(); rig != nullptr && rigWeight > 0.0f) {
      SolveTwoBoneReach(*upper, *lower, *end, rig->position(), PoleOf(e), rigWeight);
    }

    bool impact = false;
    switch (e.phase) {
      case Phase::Idle:
      case Phase::Holding:
        break;
      case Phase::Reaching:
        // At speed 4 and a step of 0.125 s the weight gains 0.5 a call: the first call shows 0.25
        // after easing, the second reaches 1 and triggers the impact.
        e.weight = std::min(1.0f, e.weight + e.speed * dt);
        if (e.weight >= 1.0f) {
          e.phase = Phase::Holding;
          impact = true;
        }
        break;
      case Phase::Returning:
        e.weight = std::max(0.0f, e.weight - e.returnSpeed * dt);
        if (e.weight <= 0.0f) {
          e.phase = Phase::Idle;
          e.target.reset();
          e.interaction.reset();
        }
        break;
    }
    if (core::Object* target = e.target.get(); target != nullptr && e.weight > 0.0f) {
      // Eased in on the way down, so the hand gathers speed and lands hard; straight back up.
      const float shown = e.phase == Phase::Reaching ? e.weight * e.weight : e.weight;
      const glm::quat rotation = target->rotation();
      SolveTwoBoneReach(*upper, *lower, *end, target->position(), PoleOf(e), shown,
                        e.matchRotation ? &rotation : nullptr);
    } else if (e.phase != Phase::Idle && !e.target) {
      e.phase = Phase::Idle;  // the object it reached for is gone
      e.weight = 0.0f;
      // A target lost on the very step of arrival fires nothing.
      impact = false;
    }
    // When Impact reports the solver gone, no member may be touched again, not even the loop's
    // bound.
    if (impact && !Impact(static_cast<int>(i))) return;
  }
}

void ReachSolver::OnEnable() {
  if (AnimationSystem* system = AnimationSystem::Of(world())) system->Add(this);
}

void ReachSolver::OnDisable() {
  // Phases and weights are left alone, so an interaction under way continues from the same point
  // once enabled again.
  if (AnimationSystem* system = AnimationSystem::Of(world())) system->Remove(this);
}

}  // namespace engine::anim

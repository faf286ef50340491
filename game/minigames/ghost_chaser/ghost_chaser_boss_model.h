#pragma once
// The bosses' looks: one model template per skin, each a big round ghost built from primitives
// with a skeleton the boss controller (assets/anim/ghost_boss.json) animates: it floats along
// bobbing when it walks, throws its arms up and opens its mouth wide when it screams, and
// raises its red right hand high before it slams it down in front of itself.
//
// The model's root carries the animator and the GhostChaser_BossAnimEvent that the clips' events
// call; the right hand carries the lethal volume, off until the slam comes down.
#include <functional>
#include <string>
#include <string_view>
#include <optional>

#include "engine/anim/anim_event.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace engine::physics {
class Collider;
}
namespace engine::anim {
class Animator;
}

namespace game {

enum class BossSkin { Wumbo, WumboPink, Bunny, Bruzo, Bird, BirdOther };
inline constexpr int kBossSkinCount = 6;

std::string_view BossSkinName(BossSkin skin);
std::optional<BossSkin> ParseBossSkin(std::string_view name);

// The component on every boss model: what the boss needs of it, and the four operations the
// clips' events call, each passed on to the action the boss set.
class GhostChaser_BossAnimEvent : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  BossSkin bossSkin = BossSkin::Wumbo;
  engine::core::Handle<engine::physics::Collider> colHandAttack;
  // The names of the controller's parameters for the boss's states.
  std::string idle = "Idle", chase = "Chase", hit = "Hit", intro = "Intro", spdAttack = "SpdAttack", taken = "Taken";

  std::function<void()> OnHit_AnimEvent, OnEndHit_AnimEvent, OnEndAnimHit_AnimEvent, OnEndScream_AnimEvent;

  void OnHit() { Call(OnHit_AnimEvent); }
  void OnEndHit() { Call(OnEndHit_AnimEvent); }
  void OnEndAnimHit() { Call(OnEndAnimHit_AnimEvent); }
  void OnEndScream() { Call(OnEndScream_AnimEvent); }

  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& event) override;

 private:
  static void Call(const std::function<void()>& action) {
    if (action) action();
  }
};

namespace ghost_chaser {

// The boss model of a skin: root "Model_<skin>" with the animator and the event component.
engine::core::Template BossModelTemplate(BossSkin skin);
// The bosses' animation controller loads (it is read once and shared).
bool BossControllerLoads();

}  // namespace ghost_chaser

}  // namespace game

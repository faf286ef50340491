#pragma once
// Animation events: a clip names an operation at a moment of its pass; when the animator plays
// over that moment it calls the operation on the components of its own object.
#include <string_view>

namespace engine::anim {

struct AnimEvent {
  std::string_view function;
  bool boolParameter = false;
  float floatParameter = 0.0f;
  int intParameter = 0;
  std::string_view stringParameter;
  std::string_view clip;
  std::string_view state;
  int layer = 0;
};

// A component that has operations animation events can call. The animator offers each event to
// every active receiver on its object in component order.
class AnimEventReceiver {
 public:
  virtual ~AnimEventReceiver() = default;
  // Runs the operation the event names; false when this receiver has no operation of that name.
  virtual bool ReceiveAnimationEvent(const AnimEvent& event) = 0;
};

}  // namespace engine::anim

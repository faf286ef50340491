#pragma once
// A tween of one value read through a getter and written through a setter: the building block of
// every property tween (positions, scales, colours, opacities, plain numbers).
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/tween/tween.h"

namespace engine::tween {

inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline double Mix(double a, double b, float t) { return a + (b - a) * static_cast<double>(t); }
template <glm::length_t N>
glm::vec<N, float> Mix(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float t) {
  return a + (b - a) * t;
}
// The short way round; curves that overshoot carry on past the end rotation.
inline glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }

template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(Link link, std::function<T()> getter, std::function<void(const T&)> setter, T end, double duration)
      : Tween(std::move(link)),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        endArg_(end),
        duration_(duration < 0.0 ? 0.0 : duration) {}

  double duration() const override { return duration_; }
  // Starts from this value instead of the one the getter reads when the delay ends.
  void SetFrom(const T& from) { from_ = from; }
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Capture() override {
    start_ = from_ ? *from_ : (getter_ ? getter_() : T{});
    if constexpr (std::is_same_v<T, glm::quat>) {
      end_ = relative ? start_ * endArg_ : endArg_;
    } else {
      end_ = relative ? start_ + endArg_ : endArg_;
    }
  }
  void ApplyAt(double t) override {
    if (setter_) setter_(Mix(start_, end_, Eased(t)));
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T endArg_;
  std::optional<T> from_;
  T start_{};
  T end_{};
  double duration_;
};

}  // namespace engine::tween

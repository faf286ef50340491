/*
 * Builds the stock tweens and hands them to the world's TweenSystem. Most calls wrap a getter and
 * a setter in a ValueTween; rotations and look-ats have tween classes of their own. Start and end
 * are worked out in Capture, when the delay ends, so settings chained on the returned handle, such
 * as SetRelative, still count. The object tweens keep plain references or pointers to their
 * target, which is why they are linked to it.
 */
#include "engine/tween/tweens.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"

namespace engine::tween {

namespace {

// Returns a reference into `v`, so the same helper reads and assigns a channel. It relies on Axis
// being numbered 0, 1, 2 in the order of the vector's x, y, z.
float& Component(glm::vec3& v, Axis axis) { return v[static_cast<int>(axis)]; }

// A rotation read and written as Euler angles or as a quaternion, in local or world space.
class RotationTween final : public Tween {
 public:
  RotationTween(core::Object& target, const glm::vec3& degrees, double duration, RotateMode mode, bool local)
      : Tween(target),
        target_(&target),
        arg_(degrees),
        duration_(duration < 0 ? 0 : duration),
        mode_(mode),
        local_(local) {}
  double duration() const override { return duration_; }

 protected:
  // Fills the Euler and the quaternion pair whatever the mode. A relative rotation is added to the
  // Euler angles, not composed as a quaternion: from a yaw of 350, a relative 20 gives 370, which
  // the Euler mode passes through 360 to reach and the shortest mode treats as 10.
  void Capture() override {
    startEuler_ = local_ ? target_->localEulerAngles() : target_->eulerAngles();
    endEuler_ = relative ? startEuler_ + arg_ : arg_;
    startQ_ = local_ ? target_->localRotation() : target_->rotation();
    endQ_ = core::EulerToQuat(endEuler_);
  }
  void ApplyAt(double t) override {
    const float e = Eased(t);
    if (mode_ == RotateMode::Euler) {
      // Plain interpolation per angle, with no wrapping: from 350 to an absolute 10 the halfway
      // value is 180, a turn back of 340 degrees, where the slerp below would cross 0 and turn by
      // 20.
      const glm::vec3 angles = Mix(startEuler_, endEuler_, e);
      if (local_) {
        target_->SetLocalEulerAngles(angles);
      } else {
        target_->SetEulerAngles(angles);
      }
    } else {
      const glm::quat q = glm::slerp(startQ_, endQ_, e);
      if (local_) {
        target_->SetLocalRotation(q);
      } else {
        target_->SetRotation(q);
      }
    }
  }

 private:
  // Not owned. TweenSystem::Frame checks the link before it moves a tween, so a destroyed target
  // is not reached through this pointer.
  core::Object* target_;
  glm::vec3 arg_;
  double duration_;
  RotateMode mode_;
  bool local_;
  glm::vec3 startEuler_{0.0f};
  glm::vec3 endEuler_{0.0f};
  glm::quat startQ_{1, 0, 0, 0};
  glm::quat endQ_{1, 0, 0, 0};
};

class LookAtTween final : public Tween {
 public:
  LookAtTween(core::Object& target, const glm::vec3& point, double duration)
      : Tween(target), target_(&target), point_(point), duration_(duration < 0 ? 0 : duration) {}
  double duration() const override { return duration_; }

 protected:
  void Capture() override {
    start_ = target_->rotation();
    // The direction is taken once, from where the object stands when the delay ends; moving it
    // during the tween does not change the end rotation.
    const glm::vec3 dir = point_ - target_->position();
    // Compares the squared length, so a point within about 1e-6 units of the object gives no
    // usable direction and the rotation stays as it was.
    end_ = glm::dot(dir, dir) > 1e-12f ? core::Object::LookRotation(dir) : start_;
  }
  void ApplyAt(double t) override { target_->SetRotation(glm::slerp(start_, end_, Eased(t))); }

 private:
  core::Object* target_;
  glm::vec3 point_;
  double duration_;
  glm::quat start_{1, 0, 0, 0};
  glm::quat end_{1, 0, 0, 0};
};

template <class T>
TweenHandle StartValue(core::World* world, const Link& link, std::function<T()> getter,
                       std::function<void(const T&)> setter, const T& to, double duration) {
  // A null world comes from WorldOf, which has already logged it; the caller gets an empty handle.
  if (world == nullptr) return {};
  return Start(*world, std::make_shared<ValueTween<T>>(link, std::move(getter), std::move(setter), to, duration));
}

core::World* WorldOf(const Link& link, const char* operation) {
  if (link.world() == nullptr)
    platform::log::Failure(operation, "a number tween must be tied to an object or component");
  return link.world();
}

}  // namespace

TweenHandle Start(core::World& world, TweenPtr tween) {
  TweenSystem* system = TweenSystem::Of(world);
  if (system == nullptr) return {};
  // The system's list takes ownership; the handle returned holds only a weak pointer.
  return system->Add(std::move(tween));
}

TweenHandle Move(core::Object& o, const glm::vec3& to, double duration) {
  return StartValue<glm::vec3>(
      &o.world(), o, [&o] { return o.position(); }, [&o](const glm::vec3& v) { o.SetPosition(v); }, to, duration);
}

TweenHandle MoveAxis(core::Object& o, Axis axis, float to, double duration) {
  return StartValue<float>(
      &o.world(), o,
      [&o, axis] {
        glm::vec3 p = o.position();
        return Component(p, axis);
      },
      [&o, axis](const float& v) {
        // The position is read afresh on every write and only one channel replaced, so an X tween
        // and a Y tween can run on the same object without undoing each other.
        glm::vec3 p = o.position();
        Component(p, axis) = v;
        o.SetPosition(p);
      },
      to, duration);
}

TweenHandle LocalMove(core::Object& o, const glm::vec3& to, double duration) {
  return StartValue<glm::vec3>(
      &o.world(), o, [&o] { return o.localPosition(); }, [&o](const glm::vec3& v) { o.SetLocalPosition(v); }, to,
      duration);
}

TweenHandle LocalMoveAxis(core::Object& o, Axis axis, float to, double duration) {
  return StartValue<float>(
      &o.world(), o,
      [&o, axis] {
        glm::vec3 p = o.localPosition();
        return Component(p, axis);
      },
      [&o, axis](const float& v) {
        glm::vec3 p = o.localPosition();
        Component(p, axis) = v;
        o.SetLocalPosition(p);
      },
      to, duration);
}

TweenHandle Scale(core::Object& o, const glm::vec3& to, double duration) {
  return StartValue<glm::vec3>(
      &o.world(), o, [&o] { return o.localScale(); }, [&o](const glm::vec3& v) { o.SetLocalScale(v); }, to, duration);
}

// One factor for the three axes: 0.92 becomes (0.92, 0.92, 0.92).
TweenHandle Scale(core::Object& o, float to, double duration) { return Scale(o, glm::vec3(to), duration); }

TweenHandle Rotate(core::Object& o, const glm::vec3& degrees, double duration, RotateMode mode) {
  return Start(o.world(), std::make_shared<RotationTween>(o, degrees, duration, mode, false));
}

TweenHandle LocalRotate(core::Object& o, const glm::vec3& degrees, double duration, RotateMode mode) {
  return Start(o.world(), std::make_shared<RotationTween>(o, degrees, duration, mode, true));
}

TweenHandle LookAt(core::Object& o, const glm::vec3& point, double duration) {
  return Start(o.world(), std::make_shared<LookAtTween>(o, point, duration));
}

TweenHandle Float(const Link& link, float from, float to, double duration, std::function<void(float)> setter) {
  core::World* world = WorldOf(link, "Tween.Float");
  if (world == nullptr) return {};
  auto t = std::make_shared<ValueTween<float>>(
      link, nullptr,
      [setter = std::move(setter)](const float& v) {
        if (setter) setter(v);
      },
      to, duration);
  // There is no getter, so without this Capture would start from 0. Set before the tween is added,
  // as Capture reads it. With SetRelative the target counts from here: from 2 to 3 ends at 5.
  t->SetFrom(from);
  return Start(*world, std::move(t));
}

TweenHandle To(const Link& link, std::function<float()> getter, std::function<void(float)> setter, float to,
               double duration) {
  return StartValue<float>(
      WorldOf(link, "Tween.To"), link, std::move(getter),
      [setter = std::move(setter)](const float& v) {
        // The wrapping lambda makes the stored function non-empty, so ValueTween's own check would
        // pass even for an empty setter; calling that would throw, hence the test here.
        if (setter) setter(v);
      },
      to, duration);
}

TweenHandle To(const Link& link, std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
               const glm::vec2& to, double duration) {
  return StartValue<glm::vec2>(WorldOf(link, "Tween.To"), link, std::move(getter), std::move(setter), to, duration);
}

TweenHandle To(const Link& link, std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
               const glm::vec3& to, double duration) {
  return StartValue<glm::vec3>(WorldOf(link, "Tween.To"), link, std::move(getter), std::move(setter), to, duration);
}

TweenHandle Color(const Link& link, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                  const glm::vec4& to, double duration) {
  return StartValue<glm::vec4>(WorldOf(link, "Tween.Color"), link, std::move(getter), std::move(setter), to, duration);
}

TweenHandle Fade(const Link& link, std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                 float alpha, double duration) {
  core::World* world = WorldOf(link, "Tween.Fade");
  if (world == nullptr) return {};
  // Only the alpha moves: the colour's other channels stay as they are at every update, so a
  // colour tween running at the same time is not undone.
  auto read = [getter] { return getter ? getter().a : 1.0f; };
  // Keeps its own copy of the getter, since it is called on every update and not just at the
  // start. Without a getter the fade starts from alpha 1 and writes white with the moving alpha.
  auto write = [getter, setter = std::move(setter)](const float& a) {
    if (!setter) return;
    glm::vec4 c = getter ? getter() : glm::vec4(1.0f);
    c.a = a;
    setter(c);
  };
  return Start(*world, std::make_shared<ValueTween<float>>(link, read, write, alpha, duration));
}

// The world is passed separately because a free link has none to offer.
SequenceHandle NewSequence(core::World& world, const Link& link) {
  TweenSystem* system = TweenSystem::Of(world);
  if (system == nullptr) return {};
  return system->NewSequence(link);
}

SequenceHandle NewSequence(core::Object& owner) { return NewSequence(owner.world(), owner); }

int KillTweensOf(const core::Object& target, bool complete) {
  // Asks for the service directly instead of through TweenSystem::Of, so a world without tweens
  // gives 0 and logs nothing.
  auto* system = target.world().Service<TweenSystem>();
  return system != nullptr ? system->KillTweensOf(&target, complete) : 0;
}

int KillTweensOf(const core::Component& target, bool complete) {
  auto* system = target.world().Service<TweenSystem>();
  return system != nullptr ? system->KillTweensOf(&target, complete) : 0;
}

}  // namespace engine::tween

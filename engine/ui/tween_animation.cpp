/*
 * Checks an animation described in JSON and plays it as one tween sequence on its own object.
 * Load() turns the data into steps and changes nothing until all of it has passed. The sequence is
 * made only when Play() or Restart() finds none active: Build() asks MakeStep() for a tween per
 * step, then appends or joins each. After that the same sequence is paused, resumed and restarted
 * until Kill(), a new Load() or the component's destruction ends it.
 */
#include "engine/ui/tween_animation.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/material_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace engine::ui {

namespace {

using platform::Json;

// Must agree with Width() and the branches of MakeStep(): a kind listed only here would load, then
// play as a mere wait.
const std::set<std::string> kKinds = {"move",   "localMove",   "moveAnchored", "size",  "scale",
                                      "rotate", "localRotate", "fade",         "color", "interval"};

// Numbers in an array of exactly `n`, or (when `scalarOk`) one number for all of them.
bool ReadVector(const Json& j, int n, bool scalarOk, glm::vec4& out) {
  if (scalarOk && j.is_number()) {
    // One number fills all four components, so 1.2 for a scale becomes (1.2, 1.2, 1.2) once cut to
    // three.
    out = glm::vec4(j.get<float>());
    return true;
  }
  if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) return false;
    // Components past n keep what the caller put there, and a failure midway leaves earlier ones
    // written.
    out[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}

// Kinds not named here take three values: the moves, scale and the rotations.
int Width(const std::string& kind) {
  if (kind == "moveAnchored" || kind == "size") return 2;
  if (kind == "color") return 4;
  if (kind == "fade") return 1;
  return 3;
}

}  // namespace

bool TweenAnimation::LoadText(std::string_view jsonText, std::string_view source) {
  // Text that does not parse never reaches Load(), so steps loaded earlier stay as they were.
  std::optional<Json> data = platform::ParseJson(jsonText, "TweenAnimation");
  if (!data) return false;
  return Load(*data, source);
}

bool TweenAnimation::Load(const Json& data, std::string_view source) {
  auto fail = [&](const std::string& what) {
    platform::log::Failure("TweenAnimation", fmt::format("{}: {}", source, what));
    return false;
  };
  // Optional fields of a given type; a field of another type is named in the failure.
  std::string wrong;
  auto boolean = [&](const Json& o, const char* key, bool fallback, const std::string& at) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_boolean()) wrong = at + key + " is not true or false";
    // Once any field was wrong, this and the other readers return fallbacks, so get() never runs
    // on a mismatched type. Callers must test `wrong` before using the values.
    return wrong.empty() ? o[key].get<bool>() : fallback;
  };
  auto number = [&](const Json& o, const char* key, double fallback, const std::string& at) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_number()) wrong = at + key + " is not a number";
    return wrong.empty() ? o[key].get<double>() : fallback;
  };
  auto text = [&](const Json& o, const char* key, const std::string& fallback, const std::string& at) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_string()) wrong = at + key + " is not a text";
    return wrong.empty() ? o[key].get<std::string>() : fallback;
  };

  if (!data.is_object()) return fail("not a JSON object");
  const bool realTime = boolean(data, "realTime", false, "");
  const double loopsValue = number(data, "loops", 1.0, "");
  const double delay = number(data, "delay", 0.0, "");
  const bool autoPlay = boolean(data, "autoPlay", false, "");
  const std::string loopType = text(data, "loopType", "restart", "");
  if (!wrong.empty()) return fail(wrong);
  if (loopType != "restart" && loopType != "yoyo") return fail("loopType '" + loopType + "' is not restart or yoyo");
  const int loops = static_cast<int>(loopsValue);
  // The cast drops fractions, so the comparison catches them: 2.5 becomes 2, which differs, and is
  // refused.
  if (loops != loopsValue || loops == 0 || loops < -1) return fail("loops must be -1 (without end) or at least 1");
  if (delay < 0.0) return fail("delay is negative");
  if (!data.contains("steps") || !data["steps"].is_array()) return fail("steps is missing or not a list");

  // Collected in a local list, so a mistake in a late step leaves the current animation untouched.
  std::vector<Step> steps;
  const Json& list = data["steps"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& s = list[i];
    const std::string at = fmt::format("steps[{}].", i);
    if (!s.is_object()) return fail(fmt::format("steps[{}] is not an object", i));
    Step step;
    step.kind = text(s, "kind", "", at);
    // Checked separately because the fallback of 0 would otherwise pass as a valid duration.
    if (!s.contains("duration")) return fail(at + "duration is missing");
    step.duration = number(s, "duration", 0.0, at);
    step.delay = number(s, "delay", 0.0, at);
    step.ease = text(s, "ease", "", at);
    step.mode = text(s, "mode", "shortest", at);
    step.relative = boolean(s, "relative", false, at);
    step.join = boolean(s, "join", false, at);
    if (!wrong.empty()) return fail(wrong);
    // A missing kind was read as an empty string and is refused here too.
    if (kKinds.count(step.kind) == 0) return fail(at + "kind '" + step.kind + "' is not a step kind");
    if (step.duration < 0.0) return fail(at + "duration is negative");
    if (step.delay < 0.0) return fail(at + "delay is negative");
    if (!step.ease.empty() && !tween::ParseEase(step.ease)) return fail(at + "ease '" + step.ease + "' is unknown");
    if (step.mode != "shortest" && step.mode != "euler") return fail(at + "mode '" + step.mode + "' is unknown");
    if (step.kind != "interval") {
      glm::vec4 v;
      // The same width and scalar rule are used in MakeStep(), which can therefore ignore
      // ReadVector()'s result.
      if (!s.contains("to") || !ReadVector(s["to"], Width(step.kind), step.kind == "scale" || step.kind == "fade", v)) {
        return fail(at + "to is missing or has the wrong number of values");
      }
      step.to = s["to"];
    }
    steps.push_back(std::move(step));
  }
  // Everything has passed by now. The old sequence was built from the old steps, so it is ended
  // and its handle emptied, which makes the next Play() build afresh.
  sequence_.Kill();
  sequence_ = {};
  steps_ = std::move(steps);
  realTime_ = realTime;
  loops_ = loops;
  yoyo_ = loopType == "yoyo";
  delay_ = delay;
  autoPlay_ = autoPlay;
  source_ = std::string(source);
  loaded_ = true;
  return true;
}

tween::TweenHandle TweenAnimation::MakeStep(const Step& s) {
  core::Object& o = object();
  glm::vec4 v(0.0f);
  if (s.kind != "interval") ReadVector(s.to, Width(s.kind), s.kind == "scale" || s.kind == "fade", v);
  const tween::RotateMode mode = s.mode == "euler" ? tween::RotateMode::Euler : tween::RotateMode::Shortest;
  auto* rect = o.GetComponent<RectTransform>();
  auto* graphic = o.GetComponent<Graphic>();
  auto* mesh = o.GetComponent<render::MeshRenderer>();
  // Stays empty for an interval or when the needed component is absent; the fallback below relies
  // on that.
  tween::TweenHandle t;
  if (s.kind == "move") {
    t = tween::Move(o, glm::vec3(v), s.duration);
  } else if (s.kind == "localMove") {
    t = tween::LocalMove(o, glm::vec3(v), s.duration);
  } else if (s.kind == "scale") {
    t = tween::Scale(o, glm::vec3(v), s.duration);
  } else if (s.kind == "rotate") {
    t = tween::Rotate(o, glm::vec3(v), s.duration, mode);
  } else if (s.kind == "localRotate") {
    t = tween::LocalRotate(o, glm::vec3(v), s.duration, mode);
  } else if (s.kind == "moveAnchored" || s.kind == "size") {
    if (rect == nullptr) {
      platform::log::Failure("TweenAnimation", source_ + ": a " + s.kind + " step needs a RectTransform");
    } else {
      t = s.kind == "size" ? ResizeTo(*rect, glm::vec2(v), s.duration) : MoveAnchored(*rect, glm::vec2(v), s.duration);
    }
  } else if (s.kind == "fade") {
    if (auto* group = o.GetComponent<CanvasGroup>()) {
      t = FadeGroup(*group, v.x, s.duration);
    } else if (graphic != nullptr) {
      t = FadeGraphic(*graphic, v.x, s.duration);
    } else if (mesh != nullptr) {
      t = tween::MaterialFade(*mesh, v.x, s.duration);
    } else {
      platform::log::Failure("TweenAnimation", source_ + ": nothing to fade on " + o.name());
    }
  } else if (s.kind == "color") {
    if (graphic != nullptr) {
      t = ColorTo(*graphic, v, s.duration);
    } else if (mesh != nullptr) {
      t = tween::MaterialColor(*mesh, v, s.duration);
    } else {
      platform::log::Failure("TweenAnimation", source_ + ": nothing to colour on " + o.name());
    }
  }
  if (!t) {
    // An interval, or a step with nothing to move: it still takes its time.
    t = tween::Float(*this, 0.0f, 1.0f, s.duration, nullptr);
  }
  // Load() refused ease names that ParseEase() does not know, so the dereference finds a value.
  t.SetDelay(s.delay).SetRelative(s.relative).SetEase(s.ease.empty() ? tween::kDefaultEase : *tween::ParseEase(s.ease));
  return t;
}

bool TweenAnimation::Build() {
  if (!loaded_) {
    platform::log::Failure("TweenAnimation", "play requested on " + object().name() + " before any steps were loaded");
    return false;
  }
  if (world().Service<tween::TweenSystem>() == nullptr) {
    platform::log::Failure("TweenAnimation", "no tween system runs in this world");
    return false;
  }
  sequence_ = tween::NewSequence(world(), *this);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    tween::TweenHandle t = MakeStep(steps_[i]);
    const int index = static_cast<int>(i);
    // Captures the index by value, since the handler runs long after this loop has ended.
    t.OnComplete([this, index] { onStepComplete.Invoke(index); });
    // The first step has nothing to join, so its flag is ignored. With a 0.25 s scale, a joined
    // 0.25 s fade and a 0.5 s interval, the interval starts at 0.25 s and the loop lasts 0.75 s.
    if (steps_[i].join && i > 0) {
      sequence_.Join(t);
    } else {
      sequence_.Append(t);
    }
  }
  sequence_.SetRealTime(realTime_)
      .SetLoops(loops_, yoyo_ ? tween::LoopType::Yoyo : tween::LoopType::Restart)
      .SetDelay(delay_)
      .SetAutoKill(false)
      .OnComplete([this] { onComplete.Invoke(); });
  return true;
}

void TweenAnimation::Play() {
  if (!sequence_.IsActive()) {
    // No Play() call follows: a newly built sequence is relied on to run by itself.
    Build();
    return;
  }
  if (sequence_.IsComplete()) {
    sequence_.Restart();
  } else {
    sequence_.Play();
  }
}

void TweenAnimation::Restart() {
  if (!sequence_.IsActive()) {
    Build();
    return;
  }
  sequence_.Restart();
}

void TweenAnimation::Pause() { sequence_.Pause(); }

void TweenAnimation::Kill(bool complete) {
  sequence_.Kill(complete);
  // With the handle emptied, the next Play() or Restart() builds new tweens instead of returning
  // to the old start values.
  sequence_ = {};
}

void TweenAnimation::OnStart() {
  // Testing loaded_ avoids a logged failure when no steps exist yet. autoPlay is read only here,
  // so loading after the start does not begin playback.
  if (autoPlay_ && loaded_) Play();
}

// The sequence's handlers capture this component, so it must not outlive it.
void TweenAnimation::OnDestroy() { sequence_.Kill(); }

}  // namespace engine::ui

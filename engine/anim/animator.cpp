/*
 * Plays a controller's layered state machine on a skeleton. Parameters set by the game steer
 * transitions; Update advances each layer's state, takes at most one transition, samples and
 * blends the clips into a pose per layer, stacks the layers, writes the bones and delivers the
 * events passed on the way. The parameter values, layer states and bone handles are arrays
 * parallel to the controller's own lists, so they must be rebuilt whenever the controller changes.
 * Events are only collected while states advance and go out last, because a receiver may change or
 * destroy the animator.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/name_hash.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine::anim {

namespace log = platform::log;

namespace {
// A frame that spans more passes than this (a tiny clip after a stall) fires each event only
// this many times: a burst of identical calls helps nobody.
constexpr int kMaxPassesPerUpdate = 4;
// Tolerance on clip times, so that the sums of frame lengths meet the authored moments.
constexpr double kTimeSlack = 1e-5;

// Depth first with the root itself included, so when several objects share a name the first in
// that order wins.
core::Object* FindDescendant(core::Object& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    if (core::Object* found = FindDescendant(root.child(i), name)) return found;
  }
  return nullptr;
}
}  // namespace

// Starts over: parameter values and running states are lost. Before creation only the play state
// is set up, and OnCreate binds the bones later.
void Animator::SetController(ControllerPtr controller) {
  controller_ = std::move(controller);
  bound_ = false;
  ResetPlayState();
  if (isCreated()) Bind();
}

void Animator::ResetPlayState() {
  values_.clear();
  layers_.clear();
  final_.Reset(controller_ ? controller_->bones.size() : 0);
  if (!controller_) return;
  // One value per parameter in the controller's order, so an index from FindParam is also an index
  // into values_.
  for (const ParamDef& p : controller_->params) values_.push_back(p.defaultValue);
  for (const Layer& layer : controller_->layers) {
    LayerPlay play;
    // State -1 marks a layer without states; the code that plays or samples a layer checks for it.
    play.current.state = layer.states.empty() ? -1 : layer.defaultState;
    play.weight = layer.weight;
    play.pose.Reset(controller_->bones.size());
    layers_.push_back(std::move(play));
  }
}

// Finds the bones and records their present local transforms as the rest pose, to which every clip
// pose is added. The skeleton should therefore stand in its rest pose when this runs, since a
// posed one would shift all later animation.
void Animator::Bind(core::Object* skeletonRoot) {
  core::Object& root = skeletonRoot != nullptr ? *skeletonRoot : object();
  bones_.clear();
  rest_.clear();
  if (!controller_) return;
  for (const std::string& name : controller_->bones) {
    core::Object* bone = FindDescendant(root, name);
    // A bone that is not found still gets an empty handle and a default rest entry, which keeps
    // the indices in step with the controller's bone list.
    bones_.emplace_back(bone);
    Rest r;
    if (bone != nullptr) {
      r.position = bone->localPosition();
      r.rotation = bone->localRotation();
      r.scale = bone->localScale();
    }
    rest_.push_back(r);
  }
  bound_ = true;
}

// Knows only the bones the controller lists; gives null for another name and for a bone that Bind
// did not find.
core::Object* Animator::Bone(std::string_view name) const {
  if (!controller_) return nullptr;
  for (std::size_t i = 0; i < controller_->bones.size() && i < bones_.size(); ++i) {
    if (controller_->bones[i] == name) return bones_[i].get();
  }
  return nullptr;
}

void Animator::OnCreate() {
  // Resets only when no layers are set up yet, so a Play or a parameter set before creation
  // survives.
  if (layers_.empty() && controller_) ResetPlayState();
  if (!bound_) Bind();
}

void Animator::OnEnable() {
  if (AnimationSystem* system = AnimationSystem::Of(world())) system->Add(this);
}

void Animator::OnDisable() {
  if (AnimationSystem* system = AnimationSystem::Of(world())) system->Remove(this);
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::ParamIndex(std::int32_t id, const char* operation) const {
  // Gives -1 for an unknown id and reports it only the first time that id fails, whichever
  // operation asked, so a mistake repeated every frame does not flood the log.
  const int index = controller_ ? controller_->FindParam(id) : -1;
  if (index < 0 && reportedParams_.insert(id).second) {
    log::Failure("Animator",
                 fmt::format("{}: no parameter with id {} in '{}' on '{}'", operation, id,
                             controller_ ? controller_->name : std::string("no controller"), object().name()));
  }
  return index;
}

// All kinds of parameter share one float array and the kind is not checked here. Whole numbers are
// exact up to 16777216.
void Animator::SetFloat(std::int32_t id, float value) {
  if (int i = ParamIndex(id, "SetFloat"); i >= 0) values_[i] = value;
}
void Animator::SetInteger(std::int32_t id, int value) {
  if (int i = ParamIndex(id, "SetInteger"); i >= 0) values_[i] = static_cast<float>(value);
}
void Animator::SetBool(std::int32_t id, bool value) {
  if (int i = ParamIndex(id, "SetBool"); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
// Stays set until a transition that tests it is taken or ResetTrigger is called, however many
// updates that needs.
void Animator::SetTrigger(std::int32_t id) {
  if (int i = ParamIndex(id, "SetTrigger"); i >= 0) values_[i] = 1.0f;
}
void Animator::ResetTrigger(std::int32_t id) {
  if (int i = ParamIndex(id, "ResetTrigger"); i >= 0) values_[i] = 0.0f;
}
float Animator::GetFloat(std::int32_t id) const {
  const int i = ParamIndex(id, "GetFloat");
  return i >= 0 ? values_[i] : 0.0f;
}
int Animator::GetInteger(std::int32_t id) const {
  const int i = ParamIndex(id, "GetInteger");
  // Rounds to the nearest whole number, so a value of 2.6 written by SetFloat reads as 3.
  return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}
bool Animator::GetBool(std::int32_t id) const {
  const int i = ParamIndex(id, "GetBool");
  return i >= 0 && values_[i] != 0.0f;
}
// Asks the controller directly, so probing for a parameter that does not exist logs nothing.
bool Animator::HasParameter(std::int32_t id) const { return controller_ && controller_->FindParam(id) >= 0; }

void Animator::SetFloat(std::string_view name, float value) { SetFloat(core::NameHash(name), value); }
void Animator::SetBool(std::string_view name, bool value) { SetBool(core::NameHash(name), value); }
void Animator::SetTrigger(std::string_view name) { SetTrigger(core::NameHash(name)); }
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(core::NameHash(name)); }
float Animator::GetFloat(std::string_view name) const { return GetFloat(core::NameHash(name)); }
bool Animator::GetBool(std::string_view name) const { return GetBool(core::NameHash(name)); }

// ---------------------------------------------------------------------------------------------
// States

int Animator::ResolveLayer(std::int32_t stateId, int layer) const {
  // A layer of 0 or more must hold the state itself; a negative one searches all layers from the
  // lowest up. -1 means not found.
  if (!controller_) return -1;
  if (layer >= 0) {
    if (static_cast<std::size_t>(layer) >= controller_->layers.size()) return -1;
    return controller_->layers[layer].FindState(stateId) >= 0 ? layer : -1;
  }
  for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
    if (controller_->layers[i].FindState(stateId) >= 0) return static_cast<int>(i);
  }
  return -1;
}

// Cuts to the state at once and drops any fade. The bones follow at the next Update.
bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  const std::int32_t id = core::NameHash(state);
  const int l = ResolveLayer(id, layer);
  if (l < 0) {
    log::Failure("Animator", fmt::format("Play: no state '{}' on layer {} of '{}'", state, layer,
                                         controller_ ? controller_->name : std::string("no controller")));
    return false;
  }
  const Layer& def = controller_->layers[l];
  const int s = def.FindState(id);
  LayerPlay& play = layers_[l];
  play.fading = false;
  play.previousFrozen = false;
  play.current = StatePlay{};
  play.current.state = s;
  // The start is a fraction of the state's length: 0.5 in a 2 s state starts at 1.0 s.
  play.current.time = static_cast<double>(normalizedTime) * def.states[s].Length(controller_->clips);
  // The event window excludes its start, so the cursor sits a hair earlier and an event exactly at
  // the starting moment still fires.
  play.current.eventCursor = play.current.time - 1e-6;
  return true;
}

bool Animator::CrossFade(std::string_view state, float duration, int layer) {
  const std::int32_t id = core::NameHash(state);
  const int l = ResolveLayer(id, layer);
  if (l < 0) {
    log::Failure("Animator", fmt::format("CrossFade: no state '{}' on layer {} of '{}'", state, layer,
                                         controller_ ? controller_->name : std::string("no controller")));
    return false;
  }
  StartTransition(l, controller_->layers[l].FindState(id), duration, 0.0);
  return true;
}

bool Animator::HasState(std::string_view state, int layer) const {
  return ResolveLayer(core::NameHash(state), layer) >= 0;
}

// During a fade this is the state being faded in, as current changes the moment a transition
// starts.
std::string_view Animator::CurrentStateName(int layer) const {
  if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
  const int s = layers_[layer].current.state;
  return s < 0 ? std::string_view() : std::string_view(controller_->layers[layer].states[s].name);
}

bool Animator::IsInState(std::string_view state, int layer) const { return CurrentStateName(layer) == state; }

// Looping states keep counting past 1, because their time is never wrapped: 3 s into a 2 s loop
// gives 1.5.
float Animator::NormalizedTime(int layer) const {
  if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0.0f;
  const StatePlay& p = layers_[layer].current;
  if (p.state < 0) return 0.0f;
  return static_cast<float>(p.time / controller_->layers[layer].states[p.state].Length(controller_->clips));
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() && layers_[layer].fading;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

float Animator::LayerWeight(int layer) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() ? layers_[layer].weight : 0.0f;
}

// Limits the weight to 0..1 and ignores a layer that does not exist. On layer 0 the weight has no
// effect, since Update takes the base pose whole.
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && static_cast<std::size_t>(layer) < layers_.size())
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// A handler takes its event alone, ahead of the receiver components; an empty function removes it
// and lets them have the event again.
void Animator::SetEventHandler(const std::string& function, std::function<void(const AnimEvent&)> handler) {
  if (handler) {
    handlers_[function] = std::move(handler);
  } else {
    handlers_.erase(function);
  }
}

// ---------------------------------------------------------------------------------------------
// Update

double Animator::StateSpeed(const State& state) const {
  // Multiplies the state's speed, the animator's speed and, if the state names one, a parameter:
  // 1.5 * 1 * 0.5 plays at 0.75. An unknown parameter is left out of the product.
  double s = state.speed * speed;
  if (state.speedParam != 0) {
    const int i = controller_->FindParam(state.speedParam, state.speedParamHint);
    if (i >= 0) s *= values_[i];
  }
  return s;
}

// All conditions must hold. A transition without conditions passes, and one that names an unknown
// parameter never does.
bool Animator::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const int i = controller_->FindParam(c.param, c.paramHint);
    if (i < 0) return false;
    const float v = values_[i];
    switch (c.op) {
      case ConditionOp::If:
        if (v == 0.0f) return false;
        break;
      case ConditionOp::IfNot:
        if (v != 0.0f) return false;
        break;
      case ConditionOp::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionOp::Less:
        if (!(v < c.threshold)) return false;
        break;
      case ConditionOp::Equals:
        if (v != c.threshold) return false;
        break;
      case ConditionOp::NotEqual:
        if (v == c.threshold) return false;
        break;
    }
  }
  return true;
}

// Runs only for the transition taken, so a trigger whose other conditions fail stays set for a
// later update. The values are shared by all layers: a trigger used up by a lower layer is gone
// when a higher one looks in the same update.
void Animator::ConsumeTriggers(const Transition& t) {
  for (const Condition& c : t.conditions) {
    const int i = controller_->FindParam(c.param, c.paramHint);
    if (i >= 0 && controller_->params[i].kind == ParamKind::Trigger) values_[i] = 0.0f;
  }
}

// Makes the new state current and, given a duration, keeps what was showing as the source of the
// fade. Without a duration, or with no state playing, it is a plain cut.
void Animator::StartTransition(int layerIndex, int to, float duration, double startTime) {
  LayerPlay& play = layers_[layerIndex];
  if (duration > 0.0f && play.current.state >= 0) {
    if (play.fading) {
      // Interrupted: fade out of the pose shown right now rather than jumping back.
      play.frozen = play.pose;
      play.previousFrozen = true;
    } else {
      // The state left behind is copied with its clock, and Update keeps advancing it, so it goes
      // on moving while it fades out.
      play.previous = play.current;
      play.previousFrozen = false;
    }
    play.fading = true;
    play.fadeElapsed = 0.0f;
    play.fadeDuration = duration;
  } else {
    play.fading = false;
    play.previousFrozen = false;
  }
  play.current = StatePlay{};
  play.current.state = to;
  play.current.time = startTime;
  play.current.eventCursor = startTime - 1e-6;
}

// Moves one state's clock and queues the events it passes in pending_; nothing is called from
// here.
void Animator::Advance(int layerIndex, StatePlay& play, double deltaTime) {
  if (play.state < 0) return;
  const State& state = controller_->layers[layerIndex].states[play.state];
  const double delta = deltaTime * StateSpeed(state);
  const double length = state.Length(controller_->clips);
  const bool loops = state.Loops(controller_->clips);
  play.time += delta;
  // Frames of 1/60 s rarely land exactly on a clip's end: a hair short counts as there.
  if (!loops && play.time >= length - kTimeSlack) play.time = length;
  // A standing or backward clock fires no events and leaves the cursor where it was.
  if (delta <= 0.0) return;

  // Events belong to the clip the state plays (the first clip of a blend).
  const int c = state.blend.empty() ? state.clip : state.blend.front().clip;
  if (c < 0) {
    play.eventCursor = play.time;
    return;
  }
  const Clip& clip = controller_->clips[c];
  // The window runs from just after the cursor up to and including the new time plus the slack.
  // With an event at 0.5 and the clock at 0.499995, the end is 0.500005 and the event fires; the
  // cursor then stands past it, so it cannot fire again next frame.
  const double from = play.eventCursor;
  const double to = play.time + kTimeSlack;
  for (const ClipEvent& ev : clip.events) {
    if (!loops) {
      if (ev.time > from && ev.time <= to) pending_.push_back({&ev, &clip, &state, layerIndex});
      continue;
    }
    // Every pass k places the event at ev.time + k * length; fire those in (from, to].
    const double firstPass = std::floor((from - ev.time) / length) + 1.0;
    int fired = 0;
    // With a length of 1, an event at 0.25 and a window from 2.1 to 2.3, the first pass is
    // floor(1.85) + 1 = 2 and the event fires at 2.25. The lower limit of 0 stops an event at the
    // very end of the clip from firing as the state starts. Passes beyond the cap are dropped,
    // since the cursor moves on regardless.
    for (double k = std::max(firstPass, 0.0); ev.time + k * length <= to && fired < kMaxPassesPerUpdate; k += 1.0) {
      pending_.push_back({&ev, &clip, &state, layerIndex});
      ++fired;
    }
  }
  play.eventCursor = to;
}

// Clocks and fades move before transitions are tested, so a state entered here is sampled at its
// first moment and a new fade begins at weight 0.
void Animator::Update(double deltaTime) {
  if (!controller_ || layers_.empty()) return;
  const std::size_t boneCount = controller_->bones.size();
  ControllerPtr keep = controller_;  // receivers may replace the controller while events are delivered

  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const int l = static_cast<int>(li);
    const Layer& layer = controller_->layers[li];
    LayerPlay& play = layers_[li];

    Advance(l, play.current, deltaTime);
    // The outgoing state runs on, and fires its events, until the fade ends; a frozen pose has no
    // clock to move.
    if (play.fading && !play.previousFrozen) Advance(l, play.previous, deltaTime);
    if (play.fading) {
      play.fadeElapsed += static_cast<float>(deltaTime);
      if (play.fadeElapsed >= play.fadeDuration) play.fading = false;
    }

    // At most one transition per layer and update: any-state ones first, then the state's own.
    for (int pass = 0; pass < 2; ++pass) {
      bool taken = false;
      for (const Transition& t : layer.transitions) {
        // A from of -1 marks a transition that may start in any state.
        if (pass == 0 ? t.from != -1 : t.from != play.current.state) continue;
        // Otherwise an any-state transition whose conditions stay true would restart its own
        // target at every update.
        if (pass == 0 && t.to == play.current.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
          const double length = layer.states[play.current.state].Length(controller_->clips);
          // Measured on the unwrapped time: an exit time of 0.9 in a 2 s state is met from 1.8 s
          // on, and in a loop it stays met through all later passes.
          if (play.current.time / length + kTimeSlack < t.exitTime) continue;
        }
        if (!ConditionsHold(t)) continue;
        ConsumeTriggers(t);
        StartTransition(l, t.to, t.duration, 0.0);
        taken = true;
        break;
      }
      if (taken) break;
    }

    // Sample: the current state, faded in over the previous one.
    auto sample = [&](const StatePlay& sp, Pose& out) {
      out.Reset(boneCount);
      if (sp.state < 0) return;
      const State& st = layer.states[sp.state];
      if (st.blend.empty()) {
        if (st.clip >= 0) controller_->clips[st.clip].Sample(static_cast<float>(sp.time), out);
        return;
      }
      // A one-dimensional blend; every clip plays at the same phase of its own pass.
      const double phase = sp.time / st.Length(controller_->clips);
      const int pi = controller_->FindParam(st.blendParam, st.blendParamHint);
      const float v = pi >= 0 ? values_[pi] : 0.0f;
      std::size_t a = 0, b = 0;
      float u = 0.0f;
      // Outside the range of thresholds the end clip plays alone; a equal to b means there is no
      // second clip.
      if (v <= st.blend.front().threshold) {
        a = b = 0;
      } else if (v >= st.blend.back().threshold) {
        a = b = st.blend.size() - 1;
      } else {
        while (b + 1 < st.blend.size() && st.blend[b + 1].threshold < v) ++b;
        // With thresholds 0, 1, 3 and a value of 2, the search stops at index 1, so a = 1, b = 2
        // and u = 0.5. The thresholds must be in rising order for this to find the right pair.
        a = b;
        b = a + 1;
        const float span = st.blend[b].threshold - st.blend[a].threshold;
        u = span > 1e-6f ? (v - st.blend[a].threshold) / span : 0.0f;
      }
      const Clip& ca = controller_->clips[st.blend[a].clip];
      ca.Sample(static_cast<float>(phase * ca.length), out);
      if (b != a && u > 0.0f) {
        const Clip& cb = controller_->clips[st.blend[b].clip];
        scratch_.Reset(boneCount);
        // The same phase gives each clip its own time: at 0.5, clips of 1.0 s and 0.6 s are read
        // at 0.5 s and 0.3 s, which keeps their strides together.
        cb.Sample(static_cast<float>(phase * cb.length), scratch_);
        out.BlendTowards(scratch_, u);
      }
    };

    // Sampled into scratch poses that then trade places with the layer's: every update reuses
    // the same few buffers instead of allocating new ones.
    Pose& current = sampled_;
    sample(play.current, current);
    if (play.fading && play.fadeDuration > 0.0f) {
      Pose& from = fadedFrom_;
      if (play.previousFrozen) {
        // A copy, because the blend below writes into it and the frozen pose is needed unchanged
        // until the fade ends.
        from = play.frozen;
      } else {
        sample(play.previous, from);
      }
      // The share of the new state grows evenly with time: 0.05 s into a 0.2 s fade it is 0.25.
      from.BlendTowards(current, std::clamp(play.fadeElapsed / play.fadeDuration, 0.0f, 1.0f));
      // The layer's pose is now the blended one, which is also what StartTransition freezes if
      // this fade is interrupted.
      std::swap(play.pose, from);
    } else {
      std::swap(play.pose, current);
    }
  }

  // Layers: the base gives every bone; each layer above overrides the bones it animates.
  final_ = layers_[0].pose;
  final_.mask.assign(boneCount, 1);
  for (std::size_t li = 1; li < layers_.size(); ++li) {
    const LayerPlay& play = layers_[li];
    if (play.weight <= 0.0f) continue;
    for (std::size_t b = 0; b < boneCount; ++b) {
      // Blends from the result of the layers below, so with several layers on one bone the highest
      // has the last say; at weight 0.5 it moves the bone halfway to its own pose.
      if (play.pose.mask[b]) final_.bones[b] = BonePose::Lerp(final_.bones[b], play.pose.bones[b], play.weight);
    }
  }
  // The bones are written first, so receivers find the skeleton in this frame's pose. Delivery
  // must stay the last step, as the animator may no longer exist when it returns.
  ApplyPose();
  DeliverEvents();
}

// Always starts from the stored rest transform and not from the bone's present one, so offsets do
// not pile up: a rest height of 1.2 with an offset of 0.1 gives 1.3 every frame.
void Animator::ApplyPose() {
  const std::size_t n = std::min({bones_.size(), rest_.size(), final_.bones.size()});
  for (std::size_t i = 0; i < n; ++i) {
    core::Object* bone = bones_[i].get();
    if (bone == nullptr) continue;
    const BonePose& p = final_.bones[i];
    bone->SetLocalPosition(rest_[i].position + p.offset);
    bone->SetLocalRotation(rest_[i].rotation * p.rotation);
    bone->SetLocalScale(rest_[i].scale * p.scale);
  }
}

void Animator::DeliverEvents() {
  if (pending_.empty()) return;
  std::vector<PendingEvent> events;
  // Takes the whole batch out first, so an Update called by a receiver starts with an empty queue
  // and does not deliver these again.
  events.swap(pending_);
  core::Handle<Animator> self(this);
  for (const PendingEvent& pe : events) {
    // A receiver may have destroyed or disabled this animator, and the remaining events are then
    // dropped. The handle must be tested first, before any member is used.
    if (!self || !isActiveAndEnabled()) return;
    // The names are views into the controller's data, which Update keeps alive during delivery; a
    // receiver that needs one later must copy it.
    AnimEvent ev;
    ev.function = pe.event->function;
    ev.boolParameter = pe.event->boolParameter;
    ev.floatParameter = pe.event->floatParameter;
    ev.intParameter = pe.event->intParameter;
    ev.stringParameter = pe.event->stringParameter;
    ev.clip = pe.clip->name;
    ev.state = pe.state->name;
    ev.layer = pe.layer;
    bool handled = false;
    if (auto it = handlers_.find(ev.function); it != handlers_.end()) {
      auto handler = it->second;  // the handler may replace itself
      world().Guard(*this, "AnimationEvent", [&] { handler(ev); });
      continue;
    }
    // Receivers are looked up afresh for every event: an earlier one may have removed some.
    std::vector<core::Handle<core::Component>> receivers;
    for (std::size_t i = 0; i < object().componentCount(); ++i) {
      core::Component& c = object().component(i);
      if (dynamic_cast<AnimEventReceiver*>(&c) != nullptr) receivers.emplace_back(&c);
    }
    for (const auto& h : receivers) {
      // An earlier receiver in this same round may have destroyed or disabled this one, hence the
      // handle and the second check.
      core::Component* c = h.get();
      if (c == nullptr || !c->isActiveAndEnabled()) continue;
      auto* receiver = dynamic_cast<AnimEventReceiver*>(c);
      // The call stands before the || so that every receiver gets the event, even after another
      // has handled it.
      world().Guard(*c, "AnimationEvent", [&] { handled = receiver->ReceiveAnimationEvent(ev) || handled; });
    }
    // Reported once per event name on this animator, as a looping clip would repeat it at every
    // pass.
    if (!handled && reportedEvents_.insert(std::string(ev.function)).second) {
      log::Failure("AnimationEvent",
                   fmt::format("'{}' of clip '{}' has no receiver on '{}'", ev.function, ev.clip, object().name()));
    }
  }
}

}  // namespace engine::anim

#pragma once
// An animation controller: the parameters, clips and per-layer state machines that animators
// share. It is plain data, built once (from JSON or in code) and never changed while animators
// play it; each animator keeps its own parameter values and play state.
//
// Parameters are known by identifier, NameHash(name), so game code looks identifiers up once and
// never passes names around. Transitions are checked each update in this order: the layer's
// "any state" transitions first, then the current state's own, in authored order; the first one
// whose conditions all hold is taken, and the triggers it tested are consumed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"

namespace engine::anim {

enum class ParamKind { Float, Int, Bool, Trigger };

struct ParamDef {
  std::string name;
  std::int32_t id = 0;  // NameHash(name)
  ParamKind kind = ParamKind::Float;
  float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

enum class ConditionOp { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
  std::int32_t param = 0;
  ConditionOp op = ConditionOp::If;
  float threshold = 0.0f;
  mutable int paramHint = -1;  // where `param` was last found among the controller's parameters
};

// A clip in a one-dimensional blend: it has full weight when the blend parameter equals its
// threshold, and shares weight with its neighbour in between.
struct BlendEntry {
  int clip = -1;
  float threshold = 0.0f;
};

struct State {
  std::string name;
  std::int32_t id = 0;            // NameHash(name)
  int clip = -1;                  // -1 with no blend entries: an empty state that holds the rest pose
  std::vector<BlendEntry> blend;  // when not empty, replaces `clip`
  std::int32_t blendParam = 0;
  float speed = 1.0f;
  std::int32_t speedParam = 0;  // 0: none; otherwise the float that multiplies `speed`
  mutable int blendParamHint = -1, speedParamHint = -1;  // as Condition::paramHint
  // Seconds of a pass, for exit times and normalised time: the clip's, or the first blend entry's.
  float Length(const std::vector<Clip>& clips) const;
  bool Loops(const std::vector<Clip>& clips) const;
};

struct Transition {
  int from = -1;  // -1: from any state
  int to = -1;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // in passes of the source state (1 = its end)
  float duration = 0.1f;             // seconds of cross-fade
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct Layer {
  std::string name;
  float weight = 1.0f;
  int defaultState = 0;
  std::vector<State> states;
  std::vector<Transition> transitions;

  int FindState(std::int32_t id) const;
};

struct AnimatorController {
  std::string name;
  std::vector<std::string> bones;  // every bone any clip animates
  std::vector<ParamDef> params;
  std::vector<Clip> clips;
  std::vector<Layer> layers;

  int FindParam(std::int32_t id) const;
  // The same, trying `hint` first and leaving the answer there: the per-frame look-ups of
  // transitions and blends find their parameter without a search.
  int FindParam(std::int32_t id, int& hint) const {
    if (hint >= 0 && static_cast<std::size_t>(hint) < params.size() && params[hint].id == id) return hint;
    hint = FindParam(id);
    return hint;
  }
  int FindClip(const std::string& name) const;
  // Resolves every track's bone name into `bones` (adding names as needed). Call once after
  // building the clips by hand; the JSON loader does it.
  void Link();
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine::anim

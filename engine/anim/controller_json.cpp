/*
 * Builds an AnimatorController from a JSON document. Parameters come first, then clips, then
 * layers, because states and transitions name parameters and clips that are resolved on the spot
 * to identifiers or indices. The parse helpers are handed the path of the field they read, and
 * Fail puts it in front of the message. Failures travel as exceptions to ControllerFromJson, which
 * logs the first one and returns nullopt, so a caller gets a complete controller or none.
 */
#include "engine/anim/controller_json.h"

#include <fmt/format.h>

#include <sstream>
#include <stdexcept>

#include "engine/core/name_hash.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace engine::anim {

namespace {

using platform::Json;

// A failure at a field; the message carries the field's path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The noreturn mark lets KindOf end in a call to this without a return statement after it.
[[noreturn]] void Fail(const std::string& path, const std::string& why) { throw FieldError(path + ": " + why); }

// The path is that of the object lacking the key, so a first clip without a length reports
// clips[0]: missing "length". The result refers into obj and lives only as long as it does.
const Json& Need(const Json& obj, const char* key, const std::string& path) {
  if (!obj.is_object() || !obj.contains(key)) Fail(path, fmt::format("missing \"{}\"", key));
  return obj.at(key);
}

float Number(const Json& v, const std::string& path) {
  if (!v.is_number()) Fail(path, "expected a number");
  return v.get<float>();
}

std::string Text(const Json& v, const std::string& path) {
  if (!v.is_string()) Fail(path, "expected a string");
  return v.get<std::string>();
}

glm::vec3 Vec3(const Json& v, const std::string& path) {
  if (!v.is_array() || v.size() != 3) Fail(path, "expected 3 numbers");
  return {Number(v[0], path), Number(v[1], path), Number(v[2], path)};
}

ParamKind KindOf(const std::string& kind, const std::string& path) {
  if (kind == "float") return ParamKind::Float;
  if (kind == "int") return ParamKind::Int;
  if (kind == "bool") return ParamKind::Bool;
  if (kind == "trigger") return ParamKind::Trigger;
  Fail(path, "unknown kind '" + kind + "'");
}

Clip ParseClip(const Json& j, const std::string& path) {
  Clip clip;
  clip.name = Text(Need(j, "name", path), path + ".name");
  // A zero or negative length becomes 0.001 seconds. This happens before the events are read, so
  // their times are checked against the raised length.
  clip.length = std::max(Number(Need(j, "length", path), path + ".length"), 1e-3f);
  clip.loop = j.value("loop", false);
  const std::string interp = j.value("interpolation", std::string("smooth"));
  if (interp == "linear") {
    clip.interpolation = Interpolation::Linear;
  } else if (interp == "smooth") {
    clip.interpolation = Interpolation::Smooth;
  } else {
    Fail(path + ".interpolation", "unknown interpolation '" + interp + "'");
  }
  if (j.contains("tracks")) {
    const Json& tracks = j.at("tracks");
    if (!tracks.is_object()) Fail(path + ".tracks", "expected an object of bone names");
    for (const auto& [bone, keys] : tracks.items()) {
      const std::string tp = path + ".tracks." + bone;
      if (!keys.is_array() || keys.empty()) Fail(tp, "expected a non-empty array of keys");
      BoneTrack track;
      track.bone = bone;
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string kp = fmt::format("{}[{}]", tp, k);
        // Each key starts as the rest pose, and channels it omits stay that way. They are not
        // carried over from the key before: if a key with a pos is followed by one with only a
        // rot, the offset moves back to zero between them.
        BoneKey key;
        key.time = Number(Need(keys[k], "t", kp), kp + ".t");
        if (keys[k].contains("rot")) key.pose.rotation = core::EulerToQuat(Vec3(keys[k].at("rot"), kp + ".rot"));
        if (keys[k].contains("pos")) key.pose.offset = Vec3(keys[k].at("pos"), kp + ".pos");
        if (keys[k].contains("scale")) key.pose.scale = Vec3(keys[k].at("scale"), kp + ".scale");
        track.keys.push_back(key);
      }
      clip.tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    const Json& events = j.at("events");
    if (!events.is_array()) Fail(path + ".events", "expected an array");
    for (std::size_t e = 0; e < events.size(); ++e) {
      const std::string ep = fmt::format("{}.events[{}]", path, e);
      ClipEvent ev;
      ev.time = Number(Need(events[e], "t", ep), ep + ".t");
      // The small tolerance admits an event authored right at the end despite float rounding: with
      // a length of 1, 1.00005 passes and 1.001 fails.
      if (ev.time < 0.0f || ev.time > clip.length + 1e-4f) Fail(ep + ".t", "outside the clip");
      ev.function = Text(Need(events[e], "function", ep), ep + ".function");
      ev.boolParameter = events[e].value("bool", false);
      ev.floatParameter = events[e].value("float", 0.0f);
      ev.intParameter = events[e].value("int", 0);
      ev.stringParameter = events[e].value("string", std::string());
      clip.events.push_back(std::move(ev));
    }
  }
  return clip;
}

std::int32_t ParamRef(const AnimatorController& c, const std::string& name, const std::string& path) {
  const std::int32_t id = core::NameHash(name);
  if (c.FindParam(id) < 0) Fail(path, "unknown parameter '" + name + "'");
  return id;
}

// Accepts "name", "!name" or "name op number", with the parts separated by white space. "speed >
// 0.5" gives Greater with threshold 0.5, and "!grounded" gives IfNot. Without the spaces,
// "speed>0.5" is read as one parameter name.
Condition ParseCondition(const AnimatorController& c, const std::string& text, const std::string& path) {
  std::istringstream in(text);
  std::string name, op;
  float value = 0.0f;
  in >> name;
  Condition cond;
  if (!(in >> op)) {
    const bool negated = !name.empty() && name[0] == '!';
    if (negated) name.erase(0, 1);
    cond.param = ParamRef(c, name, path);
    // The index cannot be -1 here, because ParamRef has already thrown for an unknown name.
    const ParamKind kind = c.params[c.FindParam(cond.param)].kind;
    if (kind != ParamKind::Bool && kind != ParamKind::Trigger) Fail(path, "'" + name + "' needs a comparison");
    if (negated && kind == ParamKind::Trigger) Fail(path, "a trigger cannot be negated");
    cond.op = negated ? ConditionOp::IfNot : ConditionOp::If;
    return cond;
  }
  if (!(in >> value)) Fail(path, "expected a number after '" + op + "'");
  cond.param = ParamRef(c, name, path);
  cond.threshold = value;
  if (op == ">") {
    cond.op = ConditionOp::Greater;
  } else if (op == "<") {
    cond.op = ConditionOp::Less;
  } else if (op == "==") {
    cond.op = ConditionOp::Equals;
  } else if (op == "!=") {
    cond.op = ConditionOp::NotEqual;
  } else {
    Fail(path, "unknown comparison '" + op + "'");
  }
  return cond;
}

int StateRef(const Layer& layer, const std::string& name, const std::string& path) {
  const int s = layer.FindState(core::NameHash(name));
  if (s < 0) Fail(path, "unknown state '" + name + "'");
  return s;
}

int ClipRef(const AnimatorController& c, const std::string& name, const std::string& path) {
  const int clip = c.FindClip(name);
  if (clip < 0) Fail(path, "unknown clip '" + name + "'");
  return clip;
}

// The controller must already hold its parameters and clips. States are read in full before the
// default and the transitions, which refer to them by name, so a transition may lead to a state
// listed anywhere in the layer.
Layer ParseLayer(const AnimatorController& c, const Json& j, const std::string& path) {
  Layer layer;
  layer.name = j.value("name", std::string("Base"));
  layer.weight = j.value("weight", 1.0f);
  const Json& states = Need(j, "states", path);
  if (!states.is_array() || states.empty()) Fail(path + ".states", "expected a non-empty array");
  for (std::size_t s = 0; s < states.size(); ++s) {
    const std::string sp = fmt::format("{}.states[{}]", path, s);
    const Json& js = states[s];
    State state;
    state.name = Text(Need(js, "name", sp), sp + ".name");
    state.id = core::NameHash(state.name);
    // States are compared by hash, so two different names with the same hash are refused here too;
    // otherwise FindState would only ever reach the first.
    if (layer.FindState(state.id) >= 0) Fail(sp + ".name", "duplicate state '" + state.name + "'");
    if (js.contains("clip")) state.clip = ClipRef(c, Text(js.at("clip"), sp + ".clip"), sp + ".clip");
    if (js.contains("blend")) {
      const Json& jb = js.at("blend");
      state.blendParam = ParamRef(c, Text(Need(jb, "param", sp + ".blend"), sp + ".blend.param"), sp + ".blend.param");
      const Json& entries = Need(jb, "clips", sp + ".blend");
      if (!entries.is_array() || entries.empty()) Fail(sp + ".blend.clips", "expected a non-empty array");
      for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::string ep = fmt::format("{}.blend.clips[{}]", sp, e);
        if (!entries[e].is_array() || entries[e].size() != 2) Fail(ep, "expected [clip, threshold]");
        state.blend.push_back({ClipRef(c, Text(entries[e][0], ep), ep), Number(entries[e][1], ep)});
      }
      // State::Length and State::Loops take the first entry, so sorting decides which clip times
      // the state: [run, 1], [idle, 0] becomes idle, run, and idle sets the length. Equal
      // thresholds keep their authored order.
      std::stable_sort(state.blend.begin(), state.blend.end(),
                       [](const BlendEntry& a, const BlendEntry& b) { return a.threshold < b.threshold; });
    }
    state.speed = js.value("speed", 1.0f);
    if (js.contains("speedParam")) {
      state.speedParam = ParamRef(c, Text(js.at("speedParam"), sp + ".speedParam"), sp + ".speedParam");
    }
    layer.states.push_back(std::move(state));
  }
  // Without a "default" the first state is used, which exists because an empty list was refused
  // above.
  layer.defaultState =
      j.contains("default") ? StateRef(layer, Text(j.at("default"), path + ".default"), path + ".default") : 0;
  if (j.contains("transitions")) {
    const Json& transitions = j.at("transitions");
    if (!transitions.is_array()) Fail(path + ".transitions", "expected an array");
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      const std::string tp = fmt::format("{}.transitions[{}]", path, t);
      const Json& jt = transitions[t];
      Transition tr;
      const std::string from = Text(Need(jt, "from", tp), tp + ".from");
      // "*" stands for any state and is stored as -1, so it is tested before the name lookup,
      // which would reject it as unknown.
      tr.from = from == "*" ? -1 : StateRef(layer, from, tp + ".from");
      tr.to = StateRef(layer, Text(Need(jt, "to", tp), tp + ".to"), tp + ".to");
      if (jt.contains("when")) {
        const Json& when = jt.at("when");
        if (!when.is_array()) Fail(tp + ".when", "expected an array of conditions");
        for (std::size_t k = 0; k < when.size(); ++k) {
          const std::string cp = fmt::format("{}.when[{}]", tp, k);
          tr.conditions.push_back(ParseCondition(c, Text(when[k], cp), cp));
        }
      }
      if (jt.contains("exit")) {
        tr.hasExitTime = true;
        tr.exitTime = Number(jt.at("exit"), tp + ".exit");
      }
      tr.duration = std::max(0.0f, jt.value("duration", 0.1f));
      tr.canTransitionToSelf = jt.value("toSelf", false);
      // An empty condition list counts as all conditions holding, so without an exit time either,
      // nothing would hold the transition back.
      if (!tr.hasExitTime && tr.conditions.empty()) Fail(tp, "a transition needs conditions or an exit time");
      layer.transitions.push_back(std::move(tr));
    }
  }
  return layer;
}

}  // namespace

// The source is the fallback name and the prefix of the logged message. Catching std::exception
// covers FieldError as well as the errors the JSON library throws when a value has the wrong type.
std::optional<AnimatorController> ControllerFromJson(const Json& doc, const std::string& source) {
  try {
    AnimatorController c;
    c.name = doc.value("name", source);
    if (doc.contains("params")) {
      const Json& params = doc.at("params");
      if (!params.is_array()) Fail("params", "expected an array");
      for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string pp = fmt::format("params[{}]", i);
        ParamDef def;
        def.name = Text(Need(params[i], "name", pp), pp + ".name");
        def.id = core::NameHash(def.name);
        if (c.FindParam(def.id) >= 0) Fail(pp + ".name", "duplicate parameter '" + def.name + "'");
        def.kind = KindOf(Text(Need(params[i], "kind", pp), pp + ".kind"), pp + ".kind");
        if (params[i].contains("default")) {
          const Json& d = params[i].at("default");
          // Values are kept as floats whatever the kind, so true becomes 1 and a number is taken
          // as it is.
          def.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : Number(d, pp + ".default");
        }
        c.params.push_back(std::move(def));
      }
    }
    const Json& clips = Need(doc, "clips", "document");
    if (!clips.is_array()) Fail("clips", "expected an array");
    for (std::size_t i = 0; i < clips.size(); ++i) {
      Clip clip = ParseClip(clips[i], fmt::format("clips[{}]", i));
      // Names must be unique because blends and states find clips by name, and FindClip stops at
      // the first match.
      if (c.FindClip(clip.name) >= 0) Fail(fmt::format("clips[{}].name", i), "duplicate clip '" + clip.name + "'");
      c.clips.push_back(std::move(clip));
    }
    // Until this runs the tracks have bone index -1 and Clip::Sample would skip them.
    c.Link();
    const Json& layers = Need(doc, "layers", "document");
    if (!layers.is_array() || layers.empty()) Fail("layers", "expected a non-empty array");
    for (std::size_t i = 0; i < layers.size(); ++i)
      c.layers.push_back(ParseLayer(c, layers[i], fmt::format("layers[{}]", i)));
    return c;
  } catch (const std::exception& e) {
    platform::log::Failure("LoadAnimator", source + ": " + e.what());
    return std::nullopt;
  }
}

// The path doubles as the source, so it appears in failure messages and names a controller that
// has no "name" of its own.
std::optional<AnimatorController> LoadControllerFile(const std::string& path) {
  std::optional<Json> doc = platform::ReadJsonFile(path);
  if (!doc) return std::nullopt;
  return ControllerFromJson(*doc, path);
}

}  // namespace engine::anim

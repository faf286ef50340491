#pragma once
// Controllers authored as JSON. The format, by example:
//
//   { "name": "Character",
//     "params": [ {"name": "F_Speed", "kind": "float"}, {"name": "T_Attack", "kind": "trigger"} ],
//     "clips": [ { "name": "Run", "length": 0.5, "loop": true, "interpolation": "smooth",
//                  "tracks": { "L_Arm": [ {"t": 0, "rot": [40, 0, 0]}, {"t": 0.25, "rot": [-40, 0, 0]} ] },
//                  "events": [ {"t": 0.3, "function": "AniEvent_ApplyDamage", "bool": true} ] } ],
//     "layers": [ { "name": "Base", "default": "Idle",
//                   "states": [ {"name": "Idle", "clip": "Idle"},
//                               {"name": "Run", "blend": {"param": "F_RunForm", "clips": [["Run", 0], ["Sprint", 1]]},
//                                "speedParam": "F_Speed"} ],
//                   "transitions": [ {"from": "Idle", "to": "Run", "when": ["F_Speed > 0.1"], "duration": 0.15},
//                                    {"from": "*", "to": "Attack", "when": ["T_Attack"]},
//                                    {"from": "Attack", "to": "Idle", "exit": 1.0} ] } ] }
//
// Keys: "t" seconds, "rot" Euler degrees (the engine's z, x, y order), "pos" an offset from the
// rest position, "scale" a factor on the rest scale; each defaults to no change. Conditions:
// "P" (bool true / trigger set), "!P" (bool false), "P > v", "P < v", "P == v", "P != v".
#include <optional>
#include <string>

#include "engine/anim/controller.h"
#include "engine/platform/json.h"

namespace engine::anim {

// Builds a controller; a malformed document is logged as "Lỗi LoadAnimator:<source>: <field>: <why>"
// and yields nothing.
std::optional<AnimatorController> ControllerFromJson(const platform::Json& doc, const std::string& source);
std::optional<AnimatorController> LoadControllerFile(const std::string& path);

}  // namespace engine::anim

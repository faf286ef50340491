#pragma once
// The character as the game draws it, built from primitives: a chunky body on short legs, a big
// round head with a face of exchangeable parts, floating-looking hands and feet on thin limbs,
// and the pieces the breakable death models fly apart into. The bone hierarchy has every bone a
// skin can attach to (CharSkin_Skeleton) plus the ones the clips need:
//
//   Hips ─ Spine ─ Spine2 ─ Head
//        │               ├ L_Shoulder ─ L_Arm ─ L_ForeArm ─ L_Hand
//        │               └ R_Shoulder ─ R_Arm ─ R_ForeArm ─ R_Hand
//        ├ L_UpLeg ─ L_Foot
//        └ R_UpLeg ─ R_Foot
//
// The model stands on y = 0, faces +z and is about 1.2 units tall.
#include <string>

#include "engine/anim/controller.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

inline constexpr float kModelCharHeight = 1.22f;

// Builds a character under `root`: ModelChar on the root, the animated model with its Animator,
// the death models, the arrow, the booster shoes and trail, the attack volume and the shadow.
void BuildModelChar(engine::core::Object& root);
engine::core::Template ModelCharTemplate();

// The character controller, read once from assets/anim/character.json. When the file cannot be
// read, an empty controller that holds the rest pose (logged).
engine::anim::ControllerPtr CharacterController();

}  // namespace game

#pragma once
// The giant cook's two models, built from primitives, and their animation.
//
// A model is drawn in world units under a "Rig" node scaled down by the boss's model scale, so
// that, placed under the boss with that scale, it stands at full size. It faces -z (the board
// and the camera). Each arm is an arm root at the shoulder (what the clips swing), then the
// upper arm, the forearm and the hand: the three the hand IK bends. The rest pose has the hands
// resting at the board's back corners.
//
// The animation has three layers: the body (0) and one per arm (1 left, 2 right). Every layer
// has a "Spawn" state (the entrance: the cook rises behind the counter and slaps the board with
// both hands, "OnHit"), an idle, and on the arm layers the raise that the triggers HandUpLeft /
// HandUpRight start and EndHandUpLeft / EndHandUpRight end; a raise ends with "OnEndHandUp_Anim".
#include "engine/anim/controller.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game::cutting_board {

// Where the model's origin (the cook's feet) stands in the world, and the board surface height.
inline constexpr float kCookZ = 9.0f;
inline constexpr float kCookY = -1.0f;
inline constexpr float kBoardTop = 0.4f;

engine::anim::ControllerPtr CookController();
// The model of skin `skin` (Game9_BossController::BossSkin), OnTheCuttingBoard_RefBoss at its root.
engine::core::Template CookTemplate(int skin);
// The hand pose a skin's hand takes on an area, for the left or the right hand: a flat slap
// (Tallma, also placed in the board itself) or the edge of the hand, a chop (Gaunto).
engine::core::Template HandPoseTemplate(int skin, bool left);
void PlaceHandPose(engine::core::Object& pose, int skin, bool left);

}  // namespace game::cutting_board

/*
 * Builds the cook as data and primitive shapes: one animator controller shared by both skins, a
 * model template per skin, and the hand-pose templates the strikes aim at. The clips move Hips,
 * Head and the two ArmRoot bones, while the reach solver bends the Shoulder, Elbow and Hand bones
 * below each ArmRoot, so animation and IK work on one arm without overwriting each other. The link
 * between them is by name: bones, triggers, events and effectors are matched as strings, here and
 * in the boss controller. Templates build later, when their build function is called with a root
 * object.
 */
#include "game/minigames/cutting_board/cutting_board_cook.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/reach_solver.h"
#include "engine/core/name_hash.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"

namespace game::cutting_board {

namespace anim = engine::anim;
namespace render = engine::render;
using engine::core::Object;

namespace {

// These lengths set both the bone offsets and the limb meshes, so the two stay in step. The fully
// straight arm reaches 7.2 + 7.2 = 14.4 from the shoulder.
constexpr float kUpperArm = 7.2f;
constexpr float kForearm = 7.2f;

struct SkinLook {
  glm::vec4 coat, apron, skin, hat, hair, cheeks;
  float bodyWidth, headStretch, hatHeight;
  bool mustache;
};

// Gaunto is the one skin tested for; any other value gets the second look, as it also gets the
// other hand pose and template name.
SkinLook LookOf(int skin) {
  if (skin == Game9_BossController::Gaunto) {
    // The gaunt one: tall and narrow, a dark coat, a pale face and a towering hat.
    return {{0.30f, 0.28f, 0.38f, 1.0f}, {0.12f, 0.12f, 0.14f, 1.0f}, {0.80f, 0.86f, 0.74f, 1.0f},
            {0.96f, 0.96f, 0.98f, 1.0f}, {0.15f, 0.14f, 0.18f, 1.0f}, {0.62f, 0.72f, 0.58f, 1.0f},
            6.4f, 1.22f, 6.5f, false};
  }
  return {{0.98f, 0.98f, 0.97f, 1.0f}, {0.90f, 0.22f, 0.20f, 1.0f}, {1.00f, 0.80f, 0.66f, 1.0f},
          {1.0f, 1.0f, 1.0f, 1.0f},    {0.36f, 0.20f, 0.12f, 1.0f}, {0.98f, 0.58f, 0.52f, 1.0f},
          8.6f, 1.0f, 3.4f, true};
}

Object& CookNode(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

// The mesh sits on a leaf node of its own, so its uneven scale stretches that shape alone and
// never the bones or parts beside it.
Object& Part(Object& parent, const std::string& name, render::MeshPtr mesh, const glm::vec3& at, const glm::vec3& scale,
             const glm::vec4& color, const glm::vec3& euler = glm::vec3(0.0f)) {
  Object& o = CookNode(parent, name, at);
  o.SetLocalScale(scale);
  o.SetLocalEulerAngles(euler);
  o.AddComponent<render::MeshRenderer>(std::move(mesh), render::Material::Lit(color));
  return o;
}

// A hand in its own frame: the wrist at the origin, palm down, fingers along -z.
void BuildHand(Object& hand, const SkinLook& look, float side) {
  using namespace render::primitives;
  Part(hand, "Palm", SharedRoundedBox(), {0.0f, 0.0f, -1.3f}, {2.5f, 0.75f, 2.7f}, look.skin);
  for (int f = 0; f < 4; ++f) {
    // Spreads the fingers evenly about the middle of the palm: x = -0.9, -0.3, 0.3, 0.9.
    const float x = -0.9f + 0.6f * static_cast<float>(f);
    Part(hand, "Finger" + std::to_string(f), SharedLowCapsule(), {x, 0.0f, -3.0f}, {0.5f, 0.55f, 0.5f}, look.skin,
         {90.0f, 0.0f, 0.0f});
  }
  // side is +1 for the left hand and -1 for the right, so the thumb lands at x = -1.45 or +1.45,
  // towards the body's middle in both cases.
  Part(hand, "Thumb", SharedLowCapsule(), {-side * 1.45f, 0.05f, -1.0f}, {0.55f, 0.6f, 0.55f}, look.skin, {90.0f, side * 35.0f, 0.0f});
  Part(hand, "Cuff", SharedCylinder(), {0.0f, 0.0f, 0.25f}, {2.2f, 0.35f, 2.2f}, look.coat, {90.0f, 0.0f, 0.0f});
}

void BuildHead(Object& head, const SkinLook& look) {
  using namespace render::primitives;
  // The stretch multiplies heights only; widths and depths stay the same. Gaunto's face is 5.2 *
  // 1.22 = 6.344 high and still 5.2 wide.
  const float s = look.headStretch;
  Part(head, "Face", SharedSphere(), {0.0f, 0.0f, 0.0f}, {5.2f, 5.2f * s, 5.0f}, look.skin);
  const glm::vec4 dark{0.10f, 0.08f, 0.10f, 1.0f};
  for (const float x : {-1.0f, 1.0f}) {
    Part(head, "Eye", SharedLowSphere(), {x, 0.5f * s, -2.25f}, {0.8f, 0.95f, 0.5f}, {1, 1, 1, 1});
    Part(head, "Pupil", SharedLowSphere(), {x * 0.95f, 0.45f * s, -2.5f}, {0.45f, 0.5f, 0.3f}, dark);
    // Brows slanting down to the middle: a cook in a temper.
    Part(head, "Brow", SharedBox(), {x * 1.05f, 1.35f * s, -2.25f}, {1.3f, 0.3f, 0.35f}, look.hair, {0.0f, 0.0f, x * 18.0f});
    Part(head, "Cheek", SharedLowSphere(), {x * 1.55f, -0.5f * s, -2.0f}, {0.9f, 0.6f, 0.4f}, look.cheeks);
  }
  Part(head, "Nose", SharedLowSphere(), {0.0f, -0.1f * s, -2.6f}, {1.0f, 0.9f, 0.9f}, look.cheeks);
  if (look.mustache) {
    for (const float x : {-0.75f, 0.75f}) {
      // The height here is not multiplied by the stretch, which makes no difference while the one
      // look with a mustache has a stretch of 1.
      Part(head, "Mustache", SharedLowSphere(), {x, -0.85f, -2.45f}, {1.5f, 0.55f, 0.6f}, look.hair, {0.0f, 0.0f, -x * 20.0f});
    }
  }
  Part(head, "Mouth", SharedBox(), {0.0f, -1.45f * s, -2.2f}, {1.3f, 0.25f, 0.3f}, dark);
  // The chef's hat: a band and a puff over it.
  const float top = 2.3f * s;
  Part(head, "HatBand", SharedCylinder(), {0.0f, top + 0.6f, 0.0f}, {4.0f, 0.8f, 4.0f}, look.hat);
  // The centre rises by half of hatHeight while the height grows by all of it, so a taller hat
  // grows upwards from the band. The centre is at 2.3 + 1.3 + 1.7 = 5.3 for Tallma.
  Part(head, "HatPuff", SharedSphere(), {0.0f, top + 1.3f + look.hatHeight * 0.5f, 0.0f},
       {4.9f, look.hatHeight + 1.2f, 4.9f}, look.hat);
}

anim::Clip MakeClip(const std::string& name, float length, bool loop) {
  anim::Clip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  c.interpolation = anim::Interpolation::Smooth;
  return c;
}

anim::BonePose Rot(const glm::vec3& degrees) {
  anim::BonePose p;
  p.rotation = glm::quat(glm::radians(degrees));
  return p;
}

anim::BonePose Offset(const glm::vec3& offset) {
  anim::BonePose p;
  p.offset = offset;
  return p;
}

// Identity keys for the three bones the IK bends, so the animator puts them back each frame and
// every solve starts from the clip's pose.
void HoldIkBones(anim::Clip& clip, const std::string& side) {
  for (const char* bone : {"Shoulder", "Elbow", "Hand"}) clip.tracks.push_back({side + bone, -1, {{0.0f, {}}}});
}

// The clip is an index into the controller's clip list, not into the layer, so it depends on the
// order in which clips were appended.
anim::State MakeState(const std::string& name, int clip) {
  anim::State s;
  s.name = name;
  s.id = engine::core::NameHash(name);
  s.clip = clip;
  return s;
}

anim::Condition When(const char* trigger) {
  anim::Condition c;
  c.param = engine::core::NameHash(trigger);
  c.op = anim::ConditionOp::If;
  return c;
}

// Appends three clips to the controller and returns a layer whose states point at them. With two
// body clips already in, the left arm takes clips 2 to 4 and the right arm 5 to 7. The sign
// mirrors the sideways swing.
anim::Layer ArmLayer(anim::AnimatorController& ctl, const std::string& side, float sign, const char* up,
                     const char* down) {
  const std::string root = side + "ArmRoot";
  const int first = static_cast<int>(ctl.clips.size());
  anim::Clip idle = MakeClip(side + "Idle", 2.4f, true);
  idle.tracks.push_back({root, -1, {{0.0f, Rot({0, 0, 0})}, {1.2f, Rot({4, 0, sign * 3})}, {2.4f, Rot({0, 0, 0})}}});
  HoldIkBones(idle, side);
  anim::Clip spawn = MakeClip(side + "Spawn", 2.6f, false);
  // The arm stays up until 1.35 and is down at 1.7, the moment the body clip sends OnHit. Length
  // and key times follow the body's Spawn clip, so change them together.
  spawn.tracks.push_back({root,
                          -1,
                          {{0.0f, Rot({125, 0, sign * -20})},
                           {1.35f, Rot({125, 0, sign * -20})},
                           {1.7f, Rot({-6, 0, 0})},
                           {2.6f, Rot({0, 0, 0})}}});
  HoldIkBones(spawn, side);
  anim::Clip raise = MakeClip(side + "HandUp", 0.55f, false);
  raise.tracks.push_back({root, -1, {{0.0f, Rot({0, 0, 0})}, {0.55f, Rot({72, 0, sign * 30})}}});
  // Sent on the last key, when the arm is fully up. Both sides send the same name, so the receiver
  // must already know which hand it raised.
  raise.events.push_back({0.55f, "OnEndHandUp_Anim"});
  HoldIkBones(raise, side);
  // This order must match first, first + 1 and first + 2 in the states below.
  ctl.clips.push_back(idle);
  ctl.clips.push_back(spawn);
  ctl.clips.push_back(raise);

  anim::Layer layer;
  layer.name = side + "Arm";
  layer.states = {MakeState("Idle", first), MakeState("Spawn", first + 1), MakeState("HandUp", first + 2)};
  // From and to index the layer's states: 0 Idle, 1 Spawn, 2 HandUp. None of the three transitions
  // leads into Spawn, so the entrance has to be started directly, on the body and on both arms.
  anim::Transition settle;
  settle.from = 1;
  settle.to = 0;
  settle.hasExitTime = true;
  settle.exitTime = 1.0f;
  settle.duration = 0.2f;
  anim::Transition lift;
  lift.from = 0;
  lift.to = 2;
  lift.conditions = {When(up)};
  lift.duration = 0.08f;
  // HandUp does not loop and has no exit time, so the arm stays in that state through the strike
  // until the down trigger blends it back.
  anim::Transition back;
  back.from = 2;
  back.to = 0;
  back.conditions = {When(down)};
  back.duration = 0.35f;
  layer.transitions = {settle, lift, back};
  return layer;
}

}  // namespace

anim::ControllerPtr CookController() {
  // Built on the first call and then shared by every cook, so a change to it reaches both skins.
  static const anim::ControllerPtr controller = [] {
    auto ctl = std::make_shared<anim::AnimatorController>();
    ctl->name = "Cook";
    // The same strings as the boss controller's default trigger names, and the ones passed to
    // ArmLayer below; a name changed in one place must change in all.
    for (const char* t : {"HandUpLeft", "HandUpRight", "EndHandUpLeft", "EndHandUpRight"}) {
      anim::ParamDef p;
      p.name = t;
      p.id = engine::core::NameHash(t);
      p.kind = anim::ParamKind::Trigger;
      ctl->params.push_back(p);
    }
    // As long as the arms' idle clip, and its first and last keys are equal, so the loop closes
    // without a jump.
    anim::Clip idle = MakeClip("BodyIdle", 2.4f, true);
    idle.tracks.push_back({"Hips", -1, {{0.0f, Offset({0, 0, 0})}, {1.2f, Offset({0, 0.18f, 0})}, {2.4f, Offset({0, 0, 0})}}});
    idle.tracks.push_back({"Head", -1, {{0.0f, Rot({0, 0, -3})}, {1.2f, Rot({2, 0, 3})}, {2.4f, Rot({0, 0, -3})}}});
    // The entrance: up from behind the counter, a bob, and the landing slap (the camera shakes).
    anim::Clip spawn = MakeClip("BodySpawn", 2.6f, false);
    spawn.tracks.push_back({"Hips",
                            -1,
                            {{0.0f, Offset({0, -17, 0})},
                             {0.5f, Offset({0, -17, 0})},
                             {1.35f, Offset({0, 1.2f, 0})},
                             {1.7f, Offset({0, -0.4f, 0})},
                             {2.6f, Offset({0, 0, 0})}}});
    spawn.tracks.push_back({"Head", -1, {{0.0f, Rot({-10, 0, 0})}, {1.7f, Rot({12, 0, 0})}, {2.6f, Rot({0, 0, 0})}}});
    spawn.events.push_back({1.7f, "OnHit"});
    ctl->clips.push_back(idle);
    ctl->clips.push_back(spawn);
    anim::Layer body;
    body.name = "Body";
    body.states = {MakeState("Idle", 0), MakeState("Spawn", 1)};
    anim::Transition settle;
    settle.from = 1;
    settle.to = 0;
    settle.hasExitTime = true;
    settle.exitTime = 1.0f;
    settle.duration = 0.3f;
    body.transitions = {settle};
    ctl->layers.push_back(body);
    // The cook faces the camera: his left hand is on the player's right (+x).
    ctl->layers.push_back(ArmLayer(*ctl, "L_", 1.0f, "HandUpLeft", "EndHandUpLeft"));
    ctl->layers.push_back(ArmLayer(*ctl, "R_", -1.0f, "HandUpRight", "EndHandUpRight"));
    // Comes last, once the parameters, clips and layers are all in.
    ctl->Link();
    return anim::ControllerPtr(ctl);
  }();
  return controller;
}

// The palm's centre lies at z = -1.3 in the hand's frame, so a wrist at z = 1.3 brings the palm,
// not the wrist, over the pose's parent point. The roll about z leaves that unchanged.
void PlaceHandPose(Object& pose, int skin, bool left) {
  if (skin == Game9_BossController::Gaunto) {
    // The edge of the hand comes down, like a cleaver; the wrist sits higher by half the palm.
    pose.SetLocalPosition({0.0f, 1.35f, 1.3f});
    pose.SetLocalEulerAngles({0.0f, 0.0f, left ? 90.0f : -90.0f});
  } else {
    pose.SetLocalPosition({0.0f, 0.4f, 1.3f});
    pose.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  }
}

engine::core::Template HandPoseTemplate(int skin, bool left) {
  engine::core::Template t;
  t.name = left ? "HandPose_Left" : "HandPose_Right";
  // Captures by value, because the function runs after this call has returned.
  t.build = [skin, left](Object& root) {
    // Must equal the effector names registered in CookTemplate and listed in the boss controller's
    // effectors.
    root.AddComponent<anim::InteractionTarget>().effector = left ? "LeftHand" : "RightHand";
    PlaceHandPose(root, skin, left);
  };
  return t;
}

engine::core::Template CookTemplate(int skin) {
  engine::core::Template t;
  t.name = skin == Game9_BossController::Gaunto ? "Boss_Gaunto" : "Boss_Tallma";
  t.build = [skin](Object& root) {
    using namespace render::primitives;
    const SkinLook look = LookOf(skin);
    Object& rig = CookNode(root, "Rig");
    Object& hips = CookNode(rig, "Hips");
    const float w = look.bodyWidth;
    Part(hips, "Coat", SharedRoundedBox(), {0.0f, 4.6f, 0.0f}, {w, 9.4f, 5.6f}, look.coat);
    Part(hips, "Apron", SharedRoundedBox(), {0.0f, 3.6f, -2.85f}, {w * 0.72f, 6.4f, 0.4f}, look.apron);
    for (int b = 0; b < 3; ++b) {
      Part(hips, "Button", SharedLowSphere(), {w * 0.3f, 8.4f - 1.1f * static_cast<float>(b), -2.9f}, glm::vec3(0.5f),
           look.apron);
    }
    Object& spine = CookNode(hips, "Spine", {0.0f, 8.2f, 0.0f});
    Part(spine, "Scarf", SharedCylinder(), {0.0f, 1.3f, 0.0f}, {w * 0.45f, 0.7f, 3.8f}, look.apron);
    Object& head = CookNode(spine, "Head", {0.0f, 4.2f, 0.0f});
    BuildHead(head, look);

    auto& ik = root.AddComponent<anim::ReachSolver>();
    for (const float side : {1.0f, -1.0f}) {
      const std::string p = side > 0.0f ? "L_" : "R_";
      Object& armRoot = CookNode(spine, p + "ArmRoot", {side * (w * 0.5f + 0.3f), 0.8f, 0.0f});
      // Kept apart from ArmRoot: clips swing ArmRoot, and the solver bends from Shoulder down, on
      // top of that swing.
      Object& shoulder = CookNode(armRoot, p + "Shoulder");
      Part(shoulder, "Sleeve", SharedCapsule(), {0.0f, -kUpperArm * 0.5f, 0.0f}, {2.3f, kUpperArm * 0.5f, 2.3f}, look.coat);
      Object& elbow = CookNode(shoulder, p + "Elbow", {0.0f, -kUpperArm, 0.0f});
      Part(elbow, "Forearm", SharedCapsule(), {0.0f, -kForearm * 0.5f, 0.0f}, {1.8f, kForearm * 0.5f, 1.8f}, look.skin);
      Object& hand = CookNode(elbow, p + "Hand", {0.0f, -kForearm, 0.0f});
      Object& handLook = CookNode(hand, "Look");
      BuildHand(handLook, look, side);
      // The elbow's bend hint, set outwards and behind the cook, who faces -z. As a child of the
      // spine it moves with the torso.
      Object& pole = CookNode(spine, p + "Pole", {side * 14.0f, -2.0f, 6.0f});
      const int e = ik.AddEffector(side > 0.0f ? "LeftHand" : "RightHand", shoulder, elbow, hand);
      ik.SetPoleTarget(e, &pole);
      // The rest pose: hands resting on the board's back corners, palms down.
      // (Solved in the model's own space: the rig is still at full size here.)
      const glm::vec3 rest = rig.TransformPoint({side * 6.3f, kBoardTop - kCookY + 2.2f, 5.0f - kCookZ + 1.0f});
      // The hand's own frame is palm down with fingers along -z, so giving it the rig's rotation
      // lays it flat and pointing forwards.
      const glm::quat flat = rig.rotation();
      // The second pass solves again from the bent arm the first one left, instead of the straight
      // arm just built.
      for (int pass = 0; pass < 2; ++pass) {
        anim::SolveTwoBoneReach(shoulder, elbow, hand, rest, pole.position() - shoulder.position(), 1.0f, &flat);
      }
    }
    // Drawn at full size under a boss that scales the model up by the same factor.
    rig.SetLocalScale(glm::vec3(1.0f / Game9_BossController::kModelScale));

    // The controller's tracks name Hips, Head and each side's ArmRoot, Shoulder, Elbow and Hand,
    // all built above; renaming a bone means renaming its tracks too.
    auto& animator = root.AddComponent<anim::Animator>(CookController());
    auto& events = root.AddComponent<OnTheCuttingBoard_BossAnimEvent>();
    auto& ref = root.AddComponent<OnTheCuttingBoard_RefBoss>();
    ref.bossId = skin;
    ref.fullBodyIK = &ik;
    ref.interactionSys = &ik;
    ref.anim = &animator;
    ref.animEvent = &events;
  };
  return t;
}

}  // namespace game::cutting_board

/*
 * Builds a whole character in code out of shared primitive meshes and records each part in the
 * ModelChar component on its root. BuildModelChar first sizes the attachment slots, then builds
 * the animated body with its face, the hidden death models, and the arrow, booster trail, attack
 * volume and shadow. The order in which face parts are added is the index that
 * ModelChar::ReloadFace selects by. Meshes put in meshBody or meshColor are the ones that skins
 * repaint later, so a new body part must be registered there to follow the skin. Controller and
 * arrow texture are made once and shared by the characters.
 */
#include "game/core/model_char_rig.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/controller_json.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/log.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"

namespace game {

namespace {

using engine::core::Object;
using engine::render::Material;
using engine::render::MeshPtr;
using engine::render::MeshRenderer;
namespace prim = engine::render::primitives;

constexpr glm::vec4 kBodyDefault{0.92f, 0.92f, 0.92f, 1.0f};
constexpr glm::vec4 kInk{0.12f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kTongue{0.95f, 0.42f, 0.48f, 1.0f};
constexpr glm::vec4 kShoe{1.0f, 0.78f, 0.12f, 1.0f};
// The sphere is scaled by twice this value, 0.52, for the head; the death models use the same
// diameter so that their heads match.
constexpr float kHeadRadius = 0.26f;
// Heavy enough that the launch (500 × 3..8 for one step) bursts the pieces a body length or two
// away rather than out of the camera.
constexpr float kPieceMass = 30.0f;

// Creates a child whose position and rotation are relative to the parent, so offsets add up along
// the chain of bones.
Object& Node(Object& parent, const std::string& name, const glm::vec3& pos = glm::vec3(0.0f),
             const glm::vec3& rot = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(pos);
  o.SetLocalEulerAngles(rot);
  return o;
}

// The shape gets an object of its own, so its scale does not reach the bone it hangs on or that
// bone's other children. Each call makes a new material, which lets skins recolour one character's
// meshes apart from another's.
MeshRenderer& Shape(Object& parent, const std::string& name, MeshPtr mesh, const glm::vec4& color, const glm::vec3& pos,
                    const glm::vec3& scale, const glm::vec3& rot = glm::vec3(0.0f)) {
  Object& o = Node(parent, name, pos, rot);
  o.SetLocalScale(scale);
  return o.AddComponent<MeshRenderer>(std::move(mesh), Material::Lit(color));
}

// Builds the pieces of face parts: each entry is an object whose children are the shapes.
struct FaceBuilder {
  Object& face;
  Object& Entry(const std::string& name) {
    Object& o = Node(face, name);
    return o;
  }
  // A row of dots along a parabola: y = y0 + bend * x², x in [-half, half].
  void Arc(Object& parent, float y0, float half, float bend, float dot, const glm::vec4& color) {
    constexpr int kDots = 9;
    for (int i = 0; i < kDots; ++i) {
      // The dots run evenly from -half to half: with half 0.055 the first sits at -0.055, the
      // fifth at 0 and the ninth at 0.055. A bend of 9 lifts the ends by 9 * 0.055², about 0.027,
      // which makes a smile; -9 drops them by as much for a frown.
      const float x = -half + 2.0f * half * static_cast<float>(i) / (kDots - 1);
      Shape(parent, fmt::format("dot{}", i), prim::SharedSphere(), color, {x, y0 + bend * x * x, 0.245f},
            {dot, dot, dot * 0.8f});
    }
  }
};

// The face node shares the head mesh's offset of 0.2, so features are placed from the centre of a
// ball of radius 0.26, and z values near 0.24 put them at its front. The entries' order must agree
// with the idEye, idBrown, idLid and idMounth values in use; the default mouth 7 is the smile,
// added last.
void BuildFace(Object& head, ModelChar& model) {
  Object& face = Node(head, "Face", {0.0f, 0.2f, 0.0f});
  FaceBuilder fb{face};
  const float ex = 0.088f;

  // Eyes: 0 open, 1 squeezed shut.
  {
    Object& open = fb.Entry("Eye_Open");
    for (int s = -1; s <= 1; s += 2) {
      // The layers of the open eye are stacked by depth: the white reaches z 0.253, the pupil 0.26
      // and the shine 0.263, so each shows in front of the one before. The shine is shifted by
      // +0.012 on both eyes instead of being mirrored, as if lit from one side.
      Shape(open, s < 0 ? "L_White" : "R_White", prim::SharedSphere(), kWhite, {s * ex, 0.03f, 0.228f},
            {0.1f, 0.13f, 0.05f});
      Shape(open, s < 0 ? "L_Pupil" : "R_Pupil", prim::SharedSphere(), kInk, {s * ex, 0.025f, 0.25f},
            {0.056f, 0.076f, 0.02f});
      Shape(open, s < 0 ? "L_Shine" : "R_Shine", prim::SharedSphere(), kWhite, {s * ex + 0.012f, 0.045f, 0.258f},
            {0.018f, 0.018f, 0.01f});
    }
    model.list_Eye.emplace_back(&open);
    Object& shut = fb.Entry("Eye_Shut");
    for (int s = -1; s <= 1; s += 2) {
      // ">" on the left eye and "<" on the right, pointing at the nose.
      Shape(shut, "a", prim::SharedBox(), kInk, {s * ex, 0.045f, 0.243f}, {0.085f, 0.02f, 0.02f}, {0, 0, s * 25.0f});
      Shape(shut, "b", prim::SharedBox(), kInk, {s * ex, 0.01f, 0.243f}, {0.085f, 0.02f, 0.02f}, {0, 0, s * -25.0f});
    }
    model.list_Eye.emplace_back(&shut);
  }

  // Eyebrows: 0 calm, 1 raised, 2 pained, 3 angry, 4 delighted.
  {
    struct Brow {
      const char* name;
      float y;
      float tilt;  // degrees, left brow; the right one mirrors it
    };
    const Brow brows[] = {{"Brow_Calm", 0.125f, 0.0f},
                          {"Brow_Raised", 0.155f, 0.0f},
                          {"Brow_Pained", 0.13f, 22.0f},
                          {"Brow_Angry", 0.12f, -22.0f},
                          {"Brow_Delighted", 0.16f, -10.0f}};
    for (const Brow& b : brows) {
      Object& e = fb.Entry(b.name);
      for (int s = -1; s <= 1; s += 2) {
        // Negating s mirrors the tilt: Brow_Pained turns the left bar by 22 degrees and the right
        // one by -22.
        Shape(e, s < 0 ? "L" : "R", prim::SharedBox(), kInk, {s * ex, b.y, 0.222f}, {0.085f, 0.022f, 0.03f},
              {0, 0, -s * b.tilt});
      }
      model.list_Brown.emplace_back(&e);
    }
  }

  // Eyelids, in the body's colour: 0 smiling lower lids, 1 half-closed, 2 drooping sad lids.
  {
    struct Lid {
      const char* name;
      float y;
      float height;
      float tilt;
    };
    const Lid lids[] = {
        {"Lid_Smile", -0.035f, 0.06f, 0.0f}, {"Lid_Half", 0.075f, 0.075f, 0.0f}, {"Lid_Sad", 0.075f, 0.07f, -16.0f}};
    for (const Lid& l : lids) {
      Object& e = fb.Entry(l.name);
      for (int s = -1; s <= 1; s += 2) {
        MeshRenderer& r = Shape(e, s < 0 ? "L" : "R", prim::SharedRoundedBox(), kBodyDefault, {s * ex, l.y, 0.238f},
                                {0.118f, l.height, 0.06f}, {0, 0, -s * l.tilt});
        // Lids go into meshColor and not meshBody, so a textured skin gives them its colorEyelid
        // and leaves them without a texture. kBodyDefault is only their colour until a skin is
        // applied.
        model.meshColor.emplace_back(&r);
      }
      model.list_Lid.emplace_back(&e);
    }
  }

  // Mouths: 0 frown, 1 grimace, 2 grin, 3 flat, 4 surprised, 5 gritted teeth, 6 tongue out, 7 smile.
  {
    const float my = -0.085f;
    Object& frown = fb.Entry("Mouth_Frown");
    fb.Arc(frown, my - 0.004f, 0.055f, -9.0f, 0.027f, kInk);
    model.list_Mounth.emplace_back(&frown);

    Object& grimace = fb.Entry("Mouth_Grimace");
    // The dark hole ends at z 0.251 and the teeth at 0.255, so the teeth show in front of it.
    Shape(grimace, "hole", prim::SharedSphere(), kInk, {0, my - 0.005f, 0.236f}, {0.1f, 0.055f, 0.03f});
    Shape(grimace, "teeth", prim::SharedBox(), kWhite, {0, my + 0.008f, 0.25f}, {0.07f, 0.014f, 0.01f});
    model.list_Mounth.emplace_back(&grimace);

    Object& grin = fb.Entry("Mouth_Grin");
    Shape(grin, "hole", prim::SharedSphere(), kInk, {0, my - 0.012f, 0.234f}, {0.13f, 0.085f, 0.03f});
    // A body-coloured box hides the top of the round hole and leaves an open mouth with a straight
    // upper edge. The hole spans y -0.14 to -0.055 and the lip reaches down to -0.08, with its
    // front at z 0.2535 against the hole's 0.249.
    Shape(grin, "lip", prim::SharedBox(), kBodyDefault, {0, my + 0.03f, 0.236f}, {0.14f, 0.05f, 0.035f});
    Shape(grin, "tongue", prim::SharedSphere(), kTongue, {0, my - 0.035f, 0.245f}, {0.06f, 0.03f, 0.015f});
    model.list_Mounth.emplace_back(&grin);
    // The lip has to follow the body's colour like the eyelids, or it would stand out as a patch
    // once a skin is worn. It is found by name because the result of Shape was not kept.
    if (auto* lip = grin.FindChild("lip")) model.meshColor.emplace_back(lip->GetComponent<MeshRenderer>());

    Object& flat = fb.Entry("Mouth_Flat");
    Shape(flat, "line", prim::SharedBox(), kInk, {0, my, 0.245f}, {0.08f, 0.018f, 0.02f});
    model.list_Mounth.emplace_back(&flat);

    Object& oh = fb.Entry("Mouth_Oh");
    Shape(oh, "hole", prim::SharedSphere(), kInk, {0, my - 0.01f, 0.238f}, {0.045f, 0.06f, 0.03f});
    model.list_Mounth.emplace_back(&oh);

    Object& teeth = fb.Entry("Mouth_Teeth");
    Shape(teeth, "rim", prim::SharedBox(), kInk, {0, my, 0.238f}, {0.11f, 0.05f, 0.02f});
    // The teeth are 0.015 smaller than the rim in width and height and lie in front of it, which
    // leaves a dark border of 0.0075 on each side.
    Shape(teeth, "teeth", prim::SharedBox(), kWhite, {0, my, 0.245f}, {0.095f, 0.035f, 0.015f});
    model.list_Mounth.emplace_back(&teeth);

    Object& tongue = fb.Entry("Mouth_Tongue");
    // This is nearly the smile's curve with a tongue added; the tongue sits slightly off centre.
    fb.Arc(tongue, my - 0.004f, 0.055f, 9.0f, 0.027f, kInk);
    Shape(tongue, "tongue", prim::SharedSphere(), kTongue, {0.015f, my - 0.02f, 0.245f}, {0.04f, 0.04f, 0.015f});
    model.list_Mounth.emplace_back(&tongue);

    Object& smile = fb.Entry("Mouth_Smile");
    fb.Arc(smile, my - 0.006f, 0.055f, 9.0f, 0.027f, kInk);
    model.list_Mounth.emplace_back(&smile);
  }
}

// A limb segment in the body's colour: a thin capsule from the bone down to the next one, a bit
// longer than the bone so that the joints never show a gap.
void Limb(Object& bone, float length, float thickness, ModelChar& model) {
  // For a leg of length 0.3 and thickness 0.1 the reach is 0.36, which is 0.03 past the bone at
  // either end. The mesh is centred halfway down the bone, and the halved y scale goes with a
  // capsule two units tall.
  const float reach = length + thickness * 0.6f;
  auto& r = Shape(bone, "mesh_Limb", prim::SharedCapsule(), kBodyDefault, {0.0f, -length * 0.5f, 0.0f},
                  {thickness, reach * 0.5f, thickness});
  model.meshBody.emplace_back(&r);
}

// The skin attachment node of a bone, registered at its CharSkin_Skeleton slot.
void Container(Object& bone, CharSkin_Skeleton slot, ModelChar& model) {
  // The extra node under the bone gives skin parts a parent of their own, which
  // ModelChar::RemoveAttached can search without meeting the bone's meshes. The slot index is not
  // checked, so listSkinModel must already be large enough.
  Object& c = Node(bone, "Skin_" + bone.name());
  const auto i = static_cast<std::size_t>(slot);
  model.listSkinModel[i].skeleton = slot;
  model.listSkinModel[i].tran_Container = &c;
}

void BuildRig(Object& animRoot, ModelChar& model) {
  Object& hips = Node(animRoot, "Hips", {0.0f, 0.36f, 0.0f});
  Object& spine = Node(hips, "Spine", {0.0f, 0.04f, 0.0f});
  Object& spine2 = Node(spine, "Spine2", {0.0f, 0.2f, 0.0f});
  Object& head = Node(spine2, "Head", {0.0f, 0.16f, 0.0f});

  // Body: a soft, wide block from the hips to the shoulders.
  model.meshBody.emplace_back(
      &Shape(spine, "mesh_Body", prim::SharedRoundedBox(), kBodyDefault, {0, 0.12f, 0}, {0.46f, 0.46f, 0.36f}));
  model.meshBody.emplace_back(
      &Shape(spine2, "mesh_Chest", prim::SharedSphere(), kBodyDefault, {0, -0.02f, 0}, {0.44f, 0.22f, 0.34f}));
  model.meshBody.emplace_back(
      &Shape(head, "mesh_Head", prim::SharedSphere(), kBodyDefault, {0, 0.2f, 0}, glm::vec3(kHeadRadius * 2.0f)));
  BuildFace(head, model);

  // One pass per side, with s as the sign of x: -1 builds the left limbs and +1 the right. Offsets
  // that should mirror are multiplied by s.
  for (int s = -1; s <= 1; s += 2) {
    const std::string side = s < 0 ? "L_" : "R_";
    Object& shoulder = Node(spine2, side + "Shoulder", {s * 0.3f, 0.08f, 0.0f});
    // The arm sits exactly on the shoulder, so both turn about the same point, yet each can be
    // rotated and carry skin parts separately.
    Object& arm = Node(shoulder, side + "Arm");
    Object& fore = Node(arm, side + "ForeArm", {0.0f, -0.13f, 0.0f});
    Object& hand = Node(fore, side + "Hand", {0.0f, -0.12f, 0.0f});
    Limb(arm, 0.13f, 0.085f, model);
    Limb(fore, 0.12f, 0.08f, model);
    model.meshBody.emplace_back(
        &Shape(hand, "mesh_Hand", prim::SharedSphere(), kBodyDefault, {0, -0.02f, 0}, {0.15f, 0.15f, 0.15f}));
    Object& leg = Node(hips, side + "UpLeg", {s * 0.11f, 0.0f, 0.0f});
    Object& foot = Node(leg, side + "Foot", {0.0f, -0.3f, 0.02f});
    Limb(leg, 0.3f, 0.1f, model);
    model.meshBody.emplace_back(
        &Shape(foot, "mesh_Foot", prim::SharedRoundedBox(), kBodyDefault, {0, -0.01f, 0.03f}, {0.15f, 0.1f, 0.23f}));
    // Booster shoes: bright soles around the feet, shown only while boosted.
    Object& shoes = Node(foot, "Shoe");
    Shape(shoes, "sole", prim::SharedRoundedBox(), kShoe, {0, -0.035f, 0.035f}, {0.18f, 0.06f, 0.27f});
    Shape(shoes, "wing", prim::SharedCone(), kWhite, {s * 0.09f, 0.0f, -0.04f}, {0.04f, 0.12f, 0.08f},
          {0, 0, s * -70.0f});
    // Hidden until ModelChar::SetBooster(true) shows both shoes through obj_shoes. Their meshes
    // are in neither meshBody nor meshColor, so they keep their own colours whatever skin is worn.
    shoes.SetActive(false);
    model.obj_shoes.emplace_back(&shoes);

    // The two sides differ: the left arm has containers at shoulder, arm, forearm and hand, the
    // right arm only at the hand. With head, spine, second spine and both feet that makes ten
    // containers.
    if (s < 0) {
      Container(shoulder, CharSkin_Skeleton::L_Shoulder, model);
      Container(arm, CharSkin_Skeleton::L_Arm, model);
      Container(fore, CharSkin_Skeleton::L_ForeArm, model);
      Container(hand, CharSkin_Skeleton::L_Hand, model);
      Container(foot, CharSkin_Skeleton::L_Foot, model);
    } else {
      Container(hand, CharSkin_Skeleton::R_Hand, model);
      Container(foot, CharSkin_Skeleton::R_Foot, model);
    }
  }
  Container(head, CharSkin_Skeleton::Head, model);
  Container(spine, CharSkin_Skeleton::Spine, model);
  Container(spine2, CharSkin_Skeleton::Spine2, model);
}

// One breakable model: pieces that lie where the body was and burst when launched. Every piece's
// own node sits at the model's origin (the launch resets it there), its shapes are offset.
struct PieceShape {
  MeshPtr mesh;
  glm::vec3 pos;
  glm::vec3 scale;
  glm::vec3 rot{0.0f};
};

// Each inner list is one piece that flies as a unit; its shapes move together under one rigid
// body. The model is left dormant, with bodies kinematic, colliders off and the object inactive,
// until ModelChar::ReloadModelDeath picks its kind.
void BuildDeathModel(Object& deathRoot, ColliderKillChar kind, const std::string& name,
                     const std::vector<std::vector<PieceShape>>& pieces, ModelChar& model) {
  ModelDeath death;
  death.killChar = kind;
  Object& obj = Node(deathRoot, name);
  death.obj = &obj;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    Object& piece = Node(obj, fmt::format("Piece{}", p));
    // The bounds start inverted, so the first shape replaces both ends.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t k = 0; k < pieces[p].size(); ++k) {
      const PieceShape& s = pieces[p][k];
      // Death meshes join meshBody, so each skin change paints the hidden pieces along with the
      // living body and they already match when a death is shown.
      model.meshBody.emplace_back(&Shape(piece, fmt::format("mesh{}", k), s.mesh, kBodyDefault, s.pos, s.scale, s.rot));
      // Half the scale on either side of pos is the shape's extent, which fits meshes one unit
      // across. Rotation is left out of the bounds; the pieces listed below have none.
      lo = glm::min(lo, s.pos - s.scale * 0.5f);
      hi = glm::max(hi, s.pos + s.scale * 0.5f);
    }
    auto& body = piece.AddComponent<engine::physics::Rigidbody>();
    body.SetMass(kPieceMass);
    body.SetKinematic(true);
    // A ball well inside the shapes, so pieces lying together do not start out pressed into
    // each other and the launch alone decides where they fly.
    const glm::vec3 extent = hi - lo;
    // The sliced legs measure 0.4 by 0.28 by 0.3, so their ball gets 0.4 * 0.28 = 0.112. The
    // squashed body is only 0.08 high, which would give 0.032, and the lower limit makes it 0.04.
    const float radius = std::max(0.04f, 0.4f * std::min({extent.x, extent.y, extent.z}));
    // The ball is offset to the middle of the bounds because the piece's node stays at the model's
    // origin and not at its shapes.
    auto& collider = piece.AddComponent<engine::physics::SphereCollider>(radius, (hi + lo) * 0.5f);
    collider.SetEnabled(false);
    // The three lists grow together, so index i means the same piece in each; ReloadModelDeath
    // relies on that when it resets and launches pieces.
    death.tran_part.emplace_back(&piece);
    death.rigid.emplace_back(&body);
    death.collider.emplace_back(&collider);
  }
  obj.SetActive(false);
  model.listModelDeath.push_back(std::move(death));
}

void BuildDeathModels(Object& deathRoot, ModelChar& model) {
  // All four models are put together from these two shared meshes, stretched by scale. Their order
  // does not matter, since ModelChar finds them by killChar and not by index.
  const MeshPtr box = prim::SharedRoundedBox();
  const MeshPtr ball = prim::SharedSphere();
  // The sum of the offsets from the hips to the head mesh in BuildRig, so the death heads start at
  // the height of the head in its unanimated pose.
  const float hy = 0.96f;  // head centre
  const float headD = kHeadRadius * 2.0f;
  // Sliced across: head, body, legs.
  BuildDeathModel(deathRoot, ColliderKillChar::HorizontalSlice, "Death_HorizontalSlice",
                  {{{ball, {0, hy, 0}, glm::vec3(headD)}},
                   {{box, {0, 0.52f, 0}, {0.46f, 0.4f, 0.36f}}},
                   {{box, {0, 0.2f, 0}, {0.4f, 0.16f, 0.3f}},
                    {box, {-0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}},
                    {box, {0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}}}},
                  model);
  // Sliced down the middle: two halves.
  BuildDeathModel(deathRoot, ColliderKillChar::VerticalSlice, "Death_VerticalSlice",
                  {{{ball, {-0.065f, hy, 0}, {headD * 0.5f, headD, headD}},
                    {box, {-0.115f, 0.45f, 0}, {0.23f, 0.56f, 0.36f}},
                    {box, {-0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}}},
                   {{ball, {0.065f, hy, 0}, {headD * 0.5f, headD, headD}},
                    {box, {0.115f, 0.45f, 0}, {0.23f, 0.56f, 0.36f}},
                    {box, {0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}}}},
                  model);
  // Squashed flat: pancakes of head and body, with hands and feet.
  BuildDeathModel(deathRoot, ColliderKillChar::Smash, "Death_Smash",
                  {{{ball, {0, 0.1f, 0.1f}, {headD * 1.3f, 0.1f, headD * 1.3f}}},
                   {{box, {0, 0.05f, -0.2f}, {0.6f, 0.08f, 0.5f}}},
                   {{ball, {-0.35f, 0.05f, 0}, {0.16f, 0.08f, 0.16f}}},
                   {{ball, {0.35f, 0.05f, 0}, {0.16f, 0.08f, 0.16f}}}},
                  model);
  // Blown apart: head, body, hands and feet, each on its own.
  BuildDeathModel(deathRoot, ColliderKillChar::Bomb, "Death_Bomb",
                  {{{ball, {0, hy, 0}, glm::vec3(headD)}},
                   {{box, {0, 0.5f, 0}, {0.46f, 0.46f, 0.36f}}},
                   {{ball, {-0.25f, 0.45f, 0}, {0.15f, 0.15f, 0.15f}}},
                   {{ball, {0.25f, 0.45f, 0}, {0.15f, 0.15f, 0.15f}}},
                   {{box, {-0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}}},
                   {{box, {0.11f, 0.05f, 0.03f}, {0.15f, 0.1f, 0.23f}}}},
                  model);
}

// A chevron pointing along +v (the model's forward once laid flat), white with soft edges.
engine::render::TexturePtr ArrowTexture() {
  // A function-local static, so the pixels are drawn on the first call and later callers share the
  // same texture.
  static engine::render::TexturePtr texture = [] {
    constexpr int kSize = 64;
    // The background is white with zero alpha, not black, so blending between neighbouring pixels
    // at the edges does not darken the arrow.
    auto tex = std::make_shared<engine::render::Texture>(kSize, kSize, glm::vec4(1, 1, 1, 0));
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Half a pixel is added to sample at pixel centres: column 0 gives u -0.984 and column 63
        // gives 0.984, which keeps the shape symmetrical. Row 0 is the top, so v runs the other
        // way.
        const float u = (x + 0.5f) / kSize * 2.0f - 1.0f;  // -1..1 across
        const float v = 1.0f - (y + 0.5f) / kSize * 2.0f;  // -1 bottom .. 1 top
        // Inside the chevron: between two V lines whose tip is at the top.
        const float tip = 0.85f - std::abs(u) * 1.1f;
        // In the middle column the band covers v 0.4 to 0.85; at u = 0.5 or -0.5 the tip has
        // dropped to 0.3 and the band covers -0.15 to 0.3. Cutting at 0.8 gives the arms upright
        // ends.
        const bool inside = v < tip && v > tip - 0.45f && std::abs(u) < 0.8f;
        if (inside) tex->SetPixel(x, y, glm::vec4(1.0f));
      }
    }
    tex->Changed();
    return tex;
  }();
  return texture;
}

}  // namespace

// The file is read once, on the first call, and the result is kept for the rest of the run. That
// includes a failed load: the fallback stays in use and the file is not tried again.
engine::anim::ControllerPtr CharacterController() {
  static engine::anim::ControllerPtr controller = [] {
    const std::string path = AssetsDir() + "/anim/character.json";
    if (auto loaded = engine::anim::LoadControllerFile(path)) {
      return std::make_shared<const engine::anim::AnimatorController>(std::move(*loaded));
    }
    engine::platform::log::Failure("CharacterController", path + " unreadable; characters hold still");
    // The fallback still has one layer with one named state, so an animator gets a controller with
    // a state in it and not a null pointer.
    auto empty = std::make_shared<engine::anim::AnimatorController>();
    empty->name = "Character (missing)";
    engine::anim::Layer base;
    engine::anim::State idle;
    idle.name = "Idle";
    base.states.push_back(idle);
    empty->layers.push_back(base);
    // The cast adds const so that both returns have the same type, which a lambda without a
    // declared return type requires.
    return std::const_pointer_cast<const engine::anim::AnimatorController>(empty);
  }();
  return controller;
}

void BuildModelChar(Object& root) {
  ModelChar& model = root.AddComponent<ModelChar>();
  // This must come before BuildRig, whose Container calls write into these slots by index. Ten
  // containers fill at most ten of the eleven slots; one without a container makes
  // ModelChar::Attach report the bone and skip the part.
  model.listSkinModel.resize(11);
  for (std::size_t i = 0; i < model.listSkinModel.size(); ++i) {
    model.listSkinModel[i].skeleton = static_cast<CharSkin_Skeleton>(i);
  }

  // The living body and the death models hang under separate nodes, so one can be hidden while the
  // other shows.
  Object& anim = Node(root, "obj_Animation");
  model.obj_Animation = &anim;
  BuildRig(anim, model);
  model.animator = &anim.AddComponent<engine::anim::Animator>(CharacterController());
  // The animator's events (attack damage and end) go to the model, which lives on the root.
  auto forward = [&model](const engine::anim::AnimEvent& e) { model.ReceiveAnimationEvent(e); };
  // The handler holds a reference to the model, so the model has to outlive any event the animator
  // raises. The names must match those ReceiveAnimationEvent compares, or the event is dropped
  // there.
  model.animator->SetEventHandler("AniEvent_ApplyDamage", forward);
  model.animator->SetEventHandler("AniEvent_EndAttack", forward);

  Object& death = Node(root, "obj_Death");
  model.obj_Death = &death;
  BuildDeathModels(death, model);
  // Hides all the death models together. ReloadModelDeath activates only a model below this node,
  // so the node itself has to be switched on as well for the pieces to show.
  death.SetActive(false);

  // Lies 0.02 above the root's origin, so it does not coincide with a floor at that height, and
  // 0.62 ahead along +z, the side the face is on.
  Object& arrow = Node(root, "ArrowForward", {0.0f, 0.02f, 0.62f});
  arrow.SetLocalScale({0.45f, 1.0f, 0.45f});
  // The alpha of 0.9 lasts through skin changes because ModelChar::RefreshArrow replaces only the
  // colour.
  Material arrowMat = Material::Unlit(glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), ArrowTexture());
  arrowMat.transparent = true;
  model.sprite_ArrowForward = &arrow.AddComponent<MeshRenderer>(prim::SharedPlane(), arrowMat);
  arrow.SetActive(false);

  Object& trail = Node(root, "TrailBooster", {0.0f, 0.12f, -0.1f});
  engine::render::ParticleSettings ps;
  ps.looping = true;
  ps.duration = 1.0f;
  // At 40 particles a second living 0.3 to 0.5 seconds, roughly 12 to 20 are alive at a time. The
  // positive y gravity below makes them drift upwards.
  ps.rateOverTime = 40.0f;
  ps.lifetime = {0.3f, 0.5f};
  ps.speed = {0.2f, 0.6f};
  ps.size = {0.12f, 0.2f};
  ps.sizeAtEnd = 0.2f;
  ps.gravity = {0.0f, 0.5f, 0.0f};
  ps.startColor = {1.0f, 0.9f, 0.3f, 0.9f};
  ps.startColorAlt = {1.0f, 0.6f, 0.15f, 0.9f};
  model.effect_TrailBooster = &trail.AddComponent<engine::render::ParticleSystem>(ps);

  // With its centre at y 0.55 and z 0.5, the box covers heights 0.1 to 1.0 and reaches from 0.15
  // to 0.85 in front of the root. It starts inactive, and obj_AttackVolume is the handle for
  // switching it.
  Object& attack = Node(root, "AttackVolume", {0.0f, 0.55f, 0.5f});
  attack.AddComponent<engine::physics::BoxCollider>(glm::vec3(0.8f, 0.9f, 0.7f), glm::vec3(0.0f), true);
  attack.SetActive(false);
  model.obj_AttackVolume = &attack;

  // The shadow hangs on the root and not on the animated body, so hiding either the body or the
  // death models leaves it in place.
  Node(root, "Shadow").AddComponent<engine::render::BlobShadow>().radius = 0.42f;
}

// Nothing is built here: the template only carries the function, and each run of it on a root
// makes a separate character.
engine::core::Template ModelCharTemplate() {
  engine::core::Template t;
  t.name = "ModelChar";
  t.build = [](Object& root) { BuildModelChar(root); };
  return t;
}

}  // namespace game

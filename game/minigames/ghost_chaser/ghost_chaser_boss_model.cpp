/*
 * Builds the boss models from primitive shapes and passes their animation events on. A skin picks
 * a name and a Look, and BossModelTemplate wraps these in a build function that hangs body, head
 * and arms under a root. The event component is made first, because the right arm stores its
 * lethal volume in it; the animator comes last and plays the one controller that Controller()
 * reads on first use. An animation event enters at ReceiveAnimationEvent and leaves through the
 * action the boss has set.
 */
#include "game/minigames/ghost_chaser/ghost_chaser_boss_model.h"

#include <array>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/controller_json.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/log.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/catalog.h"
#include "game/match/colliders.h"

namespace game {

namespace {

// Indexed by the enum's value, so the order must match BossSkin. If kBossSkinCount is raised and
// no name added, the last entry is a null pointer, which ParseBossSkin would then compare.
constexpr std::array<const char*, kBossSkinCount> kSkinNames = {"Wumbo", "WumboPink", "Bunny", "Bruzo", "Bird", "BirdOther"};

}  // namespace

std::string_view BossSkinName(BossSkin skin) {
  // A negative value turns into a huge unsigned one here, so the single test below catches values
  // off either end and answers "Wumbo".
  const auto i = static_cast<std::size_t>(skin);
  return i < kSkinNames.size() ? kSkinNames[i] : "Wumbo";
}

// The match is exact and case-sensitive: "Bunny" gives index 2 and so BossSkin::Bunny, while
// "bunny" gives nullopt, on which LoadHall drops the hall.
std::optional<BossSkin> ParseBossSkin(std::string_view name) {
  for (std::size_t i = 0; i < kSkinNames.size(); ++i) {
    if (name == kSkinNames[i]) return static_cast<BossSkin>(i);
  }
  return std::nullopt;
}

// Returns true for a known name even if the boss set no action for it, since Call skips an empty
// function. False means the name is none of the four. Names are matched by spelling, so they must
// agree with those in the clips.
bool GhostChaser_BossAnimEvent::ReceiveAnimationEvent(const engine::anim::AnimEvent& event) {
  if (event.function == "OnHit") {
    OnHit();
  } else if (event.function == "OnEndHit") {
    OnEndHit();
  } else if (event.function == "OnEndAnimHit") {
    OnEndAnimHit();
  } else if (event.function == "OnEndScream") {
    OnEndScream();
  } else {
    return false;
  }
  return true;
}

namespace ghost_chaser {

namespace {

using engine::core::Object;
namespace render = engine::render;
namespace prim = engine::render::primitives;

// The slam's lethal volume: as wide as the gap between the fists and a little more, so a slam
// that lands next to somebody's feet takes them too.
constexpr float kHandLethalRadius = 0.95f;

// LookOf fills the members by position, so their order matters. A skin that stops before
// extraColor keeps the yellow default, as the two horned ones do.
struct Look {
  glm::vec4 body;
  glm::vec4 belly;
  glm::vec4 mouth{0.35f, 0.04f, 0.12f, 1.0f};
  enum class Extra { Horns, Ears, RoundEars, Beak } extra = Extra::Horns;
  glm::vec4 extraColor{0.98f, 0.86f, 0.35f, 1.0f};
};

Look LookOf(BossSkin skin) {
  switch (skin) {
    case BossSkin::WumboPink:
      return {{0.86f, 0.38f, 0.66f, 1.0f}, {0.98f, 0.72f, 0.86f, 1.0f}, {0.35f, 0.04f, 0.12f, 1.0f}, Look::Extra::Horns};
    case BossSkin::Bunny:
      return {{0.52f, 0.50f, 0.78f, 1.0f}, {0.86f, 0.85f, 0.98f, 1.0f}, {0.35f, 0.04f, 0.12f, 1.0f}, Look::Extra::Ears,
              {0.98f, 0.70f, 0.80f, 1.0f}};
    case BossSkin::Bruzo:
      return {{0.55f, 0.36f, 0.24f, 1.0f}, {0.86f, 0.70f, 0.52f, 1.0f}, {0.30f, 0.05f, 0.08f, 1.0f}, Look::Extra::RoundEars,
              {0.40f, 0.25f, 0.16f, 1.0f}};
    case BossSkin::Bird:
      return {{0.20f, 0.55f, 0.72f, 1.0f}, {0.70f, 0.90f, 0.96f, 1.0f}, {0.35f, 0.04f, 0.12f, 1.0f}, Look::Extra::Beak,
              {1.0f, 0.62f, 0.15f, 1.0f}};
    case BossSkin::BirdOther:
      return {{0.30f, 0.62f, 0.30f, 1.0f}, {0.78f, 0.94f, 0.70f, 1.0f}, {0.35f, 0.04f, 0.12f, 1.0f}, Look::Extra::Beak,
              {1.0f, 0.80f, 0.20f, 1.0f}};
    case BossSkin::Wumbo:
    // A value outside the enum still gets a complete look, in step with BossSkinName's fallback.
    default:
      return {{0.42f, 0.30f, 0.72f, 1.0f}, {0.78f, 0.70f, 0.96f, 1.0f}, {0.35f, 0.04f, 0.12f, 1.0f}, Look::Extra::Horns};
  }
}

// Makes a bare joint and leaves its scale alone. Sizes go on the leaves that Shape makes, so a
// joint can turn and carry its children without stretching them.
Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f),
             const glm::vec3& rot = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  o.SetLocalEulerAngles(rot);
  return o;
}

render::MeshRenderer& Shape(Object& parent, const std::string& name, render::MeshPtr mesh, const glm::vec4& color,
                            const glm::vec3& at, const glm::vec3& scale, const glm::vec3& rot = glm::vec3(0.0f)) {
  Object& o = Node(parent, name, at, rot);
  o.SetLocalScale(scale);
  return o.AddComponent<render::MeshRenderer>(std::move(mesh), render::Material::Lit(color));
}

const engine::anim::ControllerPtr& Controller() {
  // A local static runs its loader once, on the first call. A failed load is kept as null too, so
  // the file is not tried again while the program runs.
  static const engine::anim::ControllerPtr controller = []() -> engine::anim::ControllerPtr {
    std::optional<engine::anim::AnimatorController> c = engine::anim::LoadControllerFile(AssetsDir() + "/anim/ghost_boss.json");
    if (!c) return nullptr;
    return std::make_shared<const engine::anim::AnimatorController>(std::move(*c));
  }();
  return controller;
}

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.10f, 0.06f, 0.12f, 1.0f};
// The slamming fists: the one thing of the boss that is lethal, so they are red.
constexpr glm::vec4 kHandRed{0.92f, 0.14f, 0.16f, 1.0f};

void BuildHead(Object& body, const Look& look) {
  Object& head = Node(body, "Head", {0.0f, 0.55f, 0.0f});
  // Big round eyes with small pupils and heavy brows: cross, not cruel.
  for (float side : {-1.0f, 1.0f}) {
    // side mirrors a part: -1 puts the left eye at x = -0.38, +1 the right one at 0.38. The face
    // looks along +z, the model's forward.
    Shape(head, side < 0 ? "EyeL" : "EyeR", prim::SharedSphere(), kWhite, {0.38f * side, 0.15f, 0.86f}, {0.42f, 0.5f, 0.25f});
    Shape(head, side < 0 ? "PupilL" : "PupilR", prim::SharedSphere(), kInk, {0.34f * side, 0.1f, 0.98f}, {0.18f, 0.22f, 0.1f});
    Shape(head, side < 0 ? "BrowL" : "BrowR", prim::SharedBox(), kInk, {0.38f * side, 0.47f, 0.92f}, {0.46f, 0.1f, 0.1f},
          {0.0f, 0.0f, -22.0f * side});
  }
  Object& jaw = Node(head, "Jaw", {0.0f, -0.42f, 0.9f});
  Shape(jaw, "Mouth", prim::SharedSphere(), look.mouth, {0.0f, 0.0f, 0.0f}, {0.7f, 0.22f, 0.2f});
  // The fangs hang from the upper lip, outside the jaw, so an open mouth shows them whole.
  for (float x : {-0.22f, 0.22f}) {
    Shape(head, "Fang", prim::SharedCone(), kWhite, {x, -0.36f, 1.02f}, {0.11f, 0.16f, 0.11f}, {180.0f, 0.0f, 0.0f});
  }
  switch (look.extra) {
    case Look::Extra::Horns:
      for (float side : {-1.0f, 1.0f})
        Shape(head, "Horn", prim::SharedCone(), look.extraColor, {0.6f * side, 0.85f, 0.1f}, {0.25f, 0.5f, 0.25f},
              {0.0f, 0.0f, -25.0f * side});
      break;
    case Look::Extra::Ears:
      for (float side : {-1.0f, 1.0f}) {
        Shape(head, "Ear", prim::SharedSphere(), look.body, {0.45f * side, 1.2f, 0.0f}, {0.32f, 1.1f, 0.22f}, {0.0f, 0.0f, -12.0f * side});
        Shape(head, "EarIn", prim::SharedSphere(), look.extraColor, {0.45f * side, 1.2f, 0.09f}, {0.18f, 0.8f, 0.1f},
              {0.0f, 0.0f, -12.0f * side});
      }
      break;
    case Look::Extra::RoundEars:
      for (float side : {-1.0f, 1.0f})
        Shape(head, "Ear", prim::SharedSphere(), look.extraColor, {0.75f * side, 0.85f, 0.0f}, {0.45f, 0.45f, 0.25f});
      Shape(head, "Snout", prim::SharedSphere(), look.belly, {0.0f, -0.15f, 0.9f}, {0.55f, 0.35f, 0.3f});
      break;
    case Look::Extra::Beak:
      Shape(head, "Beak", prim::SharedCone(), look.extraColor, {0.0f, -0.1f, 1.05f}, {0.3f, 0.45f, 0.3f}, {90.0f, 0.0f, 0.0f});
      // Three feathers sweep back: heights 0.95, 1.07 and 1.19, depths -0.1, -0.35 and -0.6, tilts
      // 0, -25 and -50 degrees.
      for (int i = 0; i < 3; ++i)
        Shape(head, "Crest", prim::SharedSphere(), look.extraColor, {0.0f, 0.95f + 0.12f * i, -0.1f - 0.25f * i},
              {0.18f, 0.45f, 0.18f}, {-25.0f * i, 0.0f, 0.0f});
      break;
  }
}

Object& BuildArm(Object& body, const Look& look, bool right, GhostChaser_BossAnimEvent& events) {
  const float side = right ? 1.0f : -1.0f;
  Object& arm = Node(body, right ? "R_Arm" : "L_Arm", {1.0f * side, 0.5f, 0.1f});
  Shape(arm, "UpperArm", prim::SharedCapsule(), look.body, {0.0f, -0.95f, 0.0f}, {0.5f, 1.0f, 0.5f});
  // At rest the fist's centre hangs just above the ground: body 1.6 + shoulder 0.5 - arm 2.0 =
  // 0.1.
  Object& hand = Node(arm, right ? "R_Hand" : "L_Hand", {0.0f, -2.0f, 0.0f});
  Shape(hand, "Fist", prim::SharedSphere(), kHandRed, glm::vec3(0.0f), glm::vec3(1.2f));
  for (int i = -1; i <= 1; ++i) {
    Shape(hand, "Claw", prim::SharedCone(), kWhite, {0.28f * static_cast<float>(i), -0.5f, 0.25f}, {0.16f, 0.32f, 0.16f},
          {200.0f, 0.0f, 0.0f});
  }
  if (!right) return arm;
  // Both fists come down together in front of the boss: the lethal volume sits between them,
  // on the boss's middle line (an arm only turns about its shoulder's x axis).
  auto& volume = hand.AddComponent<engine::physics::SphereCollider>(kHandLethalRadius, glm::vec3(-1.0f, 0.0f, 0.0f), true);
  // Off from the start, or the boss would kill by touch while merely walking.
  volume.SetEnabled(false);
  Collider_KillChar& lethal = hand.AddComponent<Collider_KillChar>();
  lethal.colliderKillChar = ColliderKillChar::Smash;
  // The killer and the event component refer to the same collider, so switching it through
  // events.colHandAttack switches what kills.
  lethal.collider = &volume;
  events.colHandAttack = &volume;
  return arm;
}

}  // namespace

bool BossControllerLoads() { return Controller() != nullptr; }

// Creates no objects yet: the template holds a name and a function that builds the model when run
// on a root. The skin is captured by value, so the caller's variable may be gone by then.
engine::core::Template BossModelTemplate(BossSkin skin) {
  engine::core::Template t;
  t.name = "Model_" + std::string(BossSkinName(skin));
  t.build = [skin](Object& root) {
    const Look look = LookOf(skin);
    GhostChaser_BossAnimEvent& events = root.AddComponent<GhostChaser_BossAnimEvent>();
    events.bossSkin = skin;
    // A dark pool under the boss: where it is reads at a glance, even mid-float.
    auto& shadow = Node(root, "Shadow").AddComponent<render::BlobShadow>();
    shadow.radius = 1.5f;
    shadow.opacity = 0.45f;
    Object& body = Node(root, "Body", {0.0f, 1.6f, 0.0f});
    Shape(body, "Blob", prim::SharedSphere(), look.body, {0.0f, 0.0f, 0.0f}, {2.2f, 2.6f, 2.0f});
    Shape(body, "Belly", prim::SharedSphere(), look.belly, {0.0f, -0.35f, 0.55f}, {1.45f, 1.5f, 1.0f});
    // The wavy hem of a ghost: six lobes that roll round as it glides.
    for (int i = 0; i < 6; ++i) {
      // A sixth of a turn per lobe, starting at the front: i = 0 gives x 0, z 0.7 and i = 3 gives
      // x 0, z -0.7.
      const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
      Object& lobe = Node(body, "Skirt_" + std::to_string(i), {std::sin(a) * 0.78f, -1.15f, std::cos(a) * 0.7f});
      Shape(lobe, "Lobe", prim::SharedSphere(), look.body, glm::vec3(0.0f), {0.7f, 0.7f, 0.7f});
    }
    BuildHead(body, look);
    BuildArm(body, look, false, events);
    BuildArm(body, look, true, events);
    if (const engine::anim::ControllerPtr& c = Controller()) {
      root.AddComponent<engine::anim::Animator>(c);
    } else {
      // The model is whole but gets no Animator here, so no clip of this controller plays and none
      // of its slam or scream events arrive.
      engine::platform::log::Failure("BossModelTemplate", "no boss controller; the boss stands still");
    }
  };
  return t;
}

}  // namespace ghost_chaser

}  // namespace game

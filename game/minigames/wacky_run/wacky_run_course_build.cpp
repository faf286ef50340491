// Builds a course from its data: pastel floor in bands with lane lines, low side walls, water
// under the gaps, the hazard rows, checkpoint and camera volumes, the chequered finish arch with
// its confetti, and the race controller with its templates and start points. Only the floor,
// the walls and the sinking tiles are solid; every hazard is a trigger that kills, so a lane is
// never blocked by anything but time.
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "game/minigames/wacky_run/wacky_run_hazard.h"
#include "game/minigames/wacky_run/wacky_run_manager.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;
namespace physics = engine::physics;

namespace {

// Works out to 6.5: ten lanes of 1.3 make a course 13 units wide, centred on x = 0. Positions
// outside the lanes are written as kW plus an offset, so walls, legs, flags and arch move out
// together if the lanes change.
constexpr float kW = kWackyRunHalfWidth;
const glm::vec4 kCourseRed{0.93f, 0.24f, 0.24f, 1.0f};
const glm::vec4 kCourseWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kSteel{0.78f, 0.8f, 0.86f, 1.0f};
const glm::vec4 kDark{0.2f, 0.21f, 0.26f, 1.0f};

// Adds an unscaled child at a position local to its parent. Moving parts and their trigger boxes
// hang from such nodes, because a scale here would pass on to the children and stretch box sizes
// that are written in world units.
Object& CourseNode(Object& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

// Adds a mesh as a leaf that carries its own scale, so nothing should be parented under the object
// it returns. It has no collider: a piece that must be solid gets one from its caller, as the
// floor slab and the side walls do.
Object& CoursePiece(Object& parent, const char* name, const render::MeshPtr& mesh, const render::Material& material,
                    const glm::vec3& at, const glm::vec3& scale, const glm::vec3& euler = glm::vec3(0.0f)) {
  Object& o = CourseNode(parent, name, at);
  o.SetLocalScale(scale);
  if (euler != glm::vec3(0.0f)) o.SetLocalEulerAngles(euler);
  o.AddComponent<render::MeshRenderer>(mesh, material);
  return o;
}

glm::vec4 Opaque(const glm::vec3& c) { return {c, 1.0f}; }

// Diagonal stripes of two colours, tiled by the material.
render::TexturePtr Stripes(const glm::vec4& a, const glm::vec4& b) {
  // The side of 32 is a multiple of the 16 pixel stripe cycle, so the pattern meets itself when
  // tiled. Pixel x + y = 7 gives 7 / 8 = 0, the first colour, x + y = 8 gives the second, and x +
  // y = 32 is back to the first.
  auto t = std::make_shared<render::Texture>(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) t->SetPixel(x, y, ((x + y) / 8) % 2 == 0 ? a : b);
  }
  t->Changed();
  return t;
}

// Built on the first call and then shared by every material that asks for it, for the rest of the
// program. Changing its pixels for one course would change them for all, so variations belong in
// the material.
const render::TexturePtr& DangerStripes() {
  static const render::TexturePtr t = Stripes({1.0f, 0.82f, 0.12f, 1.0f}, {0.13f, 0.13f, 0.15f, 1.0f});
  return t;
}
const render::TexturePtr& CandyStripes() {
  static const render::TexturePtr t = Stripes(kCourseRed, kCourseWhite);
  return t;
}
const render::TexturePtr& ChequerTexture() {
  static const render::TexturePtr t = render::Texture::Checker(64, 8, {0.12f, 0.12f, 0.14f, 1.0f}, kCourseWhite);
  return t;
}

// A lethal trigger box on its own child, switched by the hazard's motion.
Collider_KillChar& Lethal(Object& parent, ColliderKillChar kind, const glm::vec3& size,
                          const glm::vec3& at = glm::vec3(0.0f)) {
  // The parent has to be the part that moves, or a node below it, since the box follows it only
  // through the hierarchy. The last collider argument makes the box a trigger, so it can touch a
  // runner without blocking the lane.
  Object& o = CourseNode(parent, "Lethal", at);
  auto& box = o.AddComponent<physics::BoxCollider>(size, glm::vec3(0.0f), true);
  auto& kill = o.AddComponent<Collider_KillChar>();
  kill.colliderKillChar = kind;
  // The killer needs this link to its own box: the autoplay skips a killer without a collider and
  // measures the lethal space from this one.
  kill.collider = &box;
  return kill;
}

// Copies what the hazard kinds share from the course data. The caller still has to set what
// depends on the shape, such as the moving node, the home position, the travel and the lethal
// part.
WackyRun_Hazard& Hazard(Object& o, const WackyRun_HazardData& d, float phaseShift) {
  auto& h = o.AddComponent<WackyRun_Hazard>();
  h.type = d.type;
  h.period = d.period;
  const float p = d.phase + phaseShift;
  // Wraps the sum into [0, 1), whatever the data and the row's shifts add up to: 0.75 + 0.5 = 1.25
  // becomes 0.25, and -0.25 becomes 0.75.
  h.phase = p - std::floor(p);
  h.lethalFrom = d.lethalFrom;
  h.lethalTo = d.lethalTo;
  h.swing = d.swing;
  return h;
}

// Gives the lanes in the order of the data, which is also the order in which phase shifts are
// handed out. An empty list stands for lanes 0 to 9; a lane listed twice gets two pieces.
std::vector<int> LanesOf(const WackyRun_HazardData& d) {
  if (!d.lanes.empty()) return d.lanes;
  std::vector<int> all;
  for (int i = 0; i < kWackyRunLanes; ++i) all.push_back(i);
  return all;
}

// Ignores the row's count and lanes: the number of arms follows from the lane count alone, five
// for ten lanes.
void Sweepers(Object& row, const WackyRun_HazardData& d) {
  // One spinning arm per pair of lanes, its post on the line between them: it crosses each of
  // its two lanes a third of its turn, so there is always a moment to slip past.
  constexpr float kArm = 1.3f;
  // Pair p covers lanes 2p and 2p + 1, with the post on the line between them. The arm is as long
  // as a lane is wide, so it reaches the outer edge of both lanes, and arms of neighbouring pairs,
  // 2.6 apart, can just meet at their tips.
  for (int p = 0; p < kWackyRunLanes / 2; ++p) {
    const float x = WackyRunLaneX(2 * p) + kWackyRunLaneWidth * 0.5f;
    CoursePiece(row, "Post", render::primitives::SharedCylinder(), render::Material::Lit(kSteel), {x, 0.3f, 0.0f},
                {0.22f, 0.3f, 0.22f});
    Object& pivot = CourseNode(row, "Sweeper", {x, 0.5f, 0.0f});
    CoursePiece(pivot, "Hub", render::primitives::SharedCylinder(), render::Material::Lit(kCourseRed), glm::vec3(0.0f),
                {0.36f, 0.12f, 0.36f});
    CoursePiece(pivot, "Bar", render::primitives::SharedBox(), render::Material::Lit(kCourseWhite, CandyStripes()),
                {kArm * 0.5f, 0.0f, 0.0f}, {kArm, 0.16f, 0.2f});
    CoursePiece(pivot, "Tip", render::primitives::SharedSphere(), render::Material::Lit(kCourseRed), {kArm, 0.0f, 0.0f},
                glm::vec3(0.26f));
    WackyRun_Hazard& h = Hazard(pivot, d, d.phaseStep * static_cast<float>(p));
    // Neighbouring arms get opposite signs, and so opposite directions of turn.
    h.sign = p % 2 == 0 ? 1.0f : -1.0f;
    h.moving = &pivot;
    // The box is centred half an arm out, so it runs from the post to the end of the bar at 1.3
    // and turns with the pivot.
    h.kill = &Lethal(pivot, ColliderKillChar::HorizontalSlice, {kArm, 0.22f, 0.22f}, {kArm * 0.5f, 0.0f, 0.0f});
  }
}

// Builds the three kinds that cross the course from side to side. They differ in mesh, reach and
// lethal box, but share the spacing in time and the final wiring below the switch.
void Sliders(Object& row, const WackyRun_HazardData& d) {
  // A count of zero or less still gives one piece, which also keeps the division by n below valid.
  const int n = std::max(d.count, 1);
  if (d.type == WackyRun_HazardType::Blade) {
    CoursePiece(row, "Slot", render::primitives::SharedBox(), render::Material::Lit(kDark), {0.0f, 0.0f, 0.0f},
                {kW * 2.0f, 0.02f, 0.22f});
  }
  for (int b = 0; b < n; ++b) {
    // Spreads the pieces evenly over one cycle before the row's own step is added. With two pieces
    // and a step of 0 the shifts are 0 and 0.5; with a step of 0.1 they are 0 and 0.6.
    const float shift = static_cast<float>(b) / static_cast<float>(n) + d.phaseStep * static_cast<float>(b);
    Object* moving = nullptr;
    WackyRun_Hazard* h = nullptr;
    switch (d.type) {
      case WackyRun_HazardType::Blade: {
        Object& m = CourseNode(row, "Blade", {0.0f, 0.4f, 0.0f});
        // The spin has its own node under the sliding one. The lethal box hangs from the sliding
        // node, so it follows the blade across but does not turn with the disc.
        Object& spin = CourseNode(m, "Spin");
        CoursePiece(spin, "Disc", render::primitives::SharedCylinder(), render::Material::Lit(kSteel), glm::vec3(0.0f),
                    {0.95f, 0.03f, 0.95f}, {90.0f, 0.0f, 0.0f});
        CoursePiece(spin, "Mark", render::primitives::SharedBox(), render::Material::Lit(kCourseRed), glm::vec3(0.0f),
                    {0.96f, 0.14f, 0.08f});
        CoursePiece(spin, "Mark", render::primitives::SharedBox(), render::Material::Lit(kCourseRed), glm::vec3(0.0f),
                    {0.14f, 0.96f, 0.08f});
        h = &Hazard(m, d, shift);
        // The reach is 5.95 from the middle. With half of the 0.9 wide lethal box that comes to
        // 6.4, just inside the course edge at 6.5.
        h->travel = kW - 0.55f;
        h->spinning = &spin;
        h->kill = &Lethal(m, ColliderKillChar::VerticalSlice, {0.9f, 0.9f, 0.14f});
        moving = &m;
        break;
      }
      case WackyRun_HazardType::SlidingWall: {
        Object& m = CourseNode(row, "Wall", {0.0f, 0.7f, 0.0f});
        CoursePiece(m, "Panel", render::primitives::SharedRoundedBox(),
                    render::Material::Lit(kCourseWhite, DangerStripes()), glm::vec3(0.0f), {3.6f, 1.4f, 0.5f});
        h = &Hazard(m, d, shift);
        // 4.65 plus half the panel's width, 1.8, is 6.45, so the wall stops short of the side
        // wall. A wider panel needs a smaller travel.
        h->travel = kW - 1.85f;
        h->kill = &Lethal(m, ColliderKillChar::Smash, {3.6f, 1.4f, 0.5f});
        moving = &m;
        break;
      }
      // Only blades, sliding walls and drums are sent here by BuildHazards, so the default case is
      // the drum. A further sliding kind needs its own case, or it would be built as a drum.
      default: {  // drum
        Object& m = CourseNode(row, "Drum", {0.0f, 0.55f, 0.0f});
        Object& spin = CourseNode(m, "Spin");
        CoursePiece(spin, "Body", render::primitives::SharedCylinder(),
                    render::Material::Lit(kCourseWhite, CandyStripes()), glm::vec3(0.0f), {1.1f, 0.6f, 1.1f},
                    {90.0f, 0.0f, 0.0f});
        h = &Hazard(m, d, shift);
        h->travel = kW - 0.6f;
        // The radius is half the body's 1.1 width and equals the height of the node, which rests
        // the drum on the floor at y = 0. Change the three together.
        h->radius = 0.55f;
        h->spinning = &spin;
        h->kill = &Lethal(m, ColliderKillChar::Smash, {1.1f, 1.1f, 1.2f});
        moving = &m;
        break;
      }
    }
    // Each case has set both pointers by now. Home is read from the node itself, so the heights
    // given above (0.4, 0.7 and 0.55) are kept as the centre of the motion's path.
    h->moving = moving;
    h->home = moving->localPosition();
  }
}

void Hammers(Object& row, const WackyRun_HazardData& d) {
  // At least one hammer, so that the spacing below never divides by zero.
  const int n = std::max(d.count, 1);
  constexpr float kPivotY = 3.3f;
  constexpr float kArm = 2.6f;
  CoursePiece(row, "Beam", render::primitives::SharedCylinder(), render::Material::Lit(kSteel),
              {0.0f, kPivotY + 0.1f, 0.0f}, {0.2f, kW + 0.4f, 0.2f}, {0.0f, 0.0f, 90.0f});
  for (float side : {-1.0f, 1.0f}) {
    CoursePiece(row, "Leg", render::primitives::SharedRoundedBox(), render::Material::Lit(kSteel),
                {side * (kW + 0.4f), (kPivotY + 0.1f) * 0.5f, 0.0f}, {0.3f, kPivotY + 0.1f, 0.3f});
  }
  for (int b = 0; b < n; ++b) {
    // Cuts the width into n equal parts and hangs a hammer in the middle of each. One hammer is at
    // x = 0, two are at -3.25 and 3.25, three at about -4.33, 0 and 4.33.
    const float x = -kW + (2.0f * static_cast<float>(b) + 1.0f) * kW / static_cast<float>(n);
    Object& pivot = CourseNode(row, "Hammer", {x, kPivotY, 0.0f});
    CoursePiece(pivot, "Arm", render::primitives::SharedBox(), render::Material::Lit(kSteel),
                {0.0f, -kArm * 0.5f, 0.0f}, {0.12f, kArm, 0.12f});
    // The head sits at the end of the arm, 2.6 below the pivot, so at the bottom of the swing its
    // centre is 0.7 above the floor. Turning the pivot carries arm, mallet and lethal box along.
    Object& head = CourseNode(pivot, "Head", {0.0f, -kArm, 0.0f});
    CoursePiece(head, "Mallet", render::primitives::SharedCylinder(), render::Material::Lit(kCourseRed),
                glm::vec3(0.0f), {0.75f, 0.55f, 0.75f}, {0.0f, 0.0f, 90.0f});
    CoursePiece(head, "Band", render::primitives::SharedCylinder(), render::Material::Lit(kCourseWhite),
                glm::vec3(0.0f), {0.78f, 0.1f, 0.78f}, {0.0f, 0.0f, 90.0f});
    WackyRun_Hazard& h = Hazard(pivot, d, d.phaseStep * static_cast<float>(b));
    h.moving = &pivot;
    // Attached to the head and not to the pivot, so the arm itself does not kill. Hanging straight
    // down, the box covers heights from 0.325 to 1.075, which is within a runner's body.
    h.kill = &Lethal(head, ColliderKillChar::Smash, {1.1f, 0.75f, 0.75f});
  }
}

void Pounders(Object& row, const WackyRun_HazardData& d) {
  constexpr float kUp = 2.3f;
  CoursePiece(row, "Gantry", render::primitives::SharedBox(), render::Material::Lit(kSteel), {0.0f, kUp + 1.15f, 0.0f},
              {kW * 2.0f + 0.8f, 0.2f, 0.5f});
  for (float side : {-1.0f, 1.0f}) {
    CoursePiece(row, "Leg", render::primitives::SharedRoundedBox(), render::Material::Lit(kSteel),
                {side * (kW + 0.4f), (kUp + 1.15f) * 0.5f, 0.0f}, {0.3f, kUp + 1.15f, 0.4f});
  }
  // Counts pieces built, not lanes, so the wave has no jumps where lanes are left out: lanes 2, 5
  // and 7 get shifts of 0, 1 and 2 steps.
  int piece = 0;
  for (int lane : LanesOf(d)) {
    const float x = WackyRunLaneX(lane);
    CoursePiece(row, "Mark", render::primitives::SharedPlane(), render::Material::Lit(kCourseWhite, DangerStripes()),
                {x, 0.006f, 0.0f}, {1.2f, 1.0f, 1.0f});
    // The block starts raised: its centre is at 2.75 and, being 0.9 high, its underside at 2.3.
    // That is the travel set below, so a full drop brings the underside exactly to the floor. The
    // 0.45 here has to stay half the block's height.
    Object& block = CourseNode(row, "Pounder", {x, kUp + 0.45f, 0.0f});
    CoursePiece(block, "Block", render::primitives::SharedRoundedBox(), render::Material::Lit(kCourseRed),
                glm::vec3(0.0f), {1.2f, 0.9f, 1.0f});
    // Set 0.01 in front of the block's near side, which is at z = -0.5, so the stripes face the
    // oncoming runner and do not flicker against the block.
    CoursePiece(block, "Face", render::primitives::SharedBox(), render::Material::Lit(kCourseWhite, DangerStripes()),
                {0.0f, -0.3f, -0.51f}, {1.1f, 0.25f, 0.02f});
    WackyRun_Hazard& h = Hazard(block, d, d.phaseStep * static_cast<float>(piece++));
    h.moving = &block;
    h.home = block.localPosition();
    h.travel = kUp;
    h.kill = &Lethal(block, ColliderKillChar::Smash, {1.2f, 0.9f, 1.0f});
  }
}

// Places one ram on either side, outside the course. Count and lanes of the row are not used.
void Pushers(Object& row, const WackyRun_HazardData& d) {
  constexpr float kLength = 5.0f;
  constexpr float kReach = 3.9f;
  for (float side : {-1.0f, 1.0f}) {
    CoursePiece(row, "Housing", render::primitives::SharedRoundedBox(), render::Material::Lit(kSteel),
                {side * (kW + 2.9f), 0.6f, 0.0f}, {kLength + 0.6f, 1.2f, 1.4f});
    // At rest the ram's centre is at 9 and its inner end at 6.5, flush with the course edge.
    // Pushed out by 3.9, the inner end is at 2.6 from the middle, so even with both rams out a
    // strip 5.2 wide, four lanes, stays open. The outer end is then at 7.6, still beyond the
    // lanes.
    Object& ram = CourseNode(row, "Pusher", {side * (kW + kLength * 0.5f), 0.45f, 0.0f});
    CoursePiece(ram, "Ram", render::primitives::SharedRoundedBox(),
                render::Material::Lit(kCourseWhite, DangerStripes()), glm::vec3(0.0f), {kLength, 0.9f, 1.0f});
    CoursePiece(ram, "Head", render::primitives::SharedRoundedBox(), render::Material::Lit(kCourseRed),
                {-side * (kLength * 0.5f - 0.15f), 0.0f, 0.0f}, {0.32f, 1.0f, 1.1f});
    // Only the ram on the positive side is shifted: a phaseStep of 0 drives both together, 0.5
    // makes them take turns.
    WackyRun_Hazard& h = Hazard(ram, d, side > 0.0f ? d.phaseStep : 0.0f);
    h.moving = &ram;
    h.home = ram.localPosition();
    h.travel = kReach;
    // Points the travel inwards: the ram at positive x moves towards negative x and the other way
    // round.
    h.sign = -side;
    h.kill = &Lethal(ram, ColliderKillChar::Smash, {kLength, 0.9f, 1.0f});
  }
}

void Mines(Object& row, const WackyRun_HazardData& d) {
  int piece = 0;
  for (int lane : LanesOf(d)) {
    const float x = WackyRunLaneX(lane);
    CoursePiece(row, "Hatch", render::primitives::SharedDisc(), render::Material::Lit(kCourseWhite, DangerStripes()),
                {x, 0.006f, 0.0f}, {0.8f, 1.0f, 0.8f});
    // In its hatch the mine is buried in the floor slab: the lethal box, 0.6 high, has its top at
    // -0.05. The travel of 0.6 raises the box to between -0.05 and 0.55, where it reaches a
    // runner's legs. A higher start would let a resting mine touch runners.
    Object& mine = CourseNode(row, "Mine", {x, -0.35f, 0.0f});
    CoursePiece(mine, "Shell", render::primitives::SharedSphere(), render::Material::Lit(kDark), glm::vec3(0.0f),
                glm::vec3(0.5f));
    CoursePiece(mine, "Band", render::primitives::SharedCylinder(), render::Material::Lit({1.0f, 0.82f, 0.12f, 1.0f}),
                glm::vec3(0.0f), {0.53f, 0.04f, 0.53f});
    Object& light = CoursePiece(mine, "Light", render::primitives::SharedSphere(), render::Material::Unlit(kCourseRed),
                                {0.0f, 0.25f, 0.0f}, glm::vec3(0.16f));
    render::ParticleSettings boom;
    boom.bursts.push_back({0.0f, 28});
    boom.lifetime = {0.3f, 0.6f};
    boom.speed = {2.0f, 5.0f};
    boom.size = {0.2f, 0.4f};
    boom.startColor = {1.0f, 0.85f, 0.2f, 1.0f};
    boom.startColorAlt = {1.0f, 0.35f, 0.1f, 1.0f};
    boom.gravity = {0.0f, -2.0f, 0.0f};
    boom.sizeAtEnd = 1.6f;
    auto& fx = mine.AddComponent<render::ParticleSystem>(boom);
    WackyRun_Hazard& h = Hazard(mine, d, d.phaseStep * static_cast<float>(piece++));
    h.moving = &mine;
    h.home = mine.localPosition();
    h.travel = 0.6f;
    h.light = &light;
    Collider_KillChar& kill = Lethal(mine, ColliderKillChar::Bomb, {0.6f, 0.6f, 0.6f});
    // The action holds a handle and tests it before use, so a kill reported after the particle
    // system is gone does nothing instead of reaching a dead object.
    engine::core::Handle<render::ParticleSystem> handle(&fx);
    kill.action = [handle] {
      if (handle) handle->Play();
    };
    h.kill = &kill;
  }
}

void WaterGap(Object& row, const WackyRun_HazardData& d, Object& level) {
  // For this kind the row's z is the near edge of the gap and not its middle, as BuildGround also
  // assumes when it leaves out the floor from z to z + length. Pieces are therefore centred half a
  // length further on.
  const float mid = d.length * 0.5f;
  // The water: a surface, a lethal volume under it and a bottom that drowned runners rest on.
  CoursePiece(row, "Water", render::primitives::SharedPlane(), render::Material::Lit({0.32f, 0.64f, 0.98f, 0.82f}),
              {0.0f, -0.32f, mid}, {kW * 2.0f, 1.0f, d.length});
  CoursePiece(row, "Deep", render::primitives::SharedPlane(), render::Material::Lit({0.16f, 0.42f, 0.82f, 1.0f}),
              {0.0f, -1.9f, mid}, {kW * 2.0f, 1.0f, d.length});
  Object& bottom = CourseNode(row, "Bottom", {0.0f, -2.25f, mid});
  // Solid, with its top at -2.0, just under the water volume, which spans -1.95 to -0.35. A runner
  // on a plank level with the floor is above that volume.
  bottom.AddComponent<physics::BoxCollider>(glm::vec3(kW * 2.0f, 0.5f, d.length));
  Object& water = CourseNode(row, "WaterVolume", {0.0f, -1.15f, mid});
  auto& box = water.AddComponent<physics::BoxCollider>(glm::vec3(kW * 2.0f, 1.6f, d.length), glm::vec3(0.0f), true);
  auto& kill = water.AddComponent<Collider_KillChar>();
  kill.colliderKillChar = ColliderKillChar::Water;
  kill.collider = &box;
  (void)level;
  // A sinking tile in every lane: a lane over water is always crossable, at the right moment.
  for (int lane = 0; lane < kWackyRunLanes; ++lane) {
    // The plank is 0.4 thick, so a centre at -0.2 puts its top at y = 0, level with the floor on
    // both sides of the gap.
    Object& tile = CourseNode(row, "Tile", {WackyRunLaneX(lane), -0.2f, mid});
    CoursePiece(tile, "Plank", render::primitives::SharedRoundedBox(),
                render::Material::Lit({0.99f, 0.74f, 0.42f, 1.0f}), glm::vec3(0.0f),
                {kWackyRunLaneWidth - 0.08f, 0.4f, d.length - 0.12f});
    auto& body = tile.AddComponent<physics::Rigidbody>();
    // Kinematic, so the hazard's motion places the plank and neither gravity nor a runner's weight
    // does. The autoplay also relies on the body: it takes a floor without one as still, and
    // watches one with a body for sinking.
    body.SetKinematic(true);
    tile.AddComponent<physics::BoxCollider>(glm::vec3(kWackyRunLaneWidth - 0.08f, 0.4f, d.length - 0.12f));
    WackyRun_Hazard& h = Hazard(tile, d, d.phaseStep * static_cast<float>(lane));
    h.moving = &tile;
    h.home = tile.localPosition();
    // A drop of 1.4 takes the top from 0 to -1.4, well inside the water volume, so whoever stays
    // on the plank drowns there. The plank has no lethal part of its own; the water does the
    // killing.
    h.travel = 1.4f;
  }
}

// The floor between z0 and z1: a solid slab, bands of the second colour and the lane lines.
void FloorStretch(Object& level, const WackyRun_CourseData& c, float z0, float z1) {
  const float len = z1 - z0;
  // Also drops stretches of negative length, which BuildGround asks for when water gaps overlap.
  if (len <= 0.01f) return;
  Object& slab =
      CoursePiece(level, "Floor", render::primitives::SharedBox(), render::Material::Lit(Opaque(c.floorColor)),
                  {0.0f, -0.5f, (z0 + z1) * 0.5f}, {kW * 2.0f, 1.0f, len});
  // A unit box is enough, since the slab's object is scaled to the full size of the floor. The
  // real size here would be multiplied by that scale again.
  slab.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
  constexpr float kBand = 6.0f;
  // Bands start at multiples of 6, every second one, and the last is cut off at z1. A stretch from
  // -10 has them at -6, 6, 18 and so on; one from 23 starts at 24. They lie at 0.003, with lane
  // lines at 0.005 and other floor marks above, so that flat pieces do not flicker through each
  // other.
  for (float z = std::ceil(z0 / kBand) * kBand; z < z1; z += 2.0f * kBand) {
    const float e = std::min(z + kBand, z1);
    CoursePiece(level, "Band", render::primitives::SharedPlane(), render::Material::Lit(Opaque(c.floorColorAlt)),
                {0.0f, 0.003f, (z + e) * 0.5f}, {kW * 2.0f, 1.0f, e - z});
  }
  // Starts at 1, because a line is drawn on the left edge of its lane: ten lanes need nine lines,
  // and the outer edges have the walls.
  for (int i = 1; i < kWackyRunLanes; ++i) {
    CoursePiece(level, "LaneLine", render::primitives::SharedPlane(), render::Material::Lit({1.0f, 1.0f, 1.0f, 1.0f}),
                {WackyRunLaneX(i) - kWackyRunLaneWidth * 0.5f, 0.005f, (z0 + z1) * 0.5f}, {0.06f, 1.0f, len});
  }
}

// A trigger across all lanes, 0.6 deep and from the floor up to 3, so a runner cannot pass beside
// it. The caller adds the component that reacts to it.
Object& FullWidthVolume(Object& parent, const char* name, float z) {
  Object& o = CourseNode(parent, name, {0.0f, 1.5f, z});
  o.AddComponent<physics::BoxCollider>(glm::vec3(kW * 2.0f, 3.0f, 0.6f), glm::vec3(0.0f), true);
  return o;
}

render::ParticleSystem& FinishConfetti(Object& parent, const glm::vec3& at, const glm::vec4& a, const glm::vec4& b,
                                       float tilt) {
  Object& o = CourseNode(parent, "Confetti", at);
  o.SetLocalEulerAngles({0.0f, 0.0f, tilt});
  render::ParticleSettings s;
  s.duration = 1.2f;
  // The three bursts make 160 particles, and since each lives at least 1.8 s, all can be alive
  // after the last burst at 0.8 s. Keep maxParticles above that sum when adding to them, and the
  // bursts inside the duration.
  s.bursts = {{0.0f, 70}, {0.4f, 50}, {0.8f, 40}};
  s.lifetime = {1.8f, 2.8f};
  s.speed = {5.0f, 9.0f};
  s.size = {0.12f, 0.22f};
  s.angularSpeed = {-360.0f, 360.0f};
  s.startColor = a;
  s.startColorAlt = b;
  s.gravity = {0.0f, -4.0f, 0.0f};
  s.drag = 0.8f;
  s.shape = render::ParticleSettings::Shape::Cone;
  s.coneAngle = 30.0f;
  s.maxParticles = 220;
  return o.AddComponent<render::ParticleSystem>(s);
}

// The ground: floor stretches around the water gaps, low side walls outside every lane, the
// grass beyond and the start line.
void BuildGround(Object& level, const WackyRun_CourseData& c, float zMin, float zMax) {
  std::vector<std::pair<float, float>> gaps;
  for (const auto& h : c.hazards) {
    if (h.type == WackyRun_HazardType::Tiles) gaps.emplace_back(h.z, h.z + h.length);
  }
  // The loop below walks the course from front to back, while the data may list its hazards in any
  // order.
  std::sort(gaps.begin(), gaps.end());
  float from = zMin;
  for (const auto& [g0, g1] : gaps) {
    FloorStretch(level, c, from, g0);
    // Takes the further end so that overlapping gaps do not put floor back over water. With gaps
    // 20 to 25 and 21 to 23, the floor resumes at 25, not at 23.
    from = std::max(from, g1);
  }
  FloorStretch(level, c, from, zMax);

  for (float side : {-1.0f, 1.0f}) {
    Object& wall =
        CoursePiece(level, "Wall", render::primitives::SharedRoundedBox(), render::Material::Lit(Opaque(c.wallColor)),
                    {side * (kW + 0.35f), 0.4f, (zMin + zMax) * 0.5f}, {0.7f, 0.8f, zMax - zMin});
    wall.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
    CoursePiece(level, "Rim", render::primitives::SharedBox(), render::Material::Lit(kCourseWhite),
                {side * (kW + 0.35f), 0.82f, (zMin + zMax) * 0.5f}, {0.74f, 0.06f, zMax - zMin});
  }
  CoursePiece(level, "Grass", render::primitives::SharedPlane(), render::Material::Lit({0.62f, 0.86f, 0.56f, 1.0f}),
              {0.0f, -1.0f, (zMin + zMax) * 0.5f}, {160.0f, 1.0f, zMax - zMin + 120.0f});
  CoursePiece(level, "StartLine", render::primitives::SharedPlane(), render::Material::Lit(kCourseWhite),
              {0.0f, 0.006f, 0.7f}, {kW * 2.0f, 1.0f, 0.25f});
}

void BuildHazards(Object& root, Object& level, const WackyRun_CourseData& c) {
  Object& hazards = CourseNode(root, "Hazards");
  for (const auto& h : c.hazards) {
    // The row's node carries the z of the data, so the builders below work in coordinates local to
    // the row, with z = 0 at the hazard.
    Object& row = CourseNode(hazards, "Row", {0.0f, 0.0f, h.z});
    // There is no default: a hazard type without a case here would leave an empty row on the
    // course.
    switch (h.type) {
      case WackyRun_HazardType::Sweeper:
        Sweepers(row, h);
        break;
      case WackyRun_HazardType::Blade:
      case WackyRun_HazardType::SlidingWall:
      case WackyRun_HazardType::Drum:
        Sliders(row, h);
        break;
      case WackyRun_HazardType::Hammer:
        Hammers(row, h);
        break;
      case WackyRun_HazardType::Pounder:
        Pounders(row, h);
        break;
      case WackyRun_HazardType::Pusher:
        Pushers(row, h);
        break;
      case WackyRun_HazardType::Mine:
        Mines(row, h);
        break;
      case WackyRun_HazardType::Tiles:
        WaterGap(row, h, level);
        break;
    }
  }
}

// Checkpoints with their line and flags (the last one is the end of the course, past the
// finish, and has neither).
std::vector<engine::core::Handle<Collider_Checkpoint>> BuildCheckpoints(Object& volumes, Object& level,
                                                                        const WackyRun_CourseData& c) {
  std::vector<engine::core::Handle<Collider_Checkpoint>> checkpoints;
  for (std::size_t i = 0; i < c.checkpoints.size(); ++i) {
    const float z = c.checkpoints[i];
    Object& v = FullWidthVolume(volumes, "Checkpoint", z);
    // Moves the object down to the floor, and the next line raises the box by the same 1.5, so the
    // trigger stays where it was while the checkpoint's own position is at ground level. The two
    // lines belong together.
    v.SetLocalPosition({0.0f, 0.0f, z});
    v.GetComponent<physics::BoxCollider>()->SetCenter({0.0f, 1.5f, 0.0f});
    checkpoints.emplace_back(&v.AddComponent<Collider_Checkpoint>());
    // Relies on the loader having added the end of the course as the last entry. In data without
    // it, the last real checkpoint would go without line and flags.
    if (i + 1 == c.checkpoints.size()) continue;
    CoursePiece(level, "CheckpointLine", render::primitives::SharedPlane(),
                render::Material::Lit({0.35f, 0.8f, 1.0f, 1.0f}), {0.0f, 0.007f, z}, {kW * 2.0f, 1.0f, 0.35f});
    for (float side : {-1.0f, 1.0f}) {
      CoursePiece(level, "FlagPole", render::primitives::SharedCylinder(), render::Material::Lit(kCourseWhite),
                  {side * (kW + 0.35f), 1.3f, z}, {0.08f, 0.9f, 0.08f});
      CoursePiece(level, "Flag", render::primitives::SharedBox(), render::Material::Lit({0.35f, 0.8f, 1.0f, 1.0f}),
                  {side * (kW + 0.35f) - side * 0.32f, 1.95f, z}, {0.6f, 0.4f, 0.04f});
    }
  }
  return checkpoints;
}

std::vector<engine::core::Handle<Collider_ChangeCamera>> BuildCameraVolumes(Object& volumes,
                                                                            const WackyRun_CourseData& c) {
  std::vector<engine::core::Handle<Collider_ChangeCamera>> cameras;
  for (const auto& cam : c.cameras) {
    Object& v = FullWidthVolume(volumes, "ChangeCamera", cam.z);
    auto& cc = v.AddComponent<Collider_ChangeCamera>();
    cc.idStateCamera = cam.idStateCamera;
    cameras.emplace_back(&cc);
  }
  return cameras;
}

// The finish: a chequered band under an arch, and confetti from both posts and the middle.
std::vector<engine::core::Handle<render::ParticleSystem>> BuildFinishArch(Object& volumes, Object& level,
                                                                          const WackyRun_CourseData& c) {
  FullWidthVolume(volumes, "FinishLine", c.finishZ).AddComponent<Collider_FinishChar>();
  render::Material chequer = render::Material::Lit(kCourseWhite, ChequerTexture());
  // Tiling belongs to the material, so the band and the banner each get their own while sharing
  // one texture.
  chequer.tiling = {4.0f, 0.5f};
  CoursePiece(level, "FinishBand", render::primitives::SharedPlane(), chequer, {0.0f, 0.008f, c.finishZ},
              {kW * 2.0f, 1.0f, 1.6f});
  for (float side : {-1.0f, 1.0f}) {
    CoursePiece(level, "ArchPost", render::primitives::SharedRoundedBox(), render::Material::Lit(kCourseRed),
                {side * (kW + 0.35f), 1.8f, c.finishZ}, {0.5f, 3.6f, 0.5f});
  }
  render::Material banner = render::Material::Lit(kCourseWhite, ChequerTexture());
  banner.tiling = {4.0f, 0.25f};
  CoursePiece(level, "ArchBanner", render::primitives::SharedBox(), banner, {0.0f, 3.6f, c.finishZ},
              {kW * 2.0f + 1.2f, 0.5f, 0.25f});
  std::vector<engine::core::Handle<render::ParticleSystem>> confetti;
  // The tilts at the two posts have opposite signs, which leans both emitters towards the middle
  // of the course; the one in the middle stands straight.
  confetti.emplace_back(&FinishConfetti(level, {-kW - 0.35f, 3.7f, c.finishZ}, {1.0f, 0.3f, 0.45f, 1.0f},
                                        {1.0f, 0.85f, 0.2f, 1.0f}, -25.0f));
  confetti.emplace_back(&FinishConfetti(level, {kW + 0.35f, 3.7f, c.finishZ}, {0.3f, 0.65f, 1.0f, 1.0f},
                                        {0.4f, 0.95f, 0.5f, 1.0f}, 25.0f));
  confetti.emplace_back(
      &FinishConfetti(level, {0.0f, 3.7f, c.finishZ}, {0.75f, 0.45f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}, 0.0f));
  return confetti;
}

// The race controller with the course's tuning, camera poses and templates, and one start point
// per contestant in its lane.
WackyRun_Manager& AddRaceManager(Object& root, const WackyRun_CourseData& c) {
  WackyRun_Manager& m = root.AddComponent<WackyRun_Manager>();
  m.minigame = Minigame::WackyRun;
  m.speedChar = c.speedChar;
  m.amountAIReviveFree = c.amountAIReviveFree;
  m.isPlayerReviveFree = c.isPlayerReviveFree;
  m.colorFog = c.colorFog;
  m.skyColor = c.skyColor;
  m.pos_CameraIntro = c.pos_CameraIntro;
  m.localPositionPlayGame = c.localPositionPlayGame;
  m.anglePlayGame = c.anglePlayGame;
  m.localPositionInGame_0 = c.localPositionInGame_0;
  m.angleInGame_0 = c.angleInGame_0;
  m.localPositionWinGame = c.localPositionWinGame;
  m.angleWinGame = c.angleWinGame;
  m.prefab_AIBot = BotTemplate();
  m.prefab_Indicator = IndicatorTemplate();
  m.prefab_EffectDamaged = EffectDamagedTemplate();
  // The position in the list is the character's index, so the points are added in index order and
  // the lane comes from WackyRunLaneOfChar. The height of 0.05 starts characters just clear of the
  // floor.
  for (int k = 0; k < m.maxCharacter; ++k) m.nodes_Start.push_back({WackyRunLaneX(WackyRunLaneOfChar(k)), 0.05f, 0.0f});
  return m;
}

}  // namespace

engine::core::Template WackyRunTemplate(const WackyRun_CourseData& c) {
  engine::core::Template t;
  t.name = c.name;
  // Captures the course by value, because the template may be built long after the caller's data
  // is gone, and more than once.
  t.build = [c](Object& root) {
    root.SetName(c.name);
    Object& level = CourseNode(root, "Level");
    const float zMin = -10.0f;
    // Leaves floor beyond the end of the course: a finish at 100 gives an end at 108 and floor up
    // to 122, so runners still have ground under them past the last checkpoint.
    const float zMax = c.endZ() + 14.0f;
    BuildGround(level, c, zMin, zMax);
    BuildHazards(root, level, c);
    Object& volumes = CourseNode(root, "Volumes");
    auto checkpoints = BuildCheckpoints(volumes, level, c);
    auto cameras = BuildCameraVolumes(volumes, c);
    auto confetti = BuildFinishArch(volumes, level, c);
    WackyRun_Manager& m = AddRaceManager(root, c);
    // The volumes are built first and their handles handed to the manager here. Checkpoints keep
    // the order of the course data, front to back.
    m.listCheckpoint = std::move(checkpoints);
    m.listChangeCameras = std::move(cameras);
    m.confettiFinish = std::move(confetti);
  };
  return t;
}

}  // namespace game

// Builds a slope from its data: a pastel ramp in bands climbing towards +z between low walls,
// flags along both sides, the start line, the chequered finish arch with its confetti, the
// waypoints, the rock thrower with one rock template per rock of the file, and the controller.
// The ramp and the walls are solid; the rocks are heavy rolling spheres with a lethal volume
// a little larger than their body.
#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/match/effects.h"
#include "game/match/collision_layers.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"
#include "game/minigames/sidestep_slope/sidestep_slope_manager.h"
#include "game/minigames/sidestep_slope/sidestep_slope_map.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;
namespace physics = engine::physics;

namespace {

constexpr float kThickness = 2.0f;
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kRed{0.93f, 0.24f, 0.24f, 1.0f};

// The position is local to the parent: nodes under the ramp take on its tilt, while nodes under
// the level stay upright.
Object& Node(Object& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

// The scale sits on the object itself, so a collider or child added to the result is scaled along
// with the mesh.
Object& Shape(Object& parent, const char* name, const render::MeshPtr& mesh, const render::Material& material,
              const glm::vec3& at, const glm::vec3& scale) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(scale);
  o.AddComponent<render::MeshRenderer>(mesh, material);
  return o;
}

glm::vec4 Rgb(const glm::vec3& c) { return {c, 1.0f}; }

// Made on the first call and then shared by the finish band and the arch banner of every slope.
const render::TexturePtr& Chequer() {
  static const render::TexturePtr t = render::Texture::Checker(64, 8, {0.12f, 0.12f, 0.14f, 1.0f}, kWhite);
  return t;
}

render::ParticleSystem& Confetti(Object& parent, const glm::vec3& at, const glm::vec4& a, const glm::vec4& b,
                                 float tilt) {
  Object& o = Node(parent, "Confetti", at);
  o.SetLocalEulerAngles({0.0f, 0.0f, tilt});
  render::ParticleSettings s = ConfettiPaper(a, b);
  s.duration = 1.2f;
  s.bursts = {{0.0f, 70}, {0.4f, 50}, {0.8f, 40}};
  s.lifetime = {1.8f, 2.8f};
  s.speed = {5.0f, 9.0f};
  s.size = {0.12f, 0.22f};
  s.gravity = {0.0f, -4.0f, 0.0f};
  s.drag = 0.8f;
  auto& ps = o.AddComponent<render::ParticleSystem>(s);
  return ps;
}

// A rock: a heavy sphere that rolls (lumps on it show it turning) and kills what it touches.
engine::core::Template RockTemplate(const SidestepSlope_RockData& r, float drag, int index) {
  engine::core::Template t;
  t.name = "SidestepSlope_Rock_" + std::to_string(index);
  // Captured by value, because the build runs later, when a rock is made, and the slope data may
  // be gone by then.
  t.build = [r, drag](Object& o) {
    o.SetName("SidestepSlope_Rock");
    auto& body = o.AddComponent<physics::SphereCollider>(r.radius);
    body.SetFriction(0.9f);
    auto& rigid = o.AddComponent<physics::Rigidbody>();
    // Mass follows the volume, so it grows with the cube of the radius: 0.9 gives 40 * 0.729,
    // about 29, and twice the radius gives eight times the mass.
    rigid.SetMass(40.0f * r.radius * r.radius * r.radius);
    rigid.SetDrag(drag);
    rigid.SetAngularDrag(0.05f);
    // The solid sphere keeps others out at the radius, so the lethal volume has to reach further
    // to overlap a character that touches the rock: 1.02 for a radius of 0.9.
    auto& volume = o.AddComponent<physics::SphereCollider>(r.radius + 0.12f, glm::vec3(0.0f), true);
    volume.SetLayer(kLayerCharacterVolume);
    auto& lethal = o.AddComponent<Collider_KillChar>();
    lethal.colliderKillChar = ColliderKillChar::Smash;
    lethal.collider = &volume;
    auto& rock = o.AddComponent<SidestepSlope_Rock>();
    rock.rigid = &rigid;

    // The scale is a diameter, 1.8 for a radius of 0.9, so the look matches the solid sphere.
    Shape(o, "Body", render::primitives::SharedLowSphere(), render::Material::Lit(Rgb(r.color)), glm::vec3(0.0f),
          glm::vec3(2.0f * r.radius));
    // Lumps spread over the sphere by the golden angle, lighter than the body.
    const glm::vec4 lump = Rgb(glm::min(r.color * 1.55f + glm::vec3(0.05f), glm::vec3(1.0f)));
    for (int i = 0; i < r.lumps; ++i) {
      // Takes the middle of equal slices of height, which cover equal areas of a sphere; five
      // lumps get y = 0.8, 0.4, 0, -0.4 and -0.8. The half step keeps lumps off the poles.
      const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(r.lumps);
      // Radius of the unit sphere's circle at height y, 0.6 for y = 0.8; the max keeps a rounding
      // error from reaching the root as a negative number.
      const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
      const float a = static_cast<float>(i) * 2.3999632f;
      const glm::vec3 dir{ring * std::cos(a), y, ring * std::sin(a)};
      // Odd lumps are darker than the body and sizes cycle through 0.55, 0.65 and 0.75 of the
      // radius. Lumps carry no collider, so the rock still rolls as a plain sphere.
      Shape(o, "Lump", render::primitives::SharedLowSphere(), render::Material::Lit(i % 2 == 0 ? lump : Rgb(r.color * 0.7f)),
            dir * r.radius * 0.78f, glm::vec3(r.radius * (0.55f + 0.1f * static_cast<float>(i % 3))));
    }
  };
  return t;
}

}  // namespace

// The data is copied into the build function, so the template does not depend on the caller's
// object. The waypoints must not be empty, since their last entry helps to set the length of the
// ramp.
engine::core::Template SidestepSlopeTemplate(const SidestepSlope_Data& d) {
  engine::core::Template t;
  t.name = d.name;
  t.build = [d](Object& root) {
    UseCollisionLayers(root.world());
    const float rad = glm::radians(d.angle);
    const float cosA = std::cos(rad), sinA = std::sin(rad);
    // The ramp begins 8 units below the start line, at z = 4, so rocks still have ground under
    // them at the default shrink and disable thresholds of 9.5 and 7.5.
    const float zLow = kSidestepStartZ - 8.0f;
    const float zHigh = kSidestepStartZ + std::max(d.length, d.waypoints.back()) + 12.0f;
    const float halfW = d.width * 0.5f;
    // The minus sign lifts the +z end; a positive angle about x would make the ramp fall away from
    // the start.
    const glm::quat tilt = glm::angleAxis(-rad, glm::vec3(1.0f, 0.0f, 0.0f));
    // This is the normal of the tilted surface, not the direction of the climb: the world's up
    // axis turned by the same tilt.
    const glm::vec3 upSlope{0.0f, cosA, -sinA};

    // The ramp: one tilted box, whose top face is the surface HeightAt describes.
    Object& level = Node(root, "Level");
    const float zMid = (zLow + zHigh) * 0.5f;
    // Length along the surface, longer than its extent in z: from z = 4 to 124 at 10 degrees it is
    // 120 / 0.985, about 121.9.
    const float along = (zHigh - zLow) / cosA;
    // The box is placed by its centre, so it goes half a thickness down along the normal; moving
    // it straight down instead would leave the top face off the height that HeightAt gives.
    Object& ramp = Node(level, "Slope", glm::vec3(0.0f, d.HeightAt(zMid), zMid) - upSlope * (0.5f * kThickness));
    ramp.SetLocalRotation(tilt);
    // One unit wider than the track on each side, so that the walls, which reach 0.9 past the
    // track's edge, stand on it.
    auto& rampBox = ramp.AddComponent<physics::BoxCollider>(glm::vec3(d.width + 2.0f, kThickness, along));
    rampBox.SetFriction(0.8f);
    rampBox.SetLayer(kLayerScenery);
    {
      // The walkable top for the bots' mesh, as its two triangles.
      const float y = 0.5f * kThickness;
      const float hz = 0.5f * along;
      // In the ramp's own space, so it tilts with it. It covers the track's width only, leaving
      // out the strips under the walls, and both triangles are wound to face up.
      ramp.AddComponent<engine::nav::NavMeshSource>().SetMesh(
          {{-halfW, y, -hz}, {halfW, y, -hz}, {halfW, y, hz}, {-halfW, y, hz}}, {0, 2, 1, 0, 3, 2});
    }
    // Thinner than the collider and lowered by 0.05: the bottom faces match, while the top stops
    // at 0.9 and leaves the last 0.1 to the bands.
    Shape(ramp, "Base", render::primitives::SharedBox(), render::Material::Lit(Rgb(d.slopeColor * 0.72f)),
          glm::vec3(0.0f, -0.05f, 0.0f), {d.width + 2.0f, kThickness - 0.1f, along});
    // Bands across the slope: their edges run past the runners and read as the climb.
    constexpr float kBand = 4.0f;
    int band = 0;
    for (float s = 0.0f; s < along; s += kBand, ++band) {
      // The last band is cut to what remains: a length of 121.9 takes 30 full bands and one of
      // 1.9. The 0.04 taken off below leaves a thin gap between neighbours.
      const float len = std::min(kBand, along - s);
      Shape(ramp, "Band", render::primitives::SharedBox(),
            render::Material::Lit(Rgb(band % 2 == 0 ? d.slopeColor : d.slopeColorAlt)),
            {0.0f, 0.5f * kThickness - 0.04f, -0.5f * along + s + 0.5f * len}, {d.width + 2.0f, 0.1f, len - 0.04f});
    }
    // Walls on both sides keep the rocks on the slope; rims and grass beyond.
    for (float side : {-1.0f, 1.0f}) {
      // The inner face lies exactly at the track's edge: the centre is 0.45 outside it and the
      // wall is 0.9 wide.
      Object& wall = Shape(ramp, "Wall", render::primitives::SharedRoundedBox(), render::Material::Lit(Rgb(d.wallColor)),
                           {side * (halfW + 0.45f), 0.5f * kThickness + 0.45f, 0.0f}, {0.9f, 0.9f, along});
      // A unit box, because the wall object's scale already stretches it to full size; giving the
      // real size here would apply it twice.
      auto& wallBox = wall.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
      wallBox.SetBounciness(0.2f);
      wallBox.SetLayer(kLayerScenery);
      Shape(ramp, "Rim", render::primitives::SharedBox(), render::Material::Lit(kWhite),
            {side * (halfW + 0.45f), 0.5f * kThickness + 0.92f, 0.0f}, {0.94f, 0.06f, along});
      // Starts one unit outside the track, flush with the ramp's side, and lies below the running
      // surface.
      Shape(ramp, "Grass", render::primitives::SharedBox(), render::Material::Lit({0.5f, 0.76f, 0.45f, 1.0f}),
            {side * (halfW + 40.0f), -0.5f * kThickness, 0.0f}, {78.0f, 0.5f, along + 40.0f});
    }
    // The summit: a wall across the top, so nothing rolls off the back.
    Object& top = Node(level, "Summit", {0.0f, d.HeightAt(zHigh) + 1.0f, zHigh + 0.5f});
    // The summit hangs under the level, so it stands upright. Being 4 high and centred one unit
    // above the surface, it reaches from one unit below it to three above, which leaves no gap
    // underneath.
    top.AddComponent<physics::BoxCollider>(glm::vec3(d.width + 2.0f, 4.0f, 1.0f)).SetLayer(kLayerScenery);
    Shape(top, "Look", render::primitives::SharedRoundedBox(), render::Material::Lit(Rgb(d.wallColor)), glm::vec3(0.0f),
          {d.width + 2.0f, 4.0f, 1.0f});
    // Far hills behind the summit.
    Shape(level, "Hill", render::primitives::SharedLowSphere(), render::Material::Lit({0.55f, 0.8f, 0.5f, 1.0f}),
          {0.0f, d.HeightAt(zHigh) - 14.0f, zHigh + 34.0f}, {110.0f, 40.0f, 40.0f});

    // Flags up both sides, every ten units.
    const glm::vec4 flagColors[] = {{1.0f, 0.42f, 0.5f, 1.0f}, {0.35f, 0.7f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.25f, 1.0f}};
    int f = 0;
    // With a length of 90 the finish is at z = 102, so rows stand at 18, 28 and so on up to 98:
    // nine rows, none crowding the arch.
    for (float z = kSidestepStartZ + 6.0f; z < d.finishZ() - 2.0f; z += 10.0f, ++f) {
      for (float side : {-1.0f, 1.0f}) {
        Object& pole = Node(level, "SidestepSlope_Flag", {side * (halfW + 0.45f), d.HeightAt(z) + 0.9f, z});
        auto& flag = pole.AddComponent<SidestepSlope_Flag>();
        // Row and side both shift the phase, so no two flags share one: the first row gets -1 and
        // 1, the second -0.1 and 1.9.
        flag.phase = static_cast<float>(f) * 0.9f + side;
        flag.listMeshRenderer.emplace_back(&Shape(pole, "Pole", render::primitives::SharedCylinder(),
                                                  render::Material::Lit(kWhite), {0.0f, 1.0f, 0.0f}, {0.09f, 1.0f, 0.09f}));
        // The pivot sits on the pole and the cloth is offset from it towards the track, so turning
        // this node swings the cloth about the pole rather than about its own middle.
        Object& swing = Node(pole, "Swing", {0.0f, 1.75f, 0.0f});
        flag.objFlag = &swing;
        flag.listMeshRenderer.emplace_back(&Shape(swing, "Cloth", render::primitives::SharedBox(),
                                                  render::Material::Lit(flagColors[f % 3]), {-side * 0.36f, 0.0f, 0.0f},
                                                  {0.66f, 0.42f, 0.04f}));
      }
    }

    // Start line and finish.
    auto across = [&](const char* name, float z, float depth, const render::Material& m) -> Object& {
      // Raised by half its thickness, so the strip lies on the surface instead of inside it. Its
      // parent is not tilted, hence the rotation below.
      Object& o = Shape(level, name, render::primitives::SharedBox(), m, {0.0f, d.HeightAt(z) + 0.02f, z},
                        {d.width, 0.04f, depth});
      o.SetLocalRotation(tilt);
      return o;
    };
    across("StartLine", kSidestepStartZ + 0.7f, 0.25f, render::Material::Lit(kWhite));
    render::Material chequer = render::Material::Lit(kWhite, Chequer());
    chequer.tiling = {4.0f, 0.5f};
    const float zF = d.finishZ();
    across("FinishBand", zF, 1.6f, chequer);
    Object& volumes = Node(root, "Volumes");
    Object& finish = Node(volumes, "FinishLine", {0.0f, d.HeightAt(zF) + 1.5f, zF});
    // The box is upright while the ground slopes, so the extra height sinks it a little into the
    // ramp: at 10 degrees it is 3.35 high and reaches 0.17 below the surface at its centre,
    // closing the gap on the downhill side.
    finish.AddComponent<physics::BoxCollider>(glm::vec3(d.width, 3.0f + 2.0f * sinA, 0.6f), glm::vec3(0.0f), true);
    finish.AddComponent<Collider_FinishChar>();
    for (float side : {-1.0f, 1.0f}) {
      // Posts stand on the walls' middle line, clear of the track, and their tops end at the
      // height of the banner's centre.
      Shape(level, "ArchPost", render::primitives::SharedRoundedBox(), render::Material::Lit(kRed),
            {side * (halfW + 0.45f), d.HeightAt(zF) + 1.8f, zF}, {0.5f, 3.6f, 0.5f});
    }
    render::Material banner = render::Material::Lit(kWhite, Chequer());
    banner.tiling = {4.0f, 0.25f};
    Shape(level, "ArchBanner", render::primitives::SharedBox(), banner, {0.0f, d.HeightAt(zF) + 3.6f, zF},
          {d.width + 1.4f, 0.5f, 0.25f});
    const float yArch = d.HeightAt(zF) + 3.7f;
    std::vector<engine::core::Handle<render::ParticleSystem>> confetti;
    confetti.emplace_back(&Confetti(level, {-halfW - 0.45f, yArch, zF}, {1.0f, 0.3f, 0.45f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}, -25.0f));
    confetti.emplace_back(&Confetti(level, {halfW + 0.45f, yArch, zF}, {0.3f, 0.65f, 1.0f, 1.0f}, {0.4f, 0.95f, 0.5f, 1.0f}, 25.0f));

    // The waypoints, on the slope's middle line.
    Object& path = Node(root, "Waypoints");
    std::vector<engine::core::Handle<Object>> waypoints;
    // Waypoint gives world coordinates while Node sets local ones, so the two agree only as long
    // as the root stands at the origin, unturned and unscaled.
    for (std::size_t i = 0; i < d.waypoints.size(); ++i) waypoints.emplace_back(&Node(path, "Waypoint", d.Waypoint(i)));

    // The thrower and its rock templates.
    Object& thrower = Node(root, "SidestepSlope_Map");
    SidestepSlope_Map& map = thrower.AddComponent<SidestepSlope_Map>();
    map.periodThrow = d.periodThrow;
    map.speedX = d.speedX;
    map.speedY = d.speedY;
    map.speedZ = d.speedZ;
    map.velocityZMin = d.velocityZMin;
    map.minPositionZ_Shrink = d.minPositionZ_Shrink;
    map.minPositionZ_Disable = d.minPositionZ_Disable;
    // Only the recipes are stored here; the index goes into each template's name to tell the rocks
    // apart.
    for (std::size_t i = 0; i < d.rocks.size(); ++i)
      map.listPrefabRocks.push_back(RockTemplate(d.rocks[i], d.rockDrag, static_cast<int>(i)));
    // Needs at least two waypoints: with fewer, the unsigned subtraction would wrap round to a
    // huge index.
    map.posThrow = d.Waypoint(d.waypoints.size() - 2);
    map.posThrow.x = 0.0f;

    // Added after the level, since it takes handles to the waypoints, the thrower and the confetti
    // made above.
    SidestepSlope_Manager& m = root.AddComponent<SidestepSlope_Manager>();
    m.speedChar = d.speedChar;
    m.speedDamagedChar = d.speedDamagedChar;
    m.amountAIReviveFree = d.amountAIReviveFree;
    m.isPlayerReviveFree = d.isPlayerReviveFree;
    m.colorFog = d.colorFog;
    m.skyColor = d.skyColor;
    m.pos_CameraIntro = d.pos_CameraIntro;
    m.localPositionPlayGame = d.localPositionPlayGame;
    m.anglePlayGame = d.anglePlayGame;
    m.localPositionWinGame = d.localPositionWinGame;
    m.angleWinGame = d.angleWinGame;
    // Rise per unit of z, about 0.176 at 10 degrees; it has to come from the same angle as the
    // ramp's tilt, or heights worked out from it would leave the surface.
    m.slopeTan = std::tan(rad);
    m.halfWidth = halfW;
    m.startZ = kSidestepStartZ;
    // 15 design units become 1.5 world units, here and for the revive lift.
    m.rangeWaypointReached = 15.0f * kSidestepScale;
    m.reviveLift = 15.0f * kSidestepScale;
    m.listTargetMove = std::move(waypoints);
    m.sidestepSlope_Map = &map;
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    // The number of start points comes from the controller's own maxCharacter, so the controller
    // must exist first.
    m.nodes_Start = SidestepStartPoints(d, m.maxCharacter);
    m.confettiFinish = std::move(confetti);
    SoundObject& hit = Node(root, "Sound_Hit").AddComponent<SoundObject>();
    hit.listDataSound.push_back(SoundBank::Sound("hit"));
    m.sound_Hit = &hit;
  };
  return t;
}

}  // namespace game

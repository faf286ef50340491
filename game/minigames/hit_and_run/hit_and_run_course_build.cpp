/*
 * Builds the scene of one course out of simple shapes: the boats, the finish, the edge floats and
 * the water. HitAndRunTemplate only returns a recipe; when its build function runs, the manager is
 * added first because its maxCharacter sets the number of lanes, then the map, the boats and the
 * surroundings follow. The same BuildBoat serves HitAndRunBoatTemplate, so a boat made later
 * matches the fleet. The builders store the parts they make in fields of HitAndRun_Boat,
 * HitAndRun_Map and HitAndRun_Manager, through which the match code reaches them.
 */
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/minigames/hit_and_run/hit_and_run_boat.h"
#include "game/minigames/hit_and_run/hit_and_run_course.h"
#include "game/minigames/hit_and_run/hit_and_run_manager.h"
#include "game/minigames/hit_and_run/hit_and_run_map.h"
#include "game/minigames/hit_and_run/hit_and_run_water.h"
#include "game/ui/scene_manager.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;
namespace prim = engine::render::primitives;

namespace {

// The boat's deck is its origin; the water line is a little under it.
constexpr float kWaterLevel = -0.32f;
// Where the balloon and the bomb stand: just ahead of the rider, within its reach.
constexpr float kBallAhead = -0.75f;

Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

// The size becomes the node's own scale and would stretch whatever hung below it, so parts are
// placed side by side under an unscaled parent.
render::MeshRenderer& Shape(Object& parent, const std::string& name, const render::MeshPtr& mesh, const glm::vec4& color,
                            const glm::vec3& at, const glm::vec3& size, bool lit = true) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(size);
  return o.AddComponent<render::MeshRenderer>(mesh, lit ? render::Material::Lit(color) : render::Material::Unlit(color));
}

SoundObject& Sound(Object& parent, const char* name) {
  Object& o = Node(parent, std::string("Sound_") + name);
  SoundObject& s = o.AddComponent<SoundObject>();
  s.listDataSound.push_back(SoundBank::Sound(name));
  return s;
}

void BuildBalloon(Object& anchor, HitAndRun_Boat& boat) {
  Object& balloon = Node(anchor, "obj_Balloon", {0.0f, HitAndRun_Boat::kBallDown, 0.0f});
  // Reach: from the rider's chest to over its head, a hand's width either side.
  boat.collider_Balloon =
      &balloon.AddComponent<engine::physics::BoxCollider>(glm::vec3(0.9f, 1.2f, 1.0f), glm::vec3(0.0f, 0.15f, 0.0f), true);
  balloon.AddComponent<Collider_Balloon>();
  // High over the rider's head, so the camera behind it sees the balloon.
  Object& skin = Node(balloon, "Skin", {0.0f, 1.05f, 0.0f});
  // These three hang under the skin, so the breathing scale of RestartBalloonScale carries them
  // along; the string and the collider sit outside it and keep their size.
  Shape(skin, "Ball", prim::SharedSphere(), {1.0f, 0.3f, 0.55f, 1.0f}, glm::vec3(0.0f), {0.85f, 0.98f, 0.85f});
  Shape(skin, "Shine", prim::SharedLowSphere(), {1.0f, 0.9f, 0.95f, 1.0f}, {-0.18f, 0.2f, 0.3f}, glm::vec3(0.18f), false);
  Shape(skin, "Knot", prim::SharedCone(), {0.9f, 0.2f, 0.45f, 1.0f}, {0.0f, -0.52f, 0.0f}, {0.16f, 0.12f, 0.16f});
  Shape(balloon, "String", prim::SharedCylinder(), {0.95f, 0.95f, 0.95f, 1.0f}, {0.0f, 0.1f, 0.0f}, {0.025f, 0.42f, 0.025f});
  balloon.SetActive(false);
  boat.obj_Balloon = &balloon;
  boat.obj_BalloonSkin = &skin;
}

void BuildBomb(Object& anchor, HitAndRun_Boat& boat) {
  Object& bomb = Node(anchor, "obj_Bomb", {0.0f, HitAndRun_Boat::kBallDown, 0.0f});
  // The same box as the balloon's, so a tap reaches either one equally.
  auto& volume =
      bomb.AddComponent<engine::physics::BoxCollider>(glm::vec3(0.9f, 1.2f, 1.0f), glm::vec3(0.0f, 0.15f, 0.0f), true);
  Collider_KillChar& lethal = bomb.AddComponent<Collider_KillChar>();
  lethal.colliderKillChar = ColliderKillChar::Bomb;
  lethal.isGetComponent_Collider_AttackChar = true;
  // Kept so that ShowBomb can switch the box on and Sink can switch it off.
  lethal.collider = &volume;
  // Dark and round with a red band and a burning fuse: nothing to touch.
  Shape(bomb, "Body", prim::SharedSphere(), {0.12f, 0.12f, 0.15f, 1.0f}, {0.0f, 0.95f, 0.0f}, glm::vec3(0.82f));
  Shape(bomb, "Band", prim::SharedCylinder(), {0.9f, 0.12f, 0.1f, 1.0f}, {0.0f, 0.95f, 0.0f}, {0.84f, 0.06f, 0.84f});
  Shape(bomb, "Cap", prim::SharedCylinder(), {0.3f, 0.3f, 0.32f, 1.0f}, {0.0f, 1.39f, 0.0f}, {0.22f, 0.06f, 0.22f});
  Shape(bomb, "Fuse", prim::SharedCylinder(), {0.55f, 0.42f, 0.25f, 1.0f}, {0.0f, 1.52f, 0.0f}, {0.05f, 0.09f, 0.05f});
  Object& spark = Node(bomb, "Spark", {0.0f, 1.64f, 0.0f});
  render::ParticleSettings ps;
  ps.looping = true;
  ps.playOnEnable = true;
  ps.rateOverTime = 30.0f;
  ps.lifetime = {0.15f, 0.35f};
  ps.speed = {0.4f, 1.2f};
  ps.size = {0.06f, 0.12f};
  ps.gravity = {0.0f, 0.0f, 0.0f};
  ps.startColor = {1.0f, 0.85f, 0.2f, 1.0f};
  ps.startColorAlt = {1.0f, 0.3f, 0.1f, 1.0f};
  ps.shapeRadius = 0.03f;
  // Enough room: 30 sparks a second living at most 0.35 seconds makes about 11 at a time.
  ps.maxParticles = 16;
  spark.AddComponent<render::ParticleSystem>(ps);
  Shape(spark, "Glow", prim::SharedLowSphere(), {1.0f, 0.6f, 0.15f, 1.0f}, glm::vec3(0.0f), glm::vec3(0.1f), false);
  bomb.SetActive(false);
  boat.obj_Bomb = &bomb;
  boat.collider_KillChar_Bomb = &lethal;

  // Hangs on the anchor and not on the bomb, since BombExplosion_MoveBoat hides the bomb just
  // before it shows the blast, and a child would be hidden with it.
  Object& boom = Node(anchor, "obj_EffectExplode", {0.0f, 1.5f, 0.0f});
  render::ParticleSettings bs;
  bs.playOnEnable = true;
  bs.bursts.push_back({0.0f, 36});
  bs.lifetime = {0.35f, 0.8f};
  bs.speed = {2.0f, 5.0f};
  bs.size = {0.18f, 0.4f};
  bs.sizeAtEnd = 1.6f;
  bs.gravity = {0.0f, 1.0f, 0.0f};
  bs.drag = 2.0f;
  bs.startColor = {1.0f, 0.55f, 0.1f, 1.0f};
  bs.startColorAlt = {0.25f, 0.22f, 0.22f, 1.0f};
  boom.AddComponent<render::ParticleSystem>(bs);
  boom.SetActive(false);
  boat.obj_EffectExplode = &boom;
}

void BuildPointText(Object& boat, HitAndRun_Boat& b) {
  Object& point = Node(boat, "txt_Point", {0.0f, HitAndRun_Boat::kPointLow, kBallAhead});
  HitAndRun_PointText& text = point.AddComponent<HitAndRun_PointText>();
  b.txt_Point = &text;
  SceneManager* sm = SceneManager::ins();
  // Without an indicator canvas the point exists but has no label; Show and OnLateFrame both allow
  // for that.
  if (sm == nullptr || !sm->canvas_Indicator) return;
  namespace ui = engine::ui;
  ui::Text& label = ui::widgets::CreateText(*sm->canvas_Indicator, "txt_Point", "", 40, {1.0f, 0.95f, 0.3f, 0.0f}, {160, 60});
  label.raycastTarget = false;
  if (auto* rect = label.object().GetComponent<ui::RectTransform>()) {
    // The anchor is the (0, 0) corner, since OnLateFrame sets the label's position straight from
    // screen coordinates; the middle pivot then centres the text on that point.
    rect->SetAnchor({0.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
  }
  label.object().SetActive(false);
  text.label = &label;
}

void BuildBoat(Object& root) {
  // On the root itself, because the boat's methods move the object they sit on, and SetUpBoats
  // looks for the component there after instantiating the template.
  HitAndRun_Boat& boat = root.AddComponent<HitAndRun_Boat>();
  // The deck carries the rider; the hull sits in the water.
  root.AddComponent<engine::physics::BoxCollider>(glm::vec3(1.4f, 0.2f, 2.4f), glm::vec3(0.0f, -0.12f, 0.0f));
  const glm::vec4 hull{0.98f, 0.97f, 0.93f, 1.0f};
  Shape(root, "Hull", prim::SharedRoundedBox(), hull, {0.0f, -0.3f, 0.0f}, {1.5f, 0.55f, 2.5f});
  Shape(root, "Bow", prim::SharedRoundedBox(), hull, {0.0f, -0.25f, -1.3f}, {1.0f, 0.45f, 0.7f});
  // The manager finds this part by the name Stripe and gives it the rider's colour; under another
  // name it would stay orange.
  Shape(root, "Stripe", prim::SharedBox(), {0.95f, 0.45f, 0.2f, 1.0f}, {0.0f, -0.38f, 0.0f}, {1.54f, 0.12f, 2.3f});
  Shape(root, "Deck", prim::SharedBox(), {0.78f, 0.58f, 0.38f, 1.0f}, {0.0f, -0.03f, 0.1f}, {1.25f, 0.06f, 2.0f});
  // One anchor for both, so the balloon and the bomb come up in the same spot ahead of the rider.
  Object& anchor = Node(root, "tran_Ball", {0.0f, 0.0f, kBallAhead});
  BuildBalloon(anchor, boat);
  BuildBomb(anchor, boat);
  boat.sound_Balloon = &Sound(root, "pop");
  boat.sound_Bomb = &Sound(root, "bomb");
  // The wind behind the player's boat when it surges.
  Object& wind = Node(root, "particleSystem_Wind", {0.0f, 0.3f, 1.5f});
  render::ParticleSettings ws;
  ws.duration = 0.8f;
  ws.rateOverTime = 45.0f;
  ws.lifetime = {0.3f, 0.6f};
  ws.speed = {3.0f, 6.0f};
  ws.size = {0.12f, 0.25f};
  ws.gravity = {0.0f, 0.0f, 0.0f};
  ws.shape = render::ParticleSettings::Shape::Cone;
  ws.coneAngle = 20.0f;
  ws.startColor = {1.0f, 1.0f, 1.0f, 0.85f};
  ws.startColorAlt = {0.8f, 0.95f, 1.0f, 0.85f};
  wind.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  boat.particleSystem_Wind = &wind.AddComponent<render::ParticleSystem>(ws);
  BuildPointText(root, boat);
}

void BuildFinish(Object& root, const HitAndRun_CourseData& c, int lanes, HitAndRun_Manager& m) {
  // One lane wider than the field, half a lane over on either side: 10 lanes of 2.6 give 28.6, not
  // 26.
  const float width = c.laneWidth * static_cast<float>(lanes + 1);
  // Boats sail towards -z, so the finish lies at minus the length.
  Object& finish = Node(root, "tran_Finish", {0.0f, 0.0f, -c.length});
  m.tran_Finish = &finish;
  Object& volume = Node(finish, "Collider_FinishChar", {0.0f, 1.0f, 0.0f});
  volume.AddComponent<engine::physics::BoxCollider>(glm::vec3(width, 4.0f, 1.0f), glm::vec3(0.0f), true);
  volume.AddComponent<Collider_FinishChar>();
  // A chequered band on the water and an arch over it; the chequer is drawn once for every course.
  static const render::TexturePtr chequer = render::Texture::Checker(64, 8, {1, 1, 1, 1}, {0.1f, 0.1f, 0.12f, 1});
  // Just above the water, as two surfaces at one height would flicker through each other.
  Object& band = Node(finish, "Line", {0.0f, kWaterLevel + 0.03f, 0.0f});
  band.SetLocalScale({width, 1.0f, 1.2f});
  render::Material lineMat = render::Material::Unlit(glm::vec4(1.0f), chequer);
  // Repeats follow from the band's proportions, which keeps the squares from stretching: a width
  // of 28.6 over a depth of 1.2 gives about 23.8 repeats.
  lineMat.tiling = {width / 1.2f, 1.0f};
  band.AddComponent<render::MeshRenderer>(prim::SharedPlane(), lineMat);
  for (float side : {-1.0f, 1.0f}) {
    Shape(finish, side < 0 ? "PostL" : "PostR", prim::SharedCylinder(), {0.95f, 0.3f, 0.25f, 1.0f},
          {side * width * 0.5f, 2.2f, 0.0f}, {0.45f, 2.6f, 0.45f});
  }
  Object& banner = Node(finish, "Banner", {0.0f, 4.6f, 0.0f});
  banner.SetLocalScale({width, 0.9f, 0.15f});
  render::Material bannerMat = render::Material::Unlit(glm::vec4(1.0f), chequer);
  // Same reckoning with the banner's height of 0.9: a width of 28.6 gives about 31.8 repeats.
  bannerMat.tiling = {width / 0.9f, 1.0f};
  banner.AddComponent<render::MeshRenderer>(prim::SharedBox(), bannerMat);
}

void BuildLaneFloats(Object& root, const HitAndRun_CourseData& c, int lanes) {
  // Two ropes of floats along the course's edges and a start rope: the eye reads the distance.
  const float half = c.laneWidth * static_cast<float>(lanes) * 0.5f;
  Object& ropes = Node(root, "Floats");
  int n = 0;
  // From 6 units behind the start to nearly 20 past the finish, a pair every 4 units: a length of
  // 110 gives 34 pairs, the last at z = -126.
  for (float z = 6.0f; z > -c.length - 20.0f; z -= 4.0f, ++n) {
    const glm::vec4 color = n % 2 == 0 ? glm::vec4(0.95f, 0.25f, 0.2f, 1.0f) : glm::vec4(1.0f, 0.97f, 0.9f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      // The ropes run 0.6 outside the outer lanes: 10 lanes of 2.6 put them at 13.6 on either
      // side, just inside the finish posts at 14.3.
      Shape(ropes, "Float", prim::SharedLowSphere(), color, {side * (half + 0.6f), kWaterLevel + 0.05f, z}, {0.5f, 0.35f, 0.5f});
    }
  }
}

}  // namespace

engine::core::Template HitAndRunBoatTemplate() {
  engine::core::Template t;
  t.name = "HitAndRun_Boat";
  t.build = [](Object& root) { BuildBoat(root); };
  return t;
}

engine::core::Template HitAndRunTemplate(const HitAndRun_CourseData& course) {
  engine::core::Template t;
  t.name = course.name;
  // Copies the course, since the template may be built after the caller's data is gone.
  t.build = [course](Object& root) {
    HitAndRun_Manager& m = root.AddComponent<HitAndRun_Manager>();
    const int lanes = m.maxCharacter;
    Object& mapObj = Node(root, "HitAndRun_Map");
    HitAndRun_Map& map = mapObj.AddComponent<HitAndRun_Map>();
    map.speedBoatMax = course.speedBoatMax;
    map.timeMoveBoat = course.timeMoveBoat;
    map.timeBallUp = course.timeBallUp;
    map.timeBallDown = course.timeBallDown;
    map.timeBallStanding = course.timeBallStanding;
    map.listRandomBall = course.listRandomBall;
    map.idRandomBallOrBomb = course.idRandomBallOrBomb;
    map.prefab_Boat = HitAndRunBoatTemplate();
    // Gives one point per lane, which keeps the index in the loop below in range; the first point
    // is the player's.
    m.nodes_Start = HitAndRunStartPoints(course, lanes);
    for (int i = 0; i < lanes; ++i) {
      Object& b = Node(mapObj, "Boat_" + std::to_string(i), m.nodes_Start[static_cast<std::size_t>(i)]);
      BuildBoat(b);
      // Off until StandForPicture or SetUpBoats needs it, so a boat without a rider does not show.
      b.SetActive(false);
      map.listBoats.emplace_back(b.GetComponent<HitAndRun_Boat>());
    }
    BuildFinish(root, course, lanes, m);
    BuildLaneFloats(root, course, lanes);
    // Centred halfway down the course and 160 longer than it: a length of 110 gives water 270 long
    // around z = -55, 80 to spare at each end.
    BuildHitAndRunWater(root, course.colorWater, {0.0f, kWaterLevel, -course.length * 0.5f},
                        {course.laneWidth * static_cast<float>(lanes) + 120.0f, course.length + 160.0f});

    m.hitAndRun_Map = &map;
    m.skyColor = course.colorSky;
    m.colorFog = course.colorFog;
    m.pointIntelligence_StartMin = course.pointIntelligence_StartMin;
    m.pointIntelligence_StartRange = course.pointIntelligence_StartRange;
    m.amountAIReviveFree = 0;
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
  };
  return t;
}

}  // namespace game

/*
 * Builds by code the object trees a match is made of. The bot, the indicator and the hit effect
 * come as templates, whose build function runs on a root object; the player and the camera rig are
 * built straight into the world. The player and the bots share one body builder, which needs the
 * character component to be on the root already. Each builder stores pointers to the children and
 * components it makes in the fields of the gameplay component, so a new child needs its field
 * filled here too.
 */
#include "game/match/match_scene.h"

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/core/screen_text.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/effects.h"
#include "game/match/indicator.h"
#include "game/match/match_systems.h"
#include "game/match/player.h"

namespace game {

using engine::core::Object;
using engine::core::World;
namespace render = engine::render;
namespace physics = engine::physics;

namespace {

// The child is made in the parent's own world and the position is local, so `at` is an offset from
// the parent.
Object& Node(Object& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

}  // namespace

// Fills the body, collider, model, shadow, anchor and blood fields of `c`. Both callers add the
// character component to `root` first and pass it in, because the model is linked back to it here.
void BuildCharacterBody(Object& root, Character& c) {
  auto& body = root.AddComponent<physics::Rigidbody>();
  // Collisions must not tip the capsule over. Facing belongs to the tran_Rotate child, which
  // carries the model, so the root itself need not turn.
  body.SetFreezeRotation(true);
  // A tenth of the speed is left after a second: a push slides out in about half a second.
  body.SetDrag(2.36f);
  // The centre sits at half the height (0.55 of 1.1), which puts the capsule's bottom at the
  // root's origin: a character placed at y = 0 stands on y = 0.
  auto& capsule = root.AddComponent<physics::CapsuleCollider>(0.32f, 1.1f, glm::vec3(0.0f, 0.55f, 0.0f));
  capsule.SetFriction(0.0f);
  c.myRigidbody = &body;
  c.myCollider = &capsule;
  Object& rotate = Node(root, "tran_Rotate");
  c.tran_Rotate = &rotate;
  // Has to come before the two lookups below: they expect a ModelChar on this same object and a
  // child named "Shadow", and the model is used without a null check.
  BuildModelChar(rotate);
  ModelChar* model = rotate.GetComponent<ModelChar>();
  c.modelChar = model;
  model->character = &c;
  c.obj_Shadow = rotate.FindChild("Shadow");
  c.tran_IndicatorTarget = &Node(root, "tran_IndicatorTarget", {0.0f, 1.45f, 0.0f});
  Object& blood = Node(root, "effectBlood", {0.0f, 0.5f, 0.0f});
  render::ParticleSettings ps;
  ps.playOnEnable = true;
  ps.bursts.push_back({0.0f, 14});
  ps.lifetime = {0.3f, 0.6f};
  ps.size = {0.08f, 0.16f};
  ps.startColor = ps.startColorAlt = {0.85f, 0.1f, 0.1f, 1.0f};
  blood.AddComponent<render::ParticleSystem>(ps);
  // Starts inactive, and with playOnEnable set, activating the object is what fires the burst of
  // 14 particles.
  blood.SetActive(false);
  c.effectBlood = &blood;
}

// AIBot goes on before the shared body, which takes it as its Character.
engine::core::Template BotTemplate() {
  engine::core::Template t;
  t.name = "AIBot";
  t.build = [](Object& root) {
    root.SetTag("Character");
    AIBot& bot = root.AddComponent<AIBot>();
    BuildCharacterBody(root, bot);
    auto& agent = root.AddComponent<engine::nav::NavAgent>();
    agent.SetAcceleration(40.0f);
    agent.SetAngularSpeed(720.0f);
    // The same radius as the navigation mesh settings in MatchSystems; change the two together, or
    // paths will be cut for another body size than the agent's.
    agent.SetRadius(0.35f);
    // The agent is handed over switched off, so a new bot is not moved by it until other code
    // enables it.
    agent.SetEnabled(false);
    bot.agent = &agent;
  };
  return t;
}

// Unlike the bots this is no template: the player is created at once, with the root already at
// `at` when its components are added.
Player& BuildPlayer(World& world, const glm::vec3& at) {
  Object& root = world.CreateObject("Player");
  root.SetTag("Player");
  root.SetPosition(at);
  Player& p = root.AddComponent<Player>();
  BuildCharacterBody(root, p);
  return p;
}

// The root carries Indicator and its child LocationIndicator. Under that child hang two
// alternatives, the tag (UiStational) and the edge arrow (UiRotational), and the arrow starts
// hidden.
engine::core::Template IndicatorTemplate() {
  engine::core::Template t;
  t.name = "Indicator";
  t.build = [](Object& root) {
    namespace ui = engine::ui;
    auto& rect = root.AddComponent<ui::RectTransform>();
    // Anchor and pivot both at (0, 0) make positions count from the parent's corner instead of its
    // centre; the child, the tag and the arrow root are anchored there too.
    rect.SetAnchor({0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    Indicator& ind = root.AddComponent<Indicator>();
    Object& loc = Node(root, "LocationIndicator");
    auto& locRect = loc.AddComponent<ui::RectTransform>();
    locRect.SetAnchor({0.0f, 0.0f});
    locRect.SetPivot({0.0f, 0.0f});
    LocationIndicator& li = loc.AddComponent<LocationIndicator>();
    // Linked both ways, so either component can reach the other without a search.
    ind.locationIndicator = &li;
    li.indicator = &ind;
    // The tag: a dark pill, the character's colour as a dot, the name in white (the player's
    // own reads YOU); white on the dark pill reads for every colour of the palette.
    // Pixels of the indicator canvas at a 960-pixel-high screen (the tag scales with the screen).
    const glm::vec2 kTagSize = LocationIndicator::kTagPixels;
    ui::Image& tag = ui::widgets::CreateImage(loc, "UiStational", {0, 0, 0, 0.55f}, kTagSize, kTagSize.y * 0.5f);
    // No graphic of the indicator is a raycast target, so a tag drifting under the finger does not
    // take the touch meant for the controls.
    tag.raycastTarget = false;
    tag.object().GetComponent<ui::RectTransform>()->SetAnchor({0.0f, 0.0f});
    li.UiStational = &tag.object();
    ui::Image& dot = ui::widgets::CreateImage(tag.object(), "Dot", glm::vec4(1.0f), {20, 20}, 10);
    dot.raycastTarget = false;
    dot.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-kTagSize.x * 0.5f + 18.0f, 0});
    // The dot and the arrow glyph are the two graphics put in imageRenders, the ones that carry
    // the character's colour.
    ind.imageRenders.emplace_back(&dot);
    // Leaves room for the dot. The dot covers 8 to 28 pixels from the tag's left edge; a box 42
    // narrower than the tag, shifted right by 12, runs from 33 pixels after the left edge to 9
    // before the right one.
    const glm::vec2 nameBox{kTagSize.x - 42.0f, kTagSize.y};
    ui::Text& name = ui::widgets::CreateText(tag.object(), "txt_NamePlayer", "", 22, glm::vec4(1.0f), nameBox);
    name.raycastTarget = false;
    name.outlineWidth = 2.0f;
    name.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({12, 0});
    ind.txt_NamePlayer = &name;
    // Shares the name's box and offset, so the two texts would overlap if both were visible.
    ui::Text& you =
        ui::widgets::CreateText(tag.object(), "iconPlayer", Say(TextRole::You), 24, {1.0f, 0.92f, 0.3f, 1.0f}, nameBox);
    you.raycastTarget = false;
    you.outlineWidth = 2.5f;
    you.outlineColor = {0.1f, 0.08f, 0.02f, 1.0f};
    you.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({12, 0});
    ind.iconPlayer = &you.object();
    // The leader's crown: a crown, gold with a dark rim, sitting on the tag.
    ui::Text& crown = ui::widgets::CreateText(tag.object(), "obj_Crown1", "\u265B", 34, {1.0f, 0.82f, 0.15f, 1.0f},
                                              {44, 40});
    crown.raycastTarget = false;
    crown.outlineWidth = 3.0f;
    crown.outlineColor = {0.35f, 0.2f, 0.0f, 1.0f};
    // The centre is 16 above the tag's top edge and the box is 40 high, so its lowest 4 pixels
    // overlap the tag.
    crown.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, kTagSize.y * 0.5f + 16.0f});
    crown.object().SetActive(false);
    ind.obj_Crown1 = &crown.object();
    // Off screen: an arrow in the character's colour pointing at it from the screen's edge.
    ui::Image& arrowRoot = ui::widgets::CreateImage(loc, "UiRotational", {0, 0, 0, 0.0f}, {44, 44});
    arrowRoot.raycastTarget = false;
    arrowRoot.object().GetComponent<ui::RectTransform>()->SetAnchor({0.0f, 0.0f});
    li.UiRotational = &arrowRoot.object();
    ui::Text& arrow = ui::widgets::CreateText(arrowRoot.object(), "objRotational", "\u25B2", 40, glm::vec4(1.0f), {44, 44});
    arrow.raycastTarget = false;
    arrow.outlineWidth = 3.0f;
    arrow.outlineColor = {0.05f, 0.05f, 0.1f, 0.9f};
    li.objRotational = &arrow.object();
    ind.imageRenders.emplace_back(&arrow);
    arrowRoot.object().SetActive(false);
  };
  return t;
}

// Made for reuse: Create_EffectDamaged looks for an inactive effect before it makes another. The
// colour is left out because that method sets it for each hit.
engine::core::Template EffectDamagedTemplate() {
  engine::core::Template t;
  t.name = "EffectDamaged";
  t.build = [](Object& root) {
    EffectDamaged& e = root.AddComponent<EffectDamaged>();
    render::ParticleSettings ps;
    ps.bursts.push_back({0.0f, 10});
    ps.lifetime = {0.25f, 0.45f};
    ps.size = {0.1f, 0.2f};
    e.effectBlood = &root.AddComponent<render::ParticleSystem>(ps);
    DestroyObj& d = root.AddComponent<DestroyObj>();
    d.isDisable = true;
    // Longer than the longest particle life (0.45 s), so the burst has faded before the object is
    // switched off.
    d.lifeTime = 0.6f;
  };
  return t;
}

// The rig is a child of `follow`, so the poses below are offsets from the player and move with it.
Object& BuildCameraRig(World& world, Object& follow) {
  Object& rig = world.CreateObject("camFollower", &follow);
  rig.SetTag(render::Camera::kMainTag);
  auto& cam = rig.AddComponent<render::Camera>();
  cam.fieldOfView = 55.0f;
  camFollower& f = rig.AddComponent<camFollower>();
  // Intro and win poses stand in front of the player (positive z) and turn 180 degrees to look
  // back at it; the start pose stands behind and looks along +z, the direction in which races
  // progress.
  f.localPositionIntroGame = {0.0f, 5.0f, 9.0f};
  f.angleIntroGame = {25.0f, 180.0f, 0.0f};
  // PlayView in minigame_manager.h has this same pose as its default, so a change here needs one
  // there to keep the level pictures matching the play camera.
  f.localPositionStartGame = {0.0f, 7.5f, -7.5f};
  f.angleStartGame = {38.0f, 0.0f, 0.0f};
  f.localPositionWinGame = {0.0f, 3.0f, 5.0f};
  f.angleWinGame = {18.0f, 180.0f, 0.0f};
  f.speedStartGame = 0.25f;
  // After the poses are filled in, so that the camera stands in its intro pose from the beginning.
  f.PlaceIntro();
  return rig;
}

void AddMatchSystems(World& world) { world.CreateObject("MatchSystems").AddComponent<MatchSystems>(); }

}  // namespace game

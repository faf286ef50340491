// The trophy scene: a stage with a three-step podium under two light beams and a striped
// curtain, the player's character on the top step lifting a gold trophy, confetti that starts
// once the prizes are ready, a shower of notes and coins after a pause, and the reward screen
// over it all.
#include <algorithm>

#include "engine/anim/reach_solver.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/catalog.h"
#include "game/core/game_options.h"
#include "game/core/screen_text.h"
#include "game/match/effects.h"
#include "game/match/match_scene.h"
#include "game/match/match_systems.h"
#include "game/match/player.h"
#include "game/trophy/form_win_all.h"
#include "game/trophy/scene_nang_cup_manager.h"
#include "game/trophy/trophy_scene.h"
#include "game/ui/layout.h"
#include "game/ui/look.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"

namespace game {

using engine::core::Object;
using engine::core::World;
namespace render = engine::render;
namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

namespace {

// Height of the top step's upper face. The step is centred at half of it, and the character, the
// light spot and the skin burst are all placed from it, so they move together when it changes.
constexpr float kPodiumTop = 0.8f;
using layout::kMid;
const glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};
// Used twice in HoldTrophy, for the cup's size and for how far it is lowered on the chest, so that
// a bigger cup still has its handles at chest height.
constexpr float kTrophyScale = 1.1f;
// How far in front of the chest bone the cup's middle is held.
constexpr float kTrophyFront = 0.2f;

// Depth-first search that tests the root itself before its children and returns the first match,
// or null when no object has the name. With duplicate names the earlier branch wins.
Object* FindDeep(Object& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    if (Object* found = FindDeep(root.child(i), name)) return found;
  }
  return nullptr;
}

// Creates a child in the parent's own world; the position is local, so it follows the parent's
// scale and turn.
Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

// The lit building block of the stage and the trophy. Scale and angles are local, so a shape under
// the trophy also takes on the cup's scale and half turn.
Object& Shape(Object& parent, const std::string& name, render::MeshPtr mesh, const glm::vec4& color,
              const glm::vec3& at, const glm::vec3& scale, const glm::vec3& euler = glm::vec3(0.0f)) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(scale);
  o.SetLocalEulerAngles(euler);
  o.AddComponent<render::MeshRenderer>(std::move(mesh), render::Material::Lit(color));
  return o;
}

// As Shape, but unlit and without fog, so the beams and the light spot keep their own colour
// whatever the stage lighting is.
Object& Glow(Object& parent, const std::string& name, render::MeshPtr mesh, const glm::vec4& color, const glm::vec3& at,
             const glm::vec3& scale, const glm::vec3& euler = glm::vec3(0.0f)) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(scale);
  o.SetLocalEulerAngles(euler);
  render::Material m = render::Material::Unlit(color);
  m.fogged = false;
  o.AddComponent<render::MeshRenderer>(std::move(mesh), m);
  return o;
}

// A gold cup on a dark base, about half a character tall, its foot at the local origin.
void BuildTrophy(Object& root) {
  namespace p = render::primitives;
  const glm::vec4 base{0.32f, 0.2f, 0.14f, 1.0f};
  Shape(root, "Base", p::SharedRoundedBox(), base, {0.0f, 0.05f, 0.0f}, {0.26f, 0.1f, 0.26f});
  // The front of the cup is its -z side. The base is 0.26 deep, so its face is at -0.13; a plate
  // centred at -0.131 and 0.005 thick reaches -0.1335 and shows just in front of it.
  Shape(root, "Plate", p::SharedBox(), kGold, {0.0f, 0.06f, -0.131f}, {0.14f, 0.05f, 0.005f});
  Shape(root, "Foot", p::SharedCylinder(), kGold, {0.0f, 0.12f, 0.0f}, {0.16f, 0.02f, 0.16f});
  Shape(root, "Stem", p::SharedCylinder(), kGold, {0.0f, 0.18f, 0.0f}, {0.06f, 0.05f, 0.06f});
  Shape(root, "Knot", p::SharedSphere(), kGold, {0.0f, 0.23f, 0.0f}, {0.1f, 0.07f, 0.1f});
  Shape(root, "Bowl", p::SharedSphere(), kGold, {0.0f, 0.36f, 0.0f}, {0.32f, 0.3f, 0.32f});
  Shape(root, "Cup", p::SharedCylinder(), kGold, {0.0f, 0.45f, 0.0f}, {0.32f, 0.07f, 0.32f});
  Shape(root, "Rim", p::SharedCylinder(), {1.0f, 0.88f, 0.4f, 1.0f}, {0.0f, 0.525f, 0.0f}, {0.35f, 0.015f, 0.35f});
  // Here L means the cup's own -x side. HoldTrophy turns the cup half round, so on the chest this
  // side ends up at +x.
  for (const float side : {-1.0f, 1.0f}) {
    Shape(root, side < 0 ? "Handle_L" : "Handle_R", p::SharedCapsule(), kGold, {side * 0.2f, 0.4f, 0.0f},
          {0.05f, 0.07f, 0.05f}, {0.0f, 0.0f, side * 30.0f});
    // Where a hand closes round the handle: just outside it, so the fist wraps it.
    Node(root, side < 0 ? "Grip_L" : "Grip_R", {side * 0.22f, 0.4f, 0.0f});
  }
  Shape(root, "Star", p::SharedSphere(), {1.0f, 0.35f, 0.3f, 1.0f}, {0.0f, 0.33f, -0.155f}, {0.09f, 0.09f, 0.03f});
}

// The trophy rides on the chest, below the chin, and both arms reach for its handles after the
// clip has posed them: the lift still moves the body and tilts the head, but the cup never
// floats free of the hands or covers the face. The character's arms are short (a quarter of a
// unit), so the cup sits close against the chest, where the hands can close round its handles.
void HoldTrophy(Object& model) {
  // Without the chest bone there is nothing to carry the cup, so the function leaves before adding
  // a solver and the arms keep the clip's pose.
  Object* chest = FindDeep(model, "Spine2");
  if (chest == nullptr) return;
  // The handles sit 0.4 up the cup in its own units. Lowering the cup by 1.1 * 0.4 = 0.44 brings
  // them level with the chest bone after scaling.
  Object& trophy = Node(*chest, "Trophy", {0.0f, -kTrophyScale * 0.4f, kTrophyFront});
  trophy.SetLocalScale(glm::vec3(kTrophyScale));
  // Its front (the plate and the star) faces the way the character does.
  trophy.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  BuildTrophy(trophy);
  auto& reach = model.AddComponent<engine::anim::ReachSolver>();
  reach.rigWeight = 1.0f;
  for (const char* side : {"L_", "R_"}) {
    const std::string s = side;
    Object* arm = FindDeep(model, s + "Arm");
    Object* fore = FindDeep(model, s + "ForeArm");
    Object* hand = FindDeep(model, s + "Hand");
    Object* shoulder = FindDeep(model, s + "Shoulder");
    // An arm with a missing bone is skipped by itself; the other one can still reach for its
    // handle.
    if (arm == nullptr || fore == nullptr || hand == nullptr || shoulder == nullptr) continue;
    // Each hand takes the handle on its own side.
    const float x = shoulder->localPosition().x;
    // Chosen by the shoulder's position, not by the bone's name. Grip_R is at x = 0.22 on the cup;
    // the half turn and the scale put it at -0.242 on the chest, so the shoulder with negative x
    // takes Grip_R. Dropping the half turn would cross the arms unless this test is swapped too.
    Object* grip = trophy.FindChild(x < 0.0f ? "Grip_R" : "Grip_L");
    if (grip == nullptr) continue;
    // The returned index ties the handle and the elbow's pole to this arm, so both calls below
    // must use it.
    const int e = reach.AddEffector(s + "Hand", *arm, *fore, *hand);
    reach.SetRigTarget(e, grip);
    // Elbows out to the sides, a little down and back, as when hugging a cup.
    reach.SetPoleTarget(e, &Node(*chest, s + "Elbow_Pole", {x * 2.5f, -0.25f, -0.15f}));
  }
}

// Takes the paper look from ConfettiPaper and turns it into a lasting fall. At 22 pieces a second
// living 3 to 4 seconds, the steady flow keeps about 66 to 88 in the air per system, and the burst
// at time 0 fills the air at the start.
render::ParticleSettings Confetti(glm::vec4 a, glm::vec4 b) {
  render::ParticleSettings s = ConfettiPaper(a, b);
  s.looping = true;
  s.playOnEnable = true;
  s.duration = 2.0f;
  s.rateOverTime = 22.0f;
  s.bursts.push_back({0.0f, 30});
  s.lifetime = {3.0f, 4.0f};
  s.speed = {0.3f, 1.8f};
  s.size = {0.05f, 0.09f};
  s.gravity = {0.0f, -1.2f, 0.0f};
  s.drag = 0.6f;
  s.shape = render::ParticleSettings::Shape::Sphere;
  s.shapeRadius = 1.8f;
  return s;
}

// Declared ahead because Money needs the coin, while its painting code stands further down.
render::TexturePtr CoinPicture();

// A bank note: green with a pale band and a darker border, drawn square so a particle shows it.
// Drawn once and shared, as the coin: the pictures never change, and drawing them pixel by pixel
// on each visit to the ceremony was a good part of its scene's build.
void PaintNotePicture(render::Texture& t) {
  // Paints 60 by 36 pixels of the 64 by 64 picture; the rows and columns outside the loops keep
  // the clear fill from NotePicture, which gives the square particle the shape of a note.
  for (int y = 14; y < 50; ++y) {
    for (int x = 2; x < 62; ++x) {
      // Four pixels on each side: columns 2 to 5 and 58 to 61, rows 14 to 17 and 46 to 49.
      const bool border = x < 6 || x > 57 || y < 18 || y > 45;
      const bool band = std::abs(x - 32) < 9;
      glm::vec4 c = border ? glm::vec4(0.16f, 0.55f, 0.24f, 1.0f)
                           : (band ? glm::vec4(0.8f, 0.95f, 0.75f, 1.0f) : glm::vec4(0.38f, 0.8f, 0.42f, 1.0f));
      // A dark mark in the middle, columns 29 to 35 and rows 25 to 39. It must come after the
      // band's colour, since it lies inside the band and replaces it.
      if (!border && std::abs(x - 32) < 4 && y > 24 && y < 40) c = glm::vec4(0.16f, 0.55f, 0.24f, 1.0f);
      t.SetPixel(x, y, c);
    }
  }
}

// The static is initialised once even when two threads arrive together, as C++ guarantees for
// local statics, so callers share one texture.
render::TexturePtr NotePicture() {
  static const render::TexturePtr note = render::Texture::Painted(64, 64, glm::vec4(0.0f), PaintNotePicture);
  return note;
}

// One recipe for both halves of the shower. Notes are larger, come faster and spin up to 160
// either way; coins turn up to 40. With lives of 2.6 to 3.2 seconds, 18 notes a second means about
// 47 to 58 in the air, and 14 coins a second about 36 to 45.
render::ParticleSettings Money(bool notes) {
  render::ParticleSettings s;
  s.looping = true;
  // The emitters wait under an inactive object, and NangCup_Manager does no more than activate it,
  // so they have to start by themselves when enabled.
  s.playOnEnable = true;
  s.duration = 1.0f;
  s.rateOverTime = notes ? 18.0f : 14.0f;
  s.lifetime = {2.6f, 3.2f};
  s.speed = {0.1f, 0.6f};
  s.size = notes ? glm::vec2(0.28f, 0.36f) : glm::vec2(0.16f, 0.22f);
  s.angularSpeed = notes ? glm::vec2(-160.0f, 160.0f) : glm::vec2(-40.0f, 40.0f);
  // Both ends of the colour range are white, so the pictures show in their own colours with no
  // variation between particles.
  s.startColor = s.startColorAlt = glm::vec4(1.0f);
  s.gravity = {0.0f, -2.2f, 0.0f};
  s.drag = 0.4f;
  s.shape = render::ParticleSettings::Shape::Sphere;
  s.shapeRadius = 1.6f;
  s.texture = notes ? NotePicture() : CoinPicture();
  return s;
}

// Builds the fixed scenery around the origin, with its front towards -z, where the camera stands.
// If the world has no render settings, the light and sky are left as they are and the scenery is
// still built.
void BuildStage(World& w) {
  namespace p = render::primitives;
  if (auto* settings = w.Service<render::RenderSettings>()) {
    settings->skyColor = {0.55f, 0.45f, 0.85f};
    settings->ambientColor = {0.55f, 0.5f, 0.6f};
    settings->lightDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.6f));
    settings->lightColor = {1.0f, 0.93f, 0.8f};
    settings->SetFog(false, settings->skyColor);
  }
  Object& stage = w.CreateObject("Stage");
  Object& floor = Node(stage, "Floor", {0.0f, 0.0f, 2.0f});
  floor.SetLocalScale({14.0f, 1.0f, 12.0f});
  // The floor's tiles and mesh are made once and shared by every visit.
  static const render::TexturePtr tiles =
      render::Texture::Checker(64, 2, {1.0f, 0.86f, 0.62f, 1.0f}, {0.98f, 0.72f, 0.78f, 1.0f});
  static const std::shared_ptr<const render::Mesh> plane = std::make_shared<const render::Mesh>(p::Plane(1, 7.0f));
  floor.AddComponent<render::MeshRenderer>(plane, render::Material::Lit(glm::vec4(1.0f), tiles));
  Shape(stage, "Rim", p::SharedCylinder(), {1.0f, 0.97f, 0.92f, 1.0f}, {0.0f, 0.05f, 0.3f}, {4.4f, 0.05f, 4.4f});
  // The podium: first place in the middle, second and third either side.
  Shape(stage, "Step_1", p::SharedRoundedBox(), kGold, {0.0f, kPodiumTop * 0.5f, 0.0f}, {1.2f, kPodiumTop, 1.0f});
  // Each side step is centred at half its height, 0.26 for 0.52 and 0.17 for 0.34, so both stand
  // on the ground. Keep the two numbers in step when changing either.
  Shape(stage, "Step_2", p::SharedRoundedBox(), {0.8f, 0.84f, 0.9f, 1.0f}, {-1.2f, 0.26f, 0.1f}, {1.1f, 0.52f, 0.9f});
  Shape(stage, "Step_3", p::SharedRoundedBox(), {0.86f, 0.56f, 0.34f, 1.0f}, {1.2f, 0.17f, 0.1f}, {1.1f, 0.34f, 0.9f});
  // A flattened ball on the front face of the top step, which is at z = -0.5. Being 0.04 deep and
  // centred on the face, it stands out by 0.02.
  Shape(stage, "Star_1", p::SharedSphere(), {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, kPodiumTop * 0.5f, -0.5f},
        {0.32f, 0.32f, 0.04f});
  // The curtain: tall stripes in two colours, on a gentle curve behind the podium.
  for (int i = -9; i <= 9; ++i) {
    // Stripes are 0.62 apart but 0.64 wide, so neighbours overlap by 0.02 and no gap opens between
    // them.
    const float x = static_cast<float>(i) * 0.62f;
    // The middle stripe is at z = 4.0; the outermost, at x = 5.58, comes forward to about 3.38.
    const float z = 4.0f - 0.02f * x * x;
    const glm::vec4 c = i % 2 == 0 ? glm::vec4(0.93f, 0.3f, 0.38f, 1.0f) : glm::vec4(1.0f, 0.8f, 0.32f, 1.0f);
    Shape(stage, "Curtain", p::SharedBox(), c, {x, 4.0f, z}, {0.64f, 8.0f, 0.2f});
  }
  // Bunting along the top and balloons at the sides.
  for (int i = -6; i <= 6; ++i) {
    const float x = static_cast<float>(i) * 0.5f;
    // In C++ the remainder of a negative number is negative or zero, hence the test for -2. From i
    // = -2 to 2 the colours run green, yellow, blue, green, yellow, so the pattern goes through
    // zero unbroken.
    const glm::vec4 c = i % 3 == 0 ? look::kBlue : (i % 3 == 1 || i % 3 == -2) ? look::kGreen : look::kYellow;
    Shape(stage, "Flag", p::SharedCone(), c, {x, 3.35f - 0.02f * x * x, 2.6f}, {0.3f, 0.36f, 0.05f},
          {180.0f, 0.0f, 0.0f});
  }
  const glm::vec4 balloons[] = {look::kRed, look::kBlue, look::kYellow, look::kGreen};
  for (int i = 0; i < 4; ++i) {
    // Even numbers go left and odd ones right, while the whole-number division i / 2 gives the
    // row. Balloon 3 is on the right in row 1, at x = 1.8 and y = 2.55, and its string uses the
    // same x.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float y = 2.1f + 0.45f * static_cast<float>(i / 2);
    Shape(stage, "Balloon", p::SharedSphere(), balloons[i], {side * (1.55f + 0.25f * (i / 2)), y, 1.2f},
          {0.42f, 0.5f, 0.42f});
    Shape(stage, "String", p::SharedCylinder(), {0.95f, 0.95f, 0.95f, 1.0f},
          {side * (1.55f + 0.25f * (i / 2)), y - 0.7f, 1.2f}, {0.01f, 0.45f, 0.01f});
  }
  // Two light beams crossing on the top step.
  for (const float side : {-1.0f, 1.0f}) {
    Glow(stage, "Beam", p::SharedCone(), {1.0f, 0.97f, 0.75f, 0.16f}, {side * 1.1f, 3.2f, 0.6f}, {1.6f, 5.0f, 1.6f},
         {0.0f, 0.0f, side * 14.0f});
  }
  // Raised 0.01 above the step so the disc and the step's top do not lie in one plane and flicker.
  Glow(stage, "Spot", p::SharedDisc(), {1.0f, 0.98f, 0.8f, 0.35f}, {0.0f, kPodiumTop + 0.01f, 0.0f},
       {1.1f, 1.0f, 0.9f});
}

// The gold prize's picture: a coin with a darker rim and a bright face.
constexpr int kCoinSize = 96;
// Colours each pixel by its distance from the centre, and must fit a texture of kCoinSize on both
// sides, the size CoinPicture asks for.
void PaintCoinPicture(render::Texture& t) {
  const float r = kCoinSize * 0.5f;
  for (int y = 0; y < kCoinSize; ++y) {
    for (int x = 0; x < kCoinSize; ++x) {
      // Measured from the pixel's centre, hence the 0.5, and divided by the radius of 48, so 0 is
      // the middle of the coin and 1 its edge.
      const float d = glm::length(glm::vec2(x + 0.5f - r, y + 0.5f - r)) / r;
      // Pixels beyond the edge are never written and keep the clear fill.
      if (d > 1.0f) continue;
      glm::vec4 c = d > 0.86f ? glm::vec4(0.85f, 0.55f, 0.08f, 1.0f) : kGold;
      // A bright ring inside the face, from 0.42 to 0.55 of the radius; it overrides the plain
      // gold but cannot touch the rim, which starts at 0.86.
      if (d < 0.55f && d > 0.42f) c = glm::vec4(1.0f, 0.9f, 0.45f, 1.0f);
      // (1 - d) * r is the distance to the edge in pixels, so the alpha drops below 1 in the last
      // pixel alone and smooths the outline: d = 0.99 gives 0.48, while d = 0.9 gives 4.8, clamped
      // to 1.
      c.a = std::clamp((1.0f - d) * r, 0.0f, 1.0f);
      t.SetPixel(x, y, c);
    }
  }
}

render::TexturePtr CoinPicture() {
  static const render::TexturePtr coin =
      render::Texture::Painted(kCoinSize, kCoinSize, glm::vec4(0.0f), PaintCoinPicture);
  return coin;
}

using layout::At;

// Both points are given in the same screen coordinates, the text's own and its parent's. A wrong
// parentAt shifts the text, so it must be the point the parent was placed at.
ui::Text& Label(Object& parent, const std::string& name, const std::string& text, float size, glm::vec2 at,
                glm::vec2 parentAt, glm::vec4 color = look::kWhite) {
  return layout::Label(parent, name, text, size, at, parentAt, color, 900.0f);
}

ui::Image& Picture(Object& parent, const std::string& name, glm::vec4 color, glm::vec2 size, float radius, glm::vec2 at,
                   glm::vec2 parentAt) {
  ui::Image& img = widgets::CreateImage(parent, name, color, size, radius);
  // These pictures are decoration, and must not take taps meant for the buttons. A picture that
  // should stop taps has to switch this back on, as the offer's panel does.
  img.raycastTarget = false;
  return At(img, at, parentAt);
}

// One gift box at `at`; the bones sit at the box's centre and draw through their children.
Card_GiftWinAll& BuildGift(Object& parent, Form_WinAll& form, int id, glm::vec2 at) {
  // The whole box hangs from this rect. The parts below are given as offsets from `at`, so moving
  // a gift needs no other change.
  ui::RectTransform& root = At(widgets::CreateRect(parent, "Gift" + std::to_string(id), {260, 300}), at);
  Object& o = root.object();
  Card_GiftWinAll& card = o.AddComponent<Card_GiftWinAll>();
  card.id = id;
  const glm::vec4 red{0.93f, 0.27f, 0.35f, 1.0f};
  const glm::vec4 ribbon = look::kYellow;

  Object& box = widgets::CreateRect(o, "Box", {0, 0}).object();
  ui::Image& face = Picture(box, "Face", red, {200, 150}, 20, at + glm::vec2(0, -40), at);
  face.bottomEdge = 14;
  Picture(box, "Ribbon", ribbon, {40, 150}, 4, at + glm::vec2(0, -40), at);

  Object& prize = widgets::CreateRect(o, "Prize", {0, 0}).object();
  Picture(prize, "Shine", {1.0f, 0.92f, 0.4f, 0.9f}, {280, 280}, 140, at + glm::vec2(0, 40), at);
  Picture(prize, "Shine2", {1.0f, 1.0f, 0.85f, 0.9f}, {200, 200}, 100, at + glm::vec2(0, 40), at);
  ui::Image& coin = Picture(prize, "Coin", glm::vec4(1.0f), {130, 130}, 0, at + glm::vec2(0, 75), at);
  coin.sprite.texture = CoinPicture();
  ui::Text& money = Label(prize, "txt_Money", "", 76, at + glm::vec2(0, -20), at);
  card.txt_Money = &money;
  ui::Image& hand = Picture(prize, "IconSkinHand", glm::vec4(1.0f), {170, 170}, 24, at + glm::vec2(0, 40), at);
  ui::Image& full = Picture(prize, "IconSkinFull", glm::vec4(1.0f), {170, 170}, 24, at + glm::vec2(0, 40), at);
  // Both skin icons share one spot and overlap the coin, so they start hidden and the coin with
  // its amount is what the prize holds by default.
  hand.object().SetActive(false);
  full.object().SetActive(false);
  card.img_IconSkinHand = &hand;
  card.img_IconSkinFull = &full;
  // The prize stays out of sight while the box is closed; the card gets it as obj_Open and the
  // buttons as obj_Close.
  prize.SetActive(false);
  card.obj_Open = &prize;

  Object& lid = widgets::CreateRect(o, "Lid", {0, 0}).object();
  ui::Image& lidFace = Picture(lid, "Face", {0.8f, 0.18f, 0.28f, 1.0f}, {230, 56}, 14, at + glm::vec2(0, 50), at);
  lidFace.bottomEdge = 8;
  Picture(lid, "Ribbon", ribbon, {44, 56}, 4, at + glm::vec2(0, 50), at);
  Picture(lid, "Bow_L", ribbon, {60, 44}, 22, at + glm::vec2(-30, 92), at);
  Picture(lid, "Bow_R", ribbon, {60, 44}, 22, at + glm::vec2(30, 92), at);

  Object& buttons = widgets::CreateRect(o, "Buttons", {240, 100}).object();
  card.obj_Close = &buttons;
  Form_WinAll* f = &form;
  ui::Button& open = At(widgets::CreateButton(buttons, "BtnOpen", Say(TextRole::Open), look::kGreen, {230, 104}),
                        at + glm::vec2(0, -205), at);
  // The form's pointer and the id are captured by value, because this function has returned by the
  // time of a tap. The pointer holds since the button lives under the form's own object.
  open.onClick.AddListener([f, id] { f->Btn_OpenGift(id); });
  card.obj_BtnOpen = &open.object();
  card.btnOpen = &open;
  // Lies exactly where BtnOpen does and calls the same method, so the two must not show together;
  // this one starts hidden. The ad badge is the visible difference, and the button passes on
  // nothing but the gift's id.
  ui::Button& more = At(widgets::CreateButton(buttons, "BtnOpenMore", Say(TextRole::Open), look::kOrange, {230, 104}),
                        at + glm::vec2(0, -205), at);
  more.onClick.AddListener([f, id] { f->Btn_OpenGift(id); });
  ui::Image& badge =
      Picture(more.object(), "Ad", look::kWhite, {64, 40}, 12, at + glm::vec2(95, -160), at + glm::vec2(0, -205));
  Label(badge.object(), "Text", Say(TextRole::Ad), 30, at + glm::vec2(95, -160), at + glm::vec2(95, -160),
        look::kOrange);
  more.object().SetActive(false);
  card.obj_BtnOpenMore = &more.object();
  card.btnOpenMore = &more;

  // Last, once the bones exist, so the animator finds them.
  auto& animator = o.AddComponent<engine::anim::Animator>(GiftBoxController());
  GiftBoxAnimation& ani = o.AddComponent<GiftBoxAnimation>();
  // The animator has to be set before the PlayAnimation call below, which starts the closed box's
  // idle loop.
  ani.animator = &animator;
  card.aniGift = &ani;
  ani.PlayAnimation("idle", true);
  return card;
}

// Builds the triple-gold popup under the form, hands its parts to the form's handles and leaves it
// hidden.
void BuildOfferX3(Object& formObj, Form_WinAll& form) {
  ui::Image& backdrop = widgets::CreateImage(formObj, "PopupOfferX3", look::kBackdrop, {0, 0});
  // Created with no size and then stretched over its parent. It is made directly and not through
  // Picture, which would turn its raycastTarget off.
  backdrop.object().GetComponent<ui::RectTransform>()->Stretch();
  Object& o = backdrop.object();
  const glm::vec2 at{540, 1000};
  ui::Image& panel = Picture(o, "Panel", look::kPanel, {900, 900}, look::kPanelRadius, at, kMid);
  // Picture has just switched this off; the panel needs it on to catch taps that miss its buttons.
  panel.raycastTarget = true;
  Label(panel.object(), "Title", Say(TextRole::TripleIt), 88, {540, 1340}, at, look::kInk);
  Picture(panel.object(), "Shine", {1.0f, 0.9f, 0.5f, 0.6f}, {360, 360}, 180, {540, 1070}, at);
  const render::TexturePtr coin = CoinPicture();
  // The order puts the middle coin in last, over its neighbours. Coins are 150 wide and 110 apart,
  // so they overlap by 40: x is 430, 650, then 540, with the middle one raised by 40.
  for (const int i : {0, 2, 1}) {
    ui::Image& c = Picture(panel.object(), "Coin", glm::vec4(1.0f), {150, 150}, 0,
                           {430.0f + 110.0f * i, 1070.0f + (i == 1 ? 40.0f : 0.0f)}, at);
    c.sprite.texture = coin;
  }
  Label(panel.object(), "X3", "x3", 104, {540, 910}, at);
  Form_WinAll* f = &form;
  ui::Button& claim =
      At(widgets::CreateButton(panel.object(), "BtnClaimX3", "", look::kOrange, {620, 160}), {540, 760}, at);
  Picture(claim.object(), "Coin", glm::vec4(1.0f), {84, 84}, 0, {330, 768}, {540, 760}).sprite.texture = coin;
  claim.onClick.AddListener([f] { f->Btn_ExtraMoney(); });
  // The button is created without words and its label handed to the form to fill. This relies on
  // CreateButton making a child named Label that has a Text; the pointer is used unchecked.
  ui::Text* label = claim.object().FindChild("Label")->GetComponent<ui::Text>();
  form.text_BtnClaimX3 = label;
  ui::Image& badge = Picture(claim.object(), "Ad", look::kWhite, {80, 48}, 14, {800, 820}, {540, 760});
  Label(badge.object(), "Text", Say(TextRole::Ad), 34, {800, 820}, {800, 820}, look::kOrange);
  form.obj_BtnClaimX3 = &claim.object();
  form.btn_ClaimX3 = &claim;
  // The quiet way out is plain text, not a button that competes with the offer.
  ui::Text& noText = layout::Label(panel.object(), "BtnLoseIt_ExtraMoney", Say(TextRole::NoThanksComma),
                                   look::kBodySize, {540, 610}, at, {0.45f, 0.47f, 0.52f, 1.0f}, 420);
  // Needed because this text is itself the button's surface; it has no image behind it to receive
  // the tap.
  noText.raycastTarget = true;
  ui::Button& no = noText.object().AddComponent<ui::Button>();
  no.targetGraphic = &noText;
  no.onClick.AddListener([f] { f->BtnLoseIt_ExtraMoney(); });
  form.btn_LoseItExtraMoney = &no;
  o.SetActive(false);
  form.obj_PopupOfferX3 = &o;
}

}  // namespace

// Fetching a picture creates the shared texture, and Paint then draws its pixels right away, so
// the cost is not left for the moment the ceremony is built.
void DrawCeremonyPictures() {
  CoinPicture()->Paint();
  NotePicture()->Paint();
}

// Builds the whole scene in order of need. The scene manager comes first because its canvases hold
// the form and the flying coins; the player comes before the form, which keeps handles to the
// character and its model. The form's handles are filled as the effects, sounds and buttons are
// made, and it becomes the current form at the very end.
void BuildSceneNangCup(World& w) {
  ProvideRunOptions(w);
  w.CreateObject("MatchSystems").AddComponent<MatchSystems>();
  SceneManager& sm = BuildSceneManager(w);
  const WinAllContent content = LoadWinAllContent(AssetsDir() + "/trophy/win_all.json");
  BuildStage(w);

  Object& cam = w.CreateObject("Main Camera");
  cam.SetTag(render::Camera::kMainTag);
  cam.SetLocalPosition({0.0f, 1.9f, -6.3f});
  // From z = -6.3 the camera looks along +z and slightly down, from height 1.9 to 1.15. This is
  // why the fronts of the podium and the character face -z.
  cam.LookAt({0.0f, 1.15f, 0.0f});
  cam.AddComponent<render::Camera>().fieldOfView = 42.0f;

  Player& player = BuildPlayer(w, {0.0f, kPodiumTop, 0.0f});
  // The player is the one used in matches, with a physics body. Made kinematic and weightless, it
  // stays on the step and neither falls nor gets pushed.
  if (auto* body = player.myRigidbody.get()) {
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
  // A half turn makes the character face the camera.
  if (Object* turn = player.tran_Rotate.get()) turn->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  ModelChar* model = player.modelChar.get();
  // Without a model no trophy is built; the form then gets a null model below, and the ceremony's
  // PlayScript logs the failure.
  if (model != nullptr) HoldTrophy(model->object());

  Object& managers = w.CreateObject("Ceremony");
  auto& ceremony = managers.AddComponent<Scene_NangCupManager>();
  // Must be set while the scene is being built, since OnStart plays the lift through this handle.
  ceremony.player = &player;
  auto& money = managers.AddComponent<NangCup_Manager>();
  money.timeWaitToAction = content.timeWaitToAction;
  Object& moneyFx = w.CreateObject("FX_MoneyFlow");
  moneyFx.SetLocalPosition({0.0f, 4.6f, 0.4f});
  Node(moneyFx, "Notes").AddComponent<render::ParticleSystem>(Money(true));
  Node(moneyFx, "Coins").AddComponent<render::ParticleSystem>(Money(false));
  // Off until NangCup_Manager's wait is over. Notes and coins are children of this object, so
  // switching it on starts both.
  moneyFx.SetActive(false);
  money.FX_MoneyFlow = &moneyFx;

  // The reward screen.
  ui::Image& background = widgets::CreateImage(*sm.formCanvas, "Form_WinAll", glm::vec4(0.0f), {0, 0});
  background.object().GetComponent<ui::RectTransform>()->Stretch();
  // The form's root is clear but covers the whole canvas, so it must not catch taps itself.
  background.raycastTarget = false;
  Object& formObj = background.object();
  Form_WinAll& form = formObj.AddComponent<Form_WinAll>();
  form.gold = content.gold;
  // The lists are copied because `content` ends with this function while the form lives on.
  form.listIDSkinFull = content.listIDSkinFull;
  form.listIDSkinHand = content.listIDSkinHand;
  form.modelChar = model;
  form.obj_Character = &player.object();

  ui::Image& banner = Picture(formObj, "Banner", look::kOrange, {820, 170}, look::kPanelRadius, {540, 1640}, kMid);
  banner.bottomEdge = 16;
  Label(banner.object(), "Title", Say(TextRole::Champion), 104, {540, 1650}, {540, 1640});
  form.txt_Hint = &Label(formObj, "Subtitle", Say(TextRole::OpenYourGift), 52, {540, 845}, kMid);

  ui::Image& best = Picture(formObj, "BestPrice", look::kPanel, {190, 230}, 30, {920, 1380}, kMid);
  best.bottomEdge = 10;
  Label(best.object(), "Text", Say(TextRole::Best), 36, {920, 1460}, {920, 1380}, look::kInk);
  ui::Image& bestIcon = Picture(best.object(), "Icon", glm::vec4(1.0f), {150, 150}, 20, {920, 1360}, {920, 1380});
  form.img_BestPrice = &bestIcon;

  const glm::vec2 spots[3] = {{200, 640}, {540, 640}, {880, 640}};
  // The id equals the place in listGift, so a tap on gift 1, the middle box, refers to
  // listGift[1]. Keep the ids and the order of adding the same.
  for (int i = 0; i < 3; ++i) form.listGift.emplace_back(&BuildGift(formObj, form, i, spots[i]));

  Form_WinAll* f = &form;
  // The words come from the scene's content in both languages; an empty Chinese label is replaced
  // by the table's own phrase before the language is chosen.
  ui::Button& next = At(widgets::CreateButton(formObj, "BtnLoseIt",
                                              InLanguage(content.continueLabel,
                                                         content.continueLabel_zh.empty()
                                                             ? Say(TextRole::NoThanksComma, Language::SimplifiedChinese)
                                                             : content.continueLabel_zh),
                                              look::kGreen, {460, 130}),
                        {620, 260});
  next.onClick.AddListener([f] { f->BtnLoseIt(); });
  form.obj_BtnLoseIt = &next.object();
  // Depends on the same child named Label as the claim button does.
  form.text_BtnLoseIt = next.object().FindChild("Label")->GetComponent<ui::Text>();
  form.btn_LoseIt = &next;
  ui::Button& home =
      At(widgets::CreateButton(formObj, "BtnHome", Say(TextRole::Home), look::kBlue, {260, 130}), {220, 260});
  home.onClick.AddListener([f] { f->Btn_home(); });
  form.obj_BtnHome = &home.object();
  form.btn_Home = &home;
  BuildOfferX3(formObj, form);

  // Confetti in three colour pairs, waiting for the prizes.
  Object& confetti = w.CreateObject("ConfetiFx");
  confetti.SetLocalPosition({0.0f, 4.2f, 0.2f});
  Node(confetti, "A").AddComponent<render::ParticleSystem>(Confetti(look::kRed, look::kYellow));
  Node(confetti, "B").AddComponent<render::ParticleSystem>(Confetti(look::kBlue, look::kGreen));
  Node(confetti, "C").AddComponent<render::ParticleSystem>(Confetti({1.0f, 0.5f, 0.8f, 1.0f}, look::kOrange));
  // Switched off as one object, with all three emitters under it, and handed to the form to start.
  confetti.SetActive(false);
  form.confetiFx = &confetti;
  Object& change = w.CreateObject("Effect_ChangeSkin");
  change.SetLocalPosition({0.0f, kPodiumTop + 0.6f, -0.2f});
  // A single burst of 46 pieces, placed at height 0.8 + 0.6 = 1.4 and a little towards the camera.
  // No colour is set here, as it depends on the skin won.
  render::ParticleSettings burst;
  burst.bursts.push_back({0.0f, 46});
  burst.lifetime = {0.4f, 0.8f};
  burst.speed = {2.0f, 4.0f};
  burst.size = {0.08f, 0.16f};
  burst.gravity = {0.0f, -2.0f, 0.0f};
  burst.sizeAtEnd = 0.3f;
  form.effect_ChangeSkin = &change.AddComponent<render::ParticleSystem>(burst);
  form.sprite_Money.texture = CoinPicture();
  // Has to follow the line that sets the texture, or the icon would be given a sprite without a
  // picture. The coin is its starting image.
  bestIcon.sprite = form.sprite_Money;

  // Makes one object per sound, holding a single entry, and returns its component for the form's
  // handle. The world is captured by reference, which is fine as the lambda is used only within
  // this function.
  auto sound = [&w](const char* name) {
    Object& o = w.CreateObject(std::string("Sound_") + name);
    auto& so = o.AddComponent<SoundObject>();
    so.listDataSound.push_back(SoundBank::Sound(name));
    return &so;
  };
  form.soundWin = sound("win");
  form.soundOpen = sound("pop");
  form.soundCoin = sound("coin");

  // The coins fly over the screen, under the counters.
  ui::RectTransform& gems = widgets::CreateRect(*sm.popupCanvas, "EffectGem", {0, 0});
  EffectGem& effect = gems.object().AddComponent<EffectGem>();
  // The coins that fly are made from this template, so the effect needs it before a prize is paid.
  effect.gemBase = layout::GemTemplate();
  form.effectGem = &effect;

  sm.formCurrent = &form;
}

// Registers the builder function under the scene's name; nothing is built until the scene is asked
// for.
void RegisterTrophyScenes(engine::core::SceneRegistry& scenes) { scenes.Register(kTrophyScene, BuildSceneNangCup); }

}  // namespace game

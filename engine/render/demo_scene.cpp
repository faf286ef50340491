/*
 * Fills a world with a small showcase scene and keeps it moving afterwards. The builder runs once:
 * it sets the fog, then creates the camera, floor, boxes, characters and confetti. It collects a
 * handle to each character's root and hands the list to a director component, created last because
 * it needs the finished list. From then on the director works per frame, posing the roots from
 * game time and, if asked, drawing the UI. The title rectangle comes from one shared function, so
 * outside callers can find the text where the director draws it.
 */
#include "engine/render/demo_scene.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/camera_shake.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/time/clock.h"

namespace engine::render {

namespace {

const glm::vec4 kPalette[] = {
    {0.98f, 0.36f, 0.36f, 1.0f},  // coral
    {1.00f, 0.80f, 0.20f, 1.0f},  // sunflower
    {0.25f, 0.62f, 1.00f, 1.0f},  // sky blue
    {0.36f, 0.85f, 0.40f, 1.0f},  // grass
    {0.70f, 0.45f, 0.98f, 1.0f},  // violet
    {1.00f, 0.55f, 0.20f, 1.0f},  // orange
};
// Derived from the array, so the modulo lookups below follow when a colour is added or removed.
// With six entries, index 6 wraps back to coral.
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

MeshRenderer& AddMesh(core::Object& o, MeshPtr mesh, const Material& m) {
  return o.AddComponent<MeshRenderer>(std::move(mesh), m);
}

// Makes the demo move: characters bob and turn, confetti bursts again and again, the camera
// shakes now and then, and the UI line is drawn every frame.
class DemoDirector : public core::Component {
 public:
  DemoDirector(std::vector<core::Handle<core::Object>> characters, bool ui) : characters_(std::move(characters)), ui_(ui) {}

 protected:
  void OnFrame() override {
    const time::Clock* clock = world().Service<time::Clock>();
    // Without a clock, time stays at 0: the poses freeze and the shake never fires, but the UI is
    // still drawn.
    const float t = clock != nullptr ? static_cast<float>(clock->gameTime()) : 0.0f;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
      core::Object* c = characters_[i].get();
      // A character whose object is gone is skipped but keeps its slot, so the others keep their
      // index and their phase.
      if (c == nullptr) continue;
      const float phase = t * 3.0f + static_cast<float>(i) * 1.7f;
      glm::vec3 p = c->localPosition();
      // Clamping the negative half of the sine gives a hop followed by an equal rest on the
      // ground, about 2.1 seconds per cycle. Only y is replaced, so x and z stay as the builder
      // placed them.
      p.y = 0.6f * std::max(0.0f, std::sin(phase));
      c->SetLocalPosition(p);
      // Swings 25 degrees either side of 180, the yaw at which a character faces -z.
      c->SetLocalEulerAngles({0.0f, 180.0f + 25.0f * std::sin(t + static_cast<float>(i)), 0.0f});
    }
    // The remainder drops only when time passes a multiple of 4, for example from 3.99 to 0.01,
    // which gives one shake per wrap whatever the frame rate.
    if (auto* shake = world().Service<CameraShake>(); shake != nullptr && std::fmod(t, 4.0f) < lastMod_) {
      shake->Shake(0.12f, 0.3f);
    }
    // Must follow the comparison above, which needs the previous frame's value.
    lastMod_ = std::fmod(t, 4.0f);
    // Returns only after the motion, so a scene without UI still animates.
    if (!ui_) return;
    Canvas* canvas = world().Service<Canvas>();
    const Screen* screen = world().Service<Screen>();
    if (canvas == nullptr || screen == nullptr) return;
    const float w = static_cast<float>(screen->width);
    const float h = static_cast<float>(screen->height);
    const Rect text = DemoTextRect(*screen);
    // The panel starts 2% of the width before the text rectangle and ends 2% after it.
    canvas->DrawRoundedRect({w * 0.08f, text.y, w * 0.84f, text.height}, text.height * 0.3f, {0.16f, 0.2f, 0.42f, 0.55f});
    TextStyle title;
    title.size = text.height * 0.62f;
    title.color = kDemoTextColor;
    title.outlineColor = {0.18f, 0.1f, 0.3f, 1.0f};
    title.outlineWidth = title.size * 0.09f;
    canvas->DrawText("Pocket Party!", text, title);

    // A round timer and a button with a CJK label, in the lower half where the thumb is.
    const float r = w * 0.09f;
    ImageStyle timer;
    timer.color = {1.0f, 1.0f, 1.0f, 0.9f};
    // A corner radius of half the side turns the square into a disc.
    timer.cornerRadius = r;
    timer.fill = {FillMethod::Radial360, FillOrigin::Top, 0.5f + 0.5f * std::sin(t), true};
    // The backing is 4 larger on every side, and its radius grows by the same 4 to stay
    // concentric.
    canvas->DrawRoundedRect({w * 0.82f - r - 4, h * 0.9f - r - 4, 2 * r + 8, 2 * r + 8}, r + 4, {0.16f, 0.2f, 0.42f, 0.6f});
    canvas->DrawImage({w * 0.82f - r, h * 0.9f - r, 2 * r, 2 * r}, nullptr, timer);
    const Rect button{w * 0.25f, h * 0.1f, w * 0.5f, h * 0.075f};
    // The darker copy is drawn first and offset by 6, so the bright face leaves a thin strip of it
    // showing as an edge.
    canvas->DrawRoundedRect({button.x, button.y - 6, button.width, button.height}, button.height * 0.35f, {0.15f, 0.55f, 0.2f, 1.0f});
    canvas->DrawRoundedRect(button, button.height * 0.35f, {0.3f, 0.82f, 0.35f, 1.0f});
    TextStyle label;
    label.size = button.height * 0.5f;
    label.color = {1, 1, 1, 1};
    label.outlineColor = {0.1f, 0.35f, 0.12f, 1.0f};
    label.outlineWidth = 2.0f;
    canvas->DrawText("解锁  装备", button, label);
  }

 private:
  std::vector<core::Handle<core::Object>> characters_;
  bool ui_;
  // Starting at 0 keeps the first frame from shaking, since no remainder of a non-negative time is
  // below 0.
  float lastMod_ = 0.0f;
};

}  // namespace

// Proportional to the screen: 1000 x 2000 gives x 100, y 1440, width 800 and height 170.
Rect DemoTextRect(const Screen& screen) {
  const float w = static_cast<float>(screen.width);
  const float h = static_cast<float>(screen.height);
  return {w * 0.1f, h * 0.72f, w * 0.8f, h * 0.085f};
}

core::Object& BuildDemoCharacter(core::World& world, const glm::vec3& position, const glm::vec4& color) {
  core::Object& root = world.CreateObject("Character");
  root.SetLocalPosition(position);
  // The eyes sit on the local +z side, so the half turn makes the character look along -z.
  root.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  core::Object& shadow = world.CreateObject("Shadow", &root);
  BlobShadow& blob = shadow.AddComponent<BlobShadow>();
  blob.radius = 0.7f;
  blob.opacity = 0.45f;

  core::Object& body = world.CreateObject("Body", &root);
  body.SetLocalPosition({0.0f, 0.62f, 0.0f});
  body.SetLocalScale({0.85f, 0.42f, 0.75f});
  AddMesh(body, primitives::SharedLowCapsule(), Material::Lit(color));

  // Built on the first call and shared by every later character.
  static const MeshPtr headMesh = std::make_shared<const Mesh>(primitives::Sphere(12, 8));
  core::Object& head = world.CreateObject("Head", &root);
  head.SetLocalPosition({0.0f, 1.45f, 0.0f});
  head.SetLocalScale(glm::vec3(0.95f));
  AddMesh(head, headMesh, Material::Lit({1.0f, 0.86f, 0.72f, 1.0f}));
  for (float side : {-1.0f, 1.0f}) {
    core::Object& eye = world.CreateObject("Eye", &head);
    eye.SetLocalPosition({0.16f * side, 0.06f, 0.44f});
    eye.SetLocalScale({0.12f, 0.17f, 0.08f});
    AddMesh(eye, primitives::SharedLowSphere(), Material::Unlit({0.1f, 0.08f, 0.12f, 1.0f}));
    core::Object& hand = world.CreateObject("Hand", &root);
    hand.SetLocalPosition({0.5f * side, 0.6f, 0.05f});
    hand.SetLocalScale(glm::vec3(0.26f));
    // Darkens the body colour by 15% and leaves its alpha alone.
    AddMesh(hand, primitives::SharedLowSphere(), Material::Lit(color * glm::vec4(0.85f, 0.85f, 0.85f, 1.0f)));
    core::Object& foot = world.CreateObject("Foot", &root);
    foot.SetLocalPosition({0.2f * side, 0.1f, 0.08f});
    foot.SetLocalScale({0.26f, 0.2f, 0.34f});
    AddMesh(foot, primitives::SharedLowSphere(), Material::Lit({0.25f, 0.22f, 0.3f, 1.0f}));
  }
  return root;
}

void BuildRenderDemo(core::World& world, const DemoSceneOptions& options) {
  if (auto* settings = world.Service<RenderSettings>()) {
    settings->SetFog(true, kDemoFogColor);
    settings->fog.start = 24.0f;
    settings->fog.end = 60.0f;
  }

  core::Object& cam = world.CreateObject("Main Camera");
  cam.SetTag(Camera::kMainTag);
  cam.SetLocalPosition({0.0f, 6.2f, -8.5f});
  // Comes after the position is set, because the aim depends on where the camera stands.
  cam.LookAt({0.0f, 0.8f, 3.5f});
  cam.AddComponent<Camera>().fieldOfView = 55.0f;

  core::Object& floor = world.CreateObject("Floor");
  floor.SetLocalPosition({0.0f, 0.0f, 10.0f});
  floor.SetLocalScale({36.0f, 1.0f, 64.0f});
  auto tiles = Texture::Checker(64, 2, {0.56f, 0.86f, 0.66f, 1.0f}, {0.74f, 0.95f, 0.80f, 1.0f});
  tiles->smooth = false;
  Material floorMat = Material::Lit(glm::vec4(1.0f), tiles);
  // 36 / 18 and 64 / 32 are both 2, so the checks are not stretched along either axis.
  floorMat.tiling = {18.0f, 32.0f};
  AddMesh(floor, primitives::SharedPlane(), floorMat);

  // Boxes in a loose spiral around the characters, nearer ones smaller.
  const MeshPtr box = options.roundedBoxes ? primitives::SharedRoundedBox() : primitives::SharedBox();
  for (int i = 0; i < options.boxes; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;  // golden angle
    // The square root slows the growth, which keeps the spacing roughly even: box 0 is at 3.4 and
    // box 9 at 9.1.
    const float radius = 3.4f + 1.9f * std::sqrt(static_cast<float>(i));
    // Cycles through five sizes from 0.8 to 1.3 without a random source, so the scene is the same
    // on every run.
    const float size = 0.8f + 0.5f * static_cast<float>((i * 7) % 5) / 4.0f;
    core::Object& b = world.CreateObject("Box " + std::to_string(i));
    // Kept out of the camera's face: boxes that would land right in front of it go behind.
    float z = 4.0f + radius * std::sin(a);
    // Mirrors the box about z = 4, the spiral's centre: -2 becomes 10.
    if (z < -1.0f) z = 8.0f - z;
    b.SetLocalPosition({radius * std::cos(a), size * 0.5f, z});
    b.SetLocalEulerAngles({0.0f, static_cast<float>((i * 37) % 90), 0.0f});
    b.SetLocalScale(glm::vec3(size));
    AddMesh(b, box, Material::Lit(kPalette[i % kPaletteSize]));
  }

  std::vector<core::Handle<core::Object>> characters;
  for (int i = 0; i < options.characters; ++i) {
    // A lone character is centred, which also avoids dividing by zero. Three characters stand at x
    // -4, 0 and 4.
    const float x = options.characters == 1 ? 0.0f : -4.0f + 8.0f * static_cast<float>(i) / (options.characters - 1);
    const float z = options.characters == 1 ? 1.0f : 1.0f + 2.5f * static_cast<float>(i % 3);
    characters.emplace_back(BuildDemoCharacter(world, {x, 0.0f, z}, kPalette[(i + 2) % kPaletteSize]));
  }

  core::Object& confetti = world.CreateObject("Confetti");
  confetti.SetLocalPosition({0.0f, 2.6f, 2.0f});
  ParticleSettings ps;
  ps.duration = 1.3f;
  ps.looping = true;
  ps.playOnEnable = true;
  ps.bursts = {{0.0f, 70}};
  ps.shape = ParticleSettings::Shape::Cone;
  ps.coneAngle = 45.0f;
  ps.speed = {4.0f, 7.5f};
  // The longest life, 1.2, is shorter than the 1.3 loop, so one burst is gone before the next
  // begins.
  ps.lifetime = {0.9f, 1.2f};
  ps.size = {0.25f, 0.42f};
  ps.gravity = {0.0f, -7.0f, 0.0f};
  ps.drag = 0.6f;
  ps.startColor = {1.0f, 0.3f, 0.6f, 1.0f};
  ps.startColorAlt = {0.3f, 0.8f, 1.0f, 1.0f};
  ps.sizeAtEnd = 0.6f;
  ps.texture = Texture::SoftCircle(32, 0.85f);
  confetti.AddComponent<ParticleSystem>(ps);

  world.CreateObject("Demo").AddComponent<DemoDirector>(std::move(characters), options.ui);
}

}  // namespace engine::render

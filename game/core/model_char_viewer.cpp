/*
 * Shows one character on a floor and steps it through looks and clips by game time.
 * BuildModelViewer sets the scene up in order: the viewer component, the engine systems it may
 * have to supply, camera, floor and collider, then the character, whose handle it stores in the
 * viewer. OnStart gives the model its skin sources and applies the first look and clip. From then
 * on OnFrame works out the look and clip for the current time and calls Dress or Pose only when
 * one differs from the last one applied.
 */
#include "game/core/model_char_viewer.h"

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/engine.h"
#include "game/core/enums.h"
#include "game/core/model_char_rig.h"
#include "game/core/skins_parts.h"

namespace game {

namespace {
using engine::core::Object;
}

ModelCharViewer::ModelCharViewer() = default;
ModelCharViewer::~ModelCharViewer() = default;

// The sources hold pointers into this component's own catalog, so the model may use them only
// while the viewer lives and the catalog member stays in place.
void ModelCharViewer::OnCreate() {
  catalog = LoadCatalog(CatalogDir(), [](const std::string&) { return true; });
  LoadSkinContent(catalog, CatalogDir());
  sources.arrayDataSkin_Full = &catalog.arrayDataSkin_Full;
  sources.arrayDataSkin_Hair = &catalog.arrayDataSkin_Hair;
  sources.arrayDataSkin_Hand = &catalog.arrayDataSkin_Hand;
  sources.arrayDataSkin_Body = &catalog.arrayDataSkin_Body;
  sources.listColorsChar = &catalog.listColorsChar;
  sources.minigameCur = [] { return Minigame::None; };
}

void ModelCharViewer::OnStart() {
  // After every creation hook of the scene: the model's animator is bound by now.
  if (ModelChar* m = model.get()) m->sources = &sources;
  // Both calls record 0 as the current look and clip, so the first OnFrame repeats neither unless
  // the clock has already reached 2 s.
  Dress(0);
  Pose(0);
}

// Creates only the systems the world lacks and owns those through the unique_ptr members; a system
// that is already there is left alone and stays empty here. Without an Engine service nothing is
// created.
void ModelCharViewer::BringSystems(engine::core::World& w) {
  if (auto* engine = w.Service<engine::runtime::Engine>()) {
    if (engine::anim::AnimationSystem::Of(w) == nullptr) {
      animation_ = std::make_unique<engine::anim::AnimationSystem>(*engine);
    }
    if (w.Service<engine::physics::PhysicsWorld>() == nullptr) {
      physics_ = std::make_unique<engine::physics::PhysicsWorld>(*engine);
    }
  }
}

// Resets the animation system before the physics system. Left to the destructor, the members would
// go in reverse order of declaration, physics first. A system that was not created here is a null
// pointer, for which reset does nothing.
void ModelCharViewer::OnDestroy() {
  animation_.reset();
  physics_.reset();
}

// Clips wrap after 13 entries, so at 27 s clip 13 is 0 again, while the look number keeps growing
// (6 at that moment) and is wrapped inside Dress.
void ModelCharViewer::OnFrame() {
  const double t = world().Service<engine::runtime::Engine>()->clock().gameTimeSinceSceneLoad();
  if (const int look = LookAt(t); look != look_) Dress(look);
  if (const int clip = ClipAt(t); clip != clip_) Pose(clip);
}

// Consecutive looks share one index k: looks 4 and 5 both give k = 2, first for body, hair and
// hand, then for the full outfit. Each list wraps at its own length, so the combinations shift
// when the lengths differ. The look is recorded before the null check, so a missing model is not
// retried until the next look.
void ModelCharViewer::Dress(int look) {
  look_ = look;
  ModelChar* m = model.get();
  if (m == nullptr) return;
  // At least 1, so that the modulo below never divides by zero; an empty list then yields id 0.
  const auto count = [](const std::vector<Data_Skin>& list) { return std::max<int>(1, static_cast<int>(list.size())); };
  const int k = look / 2;
  if (look % 2 == 0) {
    // Drops the outfit id left by the odd look before this one.
    m->idSkin_Full = -1;
    m->idSkin_Body = k % count(catalog.arrayDataSkin_Body);
    m->idSkin_Hair = k % count(catalog.arrayDataSkin_Hair);
    m->idSkin_Hand = k % count(catalog.arrayDataSkin_Hand);
  } else {
    m->idSkin_Full = k % count(catalog.arrayDataSkin_Full);
  }
  m->WearSkinByIDCur(true);
}

void ModelCharViewer::Pose(int clip) {
  clip_ = clip;
  ModelChar* m = model.get();
  engine::anim::Animator* a = m != nullptr ? m->animator.get() : nullptr;
  if (a == nullptr) return;
  const std::string name = kViewerClips[static_cast<std::size_t>(clip) % kViewerClips.size()];
  // Put the body back together after a death model, or break it for the next one.
  if (shownDeath_ != ColliderKillChar::None) {
    // Uses the kind stored when the death model was shown, not the new clip's. Between two death
    // entries in a row, such as Bomb and HorizontalSlice, the first is therefore put away
    // completely before the second starts.
    m->LockModelDeath(shownDeath_);
    m->obj_Death->SetActive(false);
    m->obj_Animation->SetActive(true);
    shownDeath_ = ColliderKillChar::None;
  }
  // rfind with position 0 can match only at the start, which makes it a prefix test; substr(6)
  // then drops the six characters of "Death:".
  if (name.rfind("Death:", 0) == 0) {
    const std::string kind = name.substr(6);
    shownDeath_ = kind == "Bomb"              ? ColliderKillChar::Bomb
                  : kind == "HorizontalSlice" ? ColliderKillChar::HorizontalSlice
                  : kind == "VerticalSlice"   ? ColliderKillChar::VerticalSlice
                                              : ColliderKillChar::Smash;
    m->obj_Animation->SetActive(false);
    m->obj_Death->SetActive(true);
    m->ReloadModelDeath(shownDeath_);
    return;
  }
  // Parameters as the character's states set them, so transitions out of the clip behave.
  a->SetFloat("F_Speed", name == "Run" ? 1.0f : 0.0f);
  // Each flag is written on every pose, so the one set for the previous clip is cleared here.
  a->SetBool("B_Win", name == "Win");
  a->SetBool("B_Lose", name == "Lose");
  a->SetBool("B_Drown", name == "Drown");
  a->SetBool("B_Damaged", name == "Damaged");
  a->CrossFade(name, 0.15f, 0);
  struct Face {
    const char* clip;
    int brow, eye, lid, mouth;
  };
  const Face faces[] = {{"Damaged", 2, 1, -1, 1},  {"Win", 4, 0, 0, 2},     {"Lose", 0, 0, 2, 0},
                        {"Drown", 1, 1, -1, 4},    {"Attack", 3, 0, -1, 5}, {"Dance", 4, 0, 0, 6},
                        {"VictoryCup", 4, 0, 0, 2}};
  // Start from the neutral face, so clips without a row above (Idle, Run, IdleWaveHand) do not
  // keep the previous clip's expression.
  m->idBrown = 0;
  m->idEye = 0;
  m->idLid = -1;
  m->idMounth = 7;
  for (const Face& f : faces) {
    if (name == f.clip) {
      m->idBrown = f.brow;
      m->idEye = f.eye;
      m->idLid = f.lid;
      m->idMounth = f.mouth;
    }
  }
  m->ReloadFace();
}

// BringSystems has to run before the floor collider is added, so that a physics world exists for
// it. The collider is 1 unit high and centred at y = -0.5, which puts its top at y = 0, level with
// the visible plane.
void BuildModelViewer(engine::core::World& world) {
  Object& viewerObj = world.CreateObject("ModelViewer");
  auto& viewer = viewerObj.AddComponent<ModelCharViewer>();
  viewer.BringSystems(world);
  if (auto* settings = world.Service<engine::render::RenderSettings>()) {
    settings->Reset();
    settings->SetFog(false, settings->skyColor);
  }
  Object& cam = world.CreateObject("Main Camera");
  cam.SetTag(engine::render::Camera::kMainTag);
  cam.SetLocalPosition({0.0f, 1.15f, -3.0f});
  cam.LookAt({0.0f, 0.6f, 0.0f});
  cam.AddComponent<engine::render::Camera>().fieldOfView = 40.0f;

  Object& floor = world.CreateObject("Floor");
  floor.SetLocalScale({12.0f, 1.0f, 12.0f});
  auto tiles = engine::render::Texture::Checker(64, 2, {0.93f, 0.9f, 0.82f, 1.0f}, {0.86f, 0.83f, 0.75f, 1.0f});
  engine::render::Material floorMat = engine::render::Material::Lit(glm::vec4(1.0f), tiles);
  floorMat.tiling = {6.0f, 6.0f};
  floor.AddComponent<engine::render::MeshRenderer>(engine::render::primitives::SharedPlane(), floorMat);
  // Something for the pieces of the death models to land on.
  world.CreateObject("FloorCollider")
      .AddComponent<engine::physics::BoxCollider>(glm::vec3(12.0f, 1.0f, 12.0f), glm::vec3(0.0f, -0.5f, 0.0f));

  world.CreateObject("Enums").AddComponent<Enums>();
  // The model faces +z and the camera stands at z = -3, so a half turn brings the face into view.
  Object& character = world.Instantiate(ModelCharTemplate(), glm::vec3(0.0f), engine::core::EulerToQuat({0, 180, 0}));
  viewer.model = character.GetComponent<ModelChar>();
  if (ModelChar* m = viewer.model.get()) m->sprite_ArrowForward->object().SetActive(true);
}

void RegisterModelViewer(engine::core::SceneRegistry& scenes) { scenes.Register(kModelViewerScene, BuildModelViewer); }

}  // namespace game

#pragma once
// ModelChar: how a character looks. Every character on every screen (player, bots and the
// display models of the menus) is one: an animated body with a face of exchangeable parts,
// attachment points on its bones for skin accessories, and the breakable models that fly apart
// when a character is sliced, smashed or blown up.
//
// Dressing (WearSkinByIDCur): a full outfit replaces everything else; without one, the body skin
// (default 0) gives the colour or texture, one hair part goes on the head and every part of the
// hand skin goes on its bones. Indices outside their catalogue are ignored (nothing attached,
// no material), and a skin whose colour id is outside the palette is reported by key and
// painted in palette colour 0 rather than breaking the name tags and effects that read idColor.
//
// The model reads the catalogues, the palette, the saved skin choice and the running minigame
// through ModelCharSources, which the game manager provides as a world service (tests provide
// their own).
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim_event.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/data_skin.h"
#include "game/core/enums.h"

namespace game {

// The four worn indices, as the save record keeps them.
struct WornSkins {
  int idSkin_Full = -1;
  int idSkin_Hair = -1;
  int idSkin_Hand = -1;
  int idSkin_Body = 0;
};

// What a model needs from the rest of the game. Null catalogue pointers read as empty.
struct ModelCharSources {
  const std::vector<Data_Skin>* arrayDataSkin_Full = nullptr;
  const std::vector<Data_Skin>* arrayDataSkin_Hair = nullptr;
  const std::vector<Data_Skin>* arrayDataSkin_Hand = nullptr;
  const std::vector<Data_Skin>* arrayDataSkin_Body = nullptr;
  const std::vector<glm::vec4>* listColorsChar = nullptr;
  // The worn skins of the save record (DataManager.ins.gameSave).
  std::function<WornSkins()> wornInSave;
  // The minigame being played (None outside a match).
  std::function<Minigame()> minigameCur;
};

// The death presentation's owner hears the attack clip's two events through this; the match's
// character implements it.
class ModelCharOwner {
 public:
  virtual ~ModelCharOwner() = default;
  virtual void AniEvent_ApplyDamage() = 0;
  virtual void AniEvent_EndAttack() = 0;
};

struct SkinModel {
  CharSkin_Skeleton skeleton = CharSkin_Skeleton::None;
  bool isSkinMesh = false;  // authored; not used
  engine::core::Handle<engine::core::Object> tran_Container;
  engine::core::Handle<engine::core::Object> obj_3D;
};

struct ModelDeath {
  ColliderKillChar killChar = ColliderKillChar::None;
  engine::core::Handle<engine::core::Object> obj;
  std::vector<engine::core::Handle<engine::core::Object>> tran_part;
  std::vector<engine::core::Handle<engine::physics::Rigidbody>> rigid;
  std::vector<engine::core::Handle<engine::physics::Collider>> collider;
};

class ModelChar : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  const Data_Skin* dataSkin = nullptr;  // a skin reference some screens use
  int idSkin_Full = -1;
  int idSkin_Hair = -1;
  int idSkin_Hand = -1;
  int idSkin_Body = 0;
  int idColor = 0;

  engine::core::Handle<engine::render::MeshRenderer> sprite_ArrowForward;
  // The character's attack volume (its Collider_AttackChar); the character fills it in.
  engine::core::Handle<engine::core::Component> collider_AttackChar;
  // The object the attack volume lives on, in front of the body.
  engine::core::Handle<engine::core::Object> obj_AttackVolume;
  std::vector<engine::core::Handle<engine::core::Object>> obj_shoes;
  engine::core::Handle<engine::render::ParticleSystem> effect_TrailBooster;
  std::vector<engine::core::Handle<engine::render::MeshRenderer>> meshBody;
  std::vector<engine::core::Handle<engine::render::MeshRenderer>> meshColor;

  int idBrown = 0;
  int idLid = -1;
  int idEye = 0;
  int idMounth = 7;
  std::vector<engine::core::Handle<engine::core::Object>> list_Brown, list_Lid, list_Eye, list_Mounth;

  engine::core::Handle<engine::core::Object> obj_Animation;
  engine::core::Handle<engine::core::Object> obj_Death;
  std::vector<ModelDeath> listModelDeath;
  // The owning character; receives the attack events when it implements ModelCharOwner.
  engine::core::Handle<engine::core::Component> character;
  engine::core::Handle<engine::anim::Animator> animator;
  // Indexed by CharSkin_Skeleton value.
  std::vector<SkinModel> listSkinModel;

  // Where the catalogues come from; when null, the world's ModelCharSources service.
  const ModelCharSources* sources = nullptr;

  virtual void AniEvent_ApplyDamage();
  virtual void AniEvent_EndAttack();

  void WearSkinByGameSave(bool isRemoveOld);
  void WearSkinByIDCur(bool isRemoveOld);
  void ReloadFace();
  void ReloadModelDeath(ColliderKillChar colliderKillChar);
  void LockModelDeath(ColliderKillChar colliderKillChar);

  // Booster on: the shoes show and the trail plays; off: both stop.
  void SetBooster(bool on);
  // The palette colour of idColor (white when the palette does not have it).
  glm::vec4 ColorCur() const;

  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& event) override;

 protected:
  void OnCreate() override;

 private:
  const ModelCharSources* Sources() const;
  void ApplyBodyMaterial();
  void Attach(const CharSkin_Component& component);
  void RefreshArrow();
  void RemoveAttached();
};

}  // namespace game

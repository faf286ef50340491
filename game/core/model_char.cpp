/*
 * Dresses a character model, sets its face, paints it, and throws or freezes its breakable pieces.
 * A wear call settles the four worn indices, clears old parts if asked, paints the body, then
 * hangs skin components on the bone containers. Painting also settles idColor, which the forward
 * arrow reads through ColorCur. Catalogues, palette and current minigame come through Sources(),
 * fetched afresh by each method that needs them, and a null result is tolerated. ReloadModelDeath
 * releases the pieces of one kind of death, and LockModelDeath holds them still again.
 */
#include "game/core/model_char.h"

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/core/minigame_rules.h"
#include "game/core/skins_parts.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Object;

namespace {

// These two empty lists live as long as the program, so a const reference can be bound to one
// wherever a catalogue or palette is missing.
const std::vector<Data_Skin> kNoSkins;
const std::vector<glm::vec4> kNoColors;

const std::vector<Data_Skin>& Or(const std::vector<Data_Skin>* list) { return list != nullptr ? *list : kNoSkins; }

// The sign is tested first because the cast would turn -1, the index for nothing worn, into a huge
// unsigned number. No index is valid for an empty list.
bool ValidIndex(int index, const std::vector<Data_Skin>& list) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// ±500 × a whole number 3..7, the sign an even draw.
float SideForce(engine::core::Random& random) {
  // A draw of 3 gives 1500 and a draw of 7 gives 3500. Nothing lands between -1500 and 1500, so a
  // piece is thrown clearly to one side.
  const float magnitude = 500.0f * static_cast<float>(random.Range(3, 8));
  return random.Range(0, 2) == 0 ? magnitude : -magnitude;
}

}  // namespace

// The model's own sources win over the world's service. Nothing is cached, so a newly set pointer
// counts from the next call. Callers in this class test the result for null before reading through
// it.
const ModelCharSources* ModelChar::Sources() const {
  if (sources != nullptr) return sources;
  return world().Service<ModelCharSources>();
}

glm::vec4 ModelChar::ColorCur() const {
  const ModelCharSources* src = Sources();
  const std::vector<glm::vec4>& palette = src && src->listColorsChar ? *src->listColorsChar : kNoColors;
  // With a palette of 4 colours, idColor 3 gives the last one, while 4 or -1 falls through to
  // white.
  if (idColor >= 0 && static_cast<std::size_t>(idColor) < palette.size()) return palette[idColor];
  return glm::vec4(1.0f);
}

void ModelChar::OnCreate() {
  // The face starts from the indices the template authored.
  ReloadFace();
}

// ---------------------------------------------------------------------------------------------
// Animation events

void ModelChar::AniEvent_ApplyDamage() {
  // dynamic_cast gives null both for a null character and for one that is not a ModelCharOwner, so
  // on a model without such an owner the event simply ends here.
  if (auto* owner = dynamic_cast<ModelCharOwner*>(character.get())) owner->AniEvent_ApplyDamage();
}

void ModelChar::AniEvent_EndAttack() {
  if (auto* owner = dynamic_cast<ModelCharOwner*>(character.get())) owner->AniEvent_EndAttack();
}

// The handlers are virtual, so a derived model's override is the one that runs. True means the
// name was recognised, even if no owner was there to hear it.
bool ModelChar::ReceiveAnimationEvent(const engine::anim::AnimEvent& event) {
  if (event.function == "AniEvent_ApplyDamage") {
    AniEvent_ApplyDamage();
    return true;
  }
  if (event.function == "AniEvent_EndAttack") {
    AniEvent_EndAttack();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Skins

void ModelChar::WearSkinByGameSave(bool isRemoveOld) {
  const ModelCharSources* src = Sources();
  // The callback is tested as well because calling an empty std::function throws. On this path the
  // worn indices and the present look stay as they were.
  if (src == nullptr || !src->wornInSave) {
    log::Failure("WearSkinByGameSave", fmt::format("no saved skins to read for '{}'", object().name()));
    return;
  }
  const WornSkins worn = src->wornInSave();
  idSkin_Full = worn.idSkin_Full;
  idSkin_Hair = worn.idSkin_Hair;
  idSkin_Hand = worn.idSkin_Hand;
  idSkin_Body = worn.idSkin_Body;
  WearSkinByIDCur(isRemoveOld);
}

void ModelChar::WearSkinByIDCur(bool isRemoveOld) {
  // The result is written back to the fields: outfit 2 with hair 5 leaves hair, hand and body at
  // -1. Without an outfit, a negative body index becomes 0 so that there is a body skin to look
  // up.
  if (idSkin_Full >= 0) {
    idSkin_Hair = -1;
    idSkin_Hand = -1;
    idSkin_Body = -1;
  } else if (idSkin_Body < 0) {
    idSkin_Body = 0;
  }
  // Removal must come before attaching, since it destroys every marked part under the containers
  // and would take the new ones too. With isRemoveOld false, earlier parts stay beside the new
  // ones.
  if (isRemoveOld) RemoveAttached();
  ApplyBodyMaterial();

  const ModelCharSources* src = Sources();
  if (src == nullptr) return;
  const auto& full = Or(src->arrayDataSkin_Full);
  if (ValidIndex(idSkin_Full, full)) {
    for (const CharSkin_Component& c : full[idSkin_Full].listComponent) Attach(c);
    return;
  }
  const auto& hair = Or(src->arrayDataSkin_Hair);
  // Only the first component of a hair skin is used. The list is tested before front(), which is
  // undefined on an empty vector.
  if (ValidIndex(idSkin_Hair, hair) && !hair[idSkin_Hair].listComponent.empty()) {
    Attach(hair[idSkin_Hair].listComponent.front());
  }
  const auto& hand = Or(src->arrayDataSkin_Hand);
  if (ValidIndex(idSkin_Hand, hand)) {
    for (const CharSkin_Component& c : hand[idSkin_Hand].listComponent) Attach(c);
  }
}

void ModelChar::RemoveAttached() {
  for (SkinModel& slot : listSkinModel) {
    if (Object* attached = slot.obj_3D.get()) world().Destroy(*attached);
    slot.obj_3D.reset();
  }
  // A later component on a bone replaces the record but not the earlier object, so look under
  // every container too.
  for (SkinModel& slot : listSkinModel) {
    Object* container = slot.tran_Container.get();
    if (container == nullptr) continue;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
      Object& child = container->child(i);
      // Only children carrying the mark that Attach sets are destroyed; the pending test skips
      // those the first pass already handed to Destroy.
      if (IsSkinPart(child) && !child.isPendingDestroy()) world().Destroy(child);
    }
  }
}

void ModelChar::Attach(const CharSkin_Component& component) {
  if (!component.obj_3D) return;
  // A negative bone value becomes huge in this cast and fails the size test, so bones out of range
  // and bones without a container end in the same report.
  const auto bone = static_cast<std::size_t>(component.skeleton);
  Object* container = bone < listSkinModel.size() ? listSkinModel[bone].tran_Container.get() : nullptr;
  if (container == nullptr) {
    log::Failure("WearSkin", fmt::format("'{}' has no attachment point for bone {} ({})", object().name(),
                                         static_cast<int>(component.skeleton), component.obj_3D.name));
    return;
  }
  Object& part = world().Instantiate(component.obj_3D, container);
  MarkSkinPart(part);
  part.SetLocalPosition(component.pos_Skin);
  part.SetLocalEulerAngles(component.rot_Skin);
  part.SetLocalScale(component.scale_Skin);
  listSkinModel[bone].obj_3D = &part;
}

// The outfit's skin paints the body if its index is valid, otherwise the body skin does. If
// neither is valid, materials and idColor keep their values and only the arrow is refreshed.
void ModelChar::ApplyBodyMaterial() {
  const ModelCharSources* src = Sources();
  const Data_Skin* skin = nullptr;
  if (src != nullptr) {
    const auto& full = Or(src->arrayDataSkin_Full);
    const auto& body = Or(src->arrayDataSkin_Body);
    if (ValidIndex(idSkin_Full, full)) {
      skin = &full[idSkin_Full];
    } else if (ValidIndex(idSkin_Body, body)) {
      skin = &body[idSkin_Body];
    }
  }
  if (skin != nullptr) {
    const std::vector<glm::vec4>& palette = src->listColorsChar ? *src->listColorsChar : kNoColors;
    int colorId = skin->idColor;
    if (colorId < 0 || static_cast<std::size_t>(colorId) >= palette.size()) {
      // A content slip: keep the character drawable and every idColor reader in range.
      log::Failure("WearSkin", fmt::format("skin '{}' has idColor {} outside the palette of {} colours; colour 0 used",
                                           skin->keyID, colorId, palette.size()));
      colorId = 0;
    }
    // This second range test covers an empty palette, where even colour 0 does not exist: the
    // paint is then white, while idColor still becomes 0.
    const glm::vec4 color = colorId < static_cast<int>(palette.size()) ? palette[colorId] : glm::vec4(1.0f);
    engine::render::TexturePtr texture = skin->texure_Skin.empty() ? nullptr : SkinTexture(skin->texure_Skin);
    if (!skin->texure_Skin.empty() && texture == nullptr) {
      log::Failure("WearSkin", fmt::format("skin '{}' names an unknown texture '{}'; painted plain", skin->keyID,
                                           skin->texure_Skin));
    }
    // Each branch sets both texture and colour on the body, so nothing of an earlier skin lingers.
    // The meshColor meshes get no texture and take colorEyelid to go with a textured body.
    if (texture != nullptr) {
      for (const auto& h : meshBody) {
        if (auto* r = h.get()) {
          r->material.texture = texture;
          r->material.color = glm::vec4(1.0f);
        }
      }
      for (const auto& h : meshColor) {
        if (auto* r = h.get()) r->material.color = skin->colorEyelid;
      }
    } else {
      for (const auto& h : meshBody) {
        if (auto* r = h.get()) {
          r->material.texture = nullptr;
          r->material.color = color;
        }
      }
      for (const auto& h : meshColor) {
        if (auto* r = h.get()) r->material.color = color;
      }
    }
    // This must precede RefreshArrow, which reads idColor. It is set for textured skins too, so
    // the arrow shows the palette colour even when the body material is white.
    idColor = colorId;
  }
  RefreshArrow();
}

void ModelChar::RefreshArrow() {
  if (auto* arrow = sprite_ArrowForward.get()) {
    // The palette colour brings its own alpha, so the arrow's is saved and put back to keep its
    // transparency.
    const float alpha = arrow->material.color.a;
    arrow->material.color = ColorCur();
    arrow->material.color.a = alpha;
  }
}

// ---------------------------------------------------------------------------------------------
// Face

void ModelChar::ReloadFace() {
  // At most one object per list ends up active. An index outside the list, such as idLid at its
  // default -1, hides them all.
  auto show = [](const std::vector<engine::core::Handle<Object>>& list, int index) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (Object* o = list[i].get()) o->SetActive(static_cast<int>(i) == index);
    }
  };
  show(list_Brown, idBrown);
  show(list_Lid, idLid);
  show(list_Eye, idEye);
  show(list_Mounth, idMounth);
}

// ---------------------------------------------------------------------------------------------
// Death models

void ModelChar::ReloadModelDeath(ColliderKillChar colliderKillChar) {
  const ModelCharSources* src = Sources();
  const bool sideways = src == nullptr || !src->minigameCur || RulesOf(src->minigameCur()).deathPushSideways;
  auto& random = engine::core::Random::Shared();
  for (ModelDeath& death : listModelDeath) {
    Object* obj = death.obj.get();
    if (obj == nullptr) continue;
    // Other kinds are hidden, so going from Smash to Bomb leaves just the Bomb pieces active. The
    // parent obj_Death is not touched here; switching it is up to the caller.
    if (death.killChar != colliderKillChar) {
      obj->SetActive(false);
      continue;
    }
    obj->SetActive(true);
    for (std::size_t i = 0; i < death.tran_part.size(); ++i) {
      if (Object* piece = death.tran_part[i].get()) {
        piece->SetLocalPosition(glm::vec3(0.0f));
        piece->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      }
      if (i < death.collider.size()) {
        if (auto* c = death.collider[i].get()) c->SetEnabled(true);
      }
      if (i < death.rigid.size()) {
        if (auto* body = death.rigid[i].get()) {
          // The body is released and its old motion cleared before the push, so a repeated death
          // starts from rest.
          body->SetKinematic(false);
          body->SetVelocity(glm::vec3(0.0f));
          body->SetAngularVelocity(glm::vec3(0.0f));
          // Named constants fix the order of the draws. Without a sideways push x draws nothing,
          // which shifts what the shared generator gives next.
          const float x = sideways ? SideForce(random) : 0.0f;
          const float y = 500.0f * static_cast<float>(random.Range(4, 9));
          const float z = SideForce(random);
          body->AddForce({x, y, z});
        }
      }
    }
  }
}

// Undoes the release in ReloadModelDeath for the matching kind: bodies become kinematic and
// colliders go off, but the objects stay active, so the pieces remain where they came to rest.
void ModelChar::LockModelDeath(ColliderKillChar colliderKillChar) {
  for (ModelDeath& death : listModelDeath) {
    if (death.killChar != colliderKillChar) continue;
    for (const auto& h : death.rigid) {
      if (auto* body = h.get()) body->SetKinematic(true);
    }
    for (const auto& h : death.collider) {
      if (auto* c = h.get()) c->SetEnabled(false);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Booster

void ModelChar::SetBooster(bool on) {
  for (const auto& h : obj_shoes) {
    if (Object* shoe = h.get()) shoe->SetActive(on);
  }
  if (auto* trail = effect_TrailBooster.get()) {
    if (on) {
      trail->Play();
    } else {
      trail->Stop();
    }
  }
}

}  // namespace game

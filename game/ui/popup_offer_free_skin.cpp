/*
 * Offers one unowned body skin on a dancing model and grants it after a rewarded ad. Show picks an
 * index with PickOfferBodySkin, hides the home turntable and lets Offer dress the model, while
 * OnLateFrame keeps the model in place before a moving camera. Each way out goes through Close,
 * which hides the model and restores the home form. The chosen index stays in currentDataSkin for
 * the button to use.
 */
#include "game/ui/popup_offer_free_skin.h"

#include <cmath>
#include <random>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/model_char_rig.h"
#include "game/services/max_manager.h"
#include "game/ui/form_home.h"
#include "game/ui/popup_skin.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace {
const Skin_Save* SaveOf(const GameSave& save, const std::string& key) {
  for (const Skin_Save& s : save.listSkins_Body) {
    if (s.keyID == key) return &s;
  }
  return nullptr;
}

// A body skin without a save record counts as not owned, so a scripted entry may still offer it.
bool Owned(const GameSave& save, const std::string& key) {
  const Skin_Save* s = SaveOf(save, key);
  return s != nullptr && s->isBuy;
}

// Gives null when there is no scene manager or the home form is of another type, so callers must
// test the result.
Form_Home* Home() {
  SceneManager* sm = SceneManager::ins();
  return sm != nullptr ? dynamic_cast<Form_Home*>(sm->formHome.get()) : nullptr;
}
}  // namespace

int PickOfferBodySkin(const GameSave& save, const std::vector<Data_Skin>& bodies, const std::vector<int>& scripted,
                      const std::function<int(int)>& randomIndex) {
  for (int id : scripted) {
    // Indices outside the catalogue are skipped, so a script longer than the catalogue does no
    // harm.
    if (id < 0 || id >= static_cast<int>(bodies.size())) continue;
    const std::string& key = bodies[static_cast<std::size_t>(id)].keyID;
    if (!Owned(save, key) && key != save.lastSkinBodyShow.keyID) return id;
  }
  // Holds catalogue indices, not positions in the save list; a record whose key is not in the
  // catalogue adds nothing. The last-shown rule does not apply here: if scripted skin 5 was passed
  // over as the last one shown, it can still be drawn from this pool.
  std::vector<int> pool;
  for (const Skin_Save& s : save.listSkins_Body) {
    if (s.isBuy) continue;
    for (std::size_t k = 0; k < bodies.size(); ++k) {
      if (bodies[k].keyID == s.keyID) {
        pool.push_back(static_cast<int>(k));
        break;
      }
    }
  }
  if (pool.empty()) return -1;
  // Without a random source the first entry is taken. The clamp needs a non-empty pool, which the
  // check above ensures.
  const int pick = randomIndex ? randomIndex(static_cast<int>(pool.size())) : 0;
  return pool[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(pool.size()) - 1))];
}

void Popup_OfferFreeSkin::OnCreate() {
  idPopup = PopupUI::Popup_OfferFreeSkin;
  // A source assigned beforehand is kept, which allows a predictable pick. The default needs n of
  // at least 1, since its range is 0 to n - 1; the calls here pass a non-empty pool's size or 9.
  if (!randomIndex) {
    randomIndex = [](int n) {
      static std::mt19937 rng{std::random_device{}()};
      return std::uniform_int_distribution<int>(0, n - 1)(rng);
    };
  }
  if (!modelChar) {
    engine::core::Object& model = world().Instantiate(ModelCharTemplate());
    model.SetName("OfferFreeSkin_Model");
    modelChar = model.GetComponent<ModelChar>();
    // Stays inactive until Offer has a skin for it, so no undressed model stands in the world.
    model.SetActive(false);
  }
  if (engine::ui::ModelView* view = stage.get(); view != nullptr && modelChar) view->model = &modelChar->object();
}

void Popup_OfferFreeSkin::OnLateFrame() {
  ModelChar* m = modelChar.get();
  if (!isOpened || m == nullptr || !m->object().activeSelf()) return;
  const engine::render::Camera* cam = engine::render::Camera::Main(world());
  // The dancer fills its window whatever the camera's view angle (the home stage's is 40 degrees,
  // a match's wider).
  float distance = stageDistance;
  // Scales the distance by the ratio of the half-angle tangents, so the dancer keeps its size on
  // screen. At 60 degrees that is 5 * 0.364 / 0.577, about 3.15. Angles of 1 degree or less are
  // left out, which keeps the divisor away from zero.
  if (cam != nullptr && cam->fieldOfView > 1.0f) {
    distance *= std::tan(glm::radians(kStageFieldOfView * 0.5f)) / std::tan(glm::radians(cam->fieldOfView * 0.5f));
  }
  PlaceBeforeCamera(m->object(), stageAt, distance);
  // A match's camera looks down on the floor; the dancer faces it square, as on the home stage.
  if (cam != nullptr) {
    m->object().SetRotation(cam->object().rotation() * engine::core::EulerToQuat({0.0f, 180.0f, 0.0f}));
  }
}

void Popup_OfferFreeSkin::OnDestroy() {
  // The model is a separate world object made or adopted in OnCreate, so it does not go away with
  // the popup unless destroyed here.
  if (ModelChar* m = modelChar.get()) world().Destroy(m->object());
}

void Popup_OfferFreeSkin::Show() {
  PopupBase::Show();
  engine::platform::log::Info("Free-skin offer shown");
  GameManager* gm = GameManager::existing();
  // Reset before the pick, so the interval starts again even when there turns out to be nothing to
  // offer.
  if (gm != nullptr) gm->timeOffer = 0;
  GameSave* save = LoadedSave();
  const int id = gm != nullptr && save != nullptr
                     ? PickOfferBodySkin(*save, gm->catalog.arrayDataSkin_Body, dataSkins, randomIndex)
                     : -1;
  if (id < 0) {
    // The popup is already open at this point, so it has to be closed again when no skin is left.
    Close(false);
    return;
  }
  if (Form_Home* home = Home()) home->SetTurntableShown(false);
  Offer(id);
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_OfferFreeSkin.I_Autoplay");
  }
}

// Needs a loaded save, a GameManager and a valid catalogue index; Show calls it only after a pick
// that required all three.
void Popup_OfferFreeSkin::Offer(int idBody) {
  GameManager* gm = GameManager::ins();
  GameSave* save = LoadedSave();
  const Data_Skin& skin = gm->catalog.arrayDataSkin_Body[static_cast<std::size_t>(idBody)];
  // Recorded when shown, not when accepted, so a declined scripted skin is passed over at the next
  // pick.
  save->lastSkinBodyShow = Skin_Save(skin.keyID);
  currentDataSkin = idBody;
  ModelChar* m = modelChar.get();
  if (m == nullptr) return;
  m->object().SetActive(true);
  PlaceBeforeCamera(m->object(), stageAt, stageDistance);
  m->WearSkinByGameSave(true);
  // The full outfit is taken off because it would cover the body skin on offer.
  m->idSkin_Full = -1;
  m->idSkin_Body = idBody;
  m->WearSkinByIDCur(true);
  if (engine::anim::Animator* a = m->animator.get()) {
    // Gives Dance1 to Dance9: a draw of 4 plays Dance5, and without a random source it is Dance1.
    const int dance = 1 + (randomIndex ? std::clamp(randomIndex(9), 0, 8) : 0);
    a->SetTrigger("Dance" + std::to_string(dance));
  }
}

void Popup_OfferFreeSkin::BtnBtnGetit() {
  SoundManager::PlayClick();
  GameManager* gm = GameManager::existing();
  MaxManager* max = MaxManager::ins();
  if (gm == nullptr || max == nullptr || currentDataSkin < 0 ||
      currentDataSkin >= static_cast<int>(gm->catalog.arrayDataSkin_Body.size())) {
    return;
  }
  engine::core::Handle<Popup_OfferFreeSkin> self(this);
  // Index and key are copied into the callback, so the reward goes to the skin that was on offer
  // when the ad was requested, even if currentDataSkin changes meanwhile.
  const int id = currentDataSkin;
  const std::string key = gm->catalog.arrayDataSkin_Body[static_cast<std::size_t>(id)].keyID;
  max->ShowRewardedAd(
      "OfferFreeSkin", "OfferFreeSkin_" + key,
      [self, id, key] {
        Popup_OfferFreeSkin* p = self.get();
        GameSave* save = LoadedSave();
        if (p == nullptr || save == nullptr) return;
        // Puts the skin on as well as unlocking it. The full outfit is cleared so that the new
        // body shows, and the record is found by key because the index belongs to the catalogue.
        save->idSkin_Full = -1;
        save->idSkin_Body = id;
        for (Skin_Save& s : save->listSkins_Body) {
          if (s.keyID != key) continue;
          s.isBuy = true;
          s.isUnlock = true;
          s.play1Game_Unlock1Time = false;
        }
        // A skin paid for with an ad is kept even if the game closes before the next save.
        if (DataManager* dm = DataManager::ins()) dm->SaveGame();
        p->Close(true);
      },
      nullptr);
}

void Popup_OfferFreeSkin::OnBtnNoThanks() {
  SoundManager::PlayClick();
  Close(true);
}

// Undoes what Show and Offer did to the scene. It also runs when nothing was offered, where the
// model may still be inactive and the turntable was never hidden.
void Popup_OfferFreeSkin::Close(bool showUIForm) {
  PopupBase::Close(false);
  if (ModelChar* m = modelChar.get()) m->object().SetActive(false);
  if (Form_Home* home = Home()) {
    home->SetTurntableShown(true);
    home->BackToSkinCur();
  }
}

engine::time::Routine Popup_OfferFreeSkin::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(1.5);
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: the free-skin offer declined");
  // Tapping the wired button follows the player's own path; the direct call covers a popup without
  // that button.
  if (btn_NoThanks) {
    co_await engine::ui::TapButton(btn_NoThanks);
  } else {
    OnBtnNoThanks();
  }
}

}  // namespace game

/*
 * Chooses the hair or hand skin a player is earning, shows it on a dressed model and animates its
 * fill towards the share reached. ShowOffer settles the kind and the skin, then hands over to
 * Present, PickRandom or NothingToOffer. Present dresses the figure, points both model views at
 * its model and writes the choice into the save. CallRunProcess then starts a routine that moves
 * the fill to progressSkin, and GetSkin marks the chosen skin bought. ShowOffer has to come first,
 * because it resets currentSkin and nothing_, which the later calls test.
 */
#include "game/ui/popup_end_game_skin_offer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/model_view.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/ui/popup_end_game.h"
#include "game/ui/popup_skin.h"

namespace game {

namespace log = engine::platform::log;
using Skin = Popup_EndGame_SkinOffer::Skin;

namespace {

// The match is case-sensitive: callers look for "Hair" and "hand" exactly as spelled, so a key
// with "Hand" in it would not count as a hand key.
bool Contains(const std::string& key, const char* part) { return key.find(part) != std::string::npos; }

// The writable overload is what lets GetSkin mark entries in place; the const one below serves the
// checks.
std::vector<Skin_Save>& SavesOf(GameSave& save, Skin kind) {
  return kind == Skin::hair ? save.listSkins_Hair : save.listSkins_Hand;
}
const std::vector<Skin_Save>& SavesOf(const GameSave& save, Skin kind) {
  return kind == Skin::hair ? save.listSkins_Hair : save.listSkins_Hand;
}
const std::vector<Data_Skin>& SkinsOf(const Catalog& catalog, Skin kind) {
  return kind == Skin::hair ? catalog.arrayDataSkin_Hair : catalog.arrayDataSkin_Hand;
}
Skin Other(Skin kind) { return kind == Skin::hair ? Skin::hand : Skin::hair; }

// An empty save list also counts as all bought, since all_of is true on an empty range, so a kind
// without any records gives way to the other.
bool AllBought(const GameSave& save, Skin kind) {
  const auto& list = SavesOf(save, kind);
  return std::all_of(list.begin(), list.end(), [](const Skin_Save& s) { return s.isBuy; });
}

// Returns a pointer into the save's own vector, so it holds only until that list is resized. With
// duplicate keys the first record wins.
const Skin_Save* SaveWithKey(const GameSave& save, Skin kind, const std::string& key) {
  for (const Skin_Save& s : SavesOf(save, kind)) {
    if (s.keyID == key) return &s;
  }
  return nullptr;
}

// A catalogue skin with no save record counts as not bought, so it can still be offered.
bool IsBought(const GameSave& save, Skin kind, const std::string& key) {
  const Skin_Save* s = SaveWithKey(save, kind, key);
  return s != nullptr && s->isBuy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The figure

void EndGameSkinFigure::Wear(const Data_Skin& skin) {
  // Dresses the model in two passes: first as the save says, then again with the id fields changed
  // to show the earned skin. Without a GameManager there is no catalogue to look the skin up in,
  // so nothing changes and dressed_ keeps its value.
  GameManager* gm = GameManager::existing();
  if (gm == nullptr) return;
  // The model is created once and reused by later calls. It starts inactive because OnLateFrame
  // decides when it may appear, after placing conditions on the popup's fade and the camera.
  if (!modelChar) {
    engine::core::Object& model = world().Instantiate(ModelCharTemplate());
    model.SetName("EndGame_SkinModel");
    modelChar = model.GetComponent<ModelChar>();
    model.SetActive(false);
  }
  ModelChar* m = modelChar.get();
  if (m == nullptr) return;
  const bool hand = skin.type == CharSkin_Type::Hand;
  const std::vector<Data_Skin>& list = hand ? gm->catalog.arrayDataSkin_Hand : gm->catalog.arrayDataSkin_Hair;
  // The model takes a position in the catalogue list, not a key. If the key is absent the index
  // stays -1; if it occurs twice the later position is used.
  int index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].keyID == skin.keyID) index = static_cast<int>(i);
  }
  // This must come before the edits to the id fields below, which adjust what it loaded;
  // WearSkinByIDCur then applies the adjusted ids.
  m->WearSkinByGameSave(true);
  // A full outfit would hide the part being earned: the player's own body colour shows instead.
  if (m->idSkin_Full >= 0) {
    m->idSkin_Full = -1;
    m->idSkin_Body = 0;
    // A negative saved body id is raised to 0, and 0 also stands when no save is loaded, so the
    // model always has a body index to wear here.
    if (const GameSave* save = LoadedSave()) m->idSkin_Body = std::max(0, static_cast<int>(save->idSkin_Body));
  }
  (hand ? m->idSkin_Hand : m->idSkin_Hair) = index;
  m->WearSkinByIDCur(true);
  dressed_ = true;
}

// dressed_ must drop as well as the model being hidden, or the next OnLateFrame would switch the
// model on again.
void EndGameSkinFigure::Clear() {
  dressed_ = false;
  Hide();
}

void EndGameSkinFigure::Celebrate() {
  ModelChar* m = modelChar.get();
  if (m == nullptr) return;
  if (engine::anim::Animator* a = m->animator.get()) a->SetTrigger("Dance1");
}

// Leaves dressed_ alone, so a figure hidden for the fade or for want of a camera returns by itself
// once OnLateFrame allows it.
void EndGameSkinFigure::Hide() {
  if (ModelChar* m = modelChar.get(); m != nullptr && m->object().activeSelf()) m->object().SetActive(false);
}

// The model is an object of its own, so disabling this component does not by itself hide it.
void EndGameSkinFigure::OnDisable() { Hide(); }

// The model was instantiated into the world by Wear, so it has to be destroyed by hand here or it
// would outlive the popup.
void EndGameSkinFigure::OnDestroy() {
  if (ModelChar* m = modelChar.get()) world().Destroy(m->object());
}

void EndGameSkinFigure::OnLateFrame() {
  ModelChar* m = modelChar.get();
  if (m == nullptr) return;
  // While the popup fades in its windows do not draw yet, and a figure they do not draw would
  // stand in the match itself.
  const bool shown = dressed_ && (!group || group->alpha >= 0.5f);
  if (!shown) return Hide();
  const engine::render::Camera* cam = engine::render::Camera::Main(world());
  // Both the distance and the facing are derived from the camera, so without one the figure is
  // hidden rather than left at an old place.
  if (cam == nullptr) return Hide();
  if (!m->object().activeSelf()) m->object().SetActive(true);
  // As tall on the screen under any camera: the home stage's, a match's wider one, a bigger
  // screen. The popup's pop scales the figure with it.
  engine::render::Screen screen;
  if (const auto* sc = world().Service<engine::render::Screen>()) screen = *sc;
  // The smaller ratio fits a 1080 by 1920 layout inside the screen. On a 1080 by 2400 screen scale
  // is min(1, 1.25) = 1 and referenceHeight becomes 2400, so height keeps its meaning in reference
  // pixels on taller screens.
  const float scale = std::min(screen.size().x / 1080.0f, screen.size().y / 1920.0f);
  const float referenceHeight = scale > 0.0f ? screen.size().y / scale : 1920.0f;
  // The floor of 0.1 keeps the division below finite while the popup's scale is near zero.
  const float pop = std::max(0.1f, object().localScale().y);
  // Clamping the view angle to 5 to 120 degrees keeps the tangent positive and finite.
  const float halfView = std::tan(glm::radians(std::clamp(cam->fieldOfView, 5.0f, 120.0f) * 0.5f));
  // Solves the perspective relation for the distance at which the model covers height reference
  // pixels. With a 40 degree view, referenceHeight 1920, height 330 and pop 1, this is 1920 / (2 *
  // 0.364 * 330), about 8 times kModelCharHeight. A smaller pop gives a larger distance and so a
  // smaller figure.
  const float distance = kModelCharHeight * referenceHeight / (2.0f * halfView * height * pop);
  PlaceBeforeCamera(m->object(), at, distance);
  // Face the camera, turning a little to and fro so a hand skin shows from the side too.
  const double t = engine::runtime::ClockOf(*this).realTime();
  // The sine swings the turn between 155 and 205 degrees relative to the camera, one full swing
  // taking about 4.8 seconds of real time.
  const float sway = 25.0f * static_cast<float>(std::sin(t * 1.3));
  m->object().SetRotation(cam->object().rotation() * engine::core::EulerToQuat({0.0f, 180.0f + sway, 0.0f}));
}

// ---------------------------------------------------------------------------------------------
// The offer

bool Popup_EndGame_SkinOffer::CheckDataSkinIsOwn(const GameSave& save, const Data_Skin& entry) {
  // The entry's type selects which save list is searched. Other types are logged and reported as
  // not owned.
  if (entry.type == CharSkin_Type::Hand) return IsBought(save, Skin::hand, entry.keyID);
  if (entry.type == CharSkin_Type::Hat) return IsBought(save, Skin::hair, entry.keyID);
  log::Failure("CheckDataSkinIsOwn", "CheckDataSkinIsOwn bi loi~");
  return false;
}

std::string Popup_EndGame_SkinOffer::PercentText(float fill) {
  // nearbyint follows the default rounding mode: to nearest, halves to even.
  return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(fill * 100.0f)))) + "%";
}

std::vector<const Data_Skin*> Popup_EndGame_SkinOffer::RandomCandidates(const GameSave& save, const Catalog& catalog,
                                                                        Skin kind,
                                                                        const std::vector<Data_Skin>& scripted) {
  // The pointers refer to elements of the catalogue's own list, so they must not be kept beyond a
  // change to it.
  std::vector<const Data_Skin*> out;
  for (const Data_Skin& d : SkinsOf(catalog, kind)) {
    if (IsBought(save, kind, d.keyID)) continue;
    const bool listed =
        std::any_of(scripted.begin(), scripted.end(), [&d](const Data_Skin& s) { return s.keyID == d.keyID; });
    if (!listed) out.push_back(&d);
  }
  return out;
}

// currentProcess is in percent while fills run from 0 to 1, so 40 becomes 0.4. Without an owning
// popup the fill starts from 0.
float Popup_EndGame_SkinOffer::OldFill() const {
  const Popup_EndGame* owner = endGame.get();
  return owner != nullptr ? owner->currentProcess / 100.0f : 0.0f;
}

void Popup_EndGame_SkinOffer::SetFill(float fill) {
  if (engine::ui::ModelView* m = main.get()) m->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
  // Once the figure is lit whole its silhouette would only be drawn over.
  if (engine::ui::ModelView* s = parentMain.get()) s->SetFillAmount(fill < 1.0f ? 1.0f : 0.0f);
  if (Popup_EndGame* owner = endGame.get(); owner != nullptr && owner->txt_progress) {
    owner->txt_progress->SetText(PercentText(fill));
  }
}

// Makes d the current offer on screen, in currentSkin and in the save. The save is changed in
// memory only; writing it out is left to a later SaveGame.
void Popup_EndGame_SkinOffer::Present(GameSave& save, const Data_Skin& d) {
  if (EndGameSkinFigure* f = figure.get()) {
    f->Wear(d);
    const engine::core::Handle<engine::core::Object> model =
        f->modelChar ? engine::core::Handle<engine::core::Object>(&f->modelChar->object()) : nullptr;
    // Both views draw the same model, one as silhouette and one in colour, so a single Wear
    // updates the two together.
    for (engine::ui::ModelView* view : {parentMain.get(), main.get()}) {
      if (view == nullptr) continue;
      view->model = model;
      view->object().SetActive(true);
    }
  }
  // The picture starts at the share held before this win; CallRunProcess moves it on from there.
  SetFill(OldFill());
  currentSkin = d;
  save.currentSkinUnlock = Skin_Save(d.keyID);
}

// Ends the offer when neither kind has anything left. nothing_ makes CallRunProcess return at
// once, so OnProgressComplete will not run and the buttons have to be requested here instead.
void Popup_EndGame_SkinOffer::NothingToOffer(GameSave& save) {
  nothing_ = true;
  currentSkin.reset();
  if (parentMain) parentMain->object().SetActive(false);
  if (main) main->object().SetActive(false);
  if (figure) figure->Clear();
  if (Popup_EndGame* owner = endGame.get(); owner != nullptr && owner->txt_progress) {
    owner->txt_progress->object().SetActive(false);
  }
  save.progressSkin = 0.0f;
  if (Popup_EndGame* owner = endGame.get()) owner->ShowButtonOffer();
}

// Prefers unbought skins outside the authored sequence, so a random pick does not use up a
// scripted one early.
void Popup_EndGame_SkinOffer::PickRandom(GameSave& save, const Catalog& catalog, Skin kind) {
  std::vector<const Data_Skin*> candidates = RandomCandidates(save, catalog, kind, datasSkin);
  if (candidates.empty()) {
    // Every unbought skin of the kind is one the sequence names (or none is left of this kind):
    // the first unbought one of the kind, then of the other kind, rather than no offer at all.
    for (Skin k : {kind, Other(kind)}) {
      for (const Data_Skin& d : SkinsOf(catalog, k)) {
        if (!IsBought(save, k, d.keyID)) {
          // The member follows the kind actually found, which may be the other one, so the next
          // ShowOffer starts from it.
          skin = k;
          Present(save, d);
          return;
        }
      }
    }
    NothingToOffer(save);
    return;
  }
  const int pick = engine::core::Random::Shared().Range(0, static_cast<int>(candidates.size()));
  // The clamp keeps the index inside the list whichever way Range treats its upper bound; the list
  // is known to hold at least one entry here.
  Present(save, *candidates[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(candidates.size()) - 1))]);
}

// Works in three steps, each returning as soon as the offer is settled: pick a kind with something
// left, resume the saved skin, or take the next scripted or random one. Without a save or a
// GameManager it returns before touching any state.
void Popup_EndGame_SkinOffer::ShowOffer() {
  DataManager* dm = DataManager::existing();
  GameManager* gm = GameManager::existing();
  if (dm == nullptr || !dm->gameSave || gm == nullptr) return;
  GameSave& save = *dm->gameSave;
  const Catalog& catalog = gm->catalog;
  nothing_ = false;
  currentSkin.reset();

  // 1. The kind: one with nothing left to buy gives way to the other.
  const std::string& key = save.currentSkinUnlock.keyID;
  if (skin == Skin::hair || Contains(key, "Hair")) {
    if (AllBought(save, Skin::hair)) {
      skin = Skin::hand;
      // The saved key is cleared along with the change of kind, or step 2 would resume a skin of
      // the kind that has run out.
      save.currentSkinUnlock = Skin_Save(std::string());
      if (AllBought(save, Skin::hand)) return NothingToOffer(save);
    }
  } else if (skin == Skin::hand || Contains(key, "hand")) {
    if (AllBought(save, Skin::hand)) {
      skin = Skin::hair;
      save.currentSkinUnlock = Skin_Save(std::string());
      if (AllBought(save, Skin::hair)) return NothingToOffer(save);
    }
  }

  // 2. An offer in progress keeps its skin unless it has been bought meanwhile.
  const std::string current = save.currentSkinUnlock.keyID;
  // The kind comes from the key itself here, not from the skin member. A key that contains neither
  // part, or that is not in the catalogue, ends the call with currentSkin empty, and GetSkin then
  // does nothing.
  if (!current.empty()) {
    const Skin kind = Contains(current, "Hair") ? Skin::hair : Skin::hand;
    if (!Contains(current, "Hair") && !Contains(current, "hand")) return;
    if (IsBought(save, kind, current)) return PickRandom(save, catalog, kind);
    for (const Data_Skin& d : SkinsOf(catalog, kind)) {
      if (d.keyID == current) return Present(save, d);
    }
    return;
  }

  // 3. The authored sequence, then random picks.
  const auto c = static_cast<std::size_t>(std::max(save.countTimeShowOffer_EndGame, 0));
  // A count past the end of the sequence means the script is used up. A negative count was raised
  // to 0 above, which keeps the index valid.
  if (c >= datasSkin.size()) return PickRandom(save, catalog, skin);
  // An unowned entry at the count is shown without moving the count, which
  // IncreaseDataCountTimeOffer can advance separately.
  if (!CheckDataSkinIsOwn(save, datasSkin[c])) return Present(save, datasSkin[c]);
  // Skips owned entries and raises the count for each one visited, the shown one included. With
  // count 0, entry 0 owned and entry 1 not, the count ends at 2 and entry 1 is shown.
  for (std::size_t i = c; i < datasSkin.size(); ++i) {
    const Data_Skin& entry = datasSkin[i];
    const bool owned = CheckDataSkinIsOwn(save, entry);
    if (entry.type == CharSkin_Type::Hat) skin = Skin::hair;
    if (entry.type == CharSkin_Type::Hand) skin = Skin::hand;
    save.countTimeShowOffer_EndGame += 1;
    if (!owned) return Present(save, entry);
  }
  // Reached when the remaining scripted entries are all owned; the kind of the last hair or hand
  // entry visited carries over to the random pick.
  PickRandom(save, catalog, skin);
}

void Popup_EndGame_SkinOffer::CallRunProcess() {
  // With nothing on offer the buttons were already called for.
  if (nothing_ || running_) return;
  const DataManager* dm = DataManager::existing();
  // progressSkin is a percentage and already includes the new share, while OldFill gives the share
  // before it.
  const float to = dm != nullptr && dm->gameSave ? dm->gameSave->progressSkin / 100.0f : 0.0f;
  const float from = OldFill();
  SetFill(from);
  // Set before the routine starts, so a second call during the delay or the fill is ignored.
  running_ = true;
  run_ = engine::time::StartRoutine(*this, I_RunProcess(from, to), "Popup_EndGame_SkinOffer.I_RunProcess");
}

// Waits, then interpolates on game time rather than by frame count, so the length does not depend
// on the frame rate. Going from 0.2 to 0.5 over 2.8 seconds, the fill is 0.35 after 1.4 seconds.
engine::time::Routine Popup_EndGame_SkinOffer::I_RunProcess(float from, float to) {
  co_await engine::time::WaitSeconds(kRunDelay);
  const auto& clock = engine::runtime::ClockOf(*this);
  const double start = clock.gameTime();
  const double length = std::max(0.0, static_cast<double>(timeRunProcess));
  for (;;) {
    // A zero or negative length jumps straight to the end and avoids dividing by zero. The cap at
    // 1 keeps a late frame from overshooting the target.
    const double t = length > 0.0 ? std::min(1.0, (clock.gameTime() - start) / length) : 1.0;
    SetFill(from + (to - from) * static_cast<float>(t));
    if (t >= 1.0) break;
    co_await engine::time::WaitNextFrame{};
  }
  // Cleared before the callback, so the callback may start another run.
  running_ = false;
  if (to >= 1.0f && figure) figure->Celebrate();
  if (OnProgressComplete) {
    // The callback is moved out and the member emptied before the call, so it runs once and may
    // install a new callback without having it wiped afterwards.
    auto done = std::move(OnProgressComplete);
    OnProgressComplete = nullptr;
    done();
  }
}

// Grants currentSkin by finding its key in the save list of its kind, and writes the save only if
// a record matched. It neither clears currentSkin nor resets the progress.
void Popup_EndGame_SkinOffer::GetSkin() {
  if (!currentSkin) return;
  DataManager* dm = DataManager::existing();
  if (dm == nullptr || !dm->gameSave) return;
  GameSave& save = *dm->gameSave;
  const Data_Skin& d = *currentSkin;
  if (d.type != CharSkin_Type::Hat && d.type != CharSkin_Type::Hand) return;
  const Skin kind = d.type == CharSkin_Type::Hat ? Skin::hair : Skin::hand;
  std::vector<Skin_Save>& list = SavesOf(save, kind);
  bool matched = false;
  // The worn id is the record's position in the save list, so the loop needs the index. If a key
  // occurs twice, both records are marked and the later position is worn.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].keyID != d.keyID) continue;
    list[i].isBuy = true;
    list[i].isUnlock = true;
    list[i].play1Game_Unlock1Time = false;
    (kind == Skin::hair ? save.idSkin_Hair : save.idSkin_Hand) = static_cast<std::int32_t>(i);
    matched = true;
  }
  if (!matched) {
    log::Failure("GetSkin", "Ko thể tìm thấy SkinOffer phù hợp");
    return;
  }
  log::Infof("Skin granted: {}", d.keyID);
  dm->SaveGame();
}

// Moves the scripted sequence on by one in memory; this call does not write the save itself.
void Popup_EndGame_SkinOffer::IncreaseDataCountTimeOffer() {
  if (DataManager* dm = DataManager::existing(); dm != nullptr && dm->gameSave) {
    dm->gameSave->countTimeShowOffer_EndGame += 1;
  }
}

}  // namespace game

/*
 * Runs the home screen: a turntable of three characters, two of them offering outfits, with the
 * name field, shop, settings and play around it. Show resets the view, draws two offers, picks
 * between replay and logo, and ends with at most one greeting. Character 0 is the player's own; 1
 * and 2 can be worn once their ad is watched. A step of the table changes idCharSelect at once,
 * turns the table in a routine and calls CheckSelected at the end, which copies the outfit into
 * the save. Popups and ads finish later, so their callbacks go through handles.
 */
#include "game/ui/form_home.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf8.h"
#include "game/audio/sound_manager.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/screen_text.h"
#include "game/core/shown.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/minigame_thumbnail.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;

namespace {

// Without a plugin manager an unlocked outfit is a purchase and not a trial.
bool TryFreeOn() {
  PluginManager* pm = PluginManager::ins();
  return pm != nullptr && pm->TryFree_FormHome;
}

int GoldOffer() {
  PluginManager* pm = PluginManager::ins();
  return pm != nullptr ? static_cast<int>(pm->GoldOffer_Shop) : 500;
}

// Prefers the clock registered with the world, so a supplied one decides the day and the
// countdown. The system clock is the fallback and is built once.
long long LocalNow(const engine::core::World& world) {
  if (const auto* clock = world.Service<engine::time::WallClock>()) return clock->LocalSeconds();
  static const engine::time::SystemWallClock system;
  return system.LocalSeconds();
}

// Wraps a turntable position into 0..2.
int Wrap(int id) { return ((id % 3) + 3) % 3; }

}  // namespace

// Picks one greeting by priority, the first condition that holds winning: earnings, then the free
// outfit, then the connection reminder. It depends on nothing but its arguments.
HomeOpening ChooseHomeOpening(bool isShowOfflineEarning, long long remoteTimeOffer, int sessionTimeOffer,
                              int levelEnded, long long levelPopupInternet, bool hasConnection) {
  if (isShowOfflineEarning) return HomeOpening::OfflineEarning;
  // Strictly less: with a limit of 180, a session value of 180 gets no offer and 181 does.
  if (remoteTimeOffer < sessionTimeOffer) return HomeOpening::OfferFreeSkin;
  if (levelEnded >= levelPopupInternet && !hasConnection) return HomeOpening::TurnOnInternet;
  return HomeOpening::None;
}

// Turns what was typed into a name fit to keep. Leading spaces go before the length limit is
// applied, so they do not use it up; trailing ones go after it, because the cut can leave a space
// at the end.
std::string CleanPlayerName(const std::string& typed, const std::string& previous) {
  std::string kept = engine::ui::utf8::Clean(typed);
  // A name made of spaces alone finds no first character and becomes empty.
  const auto first = kept.find_first_not_of(' ');
  kept = first == std::string::npos ? std::string() : kept.substr(first);
  kept = engine::ui::utf8::Clean(kept, kNameLimit);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  // Nothing usable was typed, so the earlier name stays.
  return kept.empty() ? previous : kept;
}

// Seconds left of the no-ads period, or -1 once it is over. If it began at second 1000 of a day
// and it is now second 1100 of that day, elapsed is 1100 and 100 seconds have been used up.
int NoAdsSecondsLeft(const GameSave& save, long long nowLocalSeconds) {
  // The day is widened before multiplying: as a 32-bit int the product would overflow from day
  // 24856 on.
  const long long elapsed = nowLocalSeconds - static_cast<long long>(save.dayNoAds) * 86400;
  const long long left = static_cast<long long>(save.secondNoAds) + Constants::SECOND_REMOVEADS - elapsed;
  // The lower bound folds every expired time into -1, keeping 0 as a last running second. The
  // upper bound stops a clock set back from granting more than the full period.
  return static_cast<int>(std::clamp<long long>(left, -1, Constants::SECOND_REMOVEADS));
}

void Form_Home::OnCreate() {
  idForm = FormUI::Form_Home;
  // A picker assigned earlier is kept, which lets a caller fix the choice of offers.
  if (!randomIndex) {
    // Returns an index from 0 to n - 1, so n must be at least 1.
    randomIndex = [](int n) {
      static std::mt19937 rng{std::random_device{}()};
      return std::uniform_int_distribution<int>(0, n - 1)(rng);
    };
  }
}

// Step by step, as the home screen opens: the view reset, the two offer outfits, the player's
// own outfit and the unlock labels, the replay's minigame or the logo, the no-ads countdown, at
// most one greeting, and the autoplay's press of play.
void Form_Home::Show() {
  FormBase::Show();
  log::Info("Home screen shown");
  GameSave* save = LoadedSave();
  GameManager* gm = GameManager::existing();
  // Must come before the offers and labels, since it clears the selection and the unlock flags of
  // the last visit.
  ResetView(save);
  ShowSkinOffers(gm, save);
  if (ModelChar* m = modelChar.get()) m->WearSkinByGameSave(true);
  const std::string& unlockLabel = Say(TryFreeOn() ? TextRole::TryFree : TextRole::Unlock);
  if (engine::ui::Text* t = txt_UnlockChar2.get()) t->SetText(unlockLabel);
  if (engine::ui::Text* t = txt_UnlockChar3.get()) t->SetText(unlockLabel);
  ShowReplayOrLogo(gm, save);
  // The countdown starts only if the no-ads period began on today's local day.
  if (save != nullptr && save->dayNoAds == static_cast<int>(engine::time::DayNumber(LocalNow(world())))) {
    CountdownNoAds();
  }
  // Comes last, so a popup opens over a finished screen.
  ShowGreeting(gm, save);

  GameOptions* options = world().Service<GameOptions>();
  // Only a run asked to play on presses play here: a bare headless run rests on the home screen.
  if (options != nullptr && options->autoplay) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Form_Home.I_Autoplay");
  }
}

// Brings the screen back to its resting state: the player's own character in front, both offers
// locked and the table at zero.
void Form_Home::ResetView(const GameSave* save) {
  // The overlay covers the first frames while the characters dress.
  SetShown(obj_FakeLoading, true);
  engine::core::Handle<engine::core::Object> fake = obj_FakeLoading;
  engine::time::Timer::Schedule(*this, 0.3, [fake] { SetShown(fake, false); });
  idCharSelect = 0;
  isSkin2_Unlock = isSkin3_Unlock = false;
  SetYaw(0.0f);
  if (save != nullptr) {
    // Filled in without a notification, so that showing the stored name is not taken for an edit.
    if (engine::ui::InputField* input = name_InputField.get()) input->SetTextWithoutNotify(save->username);
  }
  if (LevelProgressBar* bar = progressBar.get()) bar->RefreshLevelProgressBar(-1);
  if (engine::ui::Text* t = txt_OfferGold.get()) t->SetText("+ " + std::to_string(GoldOffer()));
  SetShown(obj_BtnOfferGold, false);
}

// Draws two different outfits the player does not own and dresses characters 1 and 2 in them. The
// ids kept are positions in listDataSkinOffer, not outfit ids; Btn_UnlockSkinByIDChar translates
// them again.
void Form_Home::ShowSkinOffers(const GameManager* gm, const GameSave* save) {
  // Two offer characters in outfits the player does not own yet, or none.
  idOfferSkin2 = idOfferSkin3 = -1;
  std::vector<int> candidates;
  if (gm != nullptr && save != nullptr) {
    // The smaller of the two sizes, so an id that passes the check below can index both the
    // catalog and the save.
    const int fulls = static_cast<int>(std::min(gm->catalog.arrayDataSkin_Full.size(), save->listSkins_Full.size()));
    for (int k = 0; k < static_cast<int>(listDataSkinOffer.size()); ++k) {
      const int id = listDataSkinOffer[static_cast<std::size_t>(k)].idSkinFull;
      if (id < 0 || id >= fulls) continue;
      if (save->listSkins_Full[static_cast<std::size_t>(id)].isUnlock) continue;
      candidates.push_back(k);
    }
  }
  // With a single candidate one side of the table would stand empty, so there are two offers or
  // none.
  const bool offers = candidates.size() > 1;
  if (offers) {
    const int a = randomIndex(static_cast<int>(candidates.size()));
    idOfferSkin2 = candidates[static_cast<std::size_t>(a)];
    // Removing the first pick keeps the second from repeating it. From candidates 0, 2 and 5,
    // picking index 1 takes 2 and leaves 0 and 5 for the next draw.
    candidates.erase(candidates.begin() + a);
    const int b = randomIndex(static_cast<int>(candidates.size()));
    idOfferSkin3 = candidates[static_cast<std::size_t>(b)];
    DressOffer(1, listDataSkinOffer[static_cast<std::size_t>(idOfferSkin2)].idSkinFull);
    DressOffer(2, listDataSkinOffer[static_cast<std::size_t>(idOfferSkin3)].idSkinFull);
    if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("UnlockSkin_Home", "");
  }
  SetShown(obj_BtnLeft, offers);
  SetShown(obj_BtnRight, offers);
  // Starts at 1: character 0 is the player's own and stays visible whether or not there are
  // offers.
  for (int i = 1; i < 3; ++i) {
    HomeChar& c = listChars[static_cast<std::size_t>(i)];
    if (ModelChar* m = c.modelChar.get()) m->object().SetActive(offers);
    SetShown(c.obj_BtnUnlockSkin, offers);
  }
  for (int i = 0; i < 3; ++i) SetShown(listChars[static_cast<std::size_t>(i)].obj_CharSelected, i == 0);
}

// Shows the minigame to be replayed if the rotation is not to move on, and the logo otherwise. The
// saved id leads to a minigame through the random list, and that minigame indexes the catalog; a
// step out of range at either point falls back to the logo.
void Form_Home::ShowReplayOrLogo(const GameManager* gm, const GameSave* save) {
  const Data_Minigame* replay = nullptr;
  if (save != nullptr && gm != nullptr && !save->isRandomMinigameNext && save->idRandomMinigame >= 0 &&
      save->idRandomMinigame < static_cast<int>(gm->catalog.listMinigamesRandom.size())) {
    const auto m =
        static_cast<std::size_t>(gm->catalog.listMinigamesRandom[static_cast<std::size_t>(save->idRandomMinigame)]);
    if (m < gm->catalog.arrayDatasMinigame.size()) replay = &gm->catalog.arrayDatasMinigame[m];
  }
  SetShown(obj_Logo, replay == nullptr);
  SetShown(obj_MinigameCur, replay != nullptr);
  if (replay != nullptr) {
    if (MinigameThumbnailImage* img = img_MinigameCur.get()) {
      img->thumbnail = replay->imgThumbnail;
      img->minigame = replay->minigame;
    }
    if (engine::ui::Text* t = txt_NameMinigameCur.get()) t->SetText(replay->name());
  }
}

void Form_Home::ShowGreeting(const GameManager* gm, const GameSave* save) {
  PluginManager* pm = PluginManager::ins();
  // The choice is stored before the screen manager is looked up, so opening is set even when no
  // popup can be shown. With neither manager present, 180 < 0 and 0 >= 2 both fail and there is no
  // greeting.
  opening = ChooseHomeOpening(gm != nullptr && gm->isShowOfflineEarning, pm != nullptr ? pm->timeOffer : 180,
                              gm != nullptr ? gm->timeOffer : 0, save != nullptr ? save->levelEnded : 0,
                              pm != nullptr ? pm->Level_PopupTurnOnInternet : 2, HasConnection());
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  switch (opening) {
    case HomeOpening::OfflineEarning:
      sm->ShowPopup_Earning();
      break;
    case HomeOpening::OfferFreeSkin: {
      SetShown(sm->obj_Gold, false);
      SetShown(sm->obj_Cup, false);
      // The counters come back with the offer's close, also when it closes as it opens.
      engine::core::Handle<SceneManager> smh(sm);
      auto restore = [smh] {
        if (SceneManager* s = smh.get()) {
          SetShown(s->obj_Gold, true);
          SetShown(s->obj_Cup, true);
        }
      };
      PopupBase* offer = sm->ShowPopup_OfferFreeSkin();
      // An offer that closed while opening would not call a handler assigned afterwards, so the
      // counters are restored directly in that case.
      if (offer != nullptr && offer->isOpened) {
        offer->OnClosed = restore;
      } else {
        restore();  // closed while opening (nothing left to offer) or not there at all
      }
      break;
    }
    case HomeOpening::TurnOnInternet:
      sm->ShowPopupTurnOnInternet();
      break;
    case HomeOpening::None:
      break;
  }
}

// Clears the separate hair, hand and body parts so that the full outfit is the one thing set, then
// applies it.
void Form_Home::DressOffer(int idChar, int idSkinFull) {
  ModelChar* m = listChars[static_cast<std::size_t>(idChar)].modelChar.get();
  if (m == nullptr) return;
  m->idSkin_Hair = -1;
  m->idSkin_Hand = -1;
  m->idSkin_Body = -1;
  m->idSkin_Full = idSkinFull;
  m->WearSkinByIDCur(true);
}

void Form_Home::OnFrame() {
  // The characters keep facing the camera while the turntable turns under them.
  for (HomeChar& c : listChars) {
    if (ModelChar* m = c.modelChar.get()) m->object().SetEulerAngles(charFacing);
  }
  // Placed every frame, because the buttons are screen widgets that follow characters moving in
  // the world.
  PlaceUnlockButtons();
}

// Takes each offer character's place from world to screen and then into the button's parent,
// slightly below the model's position. Hidden buttons are skipped, and nothing moves without a
// main camera.
void Form_Home::PlaceUnlockButtons() {
  const engine::render::Camera* cam = engine::render::Camera::Main(world());
  if (cam == nullptr) return;
  for (int i = 1; i < 3; ++i) {
    HomeChar& c = listChars[static_cast<std::size_t>(i)];
    engine::ui::Button* button = c.obj_BtnUnlockSkin.get();
    ModelChar* m = c.modelChar.get();
    if (button == nullptr || m == nullptr || !button->object().activeSelf()) continue;
    auto* rect = button->object().GetComponent<engine::ui::RectTransform>();
    engine::core::Object* parent = button->object().parent();
    auto* parentRect = parent != nullptr ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect == nullptr || parentRect == nullptr) continue;
    const glm::vec3 screen = cam->WorldToScreenPoint(m->object().position() + glm::vec3(0.0f, -0.12f, 0.0f));
    // A point behind the camera still projects to screen coordinates, but they are meaningless for
    // placing a button.
    if (screen.z <= 0.0f) continue;
    rect->SetAnchoredPosition(parentRect->ScreenToLocal(glm::vec2(screen)));
  }
}

// Keeps yaw_ in step with the table, since Turn reads its starting angle from there.
void Form_Home::SetYaw(float degrees) {
  yaw_ = degrees;
  if (engine::core::Object* t = tran_RotateChars.get()) t->SetLocalEulerAngles({0.0f, degrees, 0.0f});
}

// Replaces a turn still running and starts from the angle reached so far, so the table does not
// jump. Two routines at once would pull it towards different angles.
void Form_Home::Turn(float degrees) {
  engine::time::StopRoutine(*this, turn_);
  const float from = yaw_;
  turn_ = engine::time::StartRoutine(*this, I_Turn(from, from + degrees), "Form_Home.I_Turn");
}

// Turns by elapsed game time rather than by frame count, so the length does not depend on the
// frame rate. The clamp makes the last step land exactly on the target.
Routine Form_Home::I_Turn(float from, float to) {
  const auto& clock = engine::runtime::ClockOf(*this);
  const double start = clock.gameTime();
  for (;;) {
    const double t = std::clamp((clock.gameTime() - start) / kTurnSeconds, 0.0, 1.0);
    // Ease out so the character settles into place.
    const double e = 1.0 - (1.0 - t) * (1.0 - t);
    // Halfway through the time three quarters of the turn is done: t = 0.5 gives e = 0.75.
    SetYaw(static_cast<float>(from + (to - from) * e));
    if (t >= 1.0) break;
    co_await engine::time::WaitNextFrame{};
  }
  // Keep the angle in one turn so it never drifts far from the three resting places.
  SetYaw(std::fmod(to + 720.0f, 360.0f));
  // Runs after the table has come to rest, so a turn stopped midway does not change the saved
  // outfit.
  CheckSelected();
}

// Steps the table by one character. Input is blocked for the length of the turn, so a further tap
// does not interrupt it halfway.
void Form_Home::ClickToNextSkin(bool isNext) {
  if (SceneManager* sm = SceneManager::ins()) sm->BlockInput(static_cast<float>(kTurnSeconds));
  Turn(isNext ? kTurnDegrees : -kTurnDegrees);
  // Changed at once, ahead of the animation; CheckSelected relies on it when the turn ends.
  // Stepping back from 0 wraps -1 round to 2.
  idCharSelect = Wrap(idCharSelect + (isNext ? 1 : -1));
  for (int i = 0; i < 3; ++i) SetShown(listChars[static_cast<std::size_t>(i)].obj_CharSelected, i == idCharSelect);
}

// Writes the outfit of the character in front into the save if the player may wear it. Stopping at
// a locked offer leaves the saved outfit as it was.
void Form_Home::CheckSelected() {
  const bool wearable =
      idCharSelect == 0 || (idCharSelect == 1 && isSkin2_Unlock) || (idCharSelect == 2 && isSkin3_Unlock);
  if (!wearable) return;
  GameSave* save = LoadedSave();
  ModelChar* m = listChars[static_cast<std::size_t>(idCharSelect)].modelChar.get();
  if (save == nullptr || m == nullptr) return;
  // The four parts are copied together, so a full outfit also overwrites the separate pieces worn
  // before with its -1 values.
  save->idSkin_Full = m->idSkin_Full;
  save->idSkin_Hair = m->idSkin_Hair;
  save->idSkin_Hand = m->idSkin_Hand;
  save->idSkin_Body = m->idSkin_Body;
}

// Unlocks the outfit of offer character 1 or 2 after a rewarded ad. Everything the reward needs is
// checked before the ad is shown, and nothing is granted until its callback runs.
void Form_Home::Btn_UnlockSkinByIDChar(int id) {
  if (id != 1 && id != 2) return;
  SoundManager::PlayClick();
  const int offer = id == 1 ? idOfferSkin2 : idOfferSkin3;
  if (offer < 0 || offer >= static_cast<int>(listDataSkinOffer.size())) return;
  const int idFull = listDataSkinOffer[static_cast<std::size_t>(offer)].idSkinFull;
  GameManager* gm = GameManager::existing();
  MaxManager* max = MaxManager::ins();
  if (gm == nullptr || max == nullptr || idFull < 0 ||
      idFull >= static_cast<int>(gm->catalog.arrayDataSkin_Full.size())) {
    return;
  }
  engine::core::Handle<Form_Home> self(this);
  const std::string key = gm->catalog.arrayDataSkin_Full[static_cast<std::size_t>(idFull)].keyID;
  max->ShowRewardedAd(
      "OfferSkin_Home", "SkinHome_" + key,
      [self, id, idFull] {
        Form_Home* home = self.get();
        GameSave* save = LoadedSave();
        if (home == nullptr || save == nullptr) return;
        // Checked again because the bounds test above was against the catalog, while this list
        // belongs to the save.
        if (idFull < static_cast<int>(save->listSkins_Full.size())) {
          Skin_Save& entry = save->listSkins_Full[static_cast<std::size_t>(idFull)];
          entry.isUnlock = true;
          // A trial is marked by play1Game_Unlock1Time and a lasting unlock by isBuy; one of the
          // two is set, never both.
          const bool trial = TryFreeOn();
          entry.isBuy = !trial;
          entry.play1Game_Unlock1Time = trial;
        }
        HomeChar& c = home->listChars[static_cast<std::size_t>(id)];
        SetShown(c.obj_BtnUnlockSkin, false);
        if (engine::render::ParticleSystem* fx = c.effect_ChangeSkin.get()) {
          if (ModelChar* m = c.modelChar.get()) fx->settings.startColor = fx->settings.startColorAlt = m->ColorCur();
          fx->Play();
        }
        // Brings the unlocked character to the front in a single step: for 1, back from 2 or on
        // from 0; for 2, on from 1 or back from 0. The flag is set first so that CheckSelected
        // finds the outfit wearable, and with the character already in front it is called
        // directly.
        if (id == 1) {
          home->isSkin2_Unlock = true;
          if (home->idCharSelect == 2) {
            home->ClickToNextSkin(false);
          } else if (home->idCharSelect == 0) {
            home->ClickToNextSkin(true);
          } else {
            home->CheckSelected();
          }
        } else {
          home->isSkin3_Unlock = true;
          if (home->idCharSelect == 1) {
            home->ClickToNextSkin(true);
          } else if (home->idCharSelect == 0) {
            home->ClickToNextSkin(false);
          } else {
            home->CheckSelected();
          }
        }
        home->idCharSelect = id;
        // What was unlocked is kept even if the game is closed before the next match.
        if (DataManager* dm = DataManager::ins()) dm->SaveGame();
      },
      nullptr);
}

// Drops a running turn and snaps to the selected character, or to the player's own if that one is
// still locked. The signs match ClickToNextSkin, where going from 0 to 1 turns by +kTurnDegrees.
void Form_Home::BackToSkinCur() {
  engine::time::StopRoutine(*this, turn_);
  if (idCharSelect == 2 && isSkin3_Unlock) {
    SetYaw(-kTurnDegrees);
  } else if (idCharSelect == 1 && isSkin2_Unlock) {
    SetYaw(kTurnDegrees);
  } else {
    SetYaw(0.0f);
    idCharSelect = 0;
  }
  for (int i = 0; i < 3; ++i) SetShown(listChars[static_cast<std::size_t>(i)].obj_CharSelected, i == idCharSelect);
  // Dresses the model from the save, undoing an outfit that was only tried on.
  if (ModelChar* m = listChars[static_cast<std::size_t>(idCharSelect)].modelChar.get()) m->WearSkinByGameSave(true);
}

// Hides or shows the table with its buttons. Coming back, an unlock button returns only where
// there is an offer that is still locked.
void Form_Home::SetTurntableShown(bool shown) {
  SetShown(tran_RotateChars, shown);
  SetShown(obj_AllButton, shown);
  for (int i = 1; i < 3; ++i) {
    if (!shown) SetShown(listChars[static_cast<std::size_t>(i)].obj_BtnUnlockSkin, false);
  }
  if (shown) {
    const bool offers = idOfferSkin2 >= 0 && idOfferSkin3 >= 0;
    SetShown(listChars[1].obj_BtnUnlockSkin, offers && !isSkin2_Unlock);
    SetShown(listChars[2].obj_BtnUnlockSkin, offers && !isSkin3_Unlock);
  }
}

// Pays out the gold in the ad's callback, and only if the home screen and the save are still
// there.
void Form_Home::BtnClaimGold() {
  SoundManager::PlayClick();
  SceneManager* sm = SceneManager::ins();
  if (sm != nullptr) sm->BlockInput(1.0f);
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  engine::core::Handle<Form_Home> self(this);
  max->ShowRewardedAd(
      "Gold_Home", "Gold_Home",
      [self] {
        Form_Home* home = self.get();
        DataManager* dm = DataManager::ins();
        if (home == nullptr || dm == nullptr || !dm->gameSave) return;
        // Read before the gold changes, because the counter's animation starts from the old
        // amount.
        home->goldOld = dm->gameSave->gold;
        dm->ChangeGold(GoldOffer(), "Gold_Offer_Shop", true, false);
        if (SceneManager* s = SceneManager::ins()) s->OpenTweenGem(s->txt_UIMoney, home->goldOld, nullptr);
      },
      nullptr);
}

// Clears the home buttons away while the outfit shop is open and puts them back when it closes.
void Form_Home::Btn_Skin_Outfit() {
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  // Used during this call alone, so it can hold plain this; restore may run much later and goes
  // through handles.
  auto shown = [this](bool on) {
    if (LevelProgressBar* bar = progressBar.get()) bar->object().SetActive(on);
    SetShown(obj_BtnSetting, on);
    SetShown(obj_BtnSkin, on);
    SetShown(btn_play, on);
  };
  shown(false);
  SoundManager::PlayClick();
  PopupBase* shop = sm->ShowPopup_Skin();
  SetShown(sm->obj_Cup, false);
  engine::core::Handle<Form_Home> self(this);
  engine::core::Handle<SceneManager> smh(sm);
  auto restore = [self, smh] {
    Form_Home* home = self.get();
    if (home == nullptr) return;
    if (LevelProgressBar* bar = home->progressBar.get()) bar->object().SetActive(true);
    SetShown(home->obj_BtnSetting, true);
    SetShown(home->obj_BtnSkin, true);
    SetShown(home->btn_play, true);
    if (SceneManager* s = smh.get()) SetShown(s->obj_Cup, true);
  };
  if (shop != nullptr) {
    shop->OnClosed = restore;
  } else {
    // With no shop there will be no closing, so the buttons return right away instead of staying
    // hidden.
    restore();
  }
}

void Form_Home::Btn_Setting() {
  SoundManager::PlayClick();
  if (SceneManager* sm = SceneManager::ins()) sm->ShowPopup_Settings();
}

void Form_Home::Btn_NoAds() {
  SoundManager::PlayClick();
  if (SceneManager* sm = SceneManager::ins()) sm->ShowPopup_NoAds();
}

void Form_Home::Btn_Play() {
  SoundManager::PlayClick();
  if (SceneManager* sm = SceneManager::ins()) sm->ChangeForm_Gameplay(0.0f);
}

void Form_Home::Btn_OpenSceneNangCup() {
  SoundManager::PlayClick();
  // Through the screen manager: input is blocked during the change, and a trophy hall that is
  // not there is refused with a log line while the player stays home.
  if (SceneManager* sm = SceneManager::ins()) sm->ChangeForm("Scene_NangCup", 0.0f);
}

// Stores the cleaned name and corrects the field if the two differ: "  Ann " becomes "Ann", and a
// blank entry brings the former name back.
void Form_Home::EndEditName() {
  GameSave* save = LoadedSave();
  engine::ui::InputField* input = name_InputField.get();
  if (save == nullptr || input == nullptr) return;
  save->username = CleanPlayerName(input->text(), save->username);
  if (input->text() != save->username) input->SetTextWithoutNotify(save->username);
}

// Stops an earlier countdown first, so showing the screen again does not leave two routines
// writing the same label.
void Form_Home::CountdownNoAds() {
  engine::time::StopRoutine(*this, countdown_);
  countdown_ = engine::time::StartRoutine(*this, I_CountdownNoAds(), "Form_Home.CountdownNoAds");
}

// Works the remaining time out afresh from the clock on every pass, so late wake-ups do not add
// up. It waits in real seconds, because the no-ads period runs on wall-clock time.
Routine Form_Home::I_CountdownNoAds() {
  for (;;) {
    GameSave* save = LoadedSave();
    if (save == nullptr) co_return;
    const int left = NoAdsSecondsLeft(*save, LocalNow(world()));
    // Zero still counts as running; at -1 the button works again and the routine ends.
    if (left < 0) {
      if (engine::ui::Button* b = btn_NoAds.get()) b->SetInteractable(true);
      if (engine::ui::Text* t = txt_NoAds.get()) t->SetText(Say(TextRole::NoAds));
      co_return;
    }
    if (engine::ui::Button* b = btn_NoAds.get()) b->SetInteractable(false);
    // Minutes and seconds with two digits: 125 shows as 02 : 05.
    if (engine::ui::Text* t = txt_NoAds.get()) t->SetText(fmt::format("{:02} : {:02}", left / 60, left % 60));
    co_await engine::time::WaitRealSeconds(1.0);
  }
}

// Presses play once no popup is open, with short pauses before and after that wait. With a button
// it goes through a real tap, and without one it calls Btn_Play directly.
Routine Form_Home::I_Autoplay() {
  co_await engine::time::WaitSeconds(1.5);
  // Whatever greeted the player answers itself first.
  auto noPopup = [] {
    SceneManager* sm = SceneManager::ins();
    return sm == nullptr || !sm->IsOpenPopUp();
  };
  co_await engine::time::WaitUntil(noPopup);
  co_await engine::time::WaitSeconds(0.3);
  log::Info("Autoplay: play pressed on the home screen");
  if (btn_play) {
    co_await engine::ui::TapButton(btn_play);
  } else {
    Btn_Play();
  }
}

}  // namespace game

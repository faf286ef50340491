/*
 * Runs the reward screen of a completed ladder, and the same screen as a plain trophy view. Show
 * consumes the owed-reward flag and either opens the way home at once or waits for an
 * interstitial, after which the skins are chosen and ready_ is set. The first box is free and
 * later ones cost a rewarded ad; amountOpenGift decides the prize and, with isOpenedSkin, what
 * stands between the player and the exit. Timers stagger the prize, the dressing and the exit
 * buttons. The autoplay routines go through the same button methods as a player.
 */
#include "game/trophy/form_win_all.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/time/timer.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/core/data_manager.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/screen_text.h"
#include "game/core/skins_parts.h"
#include "game/match/effects.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Handle;
using engine::core::Object;
using engine::time::Timer;

namespace {

const Catalog* Content() {
  GameManager* gm = GameManager::existing();
  return gm != nullptr ? &gm->catalog : nullptr;
}

// The screen point in the middle of a UI object, laid out as of now.
glm::vec3 ScreenPoint(const Object* o) {
  // Layout runs before the bounds are read, so an object moved or shown this frame reports its
  // current place. No object gives the origin.
  if (o == nullptr) return glm::vec3(0.0f);
  if (auto* ui = engine::ui::UiSystem::Of(o->world())) ui->Layout();
  if (const auto* rect = o->GetComponent<engine::ui::RectTransform>()) {
    const glm::vec2 c = rect->ScreenBounds().center();
    return {c.x, c.y, 0.0f};
  }
  return o->position();
}

// Shows the skin's card picture; a skin without one leaves the image's picture as it was.
void SetIcon(engine::ui::Image* image, const std::vector<Data_Skin>* catalog, int id) {
  if (image == nullptr) return;
  if (catalog != nullptr && id >= 0 && id < static_cast<int>(catalog->size())) {
    if (auto picture = SkinIcon((*catalog)[static_cast<std::size_t>(id)].icon)) image->sprite.texture = picture;
  }
  image->object().SetActive(true);
}

// A missing key is silently an empty list, a non-list is logged and empty, and a bad entry is
// dropped alone: [3, "x", 5] yields 3 and 5.
std::vector<int> ReadIds(const engine::platform::Json& root, const char* key, const std::string& path) {
  std::vector<int> ids;
  auto it = root.find(key);
  if (it == root.end()) return ids;
  if (!it->is_array()) {
    log::Failure("LoadCatalog", path + ": field '" + key + "' is not a list");
    return ids;
  }
  for (const auto& v : *it) {
    if (v.is_number_integer()) {
      ids.push_back(v.get<int>());
    } else {
      log::Failure("LoadCatalog", path + ": field '" + key + "' holds something that is not a whole number");
    }
  }
  return ids;
}

}  // namespace

// Each field is checked by itself and a bad one keeps its default, so one mistake does not cost
// the others. gold must be a whole number of at least 1, while timeWaitToAction may be 0 or a
// fraction; a continue label that is not a string is passed over without a log line.
WinAllContent LoadWinAllContent(const std::string& path) {
  WinAllContent c;
  std::optional<engine::platform::Json> root = engine::platform::ReadJsonFile(path);
  if (!root || !root->is_object()) {
    log::Failure("LoadCatalog", path + ": missing or malformed; the reward screen uses defaults");
    return c;
  }
  if (auto it = root->find("gold"); it != root->end()) {
    if (it->is_number_integer() && it->get<int>() > 0) {
      c.gold = it->get<int>();
    } else {
      log::Failure("LoadCatalog", path + ": field 'gold' is not a whole number above 0");
    }
  }
  c.listIDSkinFull = ReadIds(*root, "listIDSkinFull", path);
  c.listIDSkinHand = ReadIds(*root, "listIDSkinHand", path);
  if (auto it = root->find("continueLabel"); it != root->end() && it->is_string()) {
    c.continueLabel = it->get<std::string>();
  }
  if (auto it = root->find("continueLabel_zh"); it != root->end() && it->is_string()) {
    c.continueLabel_zh = it->get<std::string>();
  }
  if (auto it = root->find("timeWaitToAction"); it != root->end()) {
    if (it->is_number() && it->get<double>() >= 0.0) {
      c.timeWaitToAction = it->get<float>();
    } else {
      log::Failure("LoadCatalog", path + ": field 'timeWaitToAction' is not a number of seconds");
    }
  }
  return c;
}

// The first preferred skin not yet bought wins, and ids outside the owned list are skipped: with
// preferred {9, 4, 2}, six skins and 4 bought, the answer is 2. With no preferred one left, a
// current id of 0 or more is returned as it is, owned or not; only a negative one starts the
// search for the lowest unbought id. -1 means there is nothing to give, so the result must be
// tested before it is used as an index.
int ChooseGiftSkin(const std::vector<int>& preferred, const std::vector<Skin_Save>& owned, int current) {
  const int n = static_cast<int>(owned.size());
  for (int id : preferred) {
    if (id >= 0 && id < n && !owned[static_cast<std::size_t>(id)].isBuy) return id;
  }
  if (current >= 0) return current;
  for (int i = 0; i < n; ++i) {
    if (!owned[static_cast<std::size_t>(i)].isBuy) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Opening the screen

void Form_WinAll::Show() {
  FormBase::Show();
  SceneManager* sm = SceneManager::ins();
  GameSave* save = LoadedSave();
  if (sm != nullptr) sm->BlockInput(0.5f);
  if (text_BtnClaimX3) text_BtnClaimX3->SetText(std::to_string(3 * gold));
  if (save != nullptr) {
    if (sm != nullptr && sm->obj_CupTxt) sm->obj_CupTxt->SetText(std::to_string(save->amountWinAll));
    // The balance before any gift, kept as the starting figure for OpenTweenGem when gold lands.
    currentGold = save->gold;
    log::Infof("Reward screen: ladder {} completed, {} matches played, {} won, ladder position {}, difficulty {}",
               save->amountWinAll, save->levelEnded, save->levelPass, save->level, FloatText(save->difficulty));
  }
  if (ModelChar* model = modelChar.get()) {
    model->WearSkinByGameSave(true);
    if (model->animator) model->animator->SetTrigger(kAniParamNames[static_cast<std::size_t>(AniParam::T_VictoryCup)]);
  }
  if (obj_BtnLoseIt) obj_BtnLoseIt->SetActive(false);
  GameManager* gm = GameManager::exists() ? GameManager::ins() : nullptr;
  // The flag is read and then cleared, so one completed ladder pays out on one visit; rewarding_
  // keeps the answer for the button methods. Without a GameManager the visit counts as one from
  // home.
  rewarding_ = gm != nullptr && gm->isLadderRewardOwed;
  if (gm != nullptr) gm->isLadderRewardOwed = false;
  GameOptions* options = world().Service<GameOptions>();
  if (!rewarding_) {
    // A visit from home: the trophies won, no box to open and the way home at once. The gifts
    // were the reward of each completion, given then.
    for (const auto& h : listGift) {
      if (Card_GiftWinAll* box = h.get()) {
        if (box->obj_BtnOpen) box->obj_BtnOpen->SetActive(false);
        if (box->obj_BtnOpenMore) box->obj_BtnOpenMore->SetActive(false);
      }
    }
    if (obj_BtnHome) obj_BtnHome->SetActive(true);
    if (confetiFx) confetiFx->SetActive(true);
    ready_ = true;
    if (options != nullptr && options->answersChoices()) {
      engine::time::StartRoutine(*this, I_AutoplayHall(), "Form_WinAll.I_AutoplayHall");
    }
    return;
  }
  if (obj_BtnHome) obj_BtnHome->SetActive(false);
  // The skin choice, the confetti and ready_ all hang on this callback. It comes when the
  // interstitial has ended, or right after the half second when there is no MaxManager.
  Timer::Schedule(*this, 0.5, [this] { Interstitial(false, [this] { OnFirstInterstitialEnded(); }); });
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Form_WinAll.I_Autoplay");
  }
}

void Form_WinAll::OnFirstInterstitialEnded() {
  if (confetiFx) confetiFx->SetActive(true);
  if (soundWin) soundWin->PlaySound(0);
  GameSave* save = LoadedSave();
  const Catalog* content = Content();
  if (save != nullptr) {
    idSkinFull = ChooseGiftSkin(listIDSkinFull, save->listSkins_Full, idSkinFull);
    idSkinHand = ChooseGiftSkin(listIDSkinHand, save->listSkins_Hand, idSkinHand);
  }
  // The full skin outranks the hand skin as the advertised prize; the money sprite is used when
  // neither can be shown.
  if (engine::ui::Image* best = img_BestPrice.get()) {
    if (content != nullptr && idSkinFull >= 0) {
      SetIcon(best, &content->arrayDataSkin_Full, idSkinFull);
    } else if (content != nullptr && idSkinHand >= 0) {
      SetIcon(best, &content->arrayDataSkin_Hand, idSkinHand);
    } else {
      best->sprite = sprite_Money;
    }
  }
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer(kOfferOpenMore, "");
  ready_ = true;
}

// Without a MaxManager `then` runs at once, inside this call. Otherwise it runs when the ad
// manager calls back, and only while the screen exists, which is why Show may capture `this` in
// it.
void Form_WinAll::Interstitial(bool isSkip, std::function<void()> then) {
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) {
    then();
    return;
  }
  // The ad may end after this screen is gone.
  Handle<Form_WinAll> self(this);
  max->ShowInterstitial(
      kInterstitial,
      [self, then = std::move(then)] {
        if (self) then();
      },
      isSkip);
}

// ---------------------------------------------------------------------------------------------
// Gifts

Card_GiftWinAll* Form_WinAll::Gift(int idGift) const {
  if (idGift < 0 || idGift >= static_cast<int>(listGift.size())) return nullptr;
  return listGift[static_cast<std::size_t>(idGift)].get();
}

// The count at the press, k, selects the case. k = 0 is free and holds a hand skin or gold. k = 1
// costs an ad and gives the hand skin if it is still unbought, else gold. From k = 2 on an ad
// gives the full skin, else gold. The third opening asks for its ad as WinAll_Gift_3 and moves the
// count from 2 to 3 when the reward arrives.
void Form_WinAll::Btn_OpenGift(int idGift) {
  SoundManager::PlayClick();
  Card_GiftWinAll* box = Gift(idGift);
  GameSave* save = LoadedSave();
  if (box == nullptr || save == nullptr) {
    log::Failure("Btn_OpenGift", "no gift box " + std::to_string(idGift));
    return;
  }
  // An opened box has nothing left in it; a second press would sell the same box again.
  if (box->isOpened() || !rewarding_) return;
  const int k = amountOpenGift;
  if (k == 0) {
    // Counted before OpenBox, which takes a count of 1 as the sign to switch the boxes to their ad
    // buttons.
    amountOpenGift = 1;
    // Needs more than one completed ladder, so after the first ladder the free box holds gold. The
    // random draw is made only when the other two tests pass.
    const bool handSkin = idSkinHand >= 0 && save->amountWinAll > 1 && engine::core::Random::Shared().Range(0, 10) >= 7;
    OpenBox(*box);
    if (handSkin) {
      GrantHandSkin(*box, *save);
      DressAfterSkin(true);
    } else {
      GiveGold(*box, true);
    }
    return;
  }
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  Handle<Form_WinAll> self(this);
  Handle<Card_GiftWinAll> boxHandle(box);
  // While the ad runs, the screen, the box or the save can go away and the box can be opened, so
  // all four are tested again before anything is counted or granted. The press alone leaves the
  // count as it was.
  max->ShowRewardedAd(
      kPlacementOpen, "WinAll_Gift_" + std::to_string(k + 1),
      [self, boxHandle, k] {
        Form_WinAll* form = self.get();
        Card_GiftWinAll* b = boxHandle.get();
        GameSave* s = LoadedSave();
        if (form == nullptr || b == nullptr || s == nullptr || b->isOpened()) return;
        form->amountOpenGift = k + 1;
        if (k >= 2 && form->text_BtnLoseIt) form->text_BtnLoseIt->SetText(Say(TextRole::Continue));
        form->OpenBox(*b);
        // A hand skin already won from the free box is marked isBuy, so the second box falls
        // through to gold. The size test must come before the index.
        const bool handSkin = k == 1 && form->idSkinHand >= 0 &&
                              form->idSkinHand < static_cast<int>(s->listSkins_Hand.size()) &&
                              !s->listSkins_Hand[static_cast<std::size_t>(form->idSkinHand)].isBuy;
        // GrantFullSkin indexes the list unchecked and relies on this range test.
        const bool fullSkin =
            k >= 2 && form->idSkinFull >= 0 && form->idSkinFull < static_cast<int>(s->listSkins_Full.size());
        if (handSkin) {
          form->GrantHandSkin(*b, *s);
          form->DressAfterSkin(false);
        } else if (fullSkin) {
          form->GrantFullSkin(*b, *s);
          form->DressAfterSkin(false);
        } else {
          form->GiveGold(*b, false);
        }
      },
      nullptr);
}

// Expects amountOpenGift to include this box already. All three prize visuals are hidden here; the
// grant or gold call that follows shows the one that applies.
void Form_WinAll::OpenBox(Card_GiftWinAll& box) {
  if (soundOpen) soundOpen->PlaySound(0);
  box.ShowOpened();
  if (box.txt_Money) box.txt_Money->object().SetActive(false);
  if (box.img_IconSkinHand) box.img_IconSkinHand->object().SetActive(false);
  if (box.img_IconSkinFull) box.img_IconSkinFull->object().SetActive(false);
  if (amountOpenGift == 1) {
    if (txt_Hint) txt_Hint->SetText(Say(TextRole::MoreGiftsInside));
    // The loop also reaches the box being opened. Its opening clip is started after the loop, so
    // that it replaces the idle one.
    for (const auto& h : listGift) {
      Card_GiftWinAll* other = h.get();
      if (other == nullptr) continue;
      other->ShowOpenMore();
      if (other->aniGift) other->aniGift->PlayAnimation(nameAniIdleOpenMore, true);
    }
  }
  if (box.aniGift) box.aniGift->PlayAnimation(nameAniOpen, false);
}

// A worn full skin is taken off and the body reset to 0, so the save does not name a full and a
// hand skin together. isOpenedSkin later steers BtnLoseIt past the triple-gold popup.
void Form_WinAll::GrantHandSkin(Card_GiftWinAll& box, GameSave& save) {
  const Catalog* content = Content();
  SetIcon(box.img_IconSkinHand.get(), content != nullptr ? &content->arrayDataSkin_Hand : nullptr, idSkinHand);
  if (idSkinHand >= 0 && idSkinHand < static_cast<int>(save.listSkins_Hand.size())) {
    Skin_Save& s = save.listSkins_Hand[static_cast<std::size_t>(idSkinHand)];
    s.isBuy = true;
    s.isUnlock = true;
    s.play1Game_Unlock1Time = false;
  }
  if (save.idSkin_Full >= 0) {
    save.idSkin_Full = -1;
    save.idSkin_Body = 0;
  }
  save.idSkin_Hand = idSkinHand;
  isOpenedSkin = true;
}

// idSkinFull must be a valid index into listSkins_Full. The saved hand and body ids are left as
// they are.
void Form_WinAll::GrantFullSkin(Card_GiftWinAll& box, GameSave& save) {
  const Catalog* content = Content();
  SetIcon(box.img_IconSkinFull.get(), content != nullptr ? &content->arrayDataSkin_Full : nullptr, idSkinFull);
  Skin_Save& s = save.listSkins_Full[static_cast<std::size_t>(idSkinFull)];
  s.isBuy = true;
  s.isUnlock = true;
  s.play1Game_Unlock1Time = false;
  save.idSkin_Full = idSkinFull;
  isOpenedSkin = true;
}

// Dresses the model from the save, so the grant must come first. The change shows after 2 s, and
// with thenShowButtons the exits follow 1.5 s later, 3.5 s in all. That second timer starts even
// without a model, or the player would be left with no exit button.
void Form_WinAll::DressAfterSkin(bool thenShowButtons) {
  Timer::Schedule(*this, 2.0, [this, thenShowButtons] {
    if (ModelChar* model = modelChar.get()) {
      model->WearSkinByGameSave(true);
      if (engine::render::ParticleSystem* fx = effect_ChangeSkin.get()) {
        fx->settings.startColor = fx->settings.startColorAlt = model->ColorCur();
        fx->object().SetActive(true);
        fx->Play();
      }
    }
    if (thenShowButtons) Timer::Schedule(*this, 1.5, [this] { ShowWayOut(); });
  });
}

// Input stays blocked until `landed` runs, so the path without EffectGem must call it too. The
// balance changes only there, after the 2 s wait and the gems' flight, and the counter then starts
// from currentGold. With thenShowButtons the exits follow 1.5 s after landing.
void Form_WinAll::GiveGold(Card_GiftWinAll& box, bool thenShowButtons) {
  if (box.txt_Money) {
    box.txt_Money->SetText(std::to_string(gold));
    box.txt_Money->object().SetActive(true);
  }
  SceneManager* sm = SceneManager::ins();
  if (sm != nullptr) sm->BlockInput(true);
  Handle<Card_GiftWinAll> boxHandle(&box);
  Timer::Schedule(*this, 2.0, [this, boxHandle, thenShowButtons] {
    auto landed = [this, thenShowButtons] {
      SceneManager* sm = SceneManager::ins();
      if (sm != nullptr) sm->BlockInput(false);
      if (soundCoin) soundCoin->PlaySound(0);
      if (DataManager* dm = DataManager::existing()) {
        dm->ChangeGold(gold, kGoldOpenGift, true, false);
      }
      if (sm != nullptr) sm->OpenTweenGem(sm->txt_UIMoney, currentGold, nullptr);
      if (thenShowButtons) Timer::Schedule(*this, 1.5, [this] { ShowWayOut(); });
    };
    SceneManager* sm = SceneManager::ins();
    EffectGem* gems = effectGem.get();
    if (gems == nullptr || sm == nullptr) {
      landed();
      return;
    }
    const Object* from = boxHandle ? &boxHandle->object() : nullptr;
    gems->ShowEffect(gold, ScreenPoint(from), ScreenPoint(sm->iconGold.get()), landed);
  });
}

// I_Autoplay waits for obj_BtnLoseIt to become active, so this is also its signal to go on.
void Form_WinAll::ShowWayOut() {
  if (obj_BtnLoseIt) obj_BtnLoseIt->SetActive(true);
  if (obj_BtnHome) obj_BtnHome->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Triple gold and the ways out

void Form_WinAll::Btn_ExtraMoney() {
  SoundManager::PlayClick();
  // Tested here and again in the reward, and set only there: an ad that pays nothing leaves the
  // offer open, and a second reward does not pay again.
  if (claimedX3_) return;
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  Handle<Form_WinAll> self(this);
  max->ShowRewardedAd(
      kPlacementExtraMoney, kPlacementExtraMoney,
      [self] {
        Form_WinAll* form = self.get();
        if (form == nullptr || form->claimedX3_) return;
        form->claimedX3_ = true;
        SceneManager* sm = SceneManager::ins();
        if (sm != nullptr) sm->BlockInput(true);
        // With gold at 200 this is 600, the figure Show put on the button. After the flight the
        // balance changes and the counter runs; input is unblocked and the next match entered only
        // at the counter's end.
        const int amount = 3 * form->gold;
        auto landed = [self, amount] {
          Form_WinAll* f = self.get();
          if (f == nullptr) return;
          if (DataManager* dm = DataManager::existing()) {
            dm->ChangeGold(amount, kPlacementExtraMoney, true, false);
          }
          SceneManager* sm = SceneManager::ins();
          if (sm == nullptr) return;
          sm->OpenTweenGem(sm->txt_UIMoney, f->currentGold, [] {
            if (SceneManager* m = SceneManager::ins()) {
              m->BlockInput(false);
              m->ChangeForm_Gameplay(0.0f);
            }
          });
        };
        EffectGem* gems = form->effectGem.get();
        if (gems == nullptr || sm == nullptr) {
          landed();
          return;
        }
        gems->ShowEffect(amount, ScreenPoint(form->obj_BtnClaimX3.get()), ScreenPoint(sm->iconGold.get()), landed);
      },
      nullptr);
}

// The way on depends on what was opened. Two or more boxes mean that an ad was already watched for
// one, so the match starts directly. A single box with a skin goes through an interstitial. Gold
// alone brings up the triple-gold popup, and the player leaves from there.
void Form_WinAll::BtnLoseIt() {
  SoundManager::PlayClick();
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  if (amountOpenGift > 1) {
    sm->ChangeForm_Gameplay(0.0f);
    return;
  }
  if (isOpenedSkin) {
    MaxManager* max = MaxManager::ins();
    Interstitial(max != nullptr && max->isInterLastSuccess, [] {
      if (SceneManager* m = SceneManager::ins()) m->ChangeForm_Gameplay(0.0f);
    });
    return;
  }
  if (obj_Character) obj_Character->SetActive(false);
  if (obj_PopupOfferX3) obj_PopupOfferX3->SetActive(true);
}

void Form_WinAll::BtnLoseIt_ExtraMoney() {
  SoundManager::PlayClick();
  MaxManager* max = MaxManager::ins();
  Interstitial(max != nullptr && max->isInterLastSuccess, [] {
    if (SceneManager* m = SceneManager::ins()) m->ChangeForm_Gameplay(0.0f);
  });
}

void Form_WinAll::Btn_home() {
  SoundManager::PlayClick();
  auto home = [] {
    if (SceneManager* m = SceneManager::ins()) m->ChangeForm("Form_Home", 0.0f);
  };
  // The interstitial is for a reward visit that ends with at most the free box opened; a trophy
  // visit, or one with a second box paid for by ad, goes straight home.
  if (rewarding_ && amountOpenGift < 2) {
    MaxManager* max = MaxManager::ins();
    Interstitial(max != nullptr && max->isInterLastSuccess, home);
  } else {
    home();
  }
}

// ---------------------------------------------------------------------------------------------
// Autoplay: the first gift, then one more by ad on every other ladder, then on to the next match
// (declining the triple-gold offer when it comes).

engine::time::Routine Form_WinAll::I_Autoplay() {
  auto blocked = [] {
    SceneManager* sm = SceneManager::ins();
    return sm != nullptr && sm->isInputBlocked();
  };
  auto prizesReady = [this, blocked] { return ready_ && !blocked(); };
  co_await engine::time::WaitUntil(prizesReady);
  co_await engine::time::WaitSeconds(1.0);
  // The match that ended the ladder may have left the finger down (its run is a held press,
  // and the ceremony loads at once); a press over it would not count as a new tap.
  if (auto* pointer = world().Service<engine::input::Pointer>(); pointer != nullptr && pointer->held()) {
    pointer->Push({engine::input::PointerEvent::Kind::Up, pointer->position()});
    // The frame in between lets the release be handled before the tap below presses again.
    co_await engine::time::WaitNextFrame{};
  }
  Card_GiftWinAll* first = Gift(0);
  log::Info("Autoplay: the first gift opened");
  if (first != nullptr && first->btnOpen) {
    co_await engine::ui::TapButton(first->btnOpen);
    co_await engine::time::WaitSeconds(0.3);
  }
  // Btn_OpenGift raises the count to 1 within the call, so 0 here means that the tap did not open
  // the box.
  if (amountOpenGift == 0) {
    // The tap found something over the box: press it the way a second try would.
    log::Info("Autoplay: the gift's button did not take the tap; pressed directly");
    Btn_OpenGift(0);
  }
  auto wayOut = [this, blocked] { return obj_BtnLoseIt && obj_BtnLoseIt->activeSelf() && !blocked(); };
  co_await engine::time::WaitUntil(wayOut);
  GameSave* save = LoadedSave();
  // Odd ladders (1, 3, 5) ask for an ad-paid box and even ones leave with the free box alone, so
  // autoplay reaches different exits of BtnLoseIt.
  if (save != nullptr && save->amountWinAll % 2 == 1) {
    Card_GiftWinAll* second = Gift(1);
    log::Info("Autoplay: one more gift asked for");
    if (second != nullptr && second->btnOpenMore) co_await engine::ui::TapButton(second->btnOpenMore);
    auto settled = [blocked] {
      MaxManager* max = MaxManager::ins();
      return !blocked() && (max == nullptr || !max->isStartWaitting_Reward);
    };
    co_await engine::time::WaitUntil(settled);
    // Gold blocks input and is covered by `settled`, but a skin blocks nothing: the 3 s outlast
    // the 2 s delay of DressAfterSkin. The wait after it catches a block or an ad that began
    // during the pause.
    co_await engine::time::WaitSeconds(3.0);
    co_await engine::time::WaitUntil(settled);
  }
  log::Info("Autoplay: on to the next match from the reward screen");
  if (btn_LoseIt) {
    co_await engine::ui::TapButton(btn_LoseIt);
  } else {
    BtnLoseIt();
  }
  co_await engine::time::WaitSeconds(1.0);
  // Active when BtnLoseIt took its last branch, for example on ladder 2 with gold in the free box.
  if (obj_PopupOfferX3 && obj_PopupOfferX3->activeSelf()) {
    log::Info("Autoplay: the triple gold declined");
    if (btn_LoseItExtraMoney) {
      co_await engine::ui::TapButton(btn_LoseItExtraMoney);
    } else {
      BtnLoseIt_ExtraMoney();
    }
  }
}

// Show has already set ready_ for this visit, so blocked input is all there is to wait for. With
// rewarding_ false, Btn_home leaves without an interstitial.
engine::time::Routine Form_WinAll::I_AutoplayHall() {
  co_await engine::time::WaitUntil([] {
    SceneManager* sm = SceneManager::ins();
    return sm == nullptr || !sm->isInputBlocked();
  });
  co_await engine::time::WaitSeconds(1.0);
  log::Info("Autoplay: home from the trophy hall");
  Btn_home();
}

}  // namespace game

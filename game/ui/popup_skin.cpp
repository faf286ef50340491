/*
 * Runs the skin shop: it lays out the cards, dresses a preview model and writes what is worn or
 * bought into the save record. Two sets of indices drive it: the preview model's, which follow
 * each tap, and the save's, which change only when an unlocked skin is put on or one is taken off.
 * Show builds the cards once and opens a tab; Btn_ChangeTab resets the preview from the save;
 * taps, purchases and rewarded ads then meet in ClickToSkin, which updates marks, panels and
 * model. Catalogue, save list and cards share one index per category, so the bounds checks on each
 * must stay.
 */
#include "game/ui/popup_skin.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/model_char_rig.h"
#include "game/core/screen_text.h"
#include "game/core/shown.h"
#include "game/core/skins_parts.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/ui/card_skin.h"
#include "game/ui/form_home.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace {

// Gives null when there is no scene manager or when its home form is not a Form_Home, so callers
// test the result before touching the home screen.
Form_Home* Home() {
  SceneManager* sm = SceneManager::ins();
  return sm != nullptr ? dynamic_cast<Form_Home*>(sm->formHome.get()) : nullptr;
}

// Hands out a reference into the preview model, so the same call reads and sets the previewed
// index. Writing through it leaves the save alone; ShopWorn is the counterpart for what is really
// worn. Values outside the first three tabs fall to the full outfit.
int& ModelIndex(ModelChar& m, int category) {
  switch (category) {
    case Popup_Skin::kHair:
      return m.idSkin_Hair;
    case Popup_Skin::kHand:
      return m.idSkin_Hand;
    case Popup_Skin::kBody:
      return m.idSkin_Body;
    default:
      return m.idSkin_Full;
  }
}

// Scales offsets from the layout's middle by the smaller of the two axis ratios, so the layout
// fits and stays centred on other aspect ratios. On a 1080 x 2400 screen the scale is min(1, 1.25)
// = 1, and (540, 1230) lands at (540, 1200 + 270) = (540, 1470). Without a Screen service a
// default Screen is measured.
glm::vec2 ReferenceToScreen(const engine::core::World& world, glm::vec2 at) {
  engine::render::Screen screen;
  if (const auto* s = world.Service<engine::render::Screen>()) screen = *s;
  const glm::vec2 size = screen.size();
  const float scale = std::min(size.x / 1080.0f, size.y / 1920.0f);
  return size * 0.5f + (at - glm::vec2(540.0f, 960.0f)) * scale;
}

// Must stay the same factor as in ReferenceToScreen: OnFrame sizes the drag area with this one and
// centres it with the other.
float ReferenceScale(const engine::core::World& world) {
  engine::render::Screen screen;
  if (const auto* s = world.Service<engine::render::Screen>()) screen = *s;
  return std::min(screen.size().x / 1080.0f, screen.size().y / 1920.0f);
}

// Both tables are indexed by the tab number, so their order has to follow the Tab enum: hair,
// hand, body, full.
const char* const kBuyEvents[] = {"BuySkinHair_Gold", "BuySkinHand_Gold", "BuySkinBody_Gold", "BuySkinFull_Gold"};
const char* const kTrialPlacements[] = {"TryFreeSkinHair_VideoAds", "TryFreeSkinHand_VideoAds",
                                        "TryFreeSkinBody_VideoAds", "TryFreeSkinFull_VideoAds"};

}  // namespace

void PlaceBeforeCamera(engine::core::Object& model, glm::vec2 at, float distance) {
  const engine::render::Camera* cam = engine::render::Camera::Main(model.world());
  if (cam == nullptr) return;
  const engine::render::Ray ray = cam->ScreenPointToRay(ReferenceToScreen(model.world(), at));
  // The distance is meant along the camera's forward axis, not along the slanted ray, so it is
  // divided by their dot product: 6.8 with a product of 0.8 gives 8.5 along the ray. The floor of
  // 0.2 keeps a steep ray from sending the model further than five times the distance.
  const glm::vec3 flat = cam->object().forward();
  // The point sits at the model's middle; the model stands on its feet below it.
  const float along = distance / std::max(0.2f, glm::dot(ray.direction, flat));
  model.SetPosition(ray.GetPoint(along) - glm::vec3(0.0f, kModelCharHeight * 0.5f, 0.0f));
  model.SetEulerAngles({0.0f, cam->object().eulerAngles().y + 180.0f, 0.0f});
}

// Holds the list still while the card is among the first or last six and moves it evenly between.
// With n = 20, card 6 gives 1/10, card 13 gives 8/10 and card 14 gives 1. The division is reached
// only when 6 <= p < n - 6, so n is at least 13 and the divisor cannot be zero.
float ShopScrollPosition(int p, int n) {
  if (p < 6) return 0.0f;
  if (p >= n - 6) return 1.0f;
  return static_cast<float>(p - 5) / static_cast<float>(n - 10);
}

// Without a game manager this is a shared empty list, which lets callers bind the reference first
// and rely on their range check to stop.
const std::vector<Data_Skin>& ShopCatalogue(int category) {
  static const std::vector<Data_Skin> none;
  GameManager* gm = GameManager::existing();
  if (gm == nullptr) return none;
  switch (category) {
    case Popup_Skin::kHair:
      return gm->catalog.arrayDataSkin_Hair;
    case Popup_Skin::kHand:
      return gm->catalog.arrayDataSkin_Hand;
    case Popup_Skin::kBody:
      return gm->catalog.arrayDataSkin_Body;
    default:
      return gm->catalog.arrayDataSkin_Full;
  }
}

// Entries are matched to the catalogue by index, but this list can be shorter than the catalogue,
// so check its own size before indexing.
std::vector<Skin_Save>& ShopSaves(GameSave& save, int category) {
  switch (category) {
    case Popup_Skin::kHair:
      return save.listSkins_Hair;
    case Popup_Skin::kHand:
      return save.listSkins_Hand;
    case Popup_Skin::kBody:
      return save.listSkins_Body;
    default:
      return save.listSkins_Full;
  }
}

// A reference into the save record: assigning to it changes what the player wears. A value of -1
// means nothing is worn in that category.
std::int32_t& ShopWorn(GameSave& save, int category) {
  switch (category) {
    case Popup_Skin::kHair:
      return save.idSkin_Hair;
    case Popup_Skin::kHand:
      return save.idSkin_Hand;
    case Popup_Skin::kBody:
      return save.idSkin_Body;
    default:
      return save.idSkin_Full;
  }
}

// Prepares the preview model, which stays inactive until Show, and then the effect. The effect is
// created as the model's child at half its height, so it needs the model first and is skipped
// without one.
void Popup_Skin::OnCreate() {
  idPopup = PopupUI::Popup_Skin;
  if (!modelChar) {
    engine::core::Object& model = world().Instantiate(ModelCharTemplate());
    model.SetName("Shop_PreviewModel");
    model.SetTag("Player");
    modelChar = model.GetComponent<ModelChar>();
    model.SetActive(false);
  }
  if (!effect_ChangeSkin && modelChar) {
    engine::core::Object& fx = world().CreateObject("Shop_EffectChangeSkin", &modelChar->object());
    fx.SetLocalPosition({0.0f, kModelCharHeight * 0.5f, 0.0f});
    engine::render::ParticleSettings ps;
    ps.bursts.push_back({0.0f, 40});
    ps.lifetime = {0.4f, 0.8f};
    ps.speed = {2.0f, 4.0f};
    ps.size = {0.08f, 0.16f};
    ps.gravity = {0.0f, -3.0f, 0.0f};
    ps.shapeRadius = 0.4f;
    effect_ChangeSkin = &fx.AddComponent<engine::render::ParticleSystem>(ps);
  }
}

// The model was instantiated without a parent, so it does not go away with the popup and has to be
// destroyed here; the effect below it goes along.
void Popup_Skin::OnDestroy() {
  if (ModelChar* m = modelChar.get()) world().Destroy(m->object());
}

int Popup_Skin::PreviewIndex(int category) const {
  ModelChar* m = modelChar.get();
  return m != nullptr ? ModelIndex(*m, category) : -1;
}

// Accepts any index, including the -1 of "nothing worn" or "nothing previewed", and answers null
// for it, so callers can pass ShopWorn or PreviewIndex straight in.
Card_Skin* Popup_Skin::CardOf(int category, int idSkin) const {
  if (category < 0 || category > 3) return nullptr;
  const auto& cards = tabs[static_cast<std::size_t>(category)].listSkins;
  if (idSkin < 0 || idSkin >= static_cast<int>(cards.size())) return nullptr;
  return cards[static_cast<std::size_t>(idSkin)].get();
}

// Counts the visible cards that stand before this one. For a catalogue of A, B (VIP), C, D (VIP),
// C counts only A and gets 1, while D counts A and C as non-VIP plus B before it and gets 3; the
// row reads A, C, B, D.
int Popup_Skin::DisplayPosition(int category, int idSkin) const {
  const auto& skins = ShopCatalogue(category);
  if (idSkin < 0 || idSkin >= static_cast<int>(skins.size())) return -1;
  // Only full outfits can be hidden, and a hidden one takes no place, so the cards after it close
  // the gap.
  auto hidden = [&](const Data_Skin& s) { return category == kFull && s.HideOnIOS; };
  if (hidden(skins[static_cast<std::size_t>(idSkin)])) return -1;
  const bool vip = skins[static_cast<std::size_t>(idSkin)].isVip;
  int p = 0;
  for (int k = 0; k < static_cast<int>(skins.size()); ++k) {
    const Data_Skin& s = skins[static_cast<std::size_t>(k)];
    if (hidden(s)) continue;
    // Everything that is not VIP comes first, each group in catalogue order.
    if (s.isVip == vip ? k < idSkin : !s.isVip) ++p;
  }
  return p;
}

// Runs once, from the first Show, since every call would append another set of cards to listSkins.
// Cards are created in catalogue order and only positioned in display order.
void Popup_Skin::CreateCards() {
  if (!card_SkinBase) {
    engine::platform::log::Failure("ShowPopup_Skin", "no card template; the shop shows no cards");
    return;
  }
  for (int category = 0; category < 4; ++category) {
    TabParts& t = tabs[static_cast<std::size_t>(category)];
    const auto& skins = ShopCatalogue(category);
    engine::core::Object* container = t.tran_ListCardSkins.get();
    // A tab without a container keeps an empty card list, and CardOf then answers null for it.
    if (container == nullptr) continue;
    int shown = 0;
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
      if (DisplayPosition(category, i) >= 0) ++shown;
    }
    constexpr float kStep = 206.0f;
    auto* contentRect = container->GetComponent<engine::ui::RectTransform>();
    // Each shown card takes 206 units and 24 are left as margin, with a minimum of 1000 so a short
    // row still fills the list. Ten cards give 2084, and the first card's x is -1042 + 12 + 103 =
    // -927.
    const float width = std::max(kStep * static_cast<float>(shown) + 24.0f, 1000.0f);
    if (contentRect != nullptr) contentRect->SetSizeDelta({width, contentRect->sizeDelta().y});
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
      engine::core::Object& o = world().Instantiate(card_SkinBase, container);
      o.SetName("Card_" + skins[static_cast<std::size_t>(i)].keyID);
      Card_Skin* card = o.GetComponent<Card_Skin>();
      if (card == nullptr) {
        world().Destroy(o);
        continue;
      }
      card->idCard = i;
      card->popup_Skin = this;
      if (engine::ui::Button* b = card->button.get()) {
        // The listener holds a handle rather than the pointer, so a click that arrives after the
        // card is gone does nothing.
        engine::core::Handle<Card_Skin> ch(card);
        b->onClick.AddListener([ch] {
          if (Card_Skin* c = ch.get()) c->Btn_Select();
        });
      }
      if (engine::ui::Image* avatar = card->image_Avatar.get()) {
        avatar->sprite.texture = SkinIcon(skins[static_cast<std::size_t>(i)].icon);
      }
      const int p = DisplayPosition(category, i);
      if (auto* r = o.GetComponent<engine::ui::RectTransform>()) {
        r->SetAnchoredPosition({-width * 0.5f + 12.0f + kStep * (static_cast<float>(std::max(p, 0)) + 0.5f), 0.0f});
      }
      // Hidden outfits still get a card, merely inactive, because listSkins has to keep the
      // catalogue's indices for CardOf.
      o.SetActive(p >= 0);
      t.listSkins.emplace_back(card);
    }
  }
}

// Redraws one card purely from the save and the preview model, so both must be up to date before
// the call. It does not touch the card that was selected or worn before; callers clear that one.
void Popup_Skin::RefreshCard(int category, int idSkin) {
  Card_Skin* card = CardOf(category, idSkin);
  GameSave* save = LoadedSave();
  const auto& skins = ShopCatalogue(category);
  if (card == nullptr || save == nullptr || idSkin >= static_cast<int>(skins.size())) return;
  const auto& saves = ShopSaves(*save, category);
  // A skin with no entry in the save list yet counts as locked.
  const bool unlocked = idSkin < static_cast<int>(saves.size()) && saves[static_cast<std::size_t>(idSkin)].isUnlock;
  if (engine::ui::Image* bg = card->image_BG.get()) bg->SetColor(unlocked ? sprite_Unlock : sprite_Lock);
  if (engine::ui::Image* avatar = card->image_Avatar.get()) {
    // Locked skins keep their own colour, dimmed, beside the lock: a row of grey shadows would
    // all look the same.
    avatar->SetColor(unlocked ? glm::vec4(1.0f) : glm::vec4(0.62f, 0.62f, 0.68f, 0.9f));
  }
  SetShown(card->obj_Lock, !unlocked);
  SetShown(card->obj_Selecting, idSkin == PreviewIndex(category));
  SetShown(card->obj_Wearing, idSkin == ShopWorn(*save, category));
  SetShown(card->obj_VIP, skins[static_cast<std::size_t>(idSkin)].isVip);
}

void Popup_Skin::Show() {
  PopupBase::Show();
  GameSave* save = LoadedSave();
  // The gold the counter is known to show; Btn_Buy hands it to the counting animation, whose
  // callback brings it up to date.
  goldOld = save != nullptr ? save->gold : 0;
  tab = kHair;
  // Stays false until the end of Show, so the tab opened below does not play a click sound.
  isShowed = false;
  if (Form_Home* home = Home()) {
    if (home->obj_BtnOfferGold) home->obj_BtnOfferGold->object().SetActive(true);
    home->SetTurntableShown(false);
  }
  if (ModelChar* m = modelChar.get()) {
    m->object().SetActive(true);
    // The model is placed in the scene once. Later openings only restore its first rotation, which
    // undoes the turning of the last visit.
    if (!placed_) {
      PlaceBeforeCamera(m->object(), previewAt, previewDistance);
      eulerAngle_ModelCharOrigin = m->object().eulerAngles();
      placed_ = true;
    } else {
      m->object().SetEulerAngles(eulerAngle_ModelCharOrigin);
    }
  }
  // Needs to come before the refresh loop and the tab change, both of which walk the card lists.
  // isInit is set only after the first pass.
  if (!isInit) CreateCards();
  if (ModelChar* m = modelChar.get()) m->WearSkinByGameSave(true);
  for (int category = 0; category < 4; ++category) {
    for (int i = 0; i < static_cast<int>(tabs[static_cast<std::size_t>(category)].listSkins.size()); ++i) {
      RefreshCard(category, i);
    }
  }
  // Opens where the player is wearing something: a full outfit wins, then hair, then hand, and
  // body is the fallback. With full -1, hair -1 and hand 3 the hand tab opens.
  int open = kBody;
  if (save != nullptr) {
    if (save->idSkin_Full >= 0) {
      open = kFull;
    } else if (save->idSkin_Hair >= 0) {
      open = kHair;
    } else if (save->idSkin_Hand >= 0) {
      open = kHand;
    }
  }
  Btn_ChangeTab(open);
  isInit = true;
  isShowed = true;
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("TryFree_Shop", "");
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_Skin.I_Autoplay");
  }
}

// Starts every tab from what is worn: previews left on other tabs are thrown away. It then picks
// the card to preview, passes it through ClickToSkin as a non-click, scrolls to it and clears the
// marks on the rest.
void Popup_Skin::Btn_ChangeTab(int idTab) {
  if (idTab < 0 || idTab > 3) return;
  if (isShowed) SoundManager::PlayClick();
  tab = idTab;
  GameSave* save = LoadedSave();
  ModelChar* m = modelChar.get();
  if (save == nullptr || m == nullptr) return;
  // Copying all four indices back from the save is what drops unbought previews.
  m->idSkin_Full = save->idSkin_Full;
  m->idSkin_Hair = save->idSkin_Hair;
  m->idSkin_Hand = save->idSkin_Hand;
  m->idSkin_Body = save->idSkin_Body;
  for (int k = 0; k < 4; ++k) {
    const TabParts& t = tabs[static_cast<std::size_t>(k)];
    SetShown(t.obj_ListCardSkins, k == idTab);
    SetShown(t.obj_TapOn, k == idTab);
    SetShown(t.obj_TapOff, k != idTab);
  }
  // A part and a full outfit exclude each other, so the outfit leaves the model on the part tabs.
  // With nothing worn here the first card is previewed; its index goes to the model only and the
  // save keeps its -1. The full tab has no such default and may open without a preview.
  if (idTab != kFull) {
    m->idSkin_Full = -1;
    if (ModelIndex(*m, idTab) < 0) ModelIndex(*m, idTab) = 0;
  }
  // Nothing previewed yet on this tab: no panel until a card is.
  SetShown(obj_BtnSkinLock, false);
  SetShown(obj_BtnSkinUnlock, false);
  SetShown(obj_OneTime, false);
  const int preview = ModelIndex(*m, idTab);
  const auto& cards = tabs[static_cast<std::size_t>(idTab)].listSkins;
  // The scroll formula works on places in the visible row, so hidden cards must not count towards
  // its length.
  int shown = 0;
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    if (DisplayPosition(idTab, i) >= 0) ++shown;
  }
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    Card_Skin* card = cards[static_cast<std::size_t>(i)].get();
    if (card == nullptr) continue;
    if (i == preview) {
      ClickToSkin(idTab, i, false);
      if (engine::ui::ScrollView* scroll = tabs[static_cast<std::size_t>(idTab)].scroll.get()) {
        scroll->SetNormalizedPosition({ShopScrollPosition(std::max(0, DisplayPosition(idTab, i)), shown), 0.0f});
      }
    } else {
      SetShown(card->obj_Selecting, false);
      SetShown(card->obj_Wearing, false);
    }
  }
  m->WearSkinByIDCur(true);
}

// Three cases follow. The worn skin is confirmed; a locked skin, or one selected without a click,
// is only previewed; an unlocked one that was clicked is worn. With hair 2 worn, a tap on unlocked
// 5 moves the mark and saves 5, and a tap on locked 7 then previews 7 while the save stays at 5.
void Popup_Skin::ClickToSkin(int category, int idSkin, bool isClick) {
  GameSave* save = LoadedSave();
  ModelChar* m = modelChar.get();
  const auto& skins = ShopCatalogue(category);
  if (save == nullptr || m == nullptr || idSkin < 0 || idSkin >= static_cast<int>(skins.size())) return;
  auto& saves = ShopSaves(*save, category);
  if (idSkin >= static_cast<int>(saves.size())) return;
  // Has to happen before the preview index is overwritten below, because that index is the only
  // record of which card was selected.
  if (Card_Skin* previous = CardOf(category, ModelIndex(*m, category))) SetShown(previous->obj_Selecting, false);
  std::int32_t& worn = ShopWorn(*save, category);
  Card_Skin* card = CardOf(category, idSkin);
  const bool locked = !saves[static_cast<std::size_t>(idSkin)].isUnlock;
  // Keeps the save's rule that a full outfit and separate parts are not worn together: an outfit
  // sets the three parts to -1, and a part sets the outfit to -1.
  auto wear = [&] {
    if (category == kFull) {
      save->idSkin_Hair = -1;
      save->idSkin_Hand = -1;
      save->idSkin_Body = -1;
      save->idSkin_Full = idSkin;
    } else {
      save->idSkin_Full = -1;
      worn = idSkin;
    }
  };
  if (idSkin == worn) {
    if (card != nullptr) SetShown(card->obj_Wearing, true);
    wear();
    ShowEquip(false);
  } else if (locked || !isClick) {
    ShowEquip(true);
  } else {
    // The variable worn refers into the save, so the old card must be looked up before wear()
    // replaces the value.
    if (Card_Skin* before = CardOf(category, worn)) SetShown(before->obj_Wearing, false);
    wear();
    if (card != nullptr) SetShown(card->obj_Wearing, true);
    ShowEquip(false);
  }
  // The preview index is set first because RefreshCard compares against it to decide which card
  // shows as selected.
  ModelIndex(*m, category) = idSkin;
  if (category != kFull) m->idSkin_Full = -1;
  RefreshCard(category, idSkin);
  ShowPanels(category, idSkin);
  m->WearSkinByIDCur(true);
}

// A locked ordinary skin gets the purchase panel and an unlocked one the equip toggle. A locked
// VIP skin gets neither, as it is not sold here. The one-time mark follows the trial flag.
void Popup_Skin::ShowPanels(int category, int idSkin) {
  GameSave* save = LoadedSave();
  const auto& skins = ShopCatalogue(category);
  if (save == nullptr || idSkin < 0 || idSkin >= static_cast<int>(skins.size())) return;
  const auto& saves = ShopSaves(*save, category);
  if (idSkin >= static_cast<int>(saves.size())) return;
  const Skin_Save& entry = saves[static_cast<std::size_t>(idSkin)];
  const Data_Skin& skin = skins[static_cast<std::size_t>(idSkin)];
  SetShown(obj_BtnSkinLock, !entry.isUnlock && !skin.isVip);
  SetShown(obj_BtnSkinUnlock, entry.isUnlock);
  SetShown(obj_OneTime, entry.play1Game_Unlock1Time);
  if (engine::ui::Text* t = txt_Cost.get()) t->SetText(std::to_string(skin.cost));
}

void Popup_Skin::ShowEquip(bool equipLook) {
  // Remembered because Btn_Unequipped decides by the look on display whether a press puts on or
  // takes off.
  equipLook_ = equipLook;
  const glm::vec4 color = equipLook ? color_Equip : color_UnEquip;
  if (engine::ui::Text* t = txt_Equipp.get()) {
    t->SetText(Say(equipLook ? TextRole::Equip : TextRole::Unequip));
    // The label's outline follows the button's colour, as every button's does.
    t->outlineColor = glm::vec4(glm::vec3(color) * 0.55f, 1.0f);
  }
  if (engine::ui::Image* img = img_BtnEquipp.get()) img->SetColor(color);
}

void Popup_Skin::Btn_SelectSkin(Card_Skin& card) {
  SoundManager::PlayClick();
  // A card knows only its catalogue index; the category comes from the open tab, the one whose
  // list is visible.
  ClickToSkin(tab, card.idCard, true);
}

// Takes the colour from the model as it is dressed now, so it is called after ClickToSkin has
// changed the skin.
void Popup_Skin::PlayChangeEffect() {
  engine::render::ParticleSystem* fx = effect_ChangeSkin.get();
  ModelChar* m = modelChar.get();
  if (fx == nullptr || m == nullptr) return;
  fx->settings.startColor = fx->settings.startColorAlt = m->ColorCur();
  fx->Play();
}

// Buys the previewed skin of the open tab: check, pay, start the counter, mark as owned, wear,
// save. All checks come before the gold is touched, so a refused purchase changes nothing.
void Popup_Skin::Btn_Buy() {
  SoundManager::PlayClick();
  DataManager* dm = DataManager::existing();
  GameSave* save = LoadedSave();
  const int idSkin = PreviewIndex(tab);
  const auto& skins = ShopCatalogue(tab);
  if (dm == nullptr || save == nullptr || idSkin < 0 || idSkin >= static_cast<int>(skins.size())) return;
  auto& saves = ShopSaves(*save, tab);
  if (idSkin >= static_cast<int>(saves.size())) return;
  Skin_Save& entry = saves[static_cast<std::size_t>(idSkin)];
  const int cost = skins[static_cast<std::size_t>(idSkin)].cost;
  // A skin already bought is never paid for twice, and a price above the purse buys nothing.
  if (entry.isBuy || cost < 0 || save->gold < cost) return;
  SoundManager::PlayClick();
  dm->ChangeGold(-cost, kBuyEvents[tab], true, false);
  if (SceneManager* sm = SceneManager::ins()) {
    // The callback runs after the count has finished, when the shop may be gone, hence the handle.
    engine::core::Handle<Popup_Skin> self(this);
    sm->OpenTweenGem(sm->txt_UIMoney, goldOld, [self] {
      Popup_Skin* p = self.get();
      GameSave* s = LoadedSave();
      if (p != nullptr && s != nullptr) p->goldOld = s->gold;
    });
  }
  // The entry is updated before ClickToSkin, which would otherwise find the skin locked and only
  // preview it. Buying also ends a trial.
  entry.play1Game_Unlock1Time = false;
  entry.isUnlock = true;
  entry.isBuy = true;
  ClickToSkin(tab, idSkin, true);
  PlayChangeEffect();
  // The gold was saved as it was spent; the skin it bought is saved with it.
  dm->SaveGame();
}

void Popup_Skin::Btn_VideoAds() {
  SoundManager::PlayClick();
  MaxManager* max = MaxManager::ins();
  const int idSkin = PreviewIndex(tab);
  const auto& skins = ShopCatalogue(tab);
  if (max == nullptr || idSkin < 0 || idSkin >= static_cast<int>(skins.size())) return;
  // The tab and the skin are fixed now, as either may have changed by the time the reward arrives.
  // The reward goes to the skin that was asked for.
  const int category = tab;
  engine::core::Handle<Popup_Skin> self(this);
  max->ShowRewardedAd(
      kTrialPlacements[category], "TryFree_" + skins[static_cast<std::size_t>(idSkin)].keyID,
      [self, category, idSkin] {
        Popup_Skin* p = self.get();
        GameSave* save = LoadedSave();
        if (p == nullptr || save == nullptr) return;
        // The save list is fetched and measured again instead of keeping a reference across the
        // ad. isBuy is left alone, so this unlock remains a trial.
        auto& saves = ShopSaves(*save, category);
        if (idSkin >= static_cast<int>(saves.size())) return;
        saves[static_cast<std::size_t>(idSkin)].play1Game_Unlock1Time = true;
        saves[static_cast<std::size_t>(idSkin)].isUnlock = true;
        p->ClickToSkin(category, idSkin, true);
        p->PlayChangeEffect();
        if (DataManager* dm = DataManager::ins()) dm->SaveGame();
      },
      nullptr);
}

// One button with two meanings. In the equip look it wears the previewed skin through ClickToSkin;
// otherwise it takes off the tab's worn skin in both the save and the model, then dresses the
// model again.
void Popup_Skin::Btn_Unequipped() {
  SoundManager::PlayClick();
  GameSave* save = LoadedSave();
  ModelChar* m = modelChar.get();
  if (save == nullptr || m == nullptr) return;
  if (equipLook_) {
    const int idSkin = ModelIndex(*m, tab);
    if (idSkin >= 0) ClickToSkin(tab, idSkin, true);
    ShowEquip(false);
    return;
  }
  const int wornBefore = ShopWorn(*save, tab);
  if (Card_Skin* before = CardOf(tab, wornBefore)) {
    SetShown(before->obj_Wearing, false);
    SetShown(before->obj_Selecting, false);
  }
  switch (tab) {
    case kHair:
    case kHand:
      // Hair and hand may be empty. With nothing previewed any more, the toggle's panel is hidden
      // too.
      ShopWorn(*save, tab) = -1;
      ModelIndex(*m, tab) = -1;
      SetShown(obj_BtnSkinUnlock, false);
      break;
    case kBody:
      // A character always has a body: taking one off puts the plain one back on.
      save->idSkin_Body = 0;
      m->idSkin_Body = 0;
      if (Card_Skin* first = CardOf(kBody, 0)) {
        SetShown(first->obj_Wearing, true);
        SetShown(first->obj_Selecting, true);
      }
      if (engine::ui::ScrollView* scroll = tabs[kBody].scroll.get()) scroll->SetNormalizedPosition({0.0f, 0.0f});
      break;
    default:
      // Taking off an outfit leaves no parts to fall back on, since wearing it had set them to -1,
      // so the character returns to the plain body 0.
      save->idSkin_Full = save->idSkin_Hair = save->idSkin_Hand = -1;
      save->idSkin_Body = 0;
      m->idSkin_Full = m->idSkin_Hair = m->idSkin_Hand = -1;
      m->idSkin_Body = 0;
      SetShown(obj_BtnSkinUnlock, false);
      break;
  }
  m->WearSkinByIDCur(true);
  ShowEquip(true);
}

void Popup_Skin::Btn_Close() {
  SoundManager::PlayClick();
  Close(true);
}

void Popup_Skin::Close(bool showUIForm) {
  // OnFrame stops reading the pointer once the popup is closed and would miss the release; a drag
  // left on would go on turning the model at the next opening.
  dragging = false;
  // The model stands in the world and not under the popup, so closing the popup would not hide it.
  if (ModelChar* m = modelChar.get()) m->object().SetActive(false);
  if (Form_Home* home = Home()) {
    home->SetTurntableShown(true);
    home->BackToSkinCur();
    if (home->obj_BtnOfferGold) home->obj_BtnOfferGold->object().SetActive(false);
  }
  PopupBase::Close(showUIForm);
}

void Popup_Skin::OnFrame() {
  ModelChar* m = modelChar.get();
  const auto* pointer = world().Service<engine::input::Pointer>();
  if (m == nullptr || pointer == nullptr || !isOpened) return;
  if (pointer->pressed()) {
    const glm::vec2 centre = ReferenceToScreen(world(), previewAt);
    const glm::vec2 half = previewGrab * ReferenceScale(world());
    const glm::vec2 d = glm::abs(pointer->position() - centre);
    // A drag may start only near the model, but once begun it goes on wherever the finger moves,
    // until release.
    if (d.x <= half.x && d.y <= half.y) {
      dragging = true;
      mousePos_StartX = pointer->position().x;
      eulerAngle = m->object().eulerAngles();
    }
  }
  if (pointer->held() && dragging) {
    // The angle is worked out from the start of the drag each frame, so no error adds up. A finger
    // that moved from x = 600 to x = 500 turns the model by 100 * 0.65 = 65 degrees from its
    // starting yaw.
    m->object().SetEulerAngles(
        {eulerAngle.x, eulerAngle.y + (mousePos_StartX - pointer->position().x) * 0.65f, eulerAngle.z});
  }
  if (pointer->released()) dragging = false;
}

engine::time::Routine Popup_Skin::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(1.0);
  // The shop may have been closed during the wait, so the state is checked again before anything
  // is pressed.
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: the skin shop closed");
  if (btn_Close) {
    co_await engine::ui::TapButton(btn_Close);
  } else {
    Btn_Close();
  }
}

}  // namespace game

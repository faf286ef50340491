// The end-of-match popup and the revive popup, laid out in reference pixels of the whole
// 1080 x 1920 screen (origin bottom left). Every object is anchored at its parent's centre, so a
// position is written as a screen point and turned into an offset from the parent's point.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/model_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/game_manager.h"
#include "game/core/screen_text.h"
#include "game/match/effects.h"
#include "game/ui/layout.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/look.h"
#include "game/ui/popup_end_game.h"
#include "game/ui/popup_end_game_skin_offer.h"
#include "game/ui/popup_revive.h"
#include "game/ui/templates_boot.h"

namespace game {

namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;
using engine::core::Object;

namespace {

using layout::At;
using layout::kMid;
// Top right, under the gold counter and clear of the trophy counter and the match's buttons.
constexpr glm::vec2 kHomeAt{910.0f, 1705.0f};
const glm::vec4 kGrey{0.62f, 0.64f, 0.68f, 1.0f};
// The skin being earned stands between the ladder (its arrow reaches down to 1330) and the win's
// gold (up to 860).
constexpr float kSkinStageY = 1092.0f;
constexpr float kSkinStageHeight = 420.0f;

// The popups' panels are light: their text is ink unless told otherwise.
ui::Text& Label(Object& parent, const char* name, const std::string& text, float size, glm::vec2 at,
                glm::vec2 parentAt = kMid, glm::vec4 color = look::kInk, float width = 860.0f) {
  return layout::Label(parent, name, text, size, at, parentAt, color, width);
}

ui::RectTransform& Group(Object& parent, const char* name, glm::vec2 at, glm::vec2 parentAt = kMid) {
  ui::RectTransform& r = widgets::CreateRect(parent, name, {1080.0f, 1920.0f});
  r.SetAnchoredPosition(at - parentAt);
  return r;
}

ui::Button& Btn(Object& parent, const char* name, const std::string& label, glm::vec4 color, glm::vec2 size,
                glm::vec2 at, glm::vec2 parentAt = kMid) {
  return At(widgets::CreateButton(parent, name, label, color, size), at, parentAt);
}

// A "no thanks" action: plain text that still takes the tap.
ui::Button& TextBtn(Object& parent, const char* name, const std::string& label, glm::vec2 at,
                    glm::vec2 parentAt = kMid) {
  ui::Button& b = Btn(parent, name, label, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), {520, 100}, at, parentAt);
  if (auto* img = b.object().GetComponent<ui::Image>()) img->bottomEdge = 0.0f;
  if (Object* l = b.object().FindChild("Label")) {
    if (auto* t = l->GetComponent<ui::Text>()) {
      t->SetColor(kGrey);
      t->outlineWidth = 0.0f;
      t->fontSize = 44.0f;
    }
  }
  return b;
}

// The small play mark of a rewarded-advertisement button, left of its label.
void PlayMark(ui::Button& b, float width) {
  ui::Image& mark = widgets::CreateImage(b.object(), "PlayIcon", look::kWhite, {44, 44}, 10);
  mark.raycastTarget = false;
  mark.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-width * 0.5f + 54.0f, 4.0f});
  ui::Text& glyph = widgets::CreateText(mark.object(), "Triangle", "\u25B6", 26.0f, look::kOrange, {44, 44});
  glyph.raycastTarget = false;
  glyph.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({2.0f, 0.0f});
}

// A title ribbon across the top of a panel.
void Ribbon(Object& panel, const std::string& text, glm::vec4 color, glm::vec2 at) {
  ui::Image& ribbon = At(widgets::CreateImage(panel, "Ribbon", color, {760, 150}, 40), at);
  ribbon.bottomEdge = 14.0f;
  ribbon.raycastTarget = false;
  Label(ribbon.object(), "Title", text, 92, at + glm::vec2(0, 6), at, look::kWhite);
}

// The skins the first wins earn, before the random picks: the catalogue's first hair and hand
// skins in turn, so a new player sees both kinds early.
std::vector<Data_Skin> ScriptedOffers() {
  std::vector<Data_Skin> out;
  const GameManager* gm = GameManager::existing();
  if (gm == nullptr) return out;
  const auto& hair = gm->catalog.arrayDataSkin_Hair;
  const auto& hand = gm->catalog.arrayDataSkin_Hand;
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < hair.size()) out.push_back(hair[i]);
    if (i < hand.size()) out.push_back(hand[i]);
  }
  return out;
}

// The skin being earned over the win: the player's character wearing it, a dark silhouette
// lit up from the feet as the wins add up, and the percent beside it; between the ladder above
// and the gold below, so neither is ever covered, even when the figure pops at the end.
void BuildSkinProgress(Object& win, Popup_EndGame& p) {
  ui::RectTransform& bg = At(widgets::CreateRect(win, "BGOfferSkin", {640, kSkinStageHeight}), {540, kSkinStageY});
  ui::Image& bgImage = widgets::CreateImage(bg.object(), "Fill", look::kSoftBackground, {0, 0}, 36);
  bgImage.object().GetComponent<ui::RectTransform>()->Stretch();
  bgImage.raycastTarget = false;
  p.rect_BGOfferSkin = &bg;
  Object& icon = At(widgets::CreateRect(win, "IconSkin", {280, 370}), {540, kSkinStageY}).object();
  p.twn_IconSkin = &icon;
  Popup_EndGame_SkinOffer& offer = win.AddComponent<Popup_EndGame_SkinOffer>();
  offer.endGame = &p;
  p.skinOffer_No = &offer;
  offer.datasSkin = ScriptedOffers();
  EndGameSkinFigure& figure = icon.AddComponent<EndGameSkinFigure>();
  // The feet a little above the window's bottom; the room above the head is for hats.
  figure.height = 300.0f;
  figure.at = {540.0f, kSkinStageY - 185.0f + 15.0f + figure.height * 0.5f};
  offer.figure = &figure;
  auto view = [&icon](const char* name) -> ui::ModelView& {
    ui::RectTransform& r = widgets::CreateRect(icon, name);
    r.Stretch();
    return r.object().AddComponent<ui::ModelView>();
  };
  ui::ModelView& silhouette = view("ParentMain");
  silhouette.silhouette = true;
  silhouette.SetColor(glm::vec4(0.16f, 0.18f, 0.27f, 1.0f));
  offer.parentMain = &silhouette;
  ui::ModelView& lit = view("Main");
  lit.SetFillAmount(0.0f);
  offer.main = &lit;
  p.txt_progress = &Label(win, "TxtProgress", "0%", 60, {780, kSkinStageY}, kMid, look::kInk, 160);
}

// The two ways a win pays out: tripled gold or the plain hundred, or, with a skin on offer,
// everything at once or no thanks. Both start hidden; the popup shows one.
void BuildWinChoices(Object& win, Popup_EndGame& p) {
  Popup_EndGame* self = &p;
  Object& case1 = Group(win, "Case1_NoOffer", kMid).object();
  p.obj_Case1_NoOffer = &case1;
  ui::Button& multi = Btn(case1, "BtnMultiMoney", "      x3", look::kOrange, {600, 160}, {540, 620});
  PlayMark(multi, 600);
  multi.onClick.AddListener([self] { self->Btn_MultiReward(); });
  p.obj_BtnMultiMoney = &multi.object();
  p.btn_MultiReward = &multi;
  p.txt_MultiMoney = multi.object().FindChild("Label")->GetComponent<ui::Text>();
  ui::Button& enough = TextBtn(case1, "Btn100IsEnough", Say(TextRole::HundredIsEnough), {540, 450});
  enough.onClick.AddListener([self] { self->Btn_Next(); });
  p.obj_Btn100IsEnough = &enough.object();
  p.btn_100IsEnough = &enough;

  Object& case2 = Group(win, "Case2_OfferSkin", kMid).object();
  p.obj_Case2_OfferSkin = &case2;
  ui::Button& claim = Btn(case2, "BtnClaimAll", Say(TextRole::ClaimAll), look::kOrange, {700, 160}, {540, 620});
  PlayMark(claim, 700);
  // The words between the play mark and the tripled gold, so the coin never covers a letter.
  if (Object* words = claim.object().FindChild("Label")) {
    words->GetComponent<ui::RectTransform>()->Stretch({100.0f, engine::ui::style::kButtonEdge, 200.0f, 0.0f});
  }
  claim.onClick.AddListener([self] { self->Btn_ClaimAll(); });
  p.obj_BtnClaimAll = &claim.object();
  p.btn_ClaimAll = &claim;
  // The tripled gold, on the right of the label with its coin.
  ui::Image& claimCoin =
      At(widgets::CreateImage(claim.object(), "Coin", look::kYellow, {44, 44}, 22), {748, 626}, {540, 620});
  claimCoin.raycastTarget = false;
  p.txt_MultiMoneyClaimAll = &Label(claim.object(), "TxtAmount", "300", 44, {822, 626}, {540, 620}, look::kWhite, 100);
  ui::Button& enoughSkin = TextBtn(case2, "Btn100IsEnough_skin", Say(TextRole::NoThanks), {540, 450});
  enoughSkin.onClick.AddListener([self] { self->Btn_Next(); });
  p.obj_Btn100IsEnough_skin = &enoughSkin.object();
  p.btn_100IsEnough_skin = &enoughSkin;
}

void BuildWinPanel(Object& panel, Popup_EndGame& p) {
  Popup_EndGame* self = &p;
  Object& win = Group(panel, "WinPanel", kMid).object();
  p.WinPanel = &win;
  Ribbon(win, Say(TextRole::Victory), look::kOrange, {540, 1600});
  BuildSkinProgress(win, p);
  // The plain reward of the win, always paid unless an advertisement triples it.
  // The coin stands left of the amount, clear of its plus sign.
  ui::Image& coin = At(widgets::CreateImage(win, "Coin", look::kYellow, {70, 70}, 35), {415, 820});
  coin.bottomEdge = 6.0f;
  coin.raycastTarget = false;
  Label(win, "TxtGold", "+100", 72, {580, 820}, kMid, look::kInk, 240);
  BuildWinChoices(win, p);
  // The coins of the plain reward leave from the decline button; the panel's home button
  // takes the same reward home.
  ui::Button& winHome = Btn(win, "BtnHome", Say(TextRole::Home), look::kBlue, {240, 110}, kHomeAt);
  winHome.onClick.AddListener([self] { self->Btn_Home(); });
  p.btn_Home = &winHome;
  p.btn_Next = p.btn_100IsEnough;
  p.obj_Case1_NoOffer->SetActive(false);
  p.obj_Case2_OfferSkin->SetActive(false);
}

void BuildLosePanel(Object& panel, Popup_EndGame& p) {
  Popup_EndGame* self = &p;
  Object& lose = Group(panel, "LosePanel", kMid).object();
  p.LosePanel = &lose;
  Ribbon(lose, Say(TextRole::YouLost), look::kRed, {540, 1600});
  Label(lose, "TxtLost", Say(TextRole::LadderStartsOver), 44, {540, 1200});
  ui::Button& replay = Btn(lose, "BtnReplay", "      " + Say(TextRole::Replay), look::kOrange, {600, 150}, {540, 1000});
  PlayMark(replay, 600);
  replay.onClick.AddListener([self] { self->Btn_Replay(); });
  p.btn_Replay = &replay;
  ui::Button& skip = Btn(lose, "BtnSkip", "      " + Say(TextRole::Skip), look::kOrange, {600, 150}, {540, 820});
  PlayMark(skip, 600);
  skip.onClick.AddListener([self] { self->Btn_Skip(); });
  p.btn_Skip = &skip;
  ui::Button& again = Btn(lose, "BtnStartOver", Say(TextRole::StartOver), look::kGreen, {600, 150}, {540, 620});
  again.onClick.AddListener([self] { self->Btn_StartOver(); });
  p.btn_StartOver = &again;
  ui::Button& homeMid = TextBtn(lose, "Fail_BtnHomeOnMid", Say(TextRole::HomeLink), {540, 450});
  homeMid.onClick.AddListener([self] { self->Btn_Home(); });
  p.obj_Fail_BtnHomeOnMid = &homeMid.object();
  p.btn_FailHomeMid = &homeMid;
  ui::Button& homeTop = Btn(lose, "Fail_BtnHomeOnTop", Say(TextRole::Home), look::kBlue, {240, 110}, kHomeAt);
  homeTop.onClick.AddListener([self] { self->Btn_Home(); });
  p.obj_Fail_BtnHomeOnTop = &homeTop.object();
  p.btn_FailHomeTop = &homeTop;
  homeTop.object().SetActive(false);
}

// The win and loss jingles, and the coins that fly to the gold counter (last, so they fly over
// the panel).
void BuildEndGameEffects(Object& root, Popup_EndGame& p) {
  auto sound = [&root](const char* name) -> SoundObject& {
    Object& o = root.world().CreateObject(std::string("Sound_") + name, &root);
    SoundObject& s = o.AddComponent<SoundObject>();
    s.listDataSound.push_back(SoundBank::Sound(name));
    return s;
  };
  p.soundWin = &sound("win");
  p.soundLose = &sound("lose");

  Object& gems = widgets::CreateRect(root, "EffectGem", {10, 10}).object();
  EffectGem& effect = gems.AddComponent<EffectGem>();
  effect.gemBase = layout::GemTemplate();
  p.effectGem = &effect;
}

}  // namespace

engine::core::Template PopupEndGameTemplate() {
  engine::core::Template t;
  t.name = "Popup_EndGame";
  t.build = [](Object& root) {
    root.SetName("Popup_EndGame");
    root.AddComponent<ui::RectTransform>().Stretch();
    Popup_EndGame& p = root.AddComponent<Popup_EndGame>();
    ui::CanvasGroup& group = widgets::CreatePopup(root, "Popup", {960, 1380});
    p.canvasGroup = &group;
    Object& panel = *group.object().FindChild("Panel");
    BuildWinPanel(panel, p);
    if (EndGameSkinFigure* figure = p.skinOffer_No ? p.skinOffer_No->figure.get() : nullptr) figure->group = &group;
    BuildLosePanel(panel, p);
    // Over both panels (and the offer's stretched background): after a win its step turns
    // green, after a loss red.
    LevelProgressBar& bar = BuildLevelProgressBar(panel, 840.0f);
    At(*bar.object().GetComponent<ui::RectTransform>(), {540, 1420});
    p.progressBar = &bar;
    BuildEndGameEffects(root, p);
  };
  return t;
}

engine::core::Template PopupReviveTemplate() {
  engine::core::Template t;
  t.name = "Popup_Revive";
  t.build = [](Object& root) {
    root.SetName("Popup_Revive");
    root.AddComponent<ui::RectTransform>().Stretch();
    Popup_Revive& p = root.AddComponent<Popup_Revive>();
    ui::CanvasGroup& group = widgets::CreatePopup(root, "Popup", {900, 1100});
    p.canvasGroup = &group;
    Object& panel = *group.object().FindChild("Panel");
    Popup_Revive* self = &p;
    Ribbon(panel, Say(TextRole::Revive), look::kBlue, {540, 1450});
    ui::Image& ring = At(widgets::CreateImage(panel, "Countdown", look::kOrange, {300, 300}, 150), {540, 1150});
    ring.bottomEdge = 14.0f;
    ring.raycastTarget = false;
    p.txt_Time = &Label(ring.object(), "TxtTime", "3", 180, {540, 1160}, {540, 1150}, look::kWhite, 300);

    ui::Button& ad =
        Btn(panel, "BtnReviveByAds", "      " + Say(TextRole::Free), look::kOrange, {600, 160}, {540, 860});
    PlayMark(ad, 600);
    ad.onClick.AddListener([self] { self->Btn_ReviveByAds(); });
    p.btn_ReviveByAds = &ad;
    p.twn_BtnRevive = &ad.object();
    p.image_ButtonFree = ad.object().GetComponent<ui::Image>();

    ui::Button& goldOn = Btn(panel, "BtnReviveGold_On", "", look::kGreen, {600, 150}, {540, 670});
    goldOn.onClick.AddListener([self] { self->Btn_ReviveByGold(); });
    p.obj_BtnReviveGold_On = &goldOn.object();
    p.btn_ReviveByGold = &goldOn;
    p.txt_GoldOn = goldOn.object().FindChild("Label")->GetComponent<ui::Text>();
    ui::Button& goldOff = Btn(panel, "BtnReviveGold_Off", "", kGrey, {600, 150}, {540, 670});
    // Pressed anyway, it holds the countdown without reviving.
    goldOff.onClick.AddListener([self] { self->Btn_ReviveByGold(); });
    p.obj_BtnReviveGold_Off = &goldOff.object();
    p.txt_GoldOff = goldOff.object().FindChild("Label")->GetComponent<ui::Text>();
    for (ui::Button* b : {&goldOn, &goldOff}) {
      ui::Image& coin =
          At(widgets::CreateImage(b->object(), "Coin", look::kYellow, {56, 56}, 28), {300, 676}, {540, 670});
      coin.raycastTarget = false;
    }
    goldOff.object().SetActive(false);

    ui::Button& lose = TextBtn(panel, "BtnLoseIt", Say(TextRole::NoThanks), {540, 500});
    lose.onClick.AddListener([self] { self->Btn_LoseIt(); });
    p.btn_LoseIt = &lose;

    Object& tick = root.world().CreateObject("Sound_countdown", &root);
    SoundObject& s = tick.AddComponent<SoundObject>();
    s.listDataSound.push_back(SoundBank::Sound("countdown"));
    p.soundCountdown = &s;
  };
  return t;
}

void AddEndOfMatchTemplates(GameManager& gm) {
  gm.popup_EndGame = PopupEndGameTemplate();
  gm.popup_Revive = PopupReviveTemplate();
}

}  // namespace game

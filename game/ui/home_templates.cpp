// The home scene's screen and the templates of the popups opened from it, built in code.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/model_view.h"
#include "engine/ui/widgets.h"
#include "game/core/catalog.h"
#include "game/core/game_manager.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/core/screen_text.h"
#include "game/match/effects.h"
#include "game/ui/card_skin.h"
#include "game/ui/form_home.h"
#include "game/ui/layout.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/look.h"
#include "game/ui/minigame_thumbnail.h"
#include "game/ui/popup_earning.h"
#include "game/ui/popup_no_ads.h"
#include "game/ui/popup_offer_free_skin.h"
#include "game/ui/popup_rate.h"
#include "game/ui/popup_settings.h"
#include "game/ui/popup_skin.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"
#include "game/ui/templates_boot.h"

namespace game {

using engine::core::Object;
using engine::core::World;
namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

namespace {

using layout::At;
using layout::FullScreen;
using layout::kMid;
using layout::kSky;
using layout::Label;
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.35f};

template <class F>
ui::Button& ButtonAt(Object& parent, const char* name, const std::string& text, glm::vec4 color, glm::vec2 size,
                     glm::vec2 at, glm::vec2 parentAt, F onClick) {
  // Callers give `at` in screen coordinates and repeat as `parentAt` the place where the parent
  // itself was put. The two belong together: when a parent is moved in the code, the `parentAt` of
  // its children has to change with it.
  ui::Button& b = At(widgets::CreateButton(parent, name, text, color, size), at, parentAt);
  b.onClick.AddListener(std::move(onClick));
  return b;
}

// A line of text that is itself the button, for the quiet way out of a popup ("No thanks", "Later").
template <class F>
ui::Button& TextButton(Object& parent, const char* name, const std::string& text, float size, glm::vec2 at,
                       glm::vec2 parentAt, glm::vec4 color, float width, F onClick) {
  ui::Text& label = Label(parent, name, text, size, at, parentAt, color, width);
  // There is no plate behind the words, so the text itself has to take the touch, and it is also
  // the graphic the button works on.
  label.raycastTarget = true;
  ui::Button& b = label.object().AddComponent<ui::Button>();
  b.targetGraphic = &label;
  b.onClick.AddListener(std::move(onClick));
  return b;
}

ui::Text* LabelOf(ui::Button& b) {
  // The caption is found by its object name, "Label". When that child is absent or holds no Text
  // the result is null, and the caller's handle (txt_Equipp, txt_Vibrate, txt_NoAds) ends up
  // empty.
  Object* label = b.object().FindChild("Label");
  return label != nullptr ? label->GetComponent<ui::Text>() : nullptr;
}

// The small play mark of a rewarded-ad button, at its left.
void AdMark(ui::Button& b, glm::vec2 size) {
  ui::Image& mark = widgets::CreateImage(b.object(), "AdMark", glm::vec4(1.0f, 1.0f, 1.0f, 0.95f), {50, 50}, 25);
  // The mark and its triangle take no touches, so they cannot come between the finger and the
  // button.
  mark.raycastTarget = false;
  // Measured from the button's centre, so `size` must be the size the button was made with. For a
  // button 440 wide the mark sits at -220 + 44 = -176 and spans -201 to -151, which leaves 19
  // units to the left edge.
  mark.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-size.x * 0.5f + 44.0f, 6.0f});
  ui::Text& play = widgets::CreateText(mark.object(), "Play", "▶", 30, look::kOrange, {50, 50});
  play.raycastTarget = false;
}

// A dimmed backdrop with a rounded panel, as every small popup has.
struct PopupFrame {
  // `group` becomes the popup's canvasGroup, `panel` is the parent of everything the popup shows,
  // and `at` is where that panel stands.
  ui::CanvasGroup* group;
  Object* panel;
  glm::vec2 at;
};
PopupFrame Frame(Object& root, glm::vec2 panelSize, glm::vec2 at = kMid) {
  root.AddComponent<ui::RectTransform>().Stretch();
  ui::CanvasGroup& group = widgets::CreatePopup(root, "Popup", panelSize);
  // Everything a popup adds hangs on this child, so CreatePopup has to supply one called "Panel".
  Object* panel = group.object().FindChild("Panel");
  // Only a panel away from the middle needs moving. A caller that passes its own point must also
  // use it as `parentAt` for the panel's children, as the free-skin and settings popups do with
  // `c`.
  if (at != kMid) At(*panel->GetComponent<ui::RectTransform>(), at);
  return {&group, panel, at};
}

// A transparent layer that takes every touch, for popups that leave the 3D stage visible.
ui::CanvasGroup& ClearFrame(Object& root) {
  root.AddComponent<ui::RectTransform>().Stretch();
  ui::RectTransform& holder = widgets::CreateRect(root, "Popup");
  holder.Stretch();
  ui::CanvasGroup& group = holder.object().AddComponent<ui::CanvasGroup>();
  // The catcher has zero alpha, so nothing is drawn over the stage. It is the group's first child:
  // what the popup adds later lies above it, and the catcher is left with the touches that miss
  // those parts.
  FullScreen(holder.object(), "TouchCatcher", glm::vec4(0.0f));
  return group;
}

// ---------------------------------------------------------------------------------------------
// Skin shop

engine::core::Template CardSkinTemplate() {
  engine::core::Template t;
  t.name = "Card_Skin";
  // The template outlives this function and may be built more than once, so the lambda captures
  // nothing and works only on the root it is given. The other templates below follow the same
  // pattern.
  t.build = [](Object& root) {
    root.SetName("Card_Skin");
    ui::RectTransform& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta({190, 220});
    Card_Skin& card = root.AddComponent<Card_Skin>();
    ui::Image& bg = widgets::CreateImage(root, "BG", look::kPanel, {190, 220}, 30);
    // Stretching ties the background to the card's root, so a card given another size keeps its
    // background and its touch area in step.
    bg.object().GetComponent<ui::RectTransform>()->Stretch();
    bg.bottomEdge = 10;
    card.image_BG = &bg;
    ui::Button& button = bg.object().AddComponent<ui::Button>();
    button.targetGraphic = &bg;
    card.button = &button;
    ui::Image& avatar = widgets::CreateImage(root, "Avatar", look::kWhite, {150, 150}, 0);
    avatar.raycastTarget = false;
    avatar.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 10});
    card.image_Avatar = &avatar;
    // The fill has zero alpha: this image mainly serves as the parent of the four bars, and
    // switching obj_Selecting shows or hides the whole ring.
    ui::Image& selecting = widgets::CreateImage(root, "Selecting", glm::vec4(0.22f, 0.6f, 0.96f, 0.0f), {200, 230}, 34);
    selecting.raycastTarget = false;
    selecting.edgeColor = look::kBlue;
    selecting.bottomEdge = 0;
    // A ring: a blue frame drawn as four bars keeps the picture visible.
    for (int k = 0; k < 4; ++k) {
      // Bars 0 and 1 are the top and bottom, 200 x 10 at y = 110 and -110; bars 2 and 3 are the
      // left and right, 10 x 230 at x = -95 and 95. Their outer edges fall at 115 and 100, which
      // is 5 units outside the 190 x 220 card on every side.
      const bool horizontal = k < 2;
      ui::Image& bar = widgets::CreateImage(selecting.object(), "Ring" + std::to_string(k), look::kBlue,
                                            horizontal ? glm::vec2(200, 10) : glm::vec2(10, 230), 5);
      bar.raycastTarget = false;
      bar.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition(horizontal ? glm::vec2(0, k == 0 ? 110 : -110)
                                                                                     : glm::vec2(k == 2 ? -95 : 95, 0));
    }
    card.obj_Selecting = &selecting.object();
    // The badges are created after the avatar so that they are drawn over it, each near a corner
    // of its own: the tick at the upper right, the lock at the lower right and the VIP plate at
    // the upper left. A card can therefore show several at once.
    ui::Image& wearing = widgets::CreateImage(root, "Wearing", look::kGreen, {64, 64}, 32);
    wearing.raycastTarget = false;
    wearing.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({62, 80});
    ui::Text& tick = widgets::CreateText(wearing.object(), "Tick", "✔", 40, look::kWhite, {64, 64});
    tick.raycastTarget = false;
    card.obj_Wearing = &wearing.object();
    ui::Image& lock = widgets::CreateImage(root, "Lock", look::kInk, {60, 48}, 10);
    lock.raycastTarget = false;
    lock.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({62, -82});
    // The padlock is built by nesting: the shackle is drawn over the body, and a disc in the
    // card's own panel colour over the shackle makes the opening. The shackle spans 9 to 43 above
    // the lock's centre and the body ends at 24, so the two overlap and read as one shape.
    ui::Image& shackle = widgets::CreateImage(lock.object(), "Shackle", look::kInk, {36, 34}, 17);
    shackle.raycastTarget = false;
    shackle.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 26});
    ui::Image& hole = widgets::CreateImage(shackle.object(), "Hole", look::kPanel, {18, 18}, 9);
    hole.raycastTarget = false;
    hole.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -4});
    card.obj_Lock = &lock.object();
    ui::Image& vip = widgets::CreateImage(root, "VIP", look::kYellow, {84, 44}, 14);
    vip.raycastTarget = false;
    vip.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-50, 84});
    ui::Text& vipText = widgets::CreateText(vip.object(), "Text", Say(TextRole::Vip), 30, look::kInk, {84, 44});
    vipText.raycastTarget = false;
    card.obj_VIP = &vip.object();
  };
  return t;
}

engine::core::Template PopupSkinTemplate() {
  engine::core::Template t;
  t.name = "Popup_Skin";
  t.build = [](Object& root) {
    root.SetName("Popup_Skin");
    ui::CanvasGroup& group = ClearFrame(root);
    Popup_Skin& p = root.AddComponent<Popup_Skin>();
    p.canvasGroup = &group;
    // The shop receives the template, not finished cards; the four lists made below start out
    // empty.
    p.card_SkinBase = CardSkinTemplate();
    Object& layer = group.object();
    Label(layer, "Title", Say(TextRole::Skins), 88, {540, 1660});
    // The listeners keep a plain pointer to the popup. Their buttons live under the same root as
    // the popup component, so both go when the root is destroyed. The other popups rely on the
    // same arrangement.
    Popup_Skin* pp = &p;
    ui::Button& close =
        ButtonAt(layer, "BtnClose", "✕", look::kRed, {130, 130}, {980, 1560}, kMid, [pp] { pp->Btn_Close(); });
    p.btn_Close = &close;

    // The lower panel with the tabs, the cards and the actions; the stage above stays clear.
    ui::Image& panel =
        At(widgets::CreateImage(layer, "Panel", look::kPanel, {1080, 960}, look::kPanelRadius), {540, 440});
    Object& pn = panel.object();
    // The place of the panel just made, needed as `parentAt` for the tabs, the lists and the
    // action rows. It must stay equal to the position given above.
    const glm::vec2 pAt{540, 440};
    // These name the objects and stay the same in every language; the words the player reads come
    // from tabWords through Say. Both arrays share the index k, which is also the index into
    // p.tabs and the number given to Btn_ChangeTab, so their order must not differ.
    const char* names[4] = {"HAIR", "HAND", "BODY", "OUTFIT"};
    const TextRole tabWords[4] = {TextRole::TabHair, TextRole::TabHand, TextRole::TabBody, TextRole::TabOutfit};
    for (int k = 0; k < 4; ++k) {
      Popup_Skin::TabParts& tab = p.tabs[static_cast<std::size_t>(k)];
      // The centres fall at x = 150, 410, 670 and 930. With tabs 240 wide this leaves a gap of 20
      // between neighbours and 30 at either side of the 1080 panel.
      const glm::vec2 at{150.0f + 260.0f * k, 840.0f};
      ui::Image& off =
          At(widgets::CreateImage(pn, std::string("TabOff_") + names[k], look::kTrack, {240, 110}, 30), at, pAt);
      off.bottomEdge = 10;
      Label(off.object(), "Text", Say(tabWords[k]), 46, at, at, look::kInk, 240);
      ui::Image& on =
          At(widgets::CreateImage(pn, std::string("TabOn_") + names[k], look::kBlue, {240, 110}, 30), at, pAt);
      on.bottomEdge = 10;
      // The lit plate lies exactly over the unlit one. It takes no touches, because only the unlit
      // plate carries the tab's button.
      on.raycastTarget = false;
      Label(on.object(), "Text", Say(tabWords[k]), 46, at, at);
      ui::Button& b = off.object().AddComponent<ui::Button>();
      b.targetGraphic = &off;
      b.onClick.AddListener([pp, k] { pp->Btn_ChangeTab(k); });
      tab.btn_Tab = &b;
      tab.obj_TapOn = &on.object();
      tab.obj_TapOff = &off.object();

      // All four lists occupy the same place, so only one can usefully be shown at a time; the
      // popup switches them through obj_ListCardSkins. The height of 250 leaves room for one row
      // of cards, which are 220 high.
      ui::ScrollView& scroll =
          At(widgets::CreateScrollView(pn, std::string("List_") + names[k], {1040, 250}, {1040, 250}, true, false),
             {540, 640}, pAt);
      tab.scroll = &scroll;
      tab.obj_ListCardSkins = &scroll.object();
      // Cards belong under the scroll view's content rather than under the view itself, since the
      // content is what moves when the player drags.
      tab.tran_ListCardSkins = &scroll.content->object();
    }
    // Buying or trying a locked skin.
    ui::RectTransform& lockPanel = At(widgets::CreateRect(pn, "BtnSkinLock", {1000, 180}), {540, 380}, pAt);
    const glm::vec2 lAt{540, 380};
    ui::Button& buy =
        ButtonAt(lockPanel.object(), "BtnBuy", "", look::kGreen, {440, 150}, {300, 380}, lAt, [pp] { pp->Btn_Buy(); });
    ui::Image& coin =
        At(widgets::CreateImage(buy.object(), "Coin", look::kYellow, {56, 56}, 28), {190, 388}, {300, 380});
    coin.raycastTarget = false;
    p.txt_Cost = &Label(buy.object(), "Cost", "0", 58, {330, 388}, {300, 380}, look::kWhite, 300);
    p.btn_Buy = &buy;
    // The leading blanks push the centred words to the right, clear of the ad mark at the button's
    // left.
    ui::Button& trial = ButtonAt(lockPanel.object(), "BtnVideoAds", "   " + Say(TextRole::Try), look::kOrange,
                                 {440, 150}, {780, 380}, lAt, [pp] { pp->Btn_VideoAds(); });
    AdMark(trial, {440, 150});
    p.btn_VideoAds = &trial;
    p.obj_BtnSkinLock = &lockPanel.object();
    // Wearing or taking off an owned one.
    ui::RectTransform& unlockPanel = At(widgets::CreateRect(pn, "BtnSkinUnlock", {600, 180}), {540, 380}, pAt);
    // One button and one handler serve both wearing and taking off. The popup also gets the
    // button's image and caption, so it can change the look to suit the current state.
    ui::Button& equip = ButtonAt(unlockPanel.object(), "BtnEquip", Say(TextRole::Equip), look::kGreen, {520, 150}, {540, 380},
                                 {540, 380}, [pp] { pp->Btn_Unequipped(); });
    p.btn_Equip = &equip;
    p.img_BtnEquipp = equip.object().GetComponent<ui::Image>();
    p.txt_Equipp = LabelOf(equip);
    p.obj_BtnSkinUnlock = &unlockPanel.object();
    ui::Image& oneTime = At(widgets::CreateImage(pn, "OneTime", look::kYellow, {420, 70}, 35), {540, 510}, pAt);
    oneTime.raycastTarget = false;
    Label(oneTime.object(), "Text", Say(TextRole::OneMatchOnly), 38, {540, 510}, {540, 510}, look::kInk, 420);
    p.obj_OneTime = &oneTime.object();
    // Which row fits depends on the skin chosen, so both rows and the one-match note start hidden.
    lockPanel.object().SetActive(false);
    unlockPanel.object().SetActive(false);
    oneTime.object().SetActive(false);
    // Each popup template ends like this: the instance is complete but inactive, and nothing of it
    // is seen until it is activated.
    root.SetActive(false);
  };
  return t;
}

// ---------------------------------------------------------------------------------------------
// Small popups

engine::core::Template PopupEarningTemplate() {
  engine::core::Template t;
  t.name = "Popup_Earning";
  t.build = [](Object& root) {
    root.SetName("Popup_Earning");
    PopupFrame f = Frame(root, {900, 1000});
    Popup_Earning& p = root.AddComponent<Popup_Earning>();
    p.canvasGroup = f.group;
    Object& pn = *f.panel;
    Label(pn, "Title", Say(TextRole::WelcomeBack), 76, {540, 1340}, kMid, look::kInk);
    Label(pn, "Body", Say(TextRole::GoldWhileAway), 40, {540, 1240}, kMid, look::kInk);
    ui::Image& pile = At(widgets::CreateImage(pn, "Coins", look::kYellow, {220, 220}, 110), {540, 1020});
    pile.bottomEdge = 16;
    pile.raycastTarget = false;
    Label(pile.object(), "Sign", "$", 120, {540, 1030}, {540, 1020}, look::kOrange);
    Popup_Earning* pp = &p;
    ui::Button& x3 =
        ButtonAt(pn, "BtnX3Reward", "", look::kOrange, {620, 150}, {540, 760}, kMid, [pp] { pp->BtnX3Reward(); });
    AdMark(x3, {620, 150});
    // The amount is a text of its own and the button's caption stays empty. The text is 500 wide
    // and centred 20 to the right, so it starts at x = 310; the ad mark, centred at 540 - 310 + 44
    // = 274, ends at 299 and is not covered.
    p.txt_Gold_X3 = &Label(x3.object(), "Amount", "+1000", 58, {560, 768}, {540, 760}, look::kWhite, 500);
    p.btn_X3 = &x3;
    ui::Button& collect =
        ButtonAt(pn, "BtnCollect", "", look::kGreen, {440, 130}, {540, 580}, kMid, [pp] { pp->BtnCollect(); });
    ui::Image& coin =
        At(widgets::CreateImage(collect.object(), "Coin", look::kYellow, {50, 50}, 25), {430, 588}, {540, 580});
    coin.raycastTarget = false;
    // Kept apart from the coin in the same way as above, so the popup can replace the figure
    // without touching the picture beside it.
    p.txt_Gold_Collect = &Label(collect.object(), "Amount", "250", 54, {560, 588}, {540, 580}, look::kWhite, 300);
    p.btn_Collect = &collect;
    // Last, so the coins fly over the panel.
    Object& gems = widgets::CreateRect(root, "EffectGem", {10, 10}).object();
    EffectGem& effect = gems.AddComponent<EffectGem>();
    effect.gemBase = layout::GemTemplate();
    p.effectGem = &effect;
    root.SetActive(false);
  };
  return t;
}

engine::core::Template PopupOfferFreeSkinTemplate() {
  engine::core::Template t;
  t.name = "Popup_OfferFreeSkin";
  t.build = [](Object& root) {
    root.SetName("Popup_OfferFreeSkin");
    // A popup of its own over whatever is beneath (the home stage, an end-of-match popup that
    // waited for it): its own backdrop and panel, the dancer in a window drawn above them.
    const glm::vec2 c{540, 1000};
    PopupFrame f = Frame(root, {920, 1360}, c);
    Popup_OfferFreeSkin& p = root.AddComponent<Popup_OfferFreeSkin>();
    p.canvasGroup = f.group;
    // Blue, green and yellow bodies first: the plain colours read best on the dancer.
    p.dataSkins = {1, 2, 3};
    p.stageAt = {540, 1170};
    p.stageDistance = 6.0f;
    Object& pn = *f.panel;
    // The panel is 1360 high around y = 1000, so its top edge is at 1680. The ribbon is centred on
    // that line and sticks out half its height above the panel.
    ui::Image& ribbon = At(widgets::CreateImage(pn, "Ribbon", look::kOrange, {860, 150}, 40), {540, 1680}, c);
    ribbon.bottomEdge = 14;
    ribbon.raycastTarget = false;
    Label(ribbon.object(), "Title", Say(TextRole::FreeSkin), 84, {540, 1690}, {540, 1680});
    // The square spans y = 800 to 1600, just under the ribbon, whose lower edge is at 1605, and
    // above the line of text at 730.
    ui::Image& stage = At(widgets::CreateImage(pn, "Stage", kSky, {800, 800}, 48), {540, 1200}, c);
    stage.raycastTarget = false;
    ui::RectTransform& window = widgets::CreateRect(stage.object(), "Dancer");
    // The view fills the square, so resizing the square resizes the dancer's window too. The popup
    // reaches the view through p.stage.
    window.Stretch();
    p.stage = &window.object().AddComponent<ui::ModelView>();
    Label(pn, "Body", Say(TextRole::DanceInANewLook), 44, {540, 730}, c, look::kInk);
    Popup_OfferFreeSkin* pp = &p;
    ui::Button& get = ButtonAt(pn, "BtnGetIt", "   " + Say(TextRole::GetIt), look::kOrange, {560, 150}, {540, 570}, c,
                               [pp] { pp->BtnBtnGetit(); });
    AdMark(get, {560, 150});
    p.btn_GetIt = &get;
    p.btn_NoThanks = &TextButton(pn, "NoThanks", Say(TextRole::NoThanks), 42, {540, 420}, c, look::kInk, 400,
                                 [pp] { pp->OnBtnNoThanks(); });
    root.SetActive(false);
  };
  return t;
}

engine::core::Template PopupSettingsTemplate() {
  engine::core::Template t;
  t.name = "Popup_Settings";
  t.build = [](Object& root) {
    root.SetName("Popup_Settings");
    // Sized to what a player sees; the developer panel hangs below it (see Popup_Settings::Show).
    const glm::vec2 c{540, kSettingsPanelY};
    PopupFrame f = Frame(root, {920, 1020}, c);
    Popup_Settings& p = root.AddComponent<Popup_Settings>();
    p.canvasGroup = f.group;
    Object& pn = *f.panel;
    // Lets the popup move or resize the panel while it runs. The controls and the developer panel
    // are children of it, so they go along.
    p.panelRect = pn.GetComponent<ui::RectTransform>();
    Popup_Settings* pp = &p;
    Label(pn, "Title", Say(TextRole::Settings), 80, {540, 1400}, c, look::kInk, 640);
    ui::Button& close = ButtonAt(pn, "BtnClose", "✕", look::kRed, {110, 110}, {920, 1430}, c, [pp] { pp->BtnClose(); });
    p.btn_Close = &close;
    // The label sits clear above its track, so the knob at either end never covers it.
    auto slider = [&](const char* name, const std::string& text, float y) -> ui::Slider& {
      // A left-aligned box 400 wide centred at x = 380 begins at 180, which is also where the
      // 720-wide track centred at 540 begins. Changing either width breaks that common left edge;
      // the vibration caption below uses the same figures.
      Label(pn, (std::string(name) + "Text").c_str(), text, 46, {380, y + 90}, c, look::kInk, 400).hAlign =
          ui::HAlign::Left;
      ui::Slider& s = At(widgets::CreateSlider(pn, name, {720, 56}), {540, y}, c);
      // Both volumes are set in whole steps from 0 to 100, so the code that reads these sliders
      // has to expect that range and not 0 to 1.
      s.SetRange(0.0f, 100.0f);
      s.wholeNumbers = true;
      return s;
    };
    ui::Slider& music = slider("SliderMusic", Say(TextRole::Music), 1200);
    // Bound to the release and not to each change, so one drag leads to one call however far the
    // knob travels. The value passed is dropped; the popup holds the slider itself.
    music.onRelease.AddListener([pp](float) { pp->BtnReloadMusic(); });
    p.slider_Music = &music;
    ui::Slider& sound = slider("SliderSound", Say(TextRole::Sound), 990);
    sound.onRelease.AddListener([pp](float) { pp->BtnReloadSound(); });
    p.slider_Sound = &sound;
    Label(pn, "VibrateText", Say(TextRole::Vibration), 46, {380, 830}, c, look::kInk, 400).hAlign = ui::HAlign::Left;
    ui::Button& vib = ButtonAt(pn, "BtnVibrate", Say(TextRole::On), look::kGreen, {200, 100}, {800, 830}, c,
                               [pp] { pp->BtnVibration(); });
    p.btnVibrate = &vib;
    // The green "On" is only the starting look. With the image and the caption in hand the popup
    // can show the other state on the same button.
    p.img_Vibrate = vib.object().GetComponent<ui::Image>();
    p.txt_Vibrate = LabelOf(vib);
    // The way home: one button outside a match, three variants inside.
    const glm::vec2 home{540, 620};
    // Only this button starts active. The three in-match variants are switched off below, and two
    // of them share its place, so the popup must show one and hide the others.
    p.obj_Home = &ButtonAt(pn, "BtnHome", Say(TextRole::Home), look::kBlue, {480, 140}, home, c, [pp] {
                    pp->BtnHome();
                  }).object();
    p.obj_Gameplay_BtnHomeOnMid =
        &ButtonAt(pn, "BtnHomeOnMid", Say(TextRole::Home), look::kBlue, {480, 140}, home, c, [pp] {
           pp->BtnHome();
         }).object();
    p.obj_Gameplay_BtnHomeOnTop =
        &ButtonAt(pn, "BtnHomeOnTop", "⌂", look::kBlue, {110, 110}, {160, 1430}, c, [pp] { pp->BtnHome(); }).object();
    // Keeps the shape and place of the home button in the track's colour. It has an empty listener
    // and is not interactable, so a tap on it leads nowhere.
    ui::Button& disabled =
        ButtonAt(pn, "BtnHomeDisable", Say(TextRole::Home), look::kTrack, {480, 140}, home, c, [] {});
    disabled.SetInteractable(false);
    p.obj_Gameplay_BtnHomeDisable = &disabled.object();
    p.obj_Gameplay_BtnHomeOnMid->SetActive(false);
    p.obj_Gameplay_BtnHomeOnTop->SetActive(false);
    p.obj_Gameplay_BtnHomeDisable->SetActive(false);

    // The developer panel.
    ui::Image& cheat = At(widgets::CreateImage(pn, "Cheat", look::kSoftBackground, {840, 600}, 30),
                          {540, kSettingsPanelY - kSettingsCheatBelow}, c);
    Object& ch = cheat.object();
    // The point against which the controls of the developer panel are laid out.
    const glm::vec2 cc{540, 560};
    Label(ch, "Title", Say(TextRole::Developer), 40, {540, 820}, cc, look::kInk);
    ui::Toggle& hide = At(widgets::CreateToggle(ch, "ToggleHideUI", Say(TextRole::HideUi)), {330, 740}, cc);
    // The toggle's new value is dropped here and in the gold toggle below: the handlers take no
    // argument, and the popup has the toggles themselves to look at.
    hide.onValueChanged.AddListener([pp](bool) { pp->Btn_HideUI(); });
    p.toggle_HideUI = &hide;
    ui::Toggle& gold = At(widgets::CreateToggle(ch, "ToggleCheatGold", "+99999"), {720, 740}, cc);
    gold.onValueChanged.AddListener([pp](bool) { pp->Btn_CheatGold(); });
    p.toggle_CheatGold = &gold;
    Label(ch, "MinigameText", Say(TextRole::Minigame), 36, {250, 630}, cc, look::kInk, 300);
    ui::Dropdown& minigame = At(widgets::CreateDropdown(ch, "DropdownMinigame", {"0"}, {300, 90}), {250, 560}, cc);
    minigame.onValueChanged.AddListener([pp](int) { pp->Btn_CheatMinigame(); });
    p.dropdown_Minigame = &minigame;
    // Makes a caption 70 units above a field for a whole number of at most four characters. Each
    // caller attaches its own handler and stores the field in the popup.
    auto input = [&](const char* name, const std::string& text, glm::vec2 at) -> ui::InputField& {
      Label(ch, (std::string(name) + "Text").c_str(), text, 36, at + glm::vec2(0, 70), cc, look::kInk, 300);
      ui::InputField& f = At(widgets::CreateInputField(ch, name, "", 4, {220, 90}), at, cc);
      f.contentType = ui::InputField::ContentType::Integer;
      return f;
    };
    ui::InputField& rank = input("InputRank", Say(TextRole::Rank), {560, 560});
    // Fires when editing ends, so typing 12 is handled once as 12 and not first as 1. The map and
    // level fields work the same way.
    rank.onEndEdit.AddListener([pp](const std::string&) { pp->Btn_CheatRank(); });
    p.input_Rank = &rank;
    ui::InputField& map = input("InputMap", Say(TextRole::Map), {820, 560});
    map.onEndEdit.AddListener([pp](const std::string&) { pp->Btn_CheatMap(); });
    p.input_Map = &map;
    ui::InputField& level = input("InputLevel", Say(TextRole::Level), {560, 390});
    level.onEndEdit.AddListener([pp](const std::string&) { pp->Btn_CheatLevel(); });
    p.input_Level = &level;
    p.obj_Cheat = &ch;
    // The developer panel stays off until the popup turns it on, so opening the settings does not
    // show it by itself.
    ch.SetActive(false);
    root.SetActive(false);
  };
  return t;
}

engine::core::Template PopupRateTemplate() {
  engine::core::Template t;
  t.name = "Popup_Rate";
  t.build = [](Object& root) {
    root.SetName("Popup_Rate");
    PopupFrame f = Frame(root, {900, 820});
    Popup_Rate& p = root.AddComponent<Popup_Rate>();
    p.canvasGroup = f.group;
    // The store settings are read from the assets each time this popup is built and travel with
    // the instance.
    p.store = LoadStoreSettings(AssetsDir() + "/config/store.json");
    Object& pn = *f.panel;
    Popup_Rate* pp = &p;
    Label(pn, "Title", Say(TextRole::EnjoyingIt), 76, {540, 1240}, kMid, look::kInk);
    Label(pn, "Body", Say(TextRole::TapAStar), 42, {540, 1140}, kMid, look::kInk);
    // Sized before the loop, which fills the entries by index and therefore needs all five to
    // exist.
    p.listStar.resize(5);
    for (int k = 0; k < 5; ++k) {
      // The stars stand at x = 300, 420, 540, 660 and 780, so the row is centred on 540. Another
      // number of stars needs another starting x.
      const glm::vec2 at{300.0f + 120.0f * k, 990};
      ui::Button& b = TextButton(pn, ("Star" + std::to_string(k)).c_str(), "★", 120, at, kMid, look::kTrack, 120,
                                 [pp, k] { pp->BtnStar(pp->listStar[static_cast<std::size_t>(k)]); });
      // The yellow star lies exactly over the grey one that forms the button. Showing or hiding it
      // is enough to light or clear that star.
      ui::Text& on = Label(b.object(), "On", "★", 120, at, at, look::kYellow, 120);
      Card_Star& star = p.listStar[static_cast<std::size_t>(k)];
      star.idCard = k;
      star.obj_StarOn = &on.object();
      star.button = &b;
    }
    // Two buttons share this place: the green one that calls BtnOk, and the grey one below that
    // cannot be pressed. The popup has both objects so that it can swap them.
    ui::Button& sure = ButtonAt(pn, "BtnSureOn", Say(TextRole::Rate), look::kGreen, {440, 140}, {540, 780}, kMid,
                                [pp] { pp->BtnOk(); });
    p.obj_BtnSureOn = &sure.object();
    ui::Button& sureOff =
        ButtonAt(pn, "BtnSureOff", Say(TextRole::Rate), look::kTrack, {440, 140}, {540, 780}, kMid, [] {});
    sureOff.SetInteractable(false);
    p.obj_BtnSureOff = &sureOff.object();
    p.btn_Close =
        &TextButton(pn, "Later", Say(TextRole::Later), 42, {540, 640}, kMid, look::kInk, 300, [pp] { pp->BtnClose(); });
    root.SetActive(false);
  };
  return t;
}

engine::core::Template PopupNoAdsTemplate() {
  engine::core::Template t;
  t.name = "Popup_NoAds";
  t.build = [](Object& root) {
    root.SetName("Popup_NoAds");
    PopupFrame f = Frame(root, {900, 820});
    Popup_NoAds& p = root.AddComponent<Popup_NoAds>();
    p.canvasGroup = f.group;
    Object& pn = *f.panel;
    Popup_NoAds* pp = &p;
    Label(pn, "Title", Say(TextRole::NoAdsTitle), 84, {540, 1240}, kMid, look::kInk);
    Label(pn, "Body", Say(TextRole::WatchOneVideo), 42, {540, 1120}, kMid, look::kInk);
    Label(pn, "Body2", Say(TextRole::MinutesWithoutAds), 42, {540, 1060}, kMid, look::kInk);
    // The blanks before the word leave room for the ad mark, which is placed from the same size as
    // the button.
    ui::Button& watch = ButtonAt(pn, "BtnNoAds", "   " + Say(TextRole::Watch), look::kOrange, {520, 150}, {540, 860},
                                 kMid, [pp] { pp->BtnNoAds(); });
    AdMark(watch, {520, 150});
    p.btn_NoAds = &watch;
    // The quiet way out is plain text, so the button with the ad stays the prominent one.
    p.btn_Close = &TextButton(pn, "Later", Say(TextRole::NoThanks), 42, {540, 700}, kMid, look::kInk, 300,
                              [pp] { pp->BtnClose(); });
    root.SetActive(false);
  };
  return t;
}

engine::core::Template PopupTurnOnInternetTemplate() {
  engine::core::Template t;
  t.name = "Popup_TurnOnInternet";
  t.build = [](Object& root) {
    root.SetName("Popup_TurnOnInternet");
    PopupFrame f = Frame(root, {900, 760});
    Popup_TurnOnInternet& p = root.AddComponent<Popup_TurnOnInternet>();
    p.canvasGroup = f.group;
    Object& pn = *f.panel;
    Popup_TurnOnInternet* pp = &p;
    Label(pn, "Title", Say(TextRole::NoInternet), 80, {540, 1220}, kMid, look::kInk);
    Label(pn, "Body", Say(TextRole::TurnOnConnection), 42, {540, 1100}, kMid, look::kInk);
    Label(pn, "Body2", Say(TextRole::ToKeepPlaying), 42, {540, 1040}, kMid, look::kInk);
    // OK is the only control here; the popup offers no separate way to close it.
    p.btn_OK =
        &ButtonAt(pn, "BtnOK", Say(TextRole::Ok), look::kGreen, {440, 150}, {540, 800}, kMid, [pp] { pp->BtnOK(); });
    root.SetActive(false);
  };
  return t;
}

}  // namespace

void AddHomeTemplates(GameManager& gm) {
  // Only the templates are stored, so no popup object exists until one of them is instantiated.
  // The skin cards need no slot of their own, because their template travels inside the shop's.
  gm.popup_Skin = PopupSkinTemplate();
  gm.popup_Earning = PopupEarningTemplate();
  gm.popup_OfferFreeSkin = PopupOfferFreeSkinTemplate();
  gm.popup_Settings = PopupSettingsTemplate();
  gm.popup_Rate = PopupRateTemplate();
  gm.popup_NoAds = PopupNoAdsTemplate();
  gm.popup_TurnOnInternet = PopupTurnOnInternetTemplate();
}

// ---------------------------------------------------------------------------------------------
// The home screen

namespace {

// The camera and the round stage the turntable stands on; returns the turntable.
Object& BuildHomeStage(World& w) {
  // The stage is still built when the world has no render settings; the sky then keeps whatever
  // colour it had. The sky uses the same colour as the form's FakeLoading cover.
  if (auto* settings = w.Service<engine::render::RenderSettings>()) {
    settings->skyColor = glm::vec3(kSky);
    settings->SetFog(false, settings->skyColor);
  }
  Object& cam = w.CreateObject("Main Camera");
  // The tag marks this as the main camera for code that looks the camera up that way.
  cam.SetTag(engine::render::Camera::kMainTag);
  cam.SetLocalPosition({0.0f, 1.7f, -7.0f});
  cam.LookAt({0.0f, 0.62f, 0.0f});
  cam.AddComponent<engine::render::Camera>().fieldOfView = 40.0f;

  Object& floor = w.CreateObject("Stage");
  // For a cylinder one unit high, a centre at -0.06 and a height of 0.12 put the top at y = 0, the
  // level of the turntable. The rim is wider, and by the same sum its top lies at -0.07, so it
  // shows as a step around the stage.
  floor.SetLocalPosition({0.0f, -0.06f, 0.2f});
  floor.SetLocalScale({3.9f, 0.12f, 3.9f});
  floor.AddComponent<engine::render::MeshRenderer>(engine::render::primitives::SharedCylinder(),
                                                   engine::render::Material::Lit({1.0f, 0.86f, 0.55f, 1.0f}));
  Object& rim = w.CreateObject("StageRim");
  rim.SetLocalPosition({0.0f, -0.12f, 0.2f});
  rim.SetLocalScale({4.2f, 0.1f, 4.2f});
  rim.AddComponent<engine::render::MeshRenderer>(engine::render::primitives::SharedCylinder(),
                                                 engine::render::Material::Lit({1.0f, 0.6f, 0.25f, 1.0f}));
  Object& turntable = w.CreateObject("RotateChars");
  // The same z as the stage and its rim, so the characters circle around the middle of the floor.
  turntable.SetLocalPosition({0.0f, 0.0f, 0.2f});
  return turntable;
}

// The three characters, 120 degrees apart; character k comes to the front when the turntable
// stands at k x 120 degrees.
void BuildHomeChars(World& w, Object& turntable, Form_Home& form) {
  constexpr float kRadius = 1.25f;
  for (int k = 0; k < 3; ++k) {
    // The camera looks from negative z, so the front place is (0, 0, -1.25). Character 1 is turned
    // by -120 degrees from there and lands near (1.08, 0, 0.63), character 2 near (-1.08, 0,
    // 0.63). Turning the table by +120 degrees cancels character 1's angle and brings it to the
    // front, which is why the sign here is negative.
    const glm::quat at = engine::core::EulerToQuat({0.0f, -120.0f * k, 0.0f});
    Object& model = w.Instantiate(ModelCharTemplate(), &turntable);
    model.SetName("HomeChar" + std::to_string(k));
    // Only the place is set, not the direction the model faces; the form has charFacing for that.
    model.SetLocalPosition(at * glm::vec3(0.0f, 0.0f, -kRadius));
    HomeChar& c = form.listChars[static_cast<std::size_t>(k)];
    c.modelChar = model.GetComponent<ModelChar>();
    // A child of the model at half its height, so the burst stays around the body wherever the
    // turntable has carried the character.
    Object& fx = w.CreateObject("EffectChangeSkin", &model);
    fx.SetLocalPosition({0.0f, kModelCharHeight * 0.5f, 0.0f});
    engine::render::ParticleSettings ps;
    ps.bursts.push_back({0.0f, 40});
    ps.lifetime = {0.4f, 0.8f};
    ps.size = {0.08f, 0.16f};
    ps.gravity = {0.0f, -3.0f, 0.0f};
    ps.shapeRadius = 0.4f;
    c.effect_ChangeSkin = &fx.AddComponent<engine::render::ParticleSystem>(ps);
  }
  // Character 0 wears the player's own look. The other two show offers, so they alone get unlock
  // buttons in BuildHomeSides.
  form.modelChar = form.listChars[0].modelChar;
}

// Top: the logo or the minigame a replay plays again, the player's name, the ladder.
void BuildHomeTop(Object& a, Form_Home& form) {
  Form_Home* f = &form;
  ui::Image& logo = At(widgets::CreateImage(a, "Logo", look::kOrange, {720, 170}, look::kPanelRadius), {540, 1620});
  logo.bottomEdge = 16;
  logo.raycastTarget = false;
  Label(logo.object(), "Text", Say(TextRole::GameName), 84, {540, 1630}, {540, 1620});
  form.obj_Logo = &logo.object();
  // Takes the same place as the logo. It starts hidden and the logo visible; the form has both
  // objects and must show only one of them.
  ui::Image& replay = At(widgets::CreateImage(a, "MinigameCur", look::kPanel, {640, 200}, 40), {540, 1620});
  replay.bottomEdge = 12;
  replay.raycastTarget = false;
  ui::RectTransform& thumbRect =
      At(widgets::CreateRect(replay.object(), "Thumb", {220, 160}), {340, 1625}, {540, 1620});
  auto& thumb = thumbRect.object().AddComponent<MinigameThumbnailImage>();
  thumb.raycastTarget = false;
  form.img_MinigameCur = &thumb;
  Label(replay.object(), "Next", Say(TextRole::PlayAgain), 34, {660, 1670}, {540, 1620}, look::kInk, 380);
  form.txt_NameMinigameCur = &Label(replay.object(), "Name", "", 46, {660, 1600}, {540, 1620}, look::kInk, 380);
  form.obj_MinigameCur = &replay.object();
  replay.object().SetActive(false);

  ui::InputField& name =
      At(widgets::CreateInputField(a, "NameInput", Say(TextRole::YourName), kNameLimit, {560, 100}), {540, 1475});
  name.onEndEdit.AddListener([f](const std::string&) { f->EndEditName(); });
  form.name_InputField = &name;
  ui::RectTransform& barHolder = At(widgets::CreateRect(a, "LevelProgressBar", {960, 120}), {540, 1355});
  // The width repeats that of the holder above; change both together.
  form.progressBar = &BuildLevelProgressBar(barHolder.object(), 960.0f);
}

// Sides: trophy hall and settings at the top, the turntable arrows, unlock buttons and front
// marks at the characters' height.
void BuildHomeSides(Object& a, Form_Home& form) {
  Form_Home* f = &form;
  // The button has to be stored before the cup is drawn, because the two parts below are created
  // under form.btn_Trophy.
  form.btn_Trophy =
      &ButtonAt(a, "BtnTrophy", "", look::kYellow, {130, 130}, {95, 1620}, kMid, [f] { f->Btn_OpenSceneNangCup(); });
  // The cup is made of two plain plates instead of a caption: a bowl 20 above the button's centre
  // and a foot 24 below it.
  ui::Image& cupBowl =
      At(widgets::CreateImage(form.btn_Trophy->object(), "Bowl", look::kOrange, {64, 50}, 22), {95, 1640}, {95, 1620});
  cupBowl.raycastTarget = false;
  ui::Image& cupFoot =
      At(widgets::CreateImage(form.btn_Trophy->object(), "Foot", look::kOrange, {44, 14}, 6), {95, 1596}, {95, 1620});
  cupFoot.raycastTarget = false;
  form.obj_BtnSetting =
      &ButtonAt(a, "BtnSetting", "⚙", look::kBlue, {130, 130}, {985, 1620}, kMid, [f] { f->Btn_Setting(); });
  // The arrows differ only in the flag they pass to ClickToNextSkin: false for the left one, true
  // for the right one.
  form.obj_BtnLeft =
      &ButtonAt(a, "BtnLeft", "◀", look::kBlue, {110, 140}, {80, 640}, kMid, [f] { f->ClickToNextSkin(false); });
  form.obj_BtnRight =
      &ButtonAt(a, "BtnRight", "▶", look::kBlue, {110, 140}, {1000, 640}, kMid, [f] { f->ClickToNextSkin(true); });
  // Starts at 1 because the player's own character has nothing to unlock. Both buttons stand on
  // the same spot, below whoever is in front, so at most one of them should be visible at a time.
  for (int k = 1; k < 3; ++k) {
    ui::Button& unlock = ButtonAt(a, k == 1 ? "BtnUnlockChar2" : "BtnUnlockChar3", "", look::kOrange, {250, 96},
                                  {540, 700}, kMid, [f, k] { f->Btn_UnlockSkinByIDChar(k); });
    AdMark(unlock, {250, 96});
    ui::Text& label = Label(unlock.object(), "Text", Say(TextRole::Unlock), 40, {570, 706}, {540, 700}, look::kWhite, 180);
    (k == 1 ? form.txt_UnlockChar2 : form.txt_UnlockChar3) = &label;
    form.listChars[static_cast<std::size_t>(k)].obj_BtnUnlockSkin = &unlock;
  }
  for (int k = 0; k < 3; ++k) {
    // The mark under whoever stands in front.
    ui::Image& mark =
        At(widgets::CreateImage(a, "CharSelected" + std::to_string(k), look::kGreen, {220, 22}, 11), {540, 650});
    mark.raycastTarget = false;
    form.listChars[static_cast<std::size_t>(k)].obj_CharSelected = &mark.object();
  }
}

// Bottom: play, the shop and no-ads, above the banner strip.
void BuildHomeBottom(Object& a, Form_Home& form) {
  Form_Home* f = &form;
  form.btn_play =
      &ButtonAt(a, "BtnPlay", Say(TextRole::Play), look::kGreen, {600, 180}, {540, 480}, kMid, [f] { f->Btn_Play(); });
  form.obj_BtnSkin = &ButtonAt(a, "BtnSkin", Say(TextRole::Skins), look::kBlue, {420, 140}, {300, 270}, kMid,
                               [f] { f->Btn_Skin_Outfit(); });
  // The caption starts with blanks to make room for the ad mark added below.
  ui::Button& noAds = ButtonAt(a, "BtnNoAds", "   " + Say(TextRole::NoAds), look::kOrange, {420, 140}, {780, 270}, kMid,
                               [f] { f->Btn_NoAds(); });
  AdMark(noAds, {420, 140});
  form.btn_NoAds = &noAds;
  // The form gets the caption as well as the button, so it can write something else over the words
  // while the button stays in place.
  form.txt_NoAds = LabelOf(noAds);
}

// The free-gold offer shows while the shop is open, under the gold counter (on the form layer,
// outside the group the shop hides).
void BuildHomeGoldOffer(Object& formObj, Form_Home& form) {
  Form_Home* f = &form;
  ui::Button& offerGold =
      ButtonAt(formObj, "BtnOfferGold", "", look::kOrange, {300, 110}, {880, 1700}, kMid, [f] { f->BtnClaimGold(); });
  AdMark(offerGold, {300, 110});
  // A starting text; the form holds it and can put the actual amount there.
  form.txt_OfferGold = &Label(offerGold.object(), "Text", "+ 500", 46, {905, 1706}, {880, 1700}, look::kWhite, 220);
  form.obj_BtnOfferGold = &offerGold;
  // Starts hidden, since the home screen opens without the shop.
  offerGold.object().SetActive(false);
}

}  // namespace

void BuildFormHome(World& w, SceneManager& sm) {
  Object& turntable = BuildHomeStage(w);

  // Covers the whole screen, but with zero alpha and no touches: it is the parent of the form's
  // parts and must not hide the stage behind it.
  ui::Image& background = FullScreen(*sm.formCanvas, "Form_Home", glm::vec4(glm::vec3(kSky), 0.0f));
  Object& formObj = background.object();
  background.raycastTarget = false;
  Form_Home& form = formObj.AddComponent<Form_Home>();
  formObj.AddComponent<MinigameThumbnailWarmer>();
  form.tran_RotateChars = &turntable;
  // The outfits the turntable may offer, as authored: the eight of the shipped catalogue (the
  // form leaves out any the catalogue does not have and any the player owns).
  for (int k = 0; k < 8; ++k) form.listDataSkinOffer.push_back({k});
  BuildHomeChars(w, turntable, form);

  // Everything the form shows, in one group the shop and the offer hide.
  ui::RectTransform& all = widgets::CreateRect(formObj, "AllButton");
  all.Stretch();
  Object& a = all.object();
  form.obj_AllButton = &a;
  BuildHomeTop(a, form);
  BuildHomeSides(a, form);
  BuildHomeBottom(a, form);
  // Added after the AllButton group and outside it, so it is drawn above the group and stays
  // usable when the group is hidden.
  BuildHomeGoldOffer(formObj, form);

  // Created last and fully opaque, so it covers everything the form has made so far. It is left
  // active here, and it takes no touches, so it hides the buttons without blocking them.
  ui::Image& fake = FullScreen(formObj, "FakeLoading", glm::vec4(glm::vec3(kSky), 1.0f));
  fake.raycastTarget = false;
  form.obj_FakeLoading = &fake.object();

  // The screen manager knows the form both as the home form and as the current one from the start.
  // Show is not called here; building only prepares the screen.
  sm.formHome = &form;
  sm.formCurrent = &form;
}

}  // namespace game

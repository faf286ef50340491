/*
 * Assembles the scene's screens out of widgets and hands the pieces to SceneManager, Form_Loading
 * or the popup, which drive them afterwards. BuildSceneManager has to come first: the form and
 * splash builders hang their objects under the canvases it creates and, for forms, record the new
 * form as formCurrent. The loading form takes its numbers and tweens from LoadFormLoadingContent,
 * so a file that cannot be read still gives a working screen. The minigame popup is different: it
 * is returned as a template whose build function runs when the popup is instantiated.
 */
#include "game/ui/screen_builders.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/core/screen_text.h"
#include "game/ui/form_gameplay_standin.h"
#include "game/ui/form_loading.h"
#include "game/ui/layout.h"
#include "game/ui/look.h"
#include "game/ui/minigame_thumbnail.h"
#include "game/ui/popup_select_minigame.h"
#include "game/ui/scene_manager.h"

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

// The display characters' play button shows with the first character.
class FollowActive : public engine::core::Component {
 public:
  engine::core::Handle<Object> target, follower;

 protected:
  // Polls the target rather than being told of changes, so the follower can lag the target by a
  // frame. Other code that switches the follower on its own is overruled here at the next frame.
  // SetActive is called just when the two flags differ.
  void OnFrame() override {
    if (target && follower && follower->activeSelf() != target->activeSelf()) follower->SetActive(target->activeSelf());
  }
};

}  // namespace

// Starts from the defaults of FormLoadingContent and overwrites what the file supplies, so the
// result can be used whatever the file holds. A missing file, or a root that is not an object, is
// logged and gives the defaults as they are.
FormLoadingContent LoadFormLoadingContent(const std::string& path) {
  FormLoadingContent c;
  std::optional<engine::platform::Json> root = engine::platform::ReadJsonFile(path);
  if (!root || !root->is_object()) {
    engine::platform::log::Failure("LoadCatalog", path + ": missing or malformed; the loading screen uses defaults");
    return c;
  }
  // An absent field keeps its default silently; a field that is present but not an integer, such
  // as "2" in quotes, is logged and keeps its default too.
  auto readInt = [&](const char* k, int& out) {
    auto it = root->find(k);
    if (it == root->end()) return;
    if (it->is_number_integer()) {
      out = it->get<int>();
    } else {
      engine::platform::log::Failure("LoadCatalog", std::string(path) + ": field '" + k + "' is not a whole number");
    }
  };
  readInt("idSkinFull_1", c.idSkinFull_1);
  readInt("idSkinFull_2", c.idSkinFull_2);
  readInt("idSkinBody_1", c.idSkinBody_1);
  readInt("idSkinBody_2", c.idSkinBody_2);
  // Whole and fractional numbers are both accepted, but they must be above zero. Zero, a negative
  // number or text leaves the default speed in place, without a log entry.
  if (auto it = root->find("speedLoading"); it != root->end() && it->is_number() && it->get<double>() > 0.0) {
    c.speedLoading = it->get<float>();
  }
  // The tweens are passed on as raw JSON; BuildFormLoading hands them to TweenAnimation::Load and
  // skips those that are null.
  if (auto it = root->find("twn_Logo"); it != root->end()) c.twn_Logo = *it;
  if (auto it = root->find("twn_SelectCharacter"); it != root->end()) c.twn_SelectCharacter = *it;
  return c;
}

// Fills the manager's handles to the canvases, counters and overlays. BuildFormLoading,
// BuildSplash and BuildGameplayStandIn dereference some of these without a check, so they need the
// manager returned here.
SceneManager& BuildSceneManager(World& w) {
  Object& root = w.CreateObject("SceneManager");
  SceneManager& sm = root.AddComponent<SceneManager>();
  // Layers in drawing order: forms, the loading layer, popups, then the overlays above all.
  sm.formCanvas = &widgets::CreateCanvas(w, "FormCanvas", 0).object();
  // Name tags are placed in screen pixels; the joystick lies over them.
  sm.canvas_Indicator = &widgets::CreateCanvas(w, "Canvas_Indicator", 4, ui::ScaleMode::ConstantPixels).object();
  sm.canvas_Joystick = &widgets::CreateCanvas(w, "Canvas_Joystick", 6).object();
  sm.loadingCanvas = &widgets::CreateCanvas(w, "LoadingCanvas", 10).object();
  sm.popupCanvas = &widgets::CreateCanvas(w, "PopupCanvas", 20).object();
  Object& overlay = widgets::CreateCanvas(w, "OverlayCanvas", 30).object();

  ui::Image& gold = At(widgets::CreateImage(overlay, "Gold", {0, 0, 0, 0.35f}, {320, 90}, 45), {880, 1820});
  // The counters only display, so touches pass through to whatever lies beneath.
  gold.raycastTarget = false;
  sm.obj_Gold = &gold.object();
  sm.iconGold =
      &At(widgets::CreateImage(gold.object(), "GoldIcon", look::kYellow, {64, 64}, 32), {760, 1820}, {880, 1820})
           .object();
  // The second point repeats the position given to the parent panel. When the panel moves, its own
  // point and both points of its icon and text have to move with it.
  sm.txt_UIMoney = &Label(gold.object(), "GoldText", "0", 48, {900, 1820}, {880, 1820});
  ui::Image& cup = At(widgets::CreateImage(overlay, "Cup", {0, 0, 0, 0.35f}, {240, 90}, 45), {200, 1820});
  cup.raycastTarget = false;
  sm.obj_Cup = &cup.object();
  At(widgets::CreateImage(cup.object(), "CupIcon", look::kOrange, {60, 60}, 12), {130, 1820}, {200, 1820});
  sm.obj_CupTxt = &Label(cup.object(), "CupText", "0", 48, {225, 1820}, {200, 1820});

  ui::Image& waiting = FullScreen(overlay, "WaittingAds", {0, 0, 0, 0.6f});
  Label(waiting.object(), "Text", Say(TextRole::LoadingAd), 56, kMid);
  waiting.object().SetActive(false);
  sm.obj_WaittingAds = &waiting.object();
  ui::Image& offline =
      At(widgets::CreateImage(overlay, "RewardAdsNotAvailable", {0.1f, 0.1f, 0.1f, 0.85f}, {800, 120}, 36), {540, 700});
  Label(offline.object(), "Text", Say(TextRole::StillOffline), 44, {540, 700}, {540, 700});
  offline.object().SetActive(false);
  sm.obj_RewardAdsNotAvailable = &offline.object();
  // Last, so it lies over everything and takes every touch while it is up.
  ui::Blocker& blocker = widgets::CreateBlocker(overlay);
  // Starts hidden to agree with the manager's initial state, where isBlockInput is false and
  // timeBlock is 0.
  blocker.object().SetActive(false);
  sm.obj_BlockInput = &blocker.object();
  return sm;
}

// The form starts in its loading state: bar visible; cards, models, marks, title and play button
// hidden. Activating a card brings up its model through FollowActive, and the first card also
// brings up the title and the play button.
void BuildFormLoading(World& w, SceneManager& sm, const FormLoadingContent& content) {
  // The three display characters stand in the 3D scene behind the canvas; the form's own
  // background is clear so they show through, and the sky is the scene's background.
  if (auto* settings = w.Service<engine::render::RenderSettings>()) {
    settings->skyColor = glm::vec3(kSky);
    settings->SetFog(false, settings->skyColor);
  }
  Object& cam = w.CreateObject("Main Camera");
  cam.SetTag(engine::render::Camera::kMainTag);
  cam.SetLocalPosition({0.0f, 0.78f, -8.0f});
  cam.LookAt({0.0f, 0.78f, 0.0f});
  // The model positions further down are worked out for this angle and the distance of 8, so
  // changing either one means recomputing modelX.
  cam.AddComponent<engine::render::Camera>().fieldOfView = 40.0f;
  ui::Image& background = FullScreen(*sm.formCanvas, "Form_Loading", glm::vec4(glm::vec3(kSky), 0.0f));
  Object& formObj = background.object();
  Form_Loading& form = formObj.AddComponent<Form_Loading>();
  // The minigames' pictures are made behind the loading bar, where a frame's hitch goes unseen,
  // from the second frame on: the first, the splash, is shown as soon as the window is open.
  formObj.AddComponent<MinigameThumbnailWarmer>().framesBeforeStart = 1;
  form.speedLoading = content.speedLoading;
  form.idSkinFull_1 = content.idSkinFull_1;
  form.idSkinFull_2 = content.idSkinFull_2;
  form.idSkinBody_1 = content.idSkinBody_1;
  form.idSkinBody_2 = content.idSkinBody_2;

  ui::Image& logo =
      At(widgets::CreateImage(formObj, "Logo", look::kOrange, {760, 260}, look::kPanelRadius), {540, 1500});
  logo.bottomEdge = 18;
  Label(logo.object(), "Text", Say(TextRole::GameName), 96, {540, 1510}, {540, 1500});
  if (!content.twn_Logo.is_null()) {
    auto& tween = logo.object().AddComponent<ui::TweenAnimation>();
    // The form gets the tween only if Load accepts the data. With absent or rejected data twn_Logo
    // stays unset, and code that plays it must allow for that.
    if (tween.Load(content.twn_Logo, "form_loading.json twn_Logo")) form.twn_Logo = &tween;
  }
  form.txt_Version = &Label(formObj, "Version", "", 36, {540, 80}, kMid, look::kInk);

  ui::RectTransform& bar = At(widgets::CreateRect(formObj, "ProccessLoading", {760, 56}), {540, 420});
  form.obj_ProccessLoading = &bar.object();
  // Track and fill are stretched over the holder, so their own sizes are zero and the bar's size
  // is set in one place. The fill is created after the track so that it is drawn on top of it.
  ui::Image& track = widgets::CreateImage(bar.object(), "Track", look::kTrack, {0, 0}, 28);
  track.object().GetComponent<ui::RectTransform>()->Stretch();
  ui::Image& fill = widgets::CreateImage(bar.object(), "Fill", look::kGreen, {0, 0}, 28);
  fill.object().GetComponent<ui::RectTransform>()->Stretch();
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);
  form.img_ProccessLoading = &fill;
  Label(bar.object(), "LoadingText", Say(TextRole::Loading), 44, {540, 500}, {540, 420}, look::kInk);

  // Worked example for the left card: with a 40 degree vertical angle, half the view height at
  // distance 8 is 8 * tan(20°) = 2.91, and half the width on a 9:16 screen is 1.64. The card lies
  // (220 - 540) / 540 = -0.593 of the way to the edge, which gives x = -0.97.
  const glm::vec2 spots[3] = {{220, 900}, {540, 900}, {860, 900}};
  // Where the camera above sees the middle of each card.
  const float modelX[3] = {-0.97f, 0.0f, 0.97f};
  Object* chars[3];
  Object* marks[3];
  // The click handlers run after this function has returned, so they copy this pointer instead of
  // referring to the local `form`. Their buttons are descendants of the object that carries the
  // form.
  Form_Loading* f = &form;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // The card only takes the touch; the character itself is drawn by the 3D pass.
    ui::Image& card =
        At(widgets::CreateImage(formObj, "Char" + n, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), {280, 460}, 36), spots[i]);
    auto& button = card.object().AddComponent<ui::Button>();
    button.targetGraphic = &card;
    // Object names count from 1 but the index passed on counts from 0: Char1 calls
    // Btn_ClickToChar(0).
    button.onClick.AddListener([f, i] { f->Btn_ClickToChar(i); });
    form.btn_Char[static_cast<std::size_t>(i)] = &button;
    chars[i] = &card.object();
    // The model is created in the world and not under the card, so hiding the card does not hide
    // it; the follower below ties the two together.
    Object& model = w.Instantiate(ModelCharTemplate(), glm::vec3(modelX[i], 0.0f, 0.0f),
                                  engine::core::EulerToQuat({0.0f, 180.0f, 0.0f}));
    model.SetName("Model" + n);
    form.listModelChar[static_cast<std::size_t>(i)] = model.GetComponent<ModelChar>();
    auto& follow = formObj.AddComponent<FollowActive>();
    follow.target = &card.object();
    follow.follower = &model;
    // Hidden at once, like its card, so that it does not stand in view until the follower's first
    // frame.
    model.SetActive(false);
    // The mark sits below the card: its centre is at 900 - 270 = 630, so its top edge is at 650,
    // while the card's lower edge is at 900 - 230 = 670. As a child of the card it also disappears
    // with it.
    ui::Image& mark = At(widgets::CreateImage(card.object(), "SelectChar" + n, look::kGreen, {140, 40}, 20),
                         spots[i] - glm::vec2(0, 270), spots[i]);
    mark.raycastTarget = false;
    mark.object().SetActive(false);
    marks[i] = &mark.object();
    card.object().SetActive(false);
  }
  // The first card carries no badge, so badge numbers run one behind card numbers:
  // obj_BtnAds_Char1 lies on the card stored as obj_Char2, and obj_BtnAds_Char2 on obj_Char3.
  for (int i = 0; i < 2; ++i) {
    // Upper right corner of the card. For the second card this is {630, 1090}; a badge 100 wide
    // then ends at x = 680, level with the card's right edge at 540 + 140.
    const glm::vec2 at = spots[i + 1] + glm::vec2(90, 190);
    ui::Image& badge =
        At(widgets::CreateImage(*chars[i + 1], i == 0 ? "BtnAds_Char1" : "BtnAds_Char2", look::kOrange, {100, 64}, 20),
           at, spots[i + 1]);
    // The badge lies on top of the card's button, so it must let the touch through to it.
    badge.raycastTarget = false;
    Label(badge.object(), "Text", Say(TextRole::Ad), 40, at, at);
    (i == 0 ? form.obj_BtnAds_Char1 : form.obj_BtnAds_Char2) = &badge.object();
  }
  form.obj_Char1 = chars[0];
  form.obj_Char2 = chars[1];
  form.obj_Char3 = chars[2];
  form.obj_SelectChar1 = marks[0];
  form.obj_SelectChar2 = marks[1];
  form.obj_SelectChar3 = marks[2];
  // The choice's entrance animates this holder, which stays active while the button inside
  // shows and hides with the characters.
  ui::RectTransform& choice = At(widgets::CreateRect(formObj, "SelectCharacter", {420, 150}), {540, 420});
  // Takes the same place as the loading bar, {540, 420}, which is why it stays hidden while the
  // bar is in use.
  ui::Button& play = widgets::CreateButton(choice.object(), "BtnPlay", Say(TextRole::Play), look::kGreen, {420, 150});
  play.onClick.AddListener([f] { f->Btn_Play(); });
  form.btn_Play = &play;
  if (!content.twn_SelectCharacter.is_null()) {
    auto& tween = choice.object().AddComponent<ui::TweenAnimation>();
    if (tween.Load(content.twn_SelectCharacter, "form_loading.json twn_SelectCharacter"))
      form.twn_SelectCharacter = &tween;
  }
  play.object().SetActive(false);
  auto& follow = formObj.AddComponent<FollowActive>();
  follow.target = chars[0];
  follow.follower = &play.object();
  // The choice says what it asks, over the cards, while they show.
  ui::Text& title =
      Label(formObj, "ChooseTitle", Say(TextRole::ChooseYourCharacter), 72, {540, 1260}, kMid, look::kWhite, 980);
  title.object().SetActive(false);
  auto& followTitle = formObj.AddComponent<FollowActive>();
  followTitle.target = chars[0];
  followTitle.follower = &title.object();

  sm.form_Loading = &form;
  sm.formCurrent = &form;
  // Start-up shows no counters.
  sm.obj_Gold->SetActive(false);
  sm.obj_Cup->SetActive(false);
}

// Joined without separators from the name on the splash and logo, the bar's label and the version.
// It uses the same TextRole entries as the builders, so a change of entry there has to be repeated
// here.
std::string FirstFrameText() { return Say(TextRole::GameName) + Say(TextRole::Loading) + "v" + kAppVersion; }

// The opaque splash goes on the loading layer, above the forms and below popups and overlays. The
// manager keeps no handle to it, so the returned reference is the caller's means of taking it
// down.
engine::core::Object& BuildSplash(World& w, SceneManager& sm) {
  ui::Image& splash = FullScreen(*sm.loadingCanvas, "SplashScreen", {1.0f, 0.55f, 0.2f, 1.0f});
  Label(splash.object(), "Text", Say(TextRole::GameName), 110, kMid);
  return splash.object();
}

void BuildGameplayStandIn(World& w, SceneManager& sm, Minigame minigame) {
  ui::Image& background = FullScreen(*sm.formCanvas, "Form_Gameplay", {0.95f, 0.92f, 0.8f, 1.0f});
  Object& formObj = background.object();
  Form_GameplayStandIn& form = formObj.AddComponent<Form_GameplayStandIn>();
  form.minigameCur = minigame;
  Label(formObj, "Title", std::string(MinigameName(minigame)), 80, {540, 1100});
  Label(formObj, "Note", Say(TextRole::StandIn), 44, {540, 950}, kMid, look::kInk);
  sm.formGameplay = &form;
  sm.formCurrent = &form;
}

// Nothing is created by this call. The build function captures nothing, so it can run long after
// the call and more than once, each time filling the root it is given.
engine::core::Template PopupSelectMiniGameTemplate() {
  engine::core::Template t;
  t.name = "Popup_SelectMiniGame";
  t.build = [](Object& root) {
    root.SetName("Popup_SelectMiniGame");
    root.AddComponent<ui::RectTransform>().Stretch();
    Popup_SelectMiniGame& p = root.AddComponent<Popup_SelectMiniGame>();
    p.idPopup = PopupUI::Popup_SelectMiniGame;
    ui::CanvasGroup& group = widgets::CreatePopup(root, "Popup", {900, 1100});
    p.canvasGroup = &group;
    // The name must match the child that widgets::CreatePopup makes, because the result is
    // dereferenced directly.
    Object& panel = *group.object().FindChild("Panel");
    Label(panel, "Title", Say(TextRole::NextGame), 72, {540, 1440}, kMid, look::kInk);
    ui::Image& frame = At(widgets::CreateImage(panel, "Frame", look::kOrange, {700, 520}, 40), {540, 1060});
    p.frame_container = &frame.object();
    // At 660 by 480 inside a frame of 700 by 520, the picture leaves a border of 20 on each side.
    ui::RectTransform& img = widgets::CreateRect(frame.object(), "ImgMainGame", {660, 480});
    auto& thumbnail = img.object().AddComponent<MinigameThumbnailImage>();
    thumbnail.raycastTarget = false;
    p.imgMainGame = &thumbnail;
    p.gameImg_container = &img.object();
    p.txtGameName = &Label(panel, "TxtGameName", "", 64, {540, 700}, kMid, look::kInk);
    // Stars are added from left to right, so the list index follows the position on screen. Their
    // centres run 300, 420, 540, 660, 780, symmetric about 540, with gaps of 120 - 96 = 24 between
    // them.
    for (int k = 0; k < 5; ++k) {
      ui::Image& star = At(widgets::CreateImage(panel, "Star" + std::to_string(k), look::kYellow, {96, 96}, 48),
                           {300.0f + 120.0f * k, 560});
      star.bottomEdge = 10;
      p.listStarDifficulty.emplace_back(&star.object());
    }
  };
  return t;
}

}  // namespace game

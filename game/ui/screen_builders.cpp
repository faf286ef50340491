#include "game/ui/screen_builders.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/core/game_manager.h"
#include "game/ui/form_gameplay_standin.h"
#include "game/ui/form_home.h"
#include "game/ui/form_loading.h"
#include "game/ui/popup_select_minigame.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_painter.h"
#include "game/ui/ui_label.h"
#include "game/ui/ui_rect.h"

namespace game {

using engine::core::Object;
using engine::core::World;

namespace {

const glm::vec4 kWhite{1.0f};
const glm::vec4 kSky{0.62f, 0.85f, 1.0f, 1.0f};
const glm::vec4 kGreen{0.35f, 0.8f, 0.35f, 1.0f};
const glm::vec4 kOrange{1.0f, 0.6f, 0.15f, 1.0f};
const glm::vec4 kInk{0.15f, 0.18f, 0.3f, 1.0f};

Object& Rect(World& w, const char* name, Object* parent, glm::vec2 c, glm::vec2 s, glm::vec4 color,
             UiShape shape = UiShape::Rect) {
  Object& o = w.CreateObject(name, parent);
  o.AddComponent<UiRect>(c, s, color, shape);
  return o;
}

UiLabel& Label(World& w, const char* name, Object* parent, glm::vec2 c, const std::string& text, float size,
               glm::vec4 color = kWhite) {
  Object& o = Rect(w, name, parent, c, {size * 8.0f, size * 1.4f}, glm::vec4(0.0f));
  o.GetComponent<UiRect>()->textSize = size;
  UiLabel& l = o.AddComponent<UiLabel>(text);
  l.color = color;
  return l;
}

}  // namespace

FormLoadingContent LoadFormLoadingContent(const std::string& path) {
  FormLoadingContent c;
  std::optional<engine::platform::Json> root = engine::platform::ReadJsonFile(path);
  if (!root || !root->is_object()) {
    engine::platform::log::Failure("LoadCatalog", path + ": missing or malformed; the loading screen uses defaults");
    return c;
  }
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
  if (auto it = root->find("speedLoading"); it != root->end() && it->is_number() && it->get<double>() > 0.0) {
    c.speedLoading = it->get<float>();
  }
  return c;
}

SceneManager& BuildSceneManager(World& w) {
  Object& root = w.CreateObject("SceneManager");
  SceneManager& sm = root.AddComponent<SceneManager>();
  root.AddComponent<ScreenPainter>();
  // Layers in drawing order: forms, the loading layer, popups, then the overlays above all.
  sm.formCanvas = &w.CreateObject("FormCanvas", &root);
  sm.loadingCanvas = &w.CreateObject("LoadingCanvas", &root);
  sm.popupCanvas = &w.CreateObject("PopupCanvas", &root);
  Object& counters = w.CreateObject("Counters", &root);
  Object& gold = Rect(w, "Gold", &counters, {880, 1820}, {320, 90}, {0.0f, 0.0f, 0.0f, 0.35f});
  Rect(w, "GoldIcon", &gold, {760, 1820}, {64, 64}, {1.0f, 0.82f, 0.2f, 1.0f}, UiShape::Circle);
  sm.obj_Gold = &gold;
  sm.iconGold = gold.FindChild("GoldIcon");
  sm.txt_UIMoney = &Label(w, "GoldText", &gold, {900, 1820}, "0", 48);
  Object& cup = Rect(w, "Cup", &counters, {200, 1820}, {240, 90}, {0.0f, 0.0f, 0.0f, 0.35f});
  Rect(w, "CupIcon", &cup, {130, 1820}, {60, 60}, {1.0f, 0.75f, 0.1f, 1.0f}, UiShape::Star);
  sm.obj_Cup = &cup;
  sm.obj_CupTxt = &Label(w, "CupText", &cup, {225, 1820}, "0", 48);
  Object& waiting = Rect(w, "WaittingAds", &root, {540, 960}, {1080, 1920}, {0.0f, 0.0f, 0.0f, 0.6f});
  Label(w, "WaittingText", &waiting, {540, 960}, "Loading ad...", 56);
  waiting.SetActive(false);
  sm.obj_WaittingAds = &waiting;
  Object& offline = Rect(w, "RewardAdsNotAvailable", &root, {540, 700}, {800, 120}, {0.1f, 0.1f, 0.1f, 0.85f});
  Label(w, "Text", &offline, {540, 700}, "Still offline", 44);
  offline.SetActive(false);
  sm.obj_RewardAdsNotAvailable = &offline;
  // Transparent: it only swallows touches.
  Object& blocker = Rect(w, "BlockInput", &root, {540, 960}, {1080, 1920}, glm::vec4(0.0f));
  blocker.SetActive(false);
  sm.obj_BlockInput = &blocker;
  return sm;
}

void BuildFormLoading(World& w, SceneManager& sm, const FormLoadingContent& content) {
  Object& formObj = Rect(w, "Form_Loading", sm.formCanvas.get(), {540, 960}, {1080, 1920}, kSky);
  Form_Loading& form = formObj.AddComponent<Form_Loading>();
  form.speedLoading = content.speedLoading;
  form.idSkinFull_1 = content.idSkinFull_1;
  form.idSkinFull_2 = content.idSkinFull_2;
  form.idSkinBody_1 = content.idSkinBody_1;
  form.idSkinBody_2 = content.idSkinBody_2;
  Rect(w, "Logo", &formObj, {540, 1500}, {760, 260}, kOrange);
  Label(w, "LogoText", &formObj, {540, 1500}, "POCKET PARTY", 96);
  form.txt_Version = &Label(w, "Version", &formObj, {540, 80}, "", 36, kInk);
  Object& bar = Rect(w, "ProccessLoading", &formObj, {540, 420}, {760, 56}, kGreen, UiShape::Bar);
  bar.GetComponent<UiRect>()->fill = 0.0f;
  form.obj_ProccessLoading = &bar;
  Label(w, "LoadingText", &bar, {540, 500}, "Loading...", 44, kInk);

  const glm::vec2 spots[3] = {{220, 900}, {540, 900}, {860, 900}};
  Object* chars[3];
  Object* marks[3];
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    Object& c = Rect(w, ("Char" + n).c_str(), &formObj, spots[i], {280, 460}, {1, 1, 1, 0.55f});
    chars[i] = &c;
    Object& mark = Rect(w, ("SelectChar" + n).c_str(), &c, spots[i] - glm::vec2(0, 270), {120, 40}, kGreen);
    mark.SetActive(false);
    marks[i] = &mark;
    Object& model = Rect(w, ("Model" + n).c_str(), &c, spots[i] + glm::vec2(0, 20), {200, 380}, kWhite, UiShape::Figure);
    form.listModelChar[static_cast<std::size_t>(i)] = &model.AddComponent<CharPreview>();
    Form_Loading* f = &form;
    form.btn_Char[static_cast<std::size_t>(i)] = &c.AddComponent<UiButton>([f, i] { f->Btn_ClickToChar(i); });
    c.SetActive(false);
  }
  for (int i = 0; i < 2; ++i) {
    Object& badge = Rect(w, i == 0 ? "BtnAds_Char1" : "BtnAds_Char2", chars[i + 1], spots[i + 1] + glm::vec2(90, 190),
                         {90, 60}, kOrange);
    (i == 0 ? form.obj_BtnAds_Char1 : form.obj_BtnAds_Char2) = &badge;
  }
  form.obj_Char1 = chars[0];
  form.obj_Char2 = chars[1];
  form.obj_Char3 = chars[2];
  form.obj_SelectChar1 = marks[0];
  form.obj_SelectChar2 = marks[1];
  form.obj_SelectChar3 = marks[2];
  // The play button belongs to the choice: it shows with the first character.
  Object& play = Rect(w, "BtnPlay", chars[0], {540, 420}, {420, 140}, kGreen);
  Label(w, "Text", &play, {540, 420}, "PLAY", 60);
  Form_Loading* f = &form;
  form.btn_Play = &play.AddComponent<UiButton>([f] { f->Btn_Play(); });
  play.SetParent(&formObj, false);
  play.SetActive(false);
  // Shown with the characters: the play button follows the first character's visibility.
  struct FollowChar : engine::core::Component {
    engine::core::Handle<Object> target, follower;
    void OnFrame() override {
      if (target && follower) follower->SetActive(target->activeSelf());
    }
  };
  auto& follow = formObj.AddComponent<FollowChar>();
  follow.target = chars[0];
  follow.follower = &play;

  sm.form_Loading = &form;
  sm.formCurrent = &form;
  // Start-up shows no counters.
  sm.obj_Gold->SetActive(false);
  sm.obj_Cup->SetActive(false);
}

void BuildFormHome(World& w, SceneManager& sm) {
  Object& formObj = Rect(w, "Form_Home", sm.formCanvas.get(), {540, 960}, {1080, 1920}, {0.75f, 0.9f, 0.7f, 1.0f});
  Form_Home& form = formObj.AddComponent<Form_Home>();
  Label(w, "Title", &formObj, {540, 1400}, "HOME", 96, kInk);
  Object& play = Rect(w, "BtnPlay", &formObj, {540, 500}, {520, 170}, kGreen);
  Label(w, "Text", &play, {540, 500}, "PLAY", 72);
  Form_Home* f = &form;
  form.btn_Play = &play.AddComponent<UiButton>([f] { f->Btn_Play(); });
  sm.formHome = &form;
  sm.formCurrent = &form;
}

void BuildGameplayStandIn(World& w, SceneManager& sm, Minigame minigame) {
  Object& formObj = Rect(w, "Form_Gameplay", sm.formCanvas.get(), {540, 960}, {1080, 1920}, {0.95f, 0.92f, 0.8f, 1.0f});
  Form_GameplayStandIn& form = formObj.AddComponent<Form_GameplayStandIn>();
  form.minigameCur = minigame;
  Label(w, "Title", &formObj, {540, 1100}, std::string(MinigameName(minigame)), 80, kInk);
  Label(w, "Note", &formObj, {540, 950}, "match stand-in", 44, kInk);
  sm.formGameplay = &form;
  sm.formCurrent = &form;
}

engine::core::Template PopupSelectMiniGameTemplate() {
  engine::core::Template t;
  t.name = "Popup_SelectMiniGame";
  t.build = [](Object& root) {
    World& w = root.world();
    root.SetName("Popup_SelectMiniGame");
    root.AddComponent<UiRect>(glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec4(0, 0, 0, 0.6f));
    Popup_SelectMiniGame& p = root.AddComponent<Popup_SelectMiniGame>();
    p.idPopup = PopupUI::Popup_SelectMiniGame;
    Rect(w, "Panel", &root, {540, 1000}, {900, 1100}, {1.0f, 0.97f, 0.9f, 1.0f});
    Label(w, "Title", &root, {540, 1440}, "NEXT GAME", 72, kInk);
    Object& frame = Rect(w, "Frame", &root, {540, 1060}, {700, 520}, kOrange);
    p.frame_container = &frame;
    Object& img = Rect(w, "ImgMainGame", &frame, {540, 1060}, {660, 480}, kWhite, UiShape::Thumbnail);
    p.imgMainGame = &img.AddComponent<UiThumbnail>();
    p.gameImg_container = &img;
    p.txtGameName = &Label(w, "TxtGameName", &root, {540, 700}, "", 64, kInk);
    for (int k = 0; k < 5; ++k) {
      Object& star = Rect(w, ("Star" + std::to_string(k)).c_str(), &root, {300.0f + 120.0f * k, 560}, {96, 96},
                          {1.0f, 0.78f, 0.1f, 1.0f}, UiShape::Star);
      p.listStarDifficulty.emplace_back(&star);
    }
  };
  return t;
}

}  // namespace game

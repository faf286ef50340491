/*
 * Asks the player for privacy consent, in one of two wordings chosen by where the device is.
 * OnCreate builds both panels hidden; Init starts the country lookup, and ShowPopup waits for its
 * result or a time limit before it shows a panel. An answer already kept in the preferences skips
 * the panel. The two answer buttons end in Answer, which stores the choice and sets isComplete,
 * the sign that the consent step is over. Init has to come before ShowPopup, because it clears
 * that flag and starts the lookup the popup waits for.
 */
#include "game/services/cdpr_ccpa.h"

#include <exception>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/sdk/services_settings.h"
#include "engine/time/timer.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/style.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_options.h"
#include "game/core/screen_text.h"
#include "game/core/shown.h"

namespace game {

namespace log = engine::platform::log;
namespace widgets = engine::ui::widgets;
using engine::platform::Json;
using engine::time::Routine;

namespace {

// The most recently created instance: OnCreate overwrites whatever was here before.
engine::core::Handle<CDPR_CCPA> g_instance;

constexpr int kCanvasOrder = 900;  // over every screen of the loading scene
constexpr glm::vec2 kPanelSize{980.0f, 1640.0f};
constexpr glm::vec2 kTextBox{860.0f, 900.0f};
// As wide as the visible box but taller, 2000 against 900, so the text moves only up and down,
// over 1100 units.
constexpr glm::vec2 kTextContent{860.0f, 2000.0f};
constexpr glm::vec2 kTextSize{800.0f, 1960.0f};  // inset from the content's edges
constexpr glm::vec2 kSmallButton{440.0f, 110.0f};

void Place(engine::core::Component& c, const glm::vec2& at) {
  if (auto* rect = c.object().GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(at);
}

// Shrinks the label to suit the smaller buttons; a button without a "Label" child is left as it
// is.
void SmallLabel(engine::ui::Button& button) {
  engine::core::Object* label = button.object().FindChild("Label");
  if (auto* text = label != nullptr ? label->GetComponent<engine::ui::Text>() : nullptr) text->fontSize = 42.0f;
}

// A JSON scalar as text: a text as is, anything else as its JSON form.
std::string FieldText(const Json& object, const char* key) {
  // A missing or null field gives an empty text, and a number such as 37.5 gives "37.5", so the
  // caller need not care which type the service used.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

CDPR_CCPA* CDPR_CCPA::ins() { return g_instance.get(); }

const char* CDPR_CCPA::GdprText() { return Say(TextRole::GdprNotice).c_str(); }
const char* CDPR_CCPA::CcpaText() { return Say(TextRole::CcpaNotice).c_str(); }

// False only when the body is not a JSON object, and `out` is then untouched. Missing fields still
// count as success and come out empty.
bool CDPR_CCPA::ParseCountry(const std::string& body, Country& out) {
  const std::optional<Json> parsed = engine::platform::TryParseJson(body);
  if (!parsed || !parsed->is_object()) return false;
  const Json& j = *parsed;
  out.status = FieldText(j, "status");
  out.country = FieldText(j, "country");
  out.countryCode = FieldText(j, "countryCode");
  out.region = FieldText(j, "region");
  out.regionName = FieldText(j, "regionName");
  out.city = FieldText(j, "city");
  out.zip = FieldText(j, "zip");
  out.lat = FieldText(j, "lat");
  out.lon = FieldText(j, "lon");
  out.timezone = FieldText(j, "timezone");
  out.isp = FieldText(j, "isp");
  out.org = FieldText(j, "org");
  return true;
}

void CDPR_CCPA::OnCreate() {
  g_instance = engine::core::Handle<CDPR_CCPA>(*this);
  BuildPanels();
}

engine::platform::Prefs* CDPR_CCPA::prefs() const { return world().Service<engine::platform::Prefs>(); }

void CDPR_CCPA::BuildPanels() {
  engine::core::World& w = world();
  engine::core::Object& canvasObject = w.CreateObject("ConsentCanvas", &object());
  canvasObject.AddComponent<engine::ui::RectTransform>();
  canvasObject.AddComponent<engine::ui::Canvas>().SetSortOrder(kCanvasOrder);

  engine::ui::CanvasGroup& group = widgets::CreatePopup(canvasObject, "Popup_Consent", kPanelSize);
  popup = &group.object();
  engine::core::Object* panel = group.object().FindChild("Panel");
  // Falls back to the popup's own object, so the wordings always have a parent.
  if (panel == nullptr) panel = &group.object();

  struct Built {
    engine::core::Object* root;
    engine::ui::RectTransform* content;
    engine::ui::Toggle* age;
    engine::ui::Button* agree;
  };
  // Builds one wording with its own text, age toggle and buttons. Both wordings share the same
  // handlers, so an answer is treated alike whichever panel it came from.
  auto build = [&](const char* name, const std::string& title, const std::string& text) {
    engine::core::Object& root = widgets::CreateRect(*panel, name, kPanelSize).object();
    engine::ui::Text& heading = widgets::CreateText(root, "Title", title, engine::ui::style::kTitleSize * 0.8f,
                                                    engine::ui::style::kInk, {900.0f, 120.0f});
    Place(heading, {0.0f, 700.0f});
    engine::ui::ScrollView& scroll = widgets::CreateScrollView(root, "Content", kTextBox, kTextContent, false, true);
    Place(scroll, {0.0f, 160.0f});
    engine::ui::RectTransform* content = scroll.content.get();
    // Without a scroll content the text goes straight onto the scroll view; the stored content is
    // then null, which Init allows for.
    engine::ui::Text& body = widgets::CreateText(content != nullptr ? content->object() : scroll.object(), "Text", text,
                                                 engine::ui::style::kBodySize, engine::ui::style::kInk, kTextSize);
    body.wrap = true;
    body.hAlign = engine::ui::HAlign::Left;
    body.vAlign = engine::ui::VAlign::Top;
    engine::ui::Toggle& age = widgets::CreateToggle(root, "ToggleAge", Say(TextRole::SixteenOrOlder), true);
    Place(age, {-120.0f, -360.0f});
    engine::ui::Button& agree =
        widgets::CreateButton(root, "Btn_Agree", Say(TextRole::Accept), engine::ui::style::kGreen, {600.0f, 140.0f});
    Place(agree, {0.0f, -500.0f});
    agree.onClick.AddListener([this] { Btn_Agree(); });
    engine::ui::Button& no =
        widgets::CreateButton(root, "BtnNoThanks", Say(TextRole::NoThanks), engine::ui::style::kTrack, kSmallButton);
    SmallLabel(no);
    // With its twin at 230 and a width of 440, the pair spans -450 to -10 and 10 to 450: a gap of
    // 20 between them, inside a panel 980 wide.
    Place(no, {-230.0f, -670.0f});
    no.onClick.AddListener([this] { BtnNoThanks(); });
    engine::ui::Button& policy =
        widgets::CreateButton(root, "Btn_Ruler2", Say(TextRole::PrivacyPolicy), engine::ui::style::kBlue, kSmallButton);
    SmallLabel(policy);
    Place(policy, {230.0f, -670.0f});
    policy.onClick.AddListener([this] { Btn_Ruler2(); });
    // Each wording starts hidden, so that I_ShowPopup can switch on just the one that applies.
    root.SetActive(false);
    return Built{&root, content, &age, &agree};
  };

  const Built gdpr = build("GDPR", Say(TextRole::YourPrivacy), GdprText());
  const Built ccpa = build("CCPA", Say(TextRole::YourPrivacyChoices), CcpaText());
  GDPR = gdpr.root;
  CCPA = ccpa.root;
  transContentGDPR = gdpr.content;
  transContentCCPA = ccpa.content;
  toggleAgeGDPR = gdpr.age;
  toggleAgeCCPA = ccpa.age;
  btnAgreeGDPR_ = gdpr.agree;
  btnAgreeCCPA_ = ccpa.agree;
  group.object().SetActive(false);
}

void CDPR_CCPA::Init() {
  try {
    isComplete = false;
    _isDetectCountryDone = false;
    // Each wording starts at the top of its text.
    for (engine::ui::RectTransform* content : {transContentGDPR.get(), transContentCCPA.get()}) {
      if (content != nullptr) content->SetAnchoredPosition({0.0f, 0.0f});
    }
    engine::time::StartRoutine(*this, I_DetectCountry(), "CDPR_CCPA.I_DetectCountry");
  } catch (const std::exception& e) {
    log::Failure("Init CDPR_CCPA", e.what());
  }
}

Routine CDPR_CCPA::I_DetectCountry() {
  engine::platform::HttpClient* client = world().Service<engine::platform::HttpClient>();
  const engine::sdk::ServicesSettings* settings = world().Service<engine::sdk::ServicesSettings>();
  // Without a settings service the defaults of ConsentSettings apply.
  const engine::sdk::ConsentSettings consent = settings != nullptr ? settings->consent : engine::sdk::ConsentSettings{};
  if (client == nullptr || consent.geoLookupUrl.empty()) {
    // A deployment without a lookup address is a setting, not a failure: the general notice
    // is the one shown until an address is set.
    if (client == nullptr) {
      log::Failure("DetectCountry", "no HTTP client");
    } else {
      log::Info("DetectCountry: no lookup address set; the general notice applies");
    }
    isCalifornia = false;
    // Set on this early way out as well, or the popup would sit through its whole time limit for a
    // lookup that never started.
    _isDetectCountryDone = true;
    co_return;
  }
  engine::platform::HttpRequest request;
  request.method = "POST";
  request.url = consent.geoLookupUrl;
  request.body = "";
  request.timeoutSeconds = consent.geoLookupTimeoutSeconds;
  request.maxResponseBytes = consent.maxReplyBytes;
  // Kept in a member so that the request stays alive while the routine is suspended.
  request_ = client->Send(std::move(request));
  // Looks at the request again on each check, since the member may have been cleared; the routine
  // then ends without marking the lookup as done, and the popup goes by its time limit.
  co_await engine::time::WaitUntil([this] { return request_ == nullptr || request_->isDone(); });
  if (request_ == nullptr) co_return;
  const engine::platform::HttpResponse& response = request_->response();
  if (response.result != engine::platform::HttpResult::Success) {
    log::Failure("DetectCountry", response.error);
    isCalifornia = false;
  } else {
    Country country;
    if (ParseCountry(response.body, country)) {
      // Only the region's name decides; the other fields play no part in the choice of wording.
      isCalifornia = IsCaliforniaRegion(country.regionName);
    } else {
      // An answer that is not the expected object says nothing about where the device is.
      log::Failure("DetectCountry", "the reply is not a JSON object");
      isCalifornia = false;
    }
  }
  // Reached after failures too, so a failed lookup lets the popup go on at once with the general
  // notice.
  _isDetectCountryDone = true;
  // Last, because `response` refers into the request.
  request_.reset();
}

void CDPR_CCPA::ShowPopup() { engine::time::StartRoutine(*this, I_ShowPopup(), "CDPR_CCPA.I_ShowPopup"); }

Routine CDPR_CCPA::I_ShowPopup() {
  // A slow or silent lookup must not block the start: after kLookupWaitSeconds the popup goes
  // ahead with whatever isCalifornia holds at that moment.
  engine::time::Timer::Schedule(*this, kLookupWaitSeconds, [this] {
    log::Warning("Detech location lau qua");
    waitDetech = true;
  });
  co_await engine::time::WaitUntil([this] { return _isDetectCountryDone || waitDetech; });

  engine::platform::Prefs* store = prefs();
  // Stored before the check for an earlier answer, so the region is refreshed in each run, even
  // when no panel is shown.
  if (store != nullptr) store->SetInt(kCaliforniaKey, isCalifornia ? 1 : 0);
  toggleAge = isCalifornia ? toggleAgeCCPA : toggleAgeGDPR;
  isComplete = false;

  // The key's presence is what counts: a refusal, stored as 0, is an answer too and is not asked
  // about again.
  if (store != nullptr && store->HasKey(kAnswerKey)) {
    isAgree = store->GetInt(kAnswerKey) == 1;
    SetShown(GDPR, false);
    SetShown(CCPA, false);
    SetShown(popup, false);
    isComplete = true;
    co_return;
  }
  // The popup is the parent of both wordings and was built inactive, so it has to be shown as well
  // as the chosen panel.
  SetShown(popup, true);
  SetShown(CCPA, isCalifornia);
  SetShown(GDPR, !isCalifornia);
  // Remembers the wording on screen. A lookup that finishes late can still change isCalifornia,
  // and I_Autoplay must tap the button of the panel that is showing.
  shownCalifornia_ = isCalifornia;
  if (auto* group = popup.get() != nullptr ? popup->GetComponent<engine::ui::CanvasGroup>() : nullptr) {
    widgets::PlayPopupEntrance(*group);
  }
  const GameOptions* options = world().Service<GameOptions>();
  // Falls back to the run's own options when the world provides none.
  if ((options != nullptr ? *options : RunOptions()).answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "CDPR_CCPA.I_Autoplay");
  }
}

Routine CDPR_CCPA::I_Autoplay() {
  // A moment to read, as a person would, then accept.
  co_await engine::time::WaitSeconds(1.0);
  // A person may have answered during the pause.
  if (isComplete) co_return;
  log::Info("Autoplay: consent accepted");
  engine::core::Handle<engine::ui::Button> accept = shownCalifornia_ ? btnAgreeCCPA_ : btnAgreeGDPR_;
  if (accept) {
    co_await engine::ui::TapButton(accept);
    // The release reaches the button in the frame after it was pushed.
    co_await engine::time::WaitNextFrame{};
  }
  // A world without the user interface cannot be tapped: answer directly.
  if (!isComplete) {
    log::Info("Autoplay: consent accepted without a tap");
    Btn_Agree();
  }
}

void CDPR_CCPA::Btn_Agree() {
  SoundManager::PlayClick();
  Answer(true);
}

void CDPR_CCPA::BtnNoThanks() {
  SoundManager::PlayClick();
  Answer(false);
}

// The choice is written before isComplete is raised, so code waiting for the flag finds it in
// place. Without a preferences service the answer holds for this run only.
void CDPR_CCPA::Answer(bool agree) {
  isAgree = agree;
  if (engine::platform::Prefs* store = prefs()) store->SetInt(kAnswerKey, agree ? 1 : 0);
  isComplete = true;
  SetShown(popup, false);
}

// Opens the policy without answering: the popup stays up and isComplete is unchanged, so the
// player still has to choose.
void CDPR_CCPA::Btn_Ruler2() {
  SoundManager::PlayClick();
  const engine::sdk::ServicesSettings* settings = world().Service<engine::sdk::ServicesSettings>();
  const std::string url = settings != nullptr ? settings->consent.privacyPolicyUrl : "";
  if (url.empty()) {
    log::Failure("Btn_Ruler2", "no privacy policy address set");
    return;
  }
  if (!engine::platform::OpenUrl(url)) log::Failure("Btn_Ruler2", "the privacy policy could not be opened");
}

}  // namespace game

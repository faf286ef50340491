#pragma once
// The once-per-installation consent question asked before the game starts, in a Californian or a
// general wording chosen by a geo-location lookup over HTTP. The answer is kept in the
// preferences ("CDPR/CCPA" 1 agreed, 0 declined; absent: not asked yet), and "IsCalifornia" keeps
// the lookup's verdict. Neither answer changes what the game does; a stored answer only keeps the
// question from being asked again.
//
// The lookup goes through the world's engine::platform::HttpClient to the endpoint of the
// deployment settings (engine::sdk::ConsentSettings, provided to the world); without a client or
// an endpoint it fails at once, which reads as outside California.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"

namespace engine::core {
class Object;
}
namespace engine::platform {
class HttpOperation;
class Prefs;
}  // namespace engine::platform
namespace engine::ui {
class RectTransform;
class Toggle;
class Button;
}  // namespace engine::ui

namespace game {

// The lookup's reply; only regionName decides anything. Every field is read as text whatever its
// JSON kind, and a missing one reads empty.
struct Country {
  std::string status, country, countryCode, region, regionName, city, zip, lat, lon, timezone, isp, org;
};

class CDPR_CCPA : public engine::core::Component {
 public:
  static constexpr const char* kAnswerKey = "CDPR/CCPA";
  static constexpr const char* kCaliforniaKey = "IsCalifornia";
  // How long the popup waits for the lookup before it picks the general wording.
  static constexpr double kLookupWaitSeconds = 3.0;

  // The instance created last (a later one replaces an earlier one).
  static CDPR_CCPA* ins();

  // Resets the state and starts the lookup.
  virtual void Init();
  // Starts the popup routine: waits for the lookup (at most 3 s), then asks or, when an answer is
  // stored, completes at once.
  virtual void ShowPopup();

  // Buttons.
  void Btn_Agree();
  void BtnNoThanks();
  void Btn_Ruler2();  // the privacy policy in the system browser

  // Reads a lookup reply; nothing when the body is not a JSON object.
  static bool ParseCountry(const std::string& body, Country& out);
  // The one rule of the wording: "California" anywhere in the region's name, case as written.
  static bool IsCaliforniaRegion(const std::string& regionName) {
    return regionName.find("California") != std::string::npos;
  }

  // The consent texts of each wording.
  static const char* GdprText();
  static const char* CcpaText();

  // The two panels (built on creation) and their parts.
  engine::core::Handle<engine::core::Object> popup;  // the root that Btn_* hides
  engine::core::Handle<engine::core::Object> GDPR;
  engine::core::Handle<engine::core::Object> CCPA;
  engine::core::Handle<engine::ui::RectTransform> transContentGDPR;
  engine::core::Handle<engine::ui::RectTransform> transContentCCPA;
  engine::core::Handle<engine::ui::Toggle> toggleAgeGDPR;
  engine::core::Handle<engine::ui::Toggle> toggleAgeCCPA;
  engine::core::Handle<engine::ui::Toggle> toggleAge;

  bool isComplete = false;
  bool isAgree = false;
  bool isCalifornia = false;
  bool _isDetectCountryDone = false;
  bool waitDetech = false;

 protected:
  void OnCreate() override;

  engine::time::Routine I_DetectCountry();
  engine::time::Routine I_ShowPopup();
  // Taps accept when the run answers the choices itself.
  engine::time::Routine I_Autoplay();

 private:
  void BuildPanels();
  void Answer(bool agree);
  engine::platform::Prefs* prefs() const;

  std::shared_ptr<const engine::platform::HttpOperation> request_;
  engine::core::Handle<engine::ui::Button> btnAgreeGDPR_;
  engine::core::Handle<engine::ui::Button> btnAgreeCCPA_;
  bool shownCalifornia_ = false;
};

}  // namespace game

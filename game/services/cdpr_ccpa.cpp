#include "game/services/cdpr_ccpa.h"

#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"

namespace game {

namespace {
engine::core::Handle<CDPR_CCPA> g_instance;
}

CDPR_CCPA* CDPR_CCPA::ins() { return g_instance.get(); }

void CDPR_CCPA::OnCreate() { g_instance = engine::core::Handle<CDPR_CCPA>(*this); }

void CDPR_CCPA::Init() {
  isComplete = false;
  _isDetectCountryDone = true;
}

void CDPR_CCPA::ShowPopup() { isComplete = true; }

void CDPR_CCPA::Btn_Agree() { Answer(true); }
void CDPR_CCPA::BtnNoThanks() { Answer(false); }
void CDPR_CCPA::Btn_Ruler2() {}

void CDPR_CCPA::Answer(bool agree) {
  isAgree = agree;
  isComplete = true;
}

bool CDPR_CCPA::ParseCountry(const std::string& body, Country& out) { return false; }
const char* CDPR_CCPA::GdprText() { return ""; }
const char* CDPR_CCPA::CcpaText() { return ""; }
void CDPR_CCPA::BuildPanels() {}
engine::platform::Prefs* CDPR_CCPA::prefs() const { return world().Service<engine::platform::Prefs>(); }
engine::time::Routine CDPR_CCPA::I_DetectCountry() { co_return; }
engine::time::Routine CDPR_CCPA::I_ShowPopup() { co_return; }
engine::time::Routine CDPR_CCPA::I_Autoplay() { co_return; }

}  // namespace game

// The consent step against a geo-location service on 127.0.0.1: which wording the reply picks,
// every way the lookup can fail counting as outside California, a reply slower than 3 s only
// updating the verdict, a stored answer skipping the popup, and the buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/log.h"
#include "engine/ui/ui_system.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/free_port.h"

namespace {

using engine::platform::LogCapture;
using services_test::GeoServer;
using services_test::ServicesRun;

struct Shown {
  bool gdpr = false;
  bool ccpa = false;
};
// Reads which wording is on screen. A null handle counts as not shown, and activeInHierarchy also
// turns false when a parent is switched off, so closing the whole popup hides both panels.
Shown Panels(const game::CDPR_CCPA& c) {
  auto on = [](const engine::core::Handle<engine::core::Object>& o) { return o && o->activeInHierarchy(); };
  return {on(c.GDPR), on(c.CCPA)};
}

TEST(ConsentLookup, ReplyPicksTheWordingAndEveryFailureReadsOutsideCalifornia) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool california;
    const char* logged;  // a failure line's fragment, or empty
  };
  // The match is a case-sensitive search for part of the name, so "Northern California Coast"
  // counts and "california" does not. The rows for the server error, the HTML page, the array and
  // the oversized reply contain the word California on purpose: a lookup that searched the raw
  // text or overlooked the failure would give the wrong verdict.
  const Case cases[] = {
      {"California inside a longer name", 200,
       R"({"status":"success","regionName":"Northern California Coast","lat":37.7})", true, ""},
      {"exactly California", 200, R"({"regionName":"California"})", true, ""},
      {"lower case is not", 200, R"({"regionName":"california"})", false, ""},
      {"another region", 200, R"({"regionName":"Hanoi","countryCode":"VN"})", false, ""},
      {"no regionName", 200, R"({"status":"fail","message":"reserved range"})", false, ""},
      {"regionName not a text", 200, R"({"regionName":12})", false, ""},
      {"server error", 500, R"({"regionName":"California"})", false, "Lỗi DetectCountry:"},
      {"not JSON", 200, "<html>California</html>", false, "not a JSON object"},
      {"a JSON array", 200, R"(["California"])", false, "not a JSON object"},
      {"reply over the cap", 200, R"({"regionName":"California","pad":")" + std::string(300, 'x') + "\"}", false,
       "Lỗi DetectCountry:"},
  };
  GeoServer server;
  for (const Case& c : cases) {
    ServicesRun run;
    run.settings.consent.geoLookupUrl = server.Url();
    // Small enough for the last row, whose padding alone is 300 bytes, and large enough for the
    // other replies.
    run.settings.consent.maxReplyBytes = 256;
    run.AddManagers(/*withConsent=*/true);
    server.Answer(c.status, c.body);
    LogCapture log;
    run.consent->Init();
    run.consent->ShowPopup();
    ASSERT_TRUE(run.RunUntil([&] { return run.consent->_isDetectCountryDone; })) << c.what;
    // Gives the popup time to act on the finished lookup before the panels are read.
    run.harness.Step(2);
    EXPECT_EQ(run.consent->isCalifornia, c.california) << c.what;
    EXPECT_EQ(Panels(*run.consent).ccpa, c.california) << c.what;
    EXPECT_EQ(Panels(*run.consent).gdpr, !c.california) << c.what;
    // Each wording has its own age toggle, and toggleAge must point to the one on the visible
    // panel.
    EXPECT_EQ(run.consent->toggleAge.get(),
              c.california ? run.consent->toggleAgeCCPA.get() : run.consent->toggleAgeGDPR.get());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(run.prefs->GetInt(game::CDPR_CCPA::kCaliforniaKey, -1), c.california ? 1 : 0) << c.what;
    // Choosing the wording is no answer: until a button is pressed nothing is stored and the step
    // stays open.
    EXPECT_FALSE(run.prefs->HasKey(game::CDPR_CCPA::kAnswerKey)) << c.what;
    EXPECT_FALSE(run.consent->isComplete) << c.what;
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
  }
  EXPECT_TRUE(server.lastBodyEmpty());
}

TEST(ConsentLookup, RefusedConnectionShowsTheGeneralWording) {
  ServicesRun run;
  // A free port has no listener, so the connection is refused and there is no status or body to
  // judge, unlike in the table above.
  run.settings.consent.geoLookupUrl = "http://127.0.0.1:" + std::to_string(testing_support::FreePort()) + "/geo";
  run.AddManagers(/*withConsent=*/true);
  LogCapture log;
  run.consent->Init();
  run.consent->ShowPopup();
  ASSERT_TRUE(run.RunUntil([&] { return run.consent->_isDetectCountryDone; }));
  run.harness.Step(2);
  EXPECT_FALSE(run.consent->isCalifornia);
  EXPECT_TRUE(Panels(*run.consent).gdpr);
  EXPECT_TRUE(log.Contains("Lỗi DetectCountry:"));
}

TEST(ConsentLookup, AReplyAfterThreeSecondsOnlyUpdatesTheVerdict) {
  GeoServer server;
  server.Answer(200, R"({"regionName":"California"})");
  // While closed, the server takes the request but holds back its reply until Open() below.
  server.Close();
  ServicesRun run;
  run.settings.consent.geoLookupUrl = server.Url();
  run.AddManagers(/*withConsent=*/true);
  LogCapture log;
  run.consent->Init();
  run.consent->ShowPopup();
  // Makes sure the lookup is really under way before time is moved on.
  ASSERT_TRUE(run.RunUntil([&] { return server.requests() == 1; }));
  // 2.9 s is just below the limit of 3 s and the following 0.2 s just beyond it, so the panel must
  // appear between the two checks.
  run.harness.AdvanceGame(2.9);
  EXPECT_FALSE(Panels(*run.consent).gdpr || Panels(*run.consent).ccpa) << "no panel before the lookup or 3 s";
  run.harness.AdvanceGame(0.2);
  EXPECT_TRUE(log.Contains("Detech location lau qua"));
  EXPECT_TRUE(Panels(*run.consent).gdpr);
  // The time-out settles the stored verdict as outside California.
  EXPECT_EQ(run.prefs->GetInt(game::CDPR_CCPA::kCaliforniaKey, -1), 0);

  server.Open();
  ASSERT_TRUE(run.RunUntil([&] { return run.consent->_isDetectCountryDone; }));
  // Only the verdict in memory changes. The panel already on screen and the stored 0 stay, so the
  // wording does not switch while the player is reading it.
  EXPECT_TRUE(run.consent->isCalifornia);
  EXPECT_TRUE(Panels(*run.consent).gdpr);
  EXPECT_FALSE(Panels(*run.consent).ccpa);
  EXPECT_EQ(run.prefs->GetInt(game::CDPR_CCPA::kCaliforniaKey, -1), 0);
}

TEST(ConsentPopup, AnswersAreStoredAndALaterStartAsksNoMore) {
  for (bool agree : {true, false}) {
    // Lives outside both runs and is handed to each, standing in for the storage that outlasts a
    // restart. The inner block ends the first run before the second begins.
    engine::platform::Prefs prefs;
    {
      ServicesRun first(&prefs);
      first.AddManagers(/*withConsent=*/true);
      first.consent->Init();
      first.consent->ShowPopup();
      first.harness.Step(3);
      ASSERT_TRUE(Panels(*first.consent).gdpr);
      if (agree) {
        first.consent->Btn_Agree();
      } else {
        first.consent->BtnNoThanks();
      }
      EXPECT_TRUE(first.consent->isComplete);
      EXPECT_EQ(first.consent->isAgree, agree);
      EXPECT_FALSE(first.consent->popup->activeInHierarchy());
      // A refusal is stored as 0, which is still an answer; -1 would mean none was stored.
      EXPECT_EQ(prefs.GetInt(game::CDPR_CCPA::kAnswerKey, -1), agree ? 1 : 0);
    }
    ServicesRun second(&prefs);
    second.AddManagers(/*withConsent=*/true);
    second.consent->Init();
    second.consent->ShowPopup();
    second.harness.Step(3);
    // Complete without a button press, after a refusal as much as after consent, and with the
    // earlier choice restored.
    EXPECT_TRUE(second.consent->isComplete);
    EXPECT_EQ(second.consent->isAgree, agree);
    EXPECT_FALSE(Panels(*second.consent).gdpr || Panels(*second.consent).ccpa);
  }
}

TEST(ConsentPopup, PrivacyButtonOpensThePolicyAndAutoplayAccepts) {
  std::vector<std::string> opened;
  // Records the address instead of opening a browser, and returns true to report success.
  engine::platform::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ServicesRun run;
  // The autoplay accepts by tapping the button, and the log check below makes sure that it was
  // hit.
  engine::ui::UiSystem ui(run.harness.engine());
  run.settings.consent.privacyPolicyUrl = "https://pocketparty.example/privacy";
  run.options.autoplay = true;
  run.AddManagers(/*withConsent=*/true);
  run.consent->Init();
  run.consent->ShowPopup();
  run.harness.Step(3);
  run.consent->Btn_Ruler2();
  EXPECT_EQ(opened, std::vector<std::string>{"https://pocketparty.example/privacy"});
  // Reading the policy does not answer the question, so the popup stays open until the autoplay
  // accepts.
  EXPECT_FALSE(run.consent->isComplete);
  LogCapture log;
  run.harness.AdvanceGame(1.5);
  EXPECT_TRUE(run.consent->isComplete);
  EXPECT_TRUE(run.consent->isAgree);
  EXPECT_FALSE(log.Contains("without a tap")) << "the accept button was not hit";
  EXPECT_FALSE(run.consent->popup->activeInHierarchy());
  // The opener refers to the local list above, so it must be removed before the test returns; a
  // later call would write to a list that no longer exists.
  engine::platform::SetUrlOpener(nullptr);
}

}  // namespace

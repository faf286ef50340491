// The analytics vocabulary as it reaches the service: event names, parameter order and kinds,
// the checkpoint numbering, the development-build rule, the start-of-run properties with the
// first-open event and the retention flags, and the attribution events.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/log.h"
#include "tests/game/services/services_fixture.h"

namespace {

using engine::sdk::EventParameters;
using engine::sdk::EventValue;
using game::FirebaseManager;
using services_test::ServicesRun;

// An event as a line: name(param=value, ...), numbers marked by kind so that a decimal text and a
// whole number never read alike.
std::string Describe(const engine::sdk::FakeAnalytics::Event& e) {
  // Parameters are written in the order they were sent, so comparing two lines also compares the
  // order. A text 5 reads '5' and a whole number 5 reads int:5.
  std::string s = e.name + "(";
  for (std::size_t i = 0; i < e.parameters.size(); ++i) {
    const auto& p = e.parameters[i];
    if (i > 0) s += ", ";
    s += p.name + "=";
    // The value holds one kind at a time, so just one of these three tests can succeed.
    if (const auto* t = std::get_if<std::string>(&p.value)) s += "'" + *t + "'";
    if (const auto* n = std::get_if<std::int64_t>(&p.value)) s += "int:" + std::to_string(*n);
    // fmt prints the shortest text that reads back as the same number, 0.0125, where
    // std::to_string would give 0.012500.
    if (const auto* d = std::get_if<double>(&p.value)) s += "double:" + fmt::format("{}", *d);
  }
  return s + ")";
}

// Keeps the order of sending, which matters for the methods that send two events.
std::vector<std::string> Sent(const engine::sdk::FakeAnalytics& a) {
  std::vector<std::string> out;
  for (const auto& e : a.events()) out.push_back(Describe(e));
  return out;
}

TEST(AnalyticsVocabulary, EachMethodSendsItsEventsWithParametersInOrder) {
  struct Case {
    const char* what;
    std::function<void(FirebaseManager&)> call;
    std::vector<std::string> expected;
  };
  // Filled in field order: country, source, unit, placement, revenue, format. The event sends them
  // in a different order, so values that were swapped would show up in its row.
  game::ImpressionData impression{"VN", "NetA", "unit-7", "Revive", 0.0125, "video_reward"};
  // Checkpoint numbers are padded to two digits, 9 giving checkpoint_09, and those outside 1 to 20
  // send nothing, as the rows for 0 and 21 show. A level event goes out twice: first under its
  // general name with the game as a parameter, then with the game's name in the event name and
  // that parameter left out. Ranks, levels and times travel as text, earned and spent amounts as
  // whole numbers, and revenue as a decimal.
  const Case cases[] = {
      {"checkpoint 1",
       [](FirebaseManager& f) { f.check_point(1, "WackyRun", 2, 0); },
       {"checkpoint_01(name_game_cur='WackyRun', rank='2', map='0')"}},
      {"checkpoint 9",
       [](FirebaseManager& f) { f.check_point(9, "Slither", 0, 1); },
       {"checkpoint_09(name_game_cur='Slither', rank='0', map='1')"}},
      {"checkpoint 10",
       [](FirebaseManager& f) { f.check_point(10, "Slither", 4, 2); },
       {"checkpoint_10(name_game_cur='Slither', rank='4', map='2')"}},
      {"checkpoint 20",
       [](FirebaseManager& f) { f.check_point(20, "PlatformPush", 1, 1); },
       {"checkpoint_20(name_game_cur='PlatformPush', rank='1', map='1')"}},
      {"checkpoint 21", [](FirebaseManager& f) { f.check_point(21, "PlatformPush", 1, 1); }, {}},
      {"checkpoint 0", [](FirebaseManager& f) { f.check_point(0, "PlatformPush", 1, 1); }, {}},
      {"end checkpoint 3 won",
       [](FirebaseManager& f) { f.checkpoint_endgame(3, "WackyRun", 0, 2, true); },
       {"checkpoint_endgame_03(name_game_cur='WackyRun', rank='0', map='2', is_win='win')"}},
      {"end checkpoint 12 lost",
       [](FirebaseManager& f) { f.checkpoint_endgame(12, "WackyRun", 0, 2, false); },
       {"checkpoint_endgame_12(name_game_cur='WackyRun', rank='0', map='2', is_win='lose')"}},
      {"end checkpoint 21", [](FirebaseManager& f) { f.checkpoint_endgame(21, "WackyRun", 0, 2, false); }, {}},
      {"level start",
       [](FirebaseManager& f) { f.level_start("SnakeBlock", 2, 1, 5, 340); },
       {"level_start(name_game_cur='SnakeBlock', rank='2', map='1', level='5', current_money='340')",
        "level_start_SnakeBlock(rank='2', map='1', level='5', current_money='340')"}},
      {"revive by ad",
       [](FirebaseManager& f) { f.level_revive("HitAndRun", 1, 0, 3, 17, true); },
       {"level_revive(name_game_cur='HitAndRun', rank='1', map='0', level='3', seconds_remaining='17', "
        "reward_Ads='True')",
        "level_revive_HitAndRun(rank='1', map='0', level='3', seconds_remaining='17', reward_Ads='True')"}},
      {"revive by gold",
       [](FirebaseManager& f) { f.level_revive("HitAndRun", 1, 0, 3, 4, false); },
       {"level_revive(name_game_cur='HitAndRun', rank='1', map='0', level='3', seconds_remaining='4', "
        "reward_Ads='False')",
        "level_revive_HitAndRun(rank='1', map='0', level='3', seconds_remaining='4', reward_Ads='False')"}},
      {"complete",
       [](FirebaseManager& f) { f.level_complete("GhostChaser", 3, 2, 8, 24); },
       {"level_complete(name_game_cur='GhostChaser', rank='3', map='2', level='8', real_time_played='24')",
        "level_complete_GhostChaser(rank='3', map='2', level='8', real_time_played='24')"}},
      {"fail",
       [](FirebaseManager& f) { f.level_fail("Slither", 0, 0, 2, 3); },
       {"level_fail(name_game_cur='Slither', rank='0', map='0', level='2', failcount='3')",
        "level_fail_Slither(rank='0', map='0', level='2', failcount='3')"}},
      {"earn",
       [](FirebaseManager& f) { f.earn_virtual_currency("money", 150, "Home_EndGame"); },
       {"earn_virtual_currency(virtual_currency_name='money', value=int:150, source='Home_EndGame')"}},
      {"spend, a negative change reads as its size",
       [](FirebaseManager& f) { f.spend_virtual_currency("money", -200, "Revive"); },
       {"spend_virtual_currency(virtual_currency_name='money', value=int:200, item_name='Revive')"}},
      {"inter funnel",
       [](FirebaseManager& f) {
         // One call after another in a single row, so the expected list also fixes the order
         // across the funnel.
         f.ads_inter_click();
         f.ads_inter_load();
         f.ads_inter_start_show();
         f.ads_inter_displayed();
         f.ads_inter_fail("Load Fail: no fill");
       },
       {"ads_inter_click()", "ads_inter_load()", "ads_inter_start_show()", "ads_inter_displayed()",
        "ads_inter_fail(errormsg='Load Fail: no fill')"}},
      {"reward funnel",
       [](FirebaseManager& f) {
         f.ads_reward_offer("NoAds", "NoAds");
         f.ads_reward_click("Revive", "Revive_WackyRun");
         f.ads_reward_start_show("Revive", "Revive_WackyRun");
         f.ads_reward_displayed("Revive", "Revive_WackyRun");
         f.ads_reward_complete("Revive", "Revive_WackyRun");
         // An empty reward is still sent as a parameter, so the event keeps the same three
         // parameters.
         f.ads_reward_fail("Revive", "", "Display Fail: closed");
       },
       {"ads_reward_offer(placement='NoAds', reward='NoAds')",
        "ads_reward_click(placement='Revive', reward='Revive_WackyRun')",
        "ads_reward_start_show(placement='Revive', reward='Revive_WackyRun')",
        "ads_reward_displayed(placement='Revive', reward='Revive_WackyRun')",
        "ads_reward_complete(placement='Revive', reward='Revive_WackyRun')",
        "ads_reward_fail(placement='Revive', reward='', errormsg='Display Fail: closed')"}},
      {"impression",
       [&](FirebaseManager& f) { f.ADS_RevenuePain(impression); },
       {"ad_impression(ad_platform='applovin', ad_source='NetA', ad_unit_name='unit-7', currency='USD', "
        "value=double:0.0125, placement='Revive', country_code='VN', ad_format='video_reward')",
        "ad_impression_qel(ad_platform='applovin', ad_source='NetA', ad_unit_name='unit-7', currency='USD', "
        "value=double:0.0125, placement='Revive', country_code='VN', ad_format='video_reward')"}},
      {"first open", [](FirebaseManager& f) { f.first_open(); }, {"first_open()"}},
  };
  // A fresh run for each row, so that no event from the row before is left in the record.
  for (const Case& c : cases) {
    ServicesRun run;
    run.AddManagers();
    c.call(*run.fb);
    EXPECT_EQ(Sent(run.analytics), c.expected) << c.what;
  }
}

TEST(AnalyticsVocabulary, DevelopmentBuildSendsNoEventButPropertiesAndAttribution) {
  ServicesRun run;
  // Set before AddManagers, so that the managers start as a development build.
  run.options.devBuild = true;
  run.AddManagers();
  // Makes this a first session, in which an ordinary build would send first_open; without it the
  // missing event would prove nothing.
  run.dm->gameSave->totalSession = 0;
  run.fb->check_point(1, "WackyRun", 0, 0);
  run.fb->level_start("WackyRun", 0, 0, 1, 0);
  run.fb->earn_virtual_currency("money", 10, "Home_EndGame");
  run.fb->ADS_RevenuePain({});
  run.fb->StartGame_UserProperty();  // skipped whole, first_open included
  // Properties set directly still go out in a development build, and the number arrives as text.
  run.fb->OnSetProperty("total_currency", 42);
  game::AppsflyerEventRegister::af_achievement_unlocked(1, "WackyRun", true);

  EXPECT_TRUE(run.analytics.events().empty());
  // Just the one property set by hand: StartGame_UserProperty has added none of its own.
  ASSERT_EQ(run.analytics.properties().size(), 1u);
  EXPECT_EQ(run.analytics.properties()[0].name, "total_currency");
  EXPECT_EQ(run.analytics.properties()[0].value, "42");
  // Attribution does not follow the development-build rule, so test runs do reach that service.
  EXPECT_EQ(run.attribution.eventNames(), std::vector<std::string>{"af_level_achieved"});
}

// Lists the properties as name=value in the order they were set, so a test can compare a whole
// start in one go.
std::vector<std::string> Properties(const engine::sdk::FakeAnalytics& a) {
  std::vector<std::string> out;
  for (const auto& p : a.properties()) out.push_back(p.name + "=" + p.value);
  return out;
}

TEST(StartOfRunProperties, FirstRunSendsFirstOpenAndEveryProperty) {
  ServicesRun run;
  run.AddManagers();
  game::GameSave& save = *run.dm->gameSave;
  // Session 0 is what makes first_open go out; day 0 gives the retention value, and a daysPlayed
  // of 1 adds level_played_1stday at the end.
  save.totalSession = 0;
  save.totalDays = 0;
  save.daysPlayed = 1;
  save.levelPass = 0;
  save.gold = 25;
  save.levelStart = 1;
  run.fb->StartGame_UserProperty();
  EXPECT_EQ(Properties(run.analytics),
            (std::vector<std::string>{"retent_type=0", "days_played=1", "level_played=0", "total_currency=25",
                                      "start_minigame=1", "level_played_1stday=0"}));
  EXPECT_EQ(run.analytics.eventNames(), std::vector<std::string>{"first_open"});
  // The flag for the day is kept in the save, which is what stops the same retention value from
  // being sent at a later start.
  EXPECT_TRUE(save.firebase_retent_type[0]);

  // Later runs of the same installation: no first_open, and day 0's retention is not sent again.
  run.analytics.ClearRecords();
  save.totalSession = 1;
  run.fb->StartGame_UserProperty();
  EXPECT_TRUE(run.analytics.eventNames().empty());
  // retent_type came first in the list before; with day 0 already marked, the list now begins one
  // entry later.
  EXPECT_EQ(Properties(run.analytics).front(), "days_played=1");
}

TEST(StartOfRunProperties, RetentionIsSetOncePerDayUpToTheSeventh) {
  ServicesRun run;
  run.AddManagers();
  game::GameSave& save = *run.dm->gameSave;
  // Any session but 0, so that first_open stays out of the way.
  save.totalSession = 3;
  save.daysPlayed = 2;
  // Picks out the retention values alone, since each start may set other properties as well.
  auto retention = [&] {
    std::vector<std::string> r;
    for (const auto& p : run.analytics.properties()) {
      if (p.name == "retent_type") r.push_back(p.value);
    }
    return r;
  };
  // The repeated 0 and 3 stand for several starts on one day, 7 is the last day that counts, 8 and
  // 12 lie beyond it, and -2 is a clock set back. Each start marks its own day at most.
  for (int day : {0, 0, 3, 3, 7, 8, 12, -2}) {
    save.totalDays = day;
    run.fb->StartGame_UserProperty();
  }
  EXPECT_EQ(retention(), (std::vector<std::string>{"0", "3", "7"}));
  EXPECT_TRUE(save.firebase_retent_type[3]);
  // A day on which the game was not started stays unmarked; coming back on day 3 does not fill in
  // days 1 and 2.
  EXPECT_FALSE(save.firebase_retent_type[1]);

  // After the first week, and on a clock set back before the installation day, only the
  // properties of every run's first day are left: none here (daysPlayed 2).
  run.analytics.ClearRecords();
  for (int day : {8, -1}) {
    save.totalDays = day;
    run.fb->StartGame_UserProperty();
  }
  EXPECT_TRUE(run.analytics.properties().empty());
}

TEST(AttributionEvents, NamesAndTheLevelEventsParametersInOrder) {
  ServicesRun run;
  using R = game::AppsflyerEventRegister;
  // The one event here with parameters. Level 4 and the lost result are sent as the texts "4" and
  // "False".
  R::af_achievement_unlocked(4, "PlatformPush", false);
  R::af_inters_ad_eligible();
  R::af_inters_api_called();
  R::af_inters_displayed();
  R::af_rewarded_ad_eligible();
  R::af_rewarded_api_called();
  R::af_rewarded_displayed();
  R::af_rewarded_ad_completed();
  EXPECT_EQ(run.attribution.eventNames(),
            (std::vector<std::string>{"af_level_achieved", "af_inters_ad_eligible", "af_inters_api_called",
                                      "af_inters_displayed", "af_rewarded_ad_eligible", "af_rewarded_api_called",
                                      "af_rewarded_displayed", "af_rewarded_ad_completed"}));
  const engine::sdk::TextMap expected{{"af_level", "4"}, {"content_id", "PlatformPush"}, {"af_win", "False"}};
  EXPECT_EQ(run.attribution.events()[0].values, expected);
  // Starts at 1 because event 0 is the level event checked just above; the others must carry no
  // values.
  for (std::size_t i = 1; i < run.attribution.events().size(); ++i)
    EXPECT_TRUE(run.attribution.events()[i].values.empty());

  // Without a service the events are dropped, never a crash.
  R::Use(nullptr);
  // Has to come after the checks above, since nothing is recorded once the service is gone. The
  // test passes if this call simply returns.
  R::af_inters_displayed();
}

}  // namespace

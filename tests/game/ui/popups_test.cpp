// The popups of the home screen: offline earning, the free-skin offer, settings (volumes,
// vibration, the home button's variants, the developer panel), rating, no-ads and the
// no-internet notice.
#include <gtest/gtest.h>

#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "engine/runtime/options.h"
#include "game/core/game_options.h"
#include "game/audio/sound_manager.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/popup_earning.h"
#include "game/ui/popup_no_ads.h"
#include "game/ui/popup_offer_free_skin.h"
#include "game/ui/popup_rate.h"
#include "game/ui/popup_settings.h"
#include "game/ui/popup_turn_on_internet.h"
#include "tests/game/ui/home_fixture.h"

namespace {

using namespace home_test;
using engine::platform::LogCapture;

class PopupsTest : public HomeTest {
 protected:
  template <class P>
  P& Show(game::PopupBase* shown) {
    // Checks that the popup is of the expected type and returns it typed. EXPECT is used because
    // the ASSERT macros of GoogleTest compile only in functions that return nothing.
    P* p = dynamic_cast<P*>(shown);
    EXPECT_NE(p, nullptr);
    return *p;
  }
  // A match screen, as the settings popup sees one.
  void InMatch() {
    engine::core::Object& o = run.world().CreateObject("Form_Gameplay");
    // A form stored as formGameplay is what makes the settings treat the screen as a match; a bare
    // FormBase is enough.
    sm->formGameplay = &o.AddComponent<game::FormBase>();
  }
};

// --- one popup at a time ---

// Offers the game makes by itself wait while another popup is open and come one after the other,
// in the order asked; a popup the player opens does not wait.
TEST_F(PopupsTest, OffersAskedForUnderAnOpenPopupComeOneAfterTheOtherWhenItCloses) {
  // The last collection lies three days before the test's day.
  OpenHome([](game::GameSave& s) { s.timeOfflineEarning = kDay - 3; });
  auto& settings = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
  // A popup that has to wait is still returned, so a caller must look at isOpened to know whether
  // it is showing.
  game::PopupBase* earning = sm->ShowPopup_Earning();
  game::PopupBase* offer = sm->ShowPopup_OfferFreeSkin();
  ASSERT_NE(earning, nullptr);
  ASSERT_NE(offer, nullptr);
  run.harness.Step(3);
  EXPECT_TRUE(settings.isOpened);
  EXPECT_FALSE(earning->isOpened);
  EXPECT_FALSE(offer->isOpened);
  EXPECT_TRUE(sm->IsWaiting(earning) && sm->IsWaiting(offer));
  // Asked for twice, it still comes once.
  sm->ShowPopup_Earning();
  bool after = false;
  // Runs once the queue is empty and the last offer has closed, not when that offer opens.
  sm->AfterWaitingPopups([&after] { after = true; });

  settings.BtnClose();
  // A waiting popup comes up in the frames after the close, not inside the call that closes.
  run.harness.Step(2);
  EXPECT_TRUE(earning->isOpened);
  EXPECT_FALSE(offer->isOpened);
  EXPECT_FALSE(after);
  earning->Close(true);
  run.harness.Step(2);
  EXPECT_TRUE(offer->isOpened);
  EXPECT_FALSE(sm->HasWaitingPopup());
  EXPECT_FALSE(after);
  offer->Close(true);
  run.harness.Step(2);
  EXPECT_TRUE(after) << "what waited for the offers runs once they are answered";
  EXPECT_FALSE(earning->isOpened);

  // Nothing open: an offer opens at once, and so does a popup the player asks for over it.
  EXPECT_TRUE(sm->ShowPopup_OfferFreeSkin()->isOpened);
  EXPECT_TRUE(sm->ShowPopup_Settings()->isOpened);
}

// --- offline earning ---

TEST_F(PopupsTest, CollectingPaysTheFixedAmountOnceAndRecordsTheDay) {
  OpenHome([](game::GameSave& s) {
    s.gold = 40;
    s.timeOfflineEarning = kDay - 3;
  });
  auto& p = Show<game::Popup_Earning>(sm->ShowPopup_Earning());
  EXPECT_EQ(p.txt_Gold_Collect->text(), "250");
  EXPECT_EQ(p.txt_Gold_X3->text(), "+1000");
  p.BtnCollect();
  // The second press comes before the popup has finished closing and must not pay again: 40 plus
  // 250 is 290, not 540.
  p.BtnCollect();
  run.harness.AdvanceReal(3.0);
  EXPECT_EQ(save().gold, 290);
  EXPECT_EQ(save().timeOfflineEarning, kDay);
  EXPECT_FALSE(p.isOpened);
  // The block set up during the payment must be gone at the end, or the home screen could not be
  // used.
  EXPECT_FALSE(sm->isInputBlocked());
  EXPECT_NE(std::find(run.firebase->calls.begin(), run.firebase->calls.end(), "earn money 250 OfflineEarning"),
            run.firebase->calls.end());
}

TEST_F(PopupsTest, TheRewardedCollectPaysOnlyForAWatchedAd) {
  OpenHome([](game::GameSave& s) { s.gold = 0; });
  auto& p = Show<game::Popup_Earning>(sm->ShowPopup_Earning());
  p.BtnX3Reward();  // closed before the reward
  // Time enough for a payment animation, so a late reward would show up in the gold.
  run.harness.AdvanceReal(3.0);
  EXPECT_TRUE(p.isOpened);
  EXPECT_EQ(save().gold, 0);
  EXPECT_EQ(run.max->requests.back(), "OfflineEarning/OfflineEarning");
  run.max->succeed = true;
  p.BtnX3Reward();
  run.harness.AdvanceReal(3.0);
  // The reward is the 1000 that the button shows, not that amount on top of the plain 250.
  EXPECT_EQ(save().gold, 1000);
  EXPECT_EQ(save().timeOfflineEarning, kDay);
  EXPECT_FALSE(p.isOpened);
}

// --- free-skin offer ---

TEST_F(PopupsTest, ScriptedOffersComeInOrderThenAnyUnboughtBody) {
  OpenHome();
  auto& p = Show<game::Popup_OfferFreeSkin>(sm->ShowPopup_OfferFreeSkin());
  // The popup was opened once to get hold of it. The list and the draw are replaced now, and the
  // next opening uses them.
  p.dataSkins = {2, 3};
  // Picks the last of the n candidates, which makes the random offer the same on each run.
  p.randomIndex = [](int n) { return n - 1; };
  p.Close(true);
  sm->ShowPopup_OfferFreeSkin();
  EXPECT_EQ(p.currentDataSkin, 2);
  EXPECT_EQ(save().lastSkinBodyShow.keyID, "Body_Green");
  EXPECT_EQ(p.modelChar->idSkin_Body, 2);
  EXPECT_EQ(p.modelChar->idSkin_Full, -1);
  // Turning an offer down moves the script on from body 2 to body 3, without buying anything.
  p.OnBtnNoThanks();
  sm->ShowPopup_OfferFreeSkin();
  EXPECT_EQ(p.currentDataSkin, 3);
  p.OnBtnNoThanks();
  // Both scripted skins owned: a random unbought one (the last, by the scripted draw).
  save().listSkins_Body[2].isBuy = save().listSkins_Body[3].isBuy = true;
  sm->ShowPopup_OfferFreeSkin();
  EXPECT_EQ(p.currentDataSkin, 1);
}

TEST_F(PopupsTest, AWatchedAdGivesTheOfferedBodyForGoodAndAnUnwatchedOneNothing) {
  // An outfit is worn at the start, so the test can see that accepting a body takes it off.
  OpenHome([](game::GameSave& s) { s.idSkin_Full = 1; });
  auto& p = Show<game::Popup_OfferFreeSkin>(sm->ShowPopup_OfferFreeSkin());
  const int offered = p.currentDataSkin;
  ASSERT_GT(offered, 0);
  p.BtnBtnGetit();
  EXPECT_TRUE(p.isOpened);
  EXPECT_FALSE(save().listSkins_Body[static_cast<std::size_t>(offered)].isBuy);
  run.max->succeed = true;
  p.BtnBtnGetit();
  EXPECT_FALSE(p.isOpened);
  const game::Skin_Save& entry = save().listSkins_Body[static_cast<std::size_t>(offered)];
  EXPECT_TRUE(entry.isBuy);
  EXPECT_TRUE(entry.isUnlock);
  // The mark for a skin lent for one game stays off, so the body is kept for good.
  EXPECT_FALSE(entry.play1Game_Unlock1Time);
  EXPECT_EQ(save().idSkin_Full, -1);
  EXPECT_EQ(save().idSkin_Body, offered);
  EXPECT_EQ(home->modelChar->idSkin_Body, offered);  // the home character dressed again
  EXPECT_EQ(run.max->requests.back(),
            "OfferFreeSkin/OfferFreeSkin_" + run.gm->catalog.arrayDataSkin_Body[offered].keyID);
}

// --- settings ---

TEST_F(PopupsTest, SettingsOnTheHomeScreenPauseNothingAndShowThePlainHomeButton) {
  OpenHome();
  // In a match the value 1 selects the button at the top. Here it must have no effect, as no match
  // is running.
  run.plugin->Setting_BtnHome = 1;
  auto& p = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
  EXPECT_FALSE(sm->isPause);
  EXPECT_FALSE(sm->isPauseSound);
  EXPECT_TRUE(p.obj_Home->activeSelf());
  EXPECT_FALSE(p.obj_Gameplay_BtnHomeOnMid->activeSelf());
  EXPECT_FALSE(p.obj_Gameplay_BtnHomeOnTop->activeSelf());
  EXPECT_FALSE(p.obj_Gameplay_BtnHomeDisable->activeSelf());
  EXPECT_FALSE(p.obj_Cheat->activeSelf());
}

TEST_F(PopupsTest, InAMatchTheRemoteValueChoosesTheHomeButtonAndThePauseHoldsUntilClose) {
  OpenHome();
  InMatch();
  struct Case {
    long long value;
    bool mid, top, disabled;
  };
  // 3 is no variant: the buttons stay as the last opening left them (the disabled one).
  const Case cases[] = {
      {0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {3, false, false, true}};
  for (const Case& c : cases) {
    // Read at each opening, so one popup object can go through all the variants.
    run.plugin->Setting_BtnHome = c.value;
    auto& p = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
    EXPECT_TRUE(sm->isPause) << c.value;
    EXPECT_TRUE(sm->isPauseSound) << c.value;
    EXPECT_FALSE(p.obj_Home->activeSelf()) << c.value;
    EXPECT_EQ(p.obj_Gameplay_BtnHomeOnMid->activeSelf(), c.mid) << c.value;
    EXPECT_EQ(p.obj_Gameplay_BtnHomeOnTop->activeSelf(), c.top) << c.value;
    EXPECT_EQ(p.obj_Gameplay_BtnHomeDisable->activeSelf(), c.disabled) << c.value;
    // Closing ends the pause before the next case; otherwise the next check for a pause would pass
    // without the popup having set it.
    p.BtnClose();
    EXPECT_FALSE(sm->isPause) << c.value;
    EXPECT_FALSE(sm->isPauseSound) << c.value;
  }
}

TEST_F(PopupsTest, ThePauseHoldsWhileAnyPausingPopupIsStillOpen) {
  OpenHome();
  InMatch();
  // Without a connection the notice stays open, so it still holds the pause after the settings
  // have closed.
  online = false;
  auto& settings = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
  auto& notice = Show<game::Popup_TurnOnInternet>(sm->ShowPopupTurnOnInternet());
  settings.BtnClose();
  // The flags change in the call, but the clock follows only when a frame runs.
  run.harness.Step();
  EXPECT_TRUE(sm->isPause);
  EXPECT_TRUE(sm->isPauseSound);
  EXPECT_EQ(run.harness.clock().timeScale(), 0.0);
  online = true;
  notice.BtnOK();
  run.harness.Step();
  EXPECT_FALSE(sm->isPause);
  EXPECT_FALSE(sm->isPauseSound);
  EXPECT_EQ(run.harness.clock().timeScale(), 1.0);
}

TEST_F(PopupsTest, VolumesAreSavedAndTheMusicRestartsAtItsNewVolume) {
  OpenHome();
  auto& p = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
  EXPECT_FLOAT_EQ(p.slider_Music->value(), 60.0f);
  // Moves the slider without its change event, so the value reaches the record through the button
  // handler called next.
  p.slider_Music->SetValueWithoutNotify(35.0f);
  p.BtnReloadMusic();
  p.slider_Sound->SetValueWithoutNotify(0.0f);
  p.BtnReloadSound();
  // Reads the stored text back instead of looking at the record in memory, so it shows that the
  // volumes were really written.
  game::GameSaveParse stored = game::ParseGameSave(run.Stored(), static_cast<std::int32_t>(kDay));
  ASSERT_TRUE(stored.save);
  EXPECT_EQ(stored.save->volumeMusic, 35);
  EXPECT_EQ(stored.save->volumeSound, 0);
  game::SoundManager* sound = game::SoundManager::ins();
  // The setting is a percentage applied to the track's own volume: 35 gives 0.35 of it.
  EXPECT_FLOAT_EQ(sound->audioSource->volume(), sound->dataMusic.volume * 0.35f);
  const bool vibrate = save().isVibrate;
  p.BtnVibration();
  EXPECT_EQ(p.txt_Vibrate->text(), vibrate ? "OFF" : "ON");
  p.BtnClose();
  stored = game::ParseGameSave(run.Stored(), static_cast<std::int32_t>(kDay));
  // Read again from storage after the popup has closed; the earlier copy was parsed before the
  // switch was pressed.
  EXPECT_EQ(stored.save->isVibrate, !vibrate);
}

TEST_F(PopupsTest, TheDeveloperPanelSetsTheOverridesAndRefusesWhatCannotBePlayed) {
  // Set before the home screen opens; without it the panel stays hidden, as the plain settings
  // test shows.
  run.options.cheats = true;
  OpenHome([](game::GameSave& s) { s.gold = 10; });
  auto& p = Show<game::Popup_Settings>(sm->ShowPopup_Settings());
  ASSERT_TRUE(p.obj_Cheat->activeSelf());
  EXPECT_EQ(p.input_Rank->text(), "0");
  EXPECT_EQ(p.input_Level->text(), "1");

  p.toggle_CheatGold->SetIsOn(true);
  // The switch adds 99999, so 10 becomes 100009. Turning it off takes nothing back.
  EXPECT_EQ(save().gold, 100009);
  p.toggle_CheatGold->SetIsOn(false);
  p.toggle_CheatGold->SetIsOn(true);  // already rich: nothing more
  EXPECT_EQ(save().gold, 100009);

  p.input_Rank->SetTextWithoutNotify("3");
  p.Btn_CheatRank();
  // The panel counts from 1 and the game from 0, so a typed 3 is stored as 2. The map works the
  // same way.
  EXPECT_EQ(run.gm->rankMinigame, 2);
  p.input_Map->SetTextWithoutNotify("2");
  p.Btn_CheatMap();
  EXPECT_EQ(run.gm->mapMinigame, 1);

  struct Level {
    const char* typed;
    int level;
    const char* shown;
  };
  const int ladder = game::CurrentAmountNode();
  // A typed number is lowered by one and held within the ladder. Thus 0 becomes level 0, shown as
  // 1, and 99 becomes the last level. A null text stands for the ladder's length, known only at
  // run time.
  const Level levels[] = {{"3", 2, "3"}, {"0", 0, "1"}, {"99", ladder - 1, nullptr}};
  for (const Level& l : levels) {
    p.input_Level->SetTextWithoutNotify(l.typed);
    p.Btn_CheatLevel();
    EXPECT_EQ(save().level, l.level) << l.typed;
    EXPECT_EQ(p.input_Level->text(), l.shown != nullptr ? l.shown : std::to_string(ladder)) << l.typed;
  }

  LogCapture logs;
  // A value that is no number leaves the setting and says so in the panel's own words.
  struct Refused {
    engine::ui::InputField* input;
    void (game::Popup_Settings::*press)();
    const char* line;
  };
  const Refused refused[] = {{p.input_Rank.get(), &game::Popup_Settings::Btn_CheatRank, "Loi cheat Rank:"},
                             {p.input_Map.get(), &game::Popup_Settings::Btn_CheatMap, "Loi cheat Map:"},
                             {p.input_Level.get(), &game::Popup_Settings::Btn_CheatLevel, "Loi cheat Level:"}};
  for (const Refused& r : refused) {
    r.input->SetTextWithoutNotify("x");
    (p.*r.press)();
    EXPECT_EQ(logs.Count(r.line), 1) << r.line;
  }
  // Rank 2 is from the valid entry above; the refused text has not replaced it.
  EXPECT_EQ(run.gm->rankMinigame, 2);
  EXPECT_FALSE(logs.Contains("Lỗi cheat"));
  // The dropdown offers only minigames with a scene; a forced value without one is refused.
  const auto options = game::CheatMinigameOptions(run.world());
  EXPECT_EQ(options.front(), "0");
  // The options are replaced so that an entry without a scene can be chosen at all; the panel's
  // own list would not contain it.
  p.dropdown_Minigame->SetOptions({"0", "1"});
  p.dropdown_Minigame->SetValueWithoutNotify(1);
  p.Btn_CheatMinigame();
  EXPECT_EQ(run.gm->levelCheat, game::Minigame::None);
  EXPECT_TRUE(logs.Contains("Loi cheat Minigame:"));
}

// --- rating ---

TEST_F(PopupsTest, OpeningTheRatingStoresZeroAndOnlyFiveStarsOpenTheStorePage) {
  std::vector<std::string> opened;
  // Records the address instead of opening a browser. It holds for the whole process and refers to
  // a local list, so it is taken away at the end of the test.
  engine::platform::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  OpenHome([](game::GameSave& s) { s.starRate = 3; });
  auto& p = Show<game::Popup_Rate>(sm->ShowPopup_Rate());
  // The earlier rating of 3 is gone as soon as the popup opens, both in memory and in storage.
  EXPECT_EQ(save().starRate, 0);
  EXPECT_NE(run.Stored().find("\"starRate\":0"), std::string::npos);
  EXPECT_TRUE(p.IsShow());
  EXPECT_TRUE(p.obj_BtnSureOff->activeSelf());
  // Index 3 is the fourth star: the stars up to it light up, the fifth stays dark, and the rating
  // is 4.
  p.BtnStar(p.listStar[3]);
  EXPECT_TRUE(p.obj_BtnSureOn->activeSelf());
  EXPECT_TRUE(p.listStar[3].obj_StarOn->activeSelf());
  EXPECT_FALSE(p.listStar[4].obj_StarOn->activeSelf());
  p.BtnOk();
  EXPECT_EQ(save().starRate, 4);
  EXPECT_TRUE(opened.empty());

  // The same popup opens again, so the reference from the first showing is still good.
  sm->ShowPopup_Rate();
  p.BtnStar(p.listStar[4]);
  p.BtnOk();
  EXPECT_EQ(save().starRate, 5);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], p.store.PageFor(false));
  EXPECT_NE(run.Stored().find("\"starRate\":5"), std::string::npos);
  EXPECT_FALSE(p.isOpened);
  engine::platform::SetUrlOpener(nullptr);
}

// --- no ads ---

TEST_F(PopupsTest, AWatchedNoAdsRewardWritesTheWindowAndStartsTheCountdown) {
  OpenHome();
  // The clock stands 5000 seconds into the test's day. The record keeps the day and the seconds
  // apart, so the two can be checked one by one.
  run.wall.Set(kDay * 86400 + 5000);
  auto& p = Show<game::Popup_NoAds>(sm->ShowPopup_NoAds());
  p.BtnNoAds();  // not watched
  EXPECT_TRUE(p.isOpened);
  EXPECT_EQ(save().secondNoAds, 0);
  run.max->succeed = true;
  p.BtnNoAds();
  EXPECT_FALSE(p.isOpened);
  EXPECT_EQ(save().dayNoAds, kDay);
  EXPECT_EQ(save().secondNoAds, 5000);
  EXPECT_NE(run.Stored().find("\"dayNoAds\":" + std::to_string(kDay) + ",\"secondNoAds\":5000"), std::string::npos);
  run.harness.Step();
  EXPECT_EQ(home->txt_NoAds->text(), "03 : 00");
  // The ad rules read the same window: interstitials pass over for its three minutes.
  EXPECT_TRUE(run.max->AdFreeWindowBlocks());
  // The window lasts 180 seconds: at 179 it still blocks, and two seconds later, at 181, it no
  // longer does.
  run.wall.Advance(179);
  EXPECT_TRUE(run.max->AdFreeWindowBlocks());
  run.wall.Advance(2);
  EXPECT_FALSE(run.max->AdFreeWindowBlocks());
}

// --- no internet ---

TEST_F(PopupsTest, TheInternetNoticeClosesOnlyOnceAConnectionExists) {
  OpenHome();
  online = false;
  auto& p = Show<game::Popup_TurnOnInternet>(sm->ShowPopupTurnOnInternet());
  EXPECT_TRUE(sm->isPause);
  EXPECT_TRUE(sm->isPauseSound);
  p.BtnOK();
  EXPECT_TRUE(p.isOpened);
  EXPECT_TRUE(sm->isPause);
  // Pressing OK without a connection brings up this message and keeps both the popup and its
  // pause.
  EXPECT_TRUE(sm->obj_RewardAdsNotAvailable->activeSelf());
  online = true;
  p.BtnOK();
  EXPECT_FALSE(p.isOpened);
  EXPECT_FALSE(sm->isPause);
  EXPECT_FALSE(sm->isPauseSound);
  EXPECT_FALSE(sm->obj_RewardAdsNotAvailable->activeSelf());
}

// --network decides what the game takes the connection to be, whatever the interfaces say.
TEST(NetworkSwitch, OnlineAndOfflineOverrideTheInterfacesAndNothingElseIsTaken) {
  // Removes any check set by an earlier test, so the switch alone decides the answer.
  game::SetConnectionCheck(nullptr);
  struct Case {
    const char* value;
    bool parses;
    bool online;
  };
  for (const Case& c : {Case{"online", true, true}, Case{"offline", true, false}, Case{"maybe", false, false}}) {
    SCOPED_TRACE(c.value);
    // The option is shared by the whole process, so the value of the case before has to go first.
    game::RunOptions().network.clear();
    engine::runtime::Options options;
    game::AddGameOptions(options);
    const char* argv[] = {"pocket-party", "--network", c.value};
    std::string error;
    // The first argument is the program's name. A value other than the two known ones makes
    // parsing fail, and then there is no answer to compare.
    ASSERT_EQ(options.Parse(3, argv, error), c.parses) << error;
    if (c.parses) {
      EXPECT_EQ(game::HasConnection(), c.online);
    }
  }
  game::RunOptions().network.clear();
  // With neither a switch nor a check in place, the answer is that of the platform.
  EXPECT_EQ(game::HasConnection(), engine::platform::HasNetworkConnection());
}

}  // namespace

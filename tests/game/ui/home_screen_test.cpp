// The home screen: what greets the player when it opens, the turntable of offer characters and
// their unlock by ad, the replay notice, the player's name and the ad-free countdown.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/core/screen_text.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_no_ads.h"
#include "tests/game/ui/home_fixture.h"

namespace {

using namespace home_test;
using game::HomeOpening;

TEST(HomeOpeningRule, OfflineEarningFirstThenTheOfferThenTheInternetNotice) {
  struct Case {
    bool earning;
    long long remote;
    int session;
    int levelEnded;
    bool online;
    HomeOpening expected;
  };
  // The first three rows take away one winning reason at a time: the earning goes, then the
  // session falls from 999 to 180, and the notice that was due all along, offline with 5 matches
  // ended, finally shows.
  const Case cases[] = {
      {true, 180, 999, 5, false, HomeOpening::OfflineEarning},  // a new day wins over everything
      {false, 180, 999, 5, false, HomeOpening::OfferFreeSkin},
      {false, 180, 180, 5, false, HomeOpening::TurnOnInternet},  // the clock must pass the interval
      {false, 180, 10, 1, false, HomeOpening::None},             // too early in the game for the notice
      {false, 180, 10, 5, true, HomeOpening::None},
  };
  for (const Case& c : cases) {
    // The fifth argument, 2, is the number of matches the notice waits for: 1 ended match is too
    // few in the fourth row, 5 are enough in the third.
    EXPECT_EQ(game::ChooseHomeOpening(c.earning, c.remote, c.session, c.levelEnded, 2, c.online), c.expected)
        << c.earning << " " << c.session << " " << c.levelEnded << " " << c.online;
  }
}

TEST_F(HomeTest, ANewDayShowsTheOfflineEarningAndNotTheOffer) {
  // OpenHome zeroes timeOffer before it calls this hook, so the 999 set here survives and makes
  // the offer due together with the earning.
  OpenHome([this](game::GameSave&) {
    run.gm->isShowOfflineEarning = true;
    run.gm->timeOffer = 999;
  });
  EXPECT_EQ(home->opening, HomeOpening::OfflineEarning);
  ASSERT_TRUE(sm->popup_Earning);
  EXPECT_TRUE(sm->popup_Earning->isOpened);
  EXPECT_FALSE(sm->popup_OfferFreeSkin);
  EXPECT_FALSE(run.gm->isShowOfflineEarning);  // shown once
}

TEST_F(HomeTest, TheOfferHidesTheCountersUntilItCloses) {
  OpenHome([this](game::GameSave&) { run.gm->timeOffer = 999; });
  ASSERT_TRUE(sm->popup_OfferFreeSkin);
  EXPECT_TRUE(sm->popup_OfferFreeSkin->isOpened);
  // Showing the offer restarts its clock, so the next one has to wait for the whole interval
  // again.
  EXPECT_EQ(run.gm->timeOffer, 0);
  EXPECT_FALSE(sm->obj_Gold->activeSelf());
  EXPECT_FALSE(sm->obj_Cup->activeSelf());
  sm->popup_OfferFreeSkin->Close(true);
  EXPECT_TRUE(sm->obj_Gold->activeSelf());
  EXPECT_TRUE(sm->obj_Cup->activeSelf());
}

TEST_F(HomeTest, AnOfferWithNothingLeftToOfferStillBringsTheCountersBack) {
  OpenHome([this](game::GameSave& s) {
    run.gm->timeOffer = 999;
    // With every body skin owned the offer has nothing to draw from. The popup is still created
    // but does not stay open, and the counters it would hide must come back without the player
    // closing anything.
    for (auto& body : s.listSkins_Body) body.isBuy = body.isUnlock = true;
  });
  ASSERT_TRUE(sm->popup_OfferFreeSkin);
  EXPECT_FALSE(sm->popup_OfferFreeSkin->isOpened);
  EXPECT_EQ(run.gm->timeOffer, 0);
  EXPECT_TRUE(sm->obj_Gold->activeSelf());
  EXPECT_TRUE(sm->obj_Cup->activeSelf());
}

TEST_F(HomeTest, OfflineAfterAFewMatchesTheNoticeBlocksAndNothingElseShows) {
  // Set before opening because the fixture's connection check reads this member each time it is
  // asked.
  online = false;
  OpenHome([](game::GameSave& s) { s.levelEnded = 3; });
  EXPECT_EQ(home->opening, HomeOpening::TurnOnInternet);
  ASSERT_TRUE(sm->popup_TurnOnInternet);
  EXPECT_TRUE(sm->popup_TurnOnInternet->isOpened);
  EXPECT_TRUE(sm->isPause);
  EXPECT_FALSE(sm->popup_Earning);
  EXPECT_FALSE(sm->popup_OfferFreeSkin);
}

TEST_F(HomeTest, NothingDueOpensNothing) {
  OpenHome();
  EXPECT_EQ(home->opening, HomeOpening::None);
  EXPECT_FALSE(sm->IsOpenPopUp());
}

TEST_F(HomeTest, OfferCharactersWearLockedOutfitsAndTurningToOneKeepsThePlayersLook) {
  OpenHome([](game::GameSave& s) {
    // Three full outfits exist, so owning number 0 leaves exactly 1 and 2 for the two offer
    // characters. The fixture's randomIndex always answers 0, so their being different cannot be
    // luck.
    s.listSkins_Full[0].isUnlock = true;  // owned outfits are never offered
    s.idSkin_Body = 2;
  });
  const int dressed1 = home->listChars[1].modelChar->idSkin_Full;
  const int dressed2 = home->listChars[2].modelChar->idSkin_Full;
  EXPECT_NE(dressed1, 0);
  EXPECT_NE(dressed2, 0);
  EXPECT_NE(dressed1, dressed2);
  // Rules out -1, the value for no outfit, which the comparisons with 0 above would let through.
  EXPECT_GE(dressed1, 0);
  EXPECT_GE(dressed2, 0);
  EXPECT_EQ(home->txt_UnlockChar2->text(), game::Say(game::TextRole::Unlock));
  home->ClickToNextSkin(true);
  run.harness.AdvanceGame(0.6);
  EXPECT_EQ(home->idCharSelect, 1);
  // Three characters share the circle, so each stands 120 degrees from the next. The 0.6 seconds
  // before this let the turn finish.
  EXPECT_NEAR(home->turntableYaw(), 120.0f, 0.01f);
  // Turning only previews: no outfit is written to the record and the chosen body stays.
  EXPECT_EQ(save().idSkin_Full, -1);
  EXPECT_EQ(save().idSkin_Body, 2);
}

TEST_F(HomeTest, UnlockingCharacterTwoFromTheFrontTurnsBackwardsAndWearsItsOutfit) {
  OpenHome();
  // Decides how the next ad ends, so it must be set before the button is pressed.
  run.max->succeed = true;
  const int outfit = home->listChars[2].modelChar->idSkin_Full;
  home->Btn_UnlockSkinByIDChar(2);
  run.harness.AdvanceGame(0.6);
  EXPECT_EQ(home->idCharSelect, 2);
  EXPECT_NEAR(home->turntableYaw(), 240.0f, 0.01f);  // -120 degrees, one turn back
  EXPECT_EQ(save().idSkin_Full, outfit);
  const game::Skin_Save& entry = save().listSkins_Full[static_cast<std::size_t>(outfit)];
  EXPECT_TRUE(entry.isUnlock);
  EXPECT_TRUE(entry.isBuy);
  // Unlocked and bought together mean the outfit is kept for good, so the one-match flag must stay
  // off.
  EXPECT_FALSE(entry.play1Game_Unlock1Time);
  EXPECT_FALSE(home->listChars[2].obj_BtnUnlockSkin->object().activeSelf());
  // The request joins the placement and the outfit's key: outfit 0 would give
  // "OfferSkin_Home/SkinHome_Full_Astronaut".
  EXPECT_EQ(run.max->requests.back(), "OfferSkin_Home/SkinHome_" + run.gm->catalog.arrayDataSkin_Full[outfit].keyID);
  // What the ad paid for is kept across a restart.
  EXPECT_NE(
      run.Stored().find("\"keyID\":\"" + run.gm->catalog.arrayDataSkin_Full[outfit].keyID + "\",\"isUnlock\":true"),
      std::string::npos);
}

TEST_F(HomeTest, WithTryFreeAnUnlockedOutfitIsAOneMatchTrial) {
  OpenHome();
  run.plugin->TryFree_FormHome = true;
  // The flag changed after the form had opened, so the form is shown again to pick it up.
  home->Show();
  EXPECT_EQ(home->txt_UnlockChar3->text(), game::Say(game::TextRole::TryFree));
  run.max->succeed = true;
  const int outfit = home->listChars[1].modelChar->idSkin_Full;
  home->Btn_UnlockSkinByIDChar(1);
  run.harness.AdvanceGame(0.6);
  const game::Skin_Save& entry = save().listSkins_Full[static_cast<std::size_t>(outfit)];
  EXPECT_TRUE(entry.isUnlock);
  // The trial differs from an owned outfit in these two flags: not bought, and marked for one
  // match.
  EXPECT_FALSE(entry.isBuy);
  EXPECT_TRUE(entry.play1Game_Unlock1Time);
  EXPECT_EQ(save().idSkin_Full, outfit);
}

TEST_F(HomeTest, AnUnfinishedAdUnlocksNothing) {
  OpenHome();
  // A copy, not a reference, since save() returns the live record. Comparing both as JSON covers
  // every stored field at once.
  const game::GameSave before = save();
  home->Btn_UnlockSkinByIDChar(1);
  run.harness.AdvanceGame(0.6);
  EXPECT_EQ(game::ToJson(save()), game::ToJson(before));
  EXPECT_EQ(home->idCharSelect, 0);
}

TEST_F(HomeTest, WithFewerThanTwoLockedOutfitsOnlyThePlayerStands) {
  // Two of the three outfits are owned, and the one left cannot dress two characters differently,
  // so both are hidden along with the arrow for turning.
  OpenHome([](game::GameSave& s) {
    s.listSkins_Full[0].isUnlock = true;
    s.listSkins_Full[1].isUnlock = true;
  });
  EXPECT_FALSE(Active(&home->listChars[1].modelChar->object()));
  EXPECT_FALSE(Active(&home->listChars[2].modelChar->object()));
  EXPECT_FALSE(Active(&home->obj_BtnLeft->object()));
  EXPECT_TRUE(Active(&home->listChars[0].modelChar->object()));
}

TEST_F(HomeTest, APendingReplayShowsTheMinigameInsteadOfTheLogo) {
  OpenHome([](game::GameSave& s) {
    s.isRandomMinigameNext = false;
    s.idRandomMinigame = 0;
  });
  EXPECT_FALSE(Active(home->obj_Logo.get()));
  EXPECT_TRUE(Active(home->obj_MinigameCur.get()));
  EXPECT_EQ(home->txt_NameMinigameCur->text(), "WackyRun");
  save().isRandomMinigameNext = true;
  home->Show();
  EXPECT_TRUE(Active(home->obj_Logo.get()));
  EXPECT_FALSE(Active(home->obj_MinigameCur.get()));
}

TEST(HomePlayerName, TypedNamesAreCleanedAndBounded) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  // Outer spaces are trimmed and inner ones kept, control characters vanish, and a name with
  // nothing left falls back to the old one. The limit is 16 characters, not bytes: the 18 Chinese
  // characters are cut to 16, which still take 48 bytes in UTF-8.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"  Bo b  ", "Bo b"},
      {"A\nB\tC\x01", "ABC"},
      {"", "Old"},
      {"   ", "Old"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
      {"\"quoted\" \\ name", "\"quoted\" \\ name"},
      {"小明小明小明小明小明小明小明小明小明", "小明小明小明小明小明小明小明小明"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::CleanPlayerName(c.typed, "Old"), c.stored) << c.typed;
}

TEST_F(HomeTest, AnEditedNameReachesTheSavedRecordIntact) {
  OpenHome();
  // Quotes and a letter outside ASCII would show a fault in escaping or encoding once the name has
  // gone through the stored text and back.
  home->name_InputField->SetTextWithoutNotify("Zoë \"Z\"");
  home->EndEditName();
  run.dm->SaveGame();
  game::GameSaveParse parsed = game::ParseGameSave(run.Stored(), static_cast<std::int32_t>(kDay));
  ASSERT_TRUE(parsed.save);
  EXPECT_EQ(parsed.save->username, "Zoë \"Z\"");
}

TEST_F(HomeTest, TheAdFreeCountdownRunsOutAfterThreeMinutes) {
  OpenHome();
  game::StartNoAdsWindow(save(), run.wall.LocalSeconds());
  EXPECT_EQ(save().dayNoAds, kDay);
  EXPECT_EQ(save().secondNoAds, 3600);
  home->CountdownNoAds();
  run.harness.Step();
  EXPECT_EQ(home->txt_NoAds->text(), "03 : 00");
  EXPECT_FALSE(home->btn_NoAds->interactable());
  // 61 of the 180 seconds are gone, leaving 119, shown as 01 : 59. The further 120 below make 181,
  // just past the end. Each time a little over one real second passes so that the countdown can
  // refresh its text.
  run.wall.Set(run.wall.LocalSeconds() + 61);
  run.harness.AdvanceReal(1.05);
  EXPECT_EQ(home->txt_NoAds->text(), "01 : 59");
  run.wall.Set(run.wall.LocalSeconds() + 120);
  run.harness.AdvanceReal(1.05);
  EXPECT_EQ(home->txt_NoAds->text(), "No Ads");
  EXPECT_TRUE(home->btn_NoAds->interactable());
}

TEST_F(HomeTest, TheFreeGoldButtonPaysTheRemoteAmountOnlyForAWatchedAd) {
  OpenHome([](game::GameSave& s) { s.gold = 20; });
  run.plugin->GoldOffer_Shop = 300;
  home->Show();
  EXPECT_EQ(home->txt_OfferGold->text(), "+ 300");
  home->BtnClaimGold();
  // No ad has been set to succeed yet, so the first press pays nothing. The second turns 20 into
  // 320, and goldOld keeps the amount from before the payment.
  EXPECT_EQ(save().gold, 20);
  run.max->succeed = true;
  home->BtnClaimGold();
  EXPECT_EQ(save().gold, 320);
  EXPECT_EQ(home->goldOld, 20);
  EXPECT_EQ(run.max->requests.back(), "Gold_Home/Gold_Home");
  EXPECT_EQ(run.firebase->calls.back(), "earn money 300 Gold_Offer_Shop");
}

TEST_F(HomeTest, WithoutATrophyHallTheTrophyButtonLeavesThePlayerHome) {
  OpenHome();
  engine::platform::LogCapture logs;
  // The fixture registers only the home scene, so this change of scene has to fail.
  home->Btn_OpenSceneNangCup();
  run.harness.AdvanceGame(1.0);
  EXPECT_EQ(run.world().currentScene(), "Home");
  EXPECT_TRUE(logs.Contains("Lỗi ChangeForm:no scene named 'Scene_NangCup'"));
  // A failed change must release the input again, or the player would be left on a home screen
  // that ignores every touch.
  EXPECT_FALSE(sm->isInputBlocked());
}

}  // namespace

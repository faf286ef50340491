// The end-of-match popup: what each outcome books into the save record, where each button leads
// and what it pays, and that no second open, second press or late advertisement books or pays
// twice while a refused advertisement leaves every other way out open.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/popup_turn_on_internet.h"
#include "tests/game/ui/end_fixture.h"

namespace {

using end_test::AdScript;
using end_test::EndFixture;
using game::Minigame;
using game::Popup_EndGame;

enum class Then { Nothing, Replay, Skip };

struct Booking {
  const char* name;
  bool isWin;
  Then then;
  int level;         // ladder position before the match
  float difficulty;  // before the match
  // After the booking (and the button, if any):
  int levelAfter;
  float difficultyAfter;
  int winAllAfter;
  int passAfter;
  int failsAfter;
  bool randomNextAfter;
  const char* sceneAfter;  // "" = still on the popup
};

// Starting from 3 passed, 7 ended, 1 failure on this step, 100 gold, no ladder completed, maps
// at 0; every case is WackyRun at the record's rank, and the ladder has 6 steps.
const Booking kBookings[] = {
    {"win mid-ladder", true, Then::Nothing, 2, 1.0f, 3, 1.0f, 0, 4, 0, true, ""},
    {"win completing the ladder", true, Then::Nothing, 5, 1.0f, 0, 2.0f, 1, 4, 0, true, "Scene_NangCup"},
    {"win completing from a fractional difficulty", true, Then::Nothing, 5, 2.3f, 0, 4.0f, 1, 4, 0, true,
     "Scene_NangCup"},
    {"loss", false, Then::Nothing, 3, 2.0f, 0, 2.0f - 2.0f / 6.0f + 0.002f, 0, 3, 2, true, ""},
    {"loss then replay", false, Then::Replay, 3, 2.0f, 3, 2.0f - 2.0f / 6.0f + 0.002f, 0, 3, 2, false, "2_WackyRun"},
    // The next match drawn from the rotation has already used up the "advance" mark.
    {"loss then skip", false, Then::Skip, 3, 2.0f, 4, 2.0f - 2.0f / 6.0f + 0.002f, 0, 4, 0, false, "3_SnakeBlock"},
    {"loss then skip on the last step", false, Then::Skip, 5, 1.0f, 0, 1.0f - 2.0f / 6.0f + 0.002f, 0, 4, 0, true,
     "Scene_NangCup"},
};

TEST(EndOfMatchBooking, EachOutcomeBooksTheRecordOnce) {
  for (const Booking& c : kBookings) {
    SCOPED_TRACE(c.name);
    EndFixture f;
    const int rank = game::RankOf(c.difficulty);
    Popup_EndGame* p = f.Open(c.isWin, [&](game::GameSave& s) {
      s.level = c.level;
      s.difficulty = c.difficulty;
      s.levelPass = 3;
      s.levelEnded = 7;
      s.amountFailInLevelCur = 1;
      s.gold = 100;
      s.isRandomMinigameNext = true;
    });
    ASSERT_NE(p, nullptr);
    if (c.then != Then::Nothing) {
      f.UntilButtons();
      if (c.then == Then::Replay) p->Btn_Replay();
      if (c.then == Then::Skip) p->Btn_Skip();
    }
    f.run.harness.AdvanceGame(8.0);  // past the roulette of a next match
    const game::GameSave& s = f.save();
    EXPECT_EQ(s.level, c.levelAfter);
    EXPECT_FLOAT_EQ(s.difficulty, c.difficultyAfter);
    EXPECT_EQ(s.amountWinAll, c.winAllAfter);
    EXPECT_EQ(s.levelPass, c.passAfter);
    EXPECT_EQ(s.levelEnded, 8);
    EXPECT_EQ(s.amountFailInLevelCur, c.failsAfter);
    EXPECT_EQ(s.isRandomMinigameNext, c.randomNextAfter);
    // The played rank's map moves on; the others stay.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(f.Maps(Minigame::WackyRun)[r], r == rank ? 1 : 0) << "rank " << r;
    // No gold is paid without a button that pays (the trophy win pays none at all).
    EXPECT_EQ(s.gold, 100);
    EXPECT_EQ(f.scene(), c.sceneAfter[0] != '\0' ? std::string(c.sceneAfter) : std::string("End"));
    EXPECT_EQ(f.analytics->Count("checkpoint_endgame 8 WackyRun"), 1);
    // Both outcomes name the level of the match just booked.
    EXPECT_EQ(f.analytics->Count(c.isWin ? "level_complete WackyRun 8" : "level_fail WackyRun 8 "), 1);
    // The stored record is the booked one.
    EXPECT_NE(f.run.Stored().find("\"levelEnded\":8"), std::string::npos);
  }
}

TEST(EndOfMatchBooking, CountersAtTheirLimitStayThere) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin ? "win" : "loss");
    EndFixture f;
    ASSERT_NE(f.Open(isWin, [](game::GameSave& s) {
      s.levelEnded = INT32_MAX;
      s.levelPass = INT32_MAX;
    }), nullptr);
    EXPECT_EQ(f.save().levelEnded, INT32_MAX);
    EXPECT_EQ(f.save().levelPass, INT32_MAX);
    EXPECT_EQ(f.analytics->Count("checkpoint_endgame " + std::to_string(INT32_MAX)), 1);
  }
}

TEST(EndOfMatchBooking, ReplayAfterALossPlaysTheSameMinigameAtTheLoweredDifficultyOnTheAdvancedMap) {
  EndFixture f;
  // 1.2 derives rank 2; the loss lowers it to 0.869, rank 1, whose map was advanced before.
  Popup_EndGame* p = f.Open(false, [&](game::GameSave& s) {
    s.difficulty = 1.2f;
    s.level = 2;
    f.Maps(Minigame::WackyRun)[1] = 1;
  });
  ASSERT_NE(p, nullptr);
  f.UntilButtons();
  p->Btn_Replay();
  f.run.harness.AdvanceGame(1.0);
  EXPECT_EQ(f.scene(), game::MinigameSceneName(Minigame::WackyRun));
  EXPECT_EQ(f.save().idRandomMinigame, 0);
  EXPECT_EQ(game::RankOf(f.save().difficulty), 1);
  EXPECT_EQ(game::MapOf(f.save(), f.run.gm->catalog.arrayDatasMinigame, Minigame::WackyRun, 1), 1);
  EXPECT_EQ(f.Maps(Minigame::WackyRun)[2], 1);  // the lost match's map memory moved on
  EXPECT_EQ(f.save().level, 2);
}

TEST(EndOfMatchBooking, TryOutSkinsComeOffUnlessBought) {
  struct Case {
    const char* name;
    int full, hair, hand, body;
    bool trialFull, trialHair, trialHand, trialBody;
    bool bought;
    int fullAfter, hairAfter, handAfter, bodyAfter;
    bool unlockedAfter;  // of the trial skin
  };
  const Case cases[] = {
      {"hair on trial", -1, 1, 0, 1, false, true, false, false, false, -1, -1, 0, 1, false},
      {"hand on trial, bought meanwhile", -1, -1, 1, 0, false, false, true, false, true, -1, -1, 1, 0, true},
      {"body on trial", -1, 0, -1, 2, false, false, false, true, false, -1, 0, -1, 0, false},
      {"full outfit on trial takes the rest off", 1, 1, 1, 2, true, false, false, false, false, -1, -1, -1, 0, false},
      {"nothing on trial", 0, 1, 1, 2, false, false, false, false, false, 0, 1, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::GameSave s;
    s.listSkins_Full.assign(2, game::Skin_Save("Full"));
    s.listSkins_Hair.assign(2, game::Skin_Save("Hair"));
    s.listSkins_Hand.assign(2, game::Skin_Save("hand"));
    s.listSkins_Body.assign(3, game::Skin_Save("Body"));
    for (auto* list : {&s.listSkins_Full, &s.listSkins_Hair, &s.listSkins_Hand, &s.listSkins_Body}) {
      for (auto& e : *list) e.isUnlock = true;
    }
    s.idSkin_Full = c.full;
    s.idSkin_Hair = c.hair;
    s.idSkin_Hand = c.hand;
    s.idSkin_Body = c.body;
    game::Skin_Save* trial = nullptr;
    if (c.trialFull) trial = &s.listSkins_Full[1];
    if (c.trialHair) trial = &s.listSkins_Hair[1];
    if (c.trialHand) trial = &s.listSkins_Hand[1];
    if (c.trialBody) trial = &s.listSkins_Body[2];
    if (trial != nullptr) {
      trial->play1Game_Unlock1Time = true;
      trial->isBuy = c.bought;
    }
    game::EndTryOutSkins(s);
    EXPECT_EQ(s.idSkin_Full, c.fullAfter);
    EXPECT_EQ(s.idSkin_Hair, c.hairAfter);
    EXPECT_EQ(s.idSkin_Hand, c.handAfter);
    EXPECT_EQ(s.idSkin_Body, c.bodyAfter);
    if (trial != nullptr) {
      EXPECT_FALSE(trial->play1Game_Unlock1Time);
      EXPECT_EQ(trial->isUnlock, c.unlockedAfter);
    }
  }
}

// --- each button's way out ---

struct Path {
  const char* name;
  bool isWin;
  bool offerReady;  // the skin progress completes with this win
  void (Popup_EndGame::*press)();
  const char* scene;
  int goldPaid;
  const char* earnEvent;  // "" = no currency report
};

const Path kPaths[] = {
    {"win: continue", true, false, &Popup_EndGame::Btn_Next, "3_SnakeBlock", 100, "earn 100 Continue_EndGame"},
    {"win: home", true, false, &Popup_EndGame::Btn_Home, "Form_Home", 100, "earn 100 Home_EndGame"},
    {"win: triple gold", true, false, &Popup_EndGame::Btn_MultiReward, "3_SnakeBlock", 300,
     "earn 300 MultiReward_EndGame"},
    {"win: claim skin and gold", true, true, &Popup_EndGame::Btn_ClaimAll, "3_SnakeBlock", 300,
     "earn 300 ClaimAll_EndGame"},
    {"loss: home pays nothing", false, false, &Popup_EndGame::Btn_Home, "Form_Home", 0, ""},
    {"loss: start over", false, false, &Popup_EndGame::Btn_StartOver, "3_SnakeBlock", 0, ""},
    {"loss: replay", false, false, &Popup_EndGame::Btn_Replay, "2_WackyRun", 0, ""},
    {"loss: skip", false, false, &Popup_EndGame::Btn_Skip, "3_SnakeBlock", 0, ""},
};

TEST(EndOfMatchButtons, EachButtonLeadsOnAndPaysItsGoldOnce) {
  for (const Path& c : kPaths) {
    SCOPED_TRACE(c.name);
    EndFixture f;
    Popup_EndGame* p = f.Open(c.isWin, [&](game::GameSave& s) {
      s.gold = 40;
      s.level = 1;
      s.progressSkin = c.offerReady ? 50.0f : 0.0f;
    });
    ASSERT_NE(p, nullptr);
    f.UntilButtons();
    EXPECT_EQ(f.save().gold, 40);  // nothing is paid before a button
    (p->*c.press)();
    (p->*c.press)();  // a second tap changes nothing
    f.run.harness.AdvanceGame(9.0);
    EXPECT_EQ(f.scene(), c.scene);
    EXPECT_EQ(f.save().gold, 40 + c.goldPaid);
    EXPECT_EQ(f.analytics->Count("earn"), c.earnEvent[0] != '\0' ? 1 : 0);
    if (c.earnEvent[0] != '\0') {
      EXPECT_EQ(f.analytics->Count(c.earnEvent), 1);
    }
    if (c.offerReady) {
      // The offered skin is the first unbought hair skin; claiming it buys and wears it.
      EXPECT_TRUE(f.save().listSkins_Hair[0].isBuy || f.save().listSkins_Hair[1].isBuy);
      EXPECT_GE(f.save().idSkin_Hair, 0);
    }
  }
}

TEST(EndOfMatchButtons, TheLeavingInterstitialIsSkippedAfterOneJustShown) {
  for (bool lastShown : {true, false}) {
    SCOPED_TRACE(lastShown);
    EndFixture f;
    Popup_EndGame* p = f.Open(true);
    ASSERT_NE(p, nullptr);
    f.UntilButtons();
    f.max->isInterLastSuccess = lastShown;
    p->Btn_Next();
    EXPECT_EQ(f.max->calls.front(), "inter Home_EndGame");
    EXPECT_EQ(f.max->calls.back(), lastShown ? "inter Continue_EndGame skip" : "inter Continue_EndGame");
  }
}

TEST(EndOfMatchButtons, TheRewardButtonsWaitForTheOpeningInterstitial) {
  for (bool isWin : {true, false}) {
    SCOPED_TRACE(isWin);
    EndFixture f;
    f.max->holdInterstitial = true;
    Popup_EndGame* p = f.Open(isWin);
    ASSERT_NE(p, nullptr);
    f.run.harness.AdvanceGame(8.0);
    EXPECT_FALSE(p->areButtonsReady());
    ASSERT_EQ(f.max->heldInterstitials.size(), 1u);
    f.max->heldInterstitials[0]();
    f.run.harness.AdvanceGame(5.0);
    EXPECT_TRUE(p->areButtonsReady());
  }
}

TEST(EndOfMatchButtons, TwoWinsCompleteTheSkinProgressAndOfferTheClaimAll) {
  EndFixture f;
  for (int win = 0; win < 2; ++win) {
    SCOPED_TRACE(win);
    Popup_EndGame* p = f.Open(true);
    ASSERT_NE(p, nullptr);
    f.UntilButtons();
    EXPECT_FLOAT_EQ(f.save().progressSkin, 50.0f * static_cast<float>(win + 1));
    EXPECT_EQ(p->obj_BtnClaimAll->activeInHierarchy(), win == 1);
    EXPECT_EQ(p->obj_BtnMultiMoney->activeInHierarchy(), win == 0);
    EXPECT_EQ(p->txt_MultiMoneyClaimAll->text(), "300");
    p->Btn_Next();
    f.run.harness.AdvanceGame(2.0);
  }
  EXPECT_EQ(f.save().countTimeShowOffer_EndGame, 1);
  // The third win starts the other kind of skin from 0.
  Popup_EndGame* p = f.Open(true);
  f.UntilButtons();
  EXPECT_FLOAT_EQ(f.save().progressSkin, 50.0f);
  EXPECT_EQ(p->skinOffer_No->skin, game::Popup_EndGame_SkinOffer::Skin::hand);
  EXPECT_NE(f.save().currentSkinUnlock.keyID.find("hand"), std::string::npos);
}

TEST(EndOfMatchButtons, AfterTheOpeningAdOfflineAsksForTheInternetElseTheFreeSkinWaitsItsTurn) {
  struct Case {
    bool online;
    bool internetPopup, freeSkinOffer;
  };
  for (Case c : {Case{false, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(c.online);
    EndFixture f;
    game::AddHomeTemplates(*f.run.gm);
    game::SetConnectionCheck([&c] { return c.online; });
    f.run.gm->timeOffer = 999;  // a new session's clock: the offer is due
    Popup_EndGame* p = f.Open(true, [](game::GameSave& s) { s.levelEnded = 4; });
    ASSERT_NE(p, nullptr);
    auto open = [](const engine::core::Handle<game::PopupBase>& h) { return h && h->object().activeSelf(); };
    // Frames, not game time: the internet notice pauses the game.
    for (int i = 0; i < 90; ++i) f.run.harness.Step();
    EXPECT_EQ(open(f.sm->popup_TurnOnInternet), c.internetPopup);
    // One popup at a time: the offer is asked for but waits until this popup is left, and the
    // offered skin's icon stays meanwhile.
    EXPECT_FALSE(open(f.sm->popup_OfferFreeSkin));
    EXPECT_EQ(f.sm->IsWaiting(f.sm->popup_OfferFreeSkin.get()), c.freeSkinOffer);
    EXPECT_TRUE(p->twn_IconSkin->activeSelf());
    game::SetConnectionCheck(nullptr);
  }
}

// --- faults: double opens, double presses, advertisements that fail or come back late ---

TEST(EndOfMatchFaults, ASecondOpenOrRequestBooksNothing) {
  EndFixture f;
  Popup_EndGame* p = f.Open(false, [](game::GameSave& s) { s.level = 2; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(f.sm->ShowPopup_EndGame(true, 0.0f), nullptr);
  p->Show();
  f.run.harness.AdvanceGame(1.0);
  EXPECT_EQ(f.save().levelEnded, 1);
  EXPECT_EQ(f.save().amountFailInLevelCur, 1);
  EXPECT_EQ(f.save().amountLose_AfterShowInter, 1);
  EXPECT_FALSE(p->isWin);
}

TEST(EndOfMatchFaults, AnAdvertisementThatFailsOrNeverEndsLeavesEveryWayOpenAndPaysOnce) {
  struct Case {
    const char* name;
    AdScript::Reward reward;
    bool completeTwiceLate;  // the held advertisement's reward arrives twice, after a continue
  };
  for (Case c : {Case{"refused", AdScript::Reward::Fail, false}, Case{"closed early", AdScript::Reward::Hold, false},
                 Case{"completes late, twice", AdScript::Reward::Hold, true}}) {
    SCOPED_TRACE(c.name);
    EndFixture f;
    Popup_EndGame* p = f.Open(true, [](game::GameSave& s) { s.gold = 0; });
    ASSERT_NE(p, nullptr);
    f.UntilButtons();
    f.max->reward = c.reward;
    p->Btn_MultiReward();
    f.run.harness.AdvanceGame(1.0);
    EXPECT_FALSE(p->isLeaving());
    EXPECT_EQ(f.save().gold, 0);
    p->Btn_Next();
    if (c.completeTwiceLate) {
      for (auto& earned : f.max->heldEarned) earned();
      for (auto& earned : f.max->heldEarned) earned();
    }
    f.run.harness.AdvanceGame(9.0);
    EXPECT_EQ(f.save().gold, 100);
    EXPECT_EQ(f.scene(), "3_SnakeBlock");
  }
}

TEST(EndOfMatchFaults, ARewardGrantedTwiceOnScreenPaysOnce) {
  EndFixture f;
  Popup_EndGame* p = f.Open(true, [](game::GameSave& s) { s.gold = 0; });
  ASSERT_NE(p, nullptr);
  f.UntilButtons();
  f.max->reward = AdScript::Reward::Hold;
  p->Btn_MultiReward();
  p->Btn_MultiReward();
  ASSERT_EQ(f.max->heldEarned.size(), 2u);
  f.max->heldEarned[0]();
  f.max->heldEarned[1]();
  f.max->heldEarned[0]();
  p->Btn_Home();
  f.run.harness.AdvanceGame(9.0);
  EXPECT_EQ(f.save().gold, 300);
  EXPECT_EQ(f.analytics->Count("earn"), 1);
  EXPECT_EQ(f.scene(), "3_SnakeBlock");
}

TEST(EndOfMatchFaults, AWinCompletingTheLadderWithoutTheTrophySceneGoesHome) {
  EndFixture f(/*withTrophyScene=*/false);
  engine::platform::LogCapture log;
  Popup_EndGame* p = f.Open(true, [](game::GameSave& s) { s.level = 5; });
  ASSERT_NE(p, nullptr);
  f.run.harness.AdvanceGame(2.0);
  EXPECT_EQ(f.scene(), "Form_Home");
  EXPECT_EQ(f.save().amountWinAll, 1);
  EXPECT_TRUE(log.Contains("no scene 'Scene_NangCup'"));
}

}  // namespace

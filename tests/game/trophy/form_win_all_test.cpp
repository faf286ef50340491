// The reward screen of a completed ladder: what each gift holds and what the save record holds
// after it, the free first gift and the ad-paid others, failed ads, tripling, and the ways out.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "game/match/player.h"
#include "game/ui/form_gameplay.h"
#include "tests/game/trophy/trophy_fixture.h"

namespace {

using engine::platform::LogCapture;
using trophy_test::TrophyRun;

// These tests press the reward screen's button handlers directly, move the game clock by hand, and
// then compare the save record, the ads asked for and the state of the form. The save is filled in
// before t.Enter(), because the screen picks its gifts from it, and t.UntilReady() comes before
// the first press. Skins reach the save within the press itself, while gold arrives later with its
// coins, so gold is waited for with t.Until. A derived fixture runs the ways out as a table, and
// the last two tests check the skin choice and the content file without opening the screen.
class WinAllTest : public ::testing::Test {
 protected:
  TrophyRun t;
  game::GameSave& save() { return t.save(); }
  game::Card_GiftWinAll& gift(int i) { return *t.form->listGift[static_cast<std::size_t>(i)]; }

  // The free gift's coins have landed and the way out is shown.
  void OpenFreeGold() {
    // This does not check what the box held, so callers first arrange for gold, here by setting
    // amountWinAll to 1. A failed ASSERT leaves only this helper, and the calling test goes on.
    t.form->Btn_OpenGift(0);
    ASSERT_TRUE(t.Until([this] { return t.WayOutShown(); }, 8.0));
  }
};

TEST_F(WinAllTest, OnTheFirstLadderTheFreeGiftIsGoldPaidWhenItsCoinsLand) {
  save().amountWinAll = 1;
  save().gold = 100;
  t.Enter();
  t.UntilReady();
  EXPECT_FALSE(t.WayOutShown());
  // The offer is three times the gift: 3 x 500 = 1500.
  EXPECT_EQ(t.form->text_BtnClaimX3->text(), "1500");
  EXPECT_EQ(game::SceneManager::ins()->obj_CupTxt->text(), "1");

  t.form->Btn_OpenGift(0);
  EXPECT_TRUE(t.max->rewarded.empty());
  EXPECT_EQ(t.form->amountOpenGift, 1);
  EXPECT_TRUE(gift(0).isOpened());
  EXPECT_EQ(gift(0).txt_Money->text(), "500");
  // The opened box plays its animation once, while the other two swap the free button for the ad
  // button and change to another idle.
  EXPECT_EQ(gift(0).aniGift->current, "open");
  EXPECT_FALSE(gift(0).aniGift->loop);
  for (int i : {1, 2}) {
    EXPECT_FALSE(gift(i).isOpened());
    EXPECT_TRUE(gift(i).obj_BtnOpenMore->activeSelf());
    EXPECT_FALSE(gift(i).obj_BtnOpen->activeSelf());
    EXPECT_EQ(gift(i).aniGift->current, "idle2");
  }
  // Nothing is paid before the coins arrive, and nothing can be pressed meanwhile.
  t.run.harness.AdvanceGame(1.5);
  EXPECT_EQ(save().gold, 100);
  EXPECT_TRUE(game::SceneManager::ins()->isInputBlocked());
  // 100 at the start plus the gift's 500.
  ASSERT_TRUE(t.Until([this] { return save().gold == 600; }, 4.0));
  EXPECT_EQ(t.Earned("500 OpenGift_WinAll"), 1);
  // The stored text is checked as well as the record in memory, so the payment must already have
  // been written out.
  EXPECT_NE(t.run.Stored().find("\"gold\":600"), std::string::npos);
  // Payment comes first and the way out a little later; a test that needs both should wait for the
  // way out.
  EXPECT_FALSE(t.WayOutShown());
  ASSERT_TRUE(t.Until([this] { return t.WayOutShown(); }, 2.0));
  EXPECT_FALSE(game::SceneManager::ins()->isInputBlocked());
  EXPECT_EQ(save().listSkins_Hand[0].isBuy, false);
}

TEST_F(WinAllTest, FromHomeTheCeremonyShowsTheTrophiesAndGrantsNothing) {
  save().amountWinAll = 2;
  save().gold = 100;
  // The second visit shows that coming back does not make the gifts available either.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    t.Enter(nullptr, /*afterLadder=*/false);
    t.UntilReady();
    EXPECT_EQ(game::SceneManager::ins()->obj_CupTxt->text(), "2");
    EXPECT_TRUE(t.form->obj_BtnHome->activeSelf());
    for (int i : {0, 1, 2}) {
      EXPECT_FALSE(gift(i).obj_BtnOpen->activeSelf());
      EXPECT_FALSE(gift(i).obj_BtnOpenMore->activeSelf());
    }
    // The handler is called although its button is hidden, so the refusal has to come from the
    // form and not just from the missing button.
    t.form->Btn_OpenGift(0);
    t.run.harness.AdvanceGame(5.0);
    EXPECT_FALSE(gift(0).isOpened());
    EXPECT_EQ(save().gold, 100);
    EXPECT_EQ(t.Earned("OpenGift_WinAll"), 0);
    t.form->Btn_home();
    ASSERT_TRUE(t.Until([this] { return t.Scene() == "Form_Home"; }, 3.0));
  }
  EXPECT_TRUE(t.max->interstitials.empty());
  EXPECT_TRUE(t.max->rewarded.empty());
}

TEST_F(WinAllTest, AfterTheFirstLadderTheFreeGiftIsTheHandSkinThreeTimesInTen) {
  bool sawSkin = false, sawGold = false;
  // Seeds are tried until both outcomes have been seen, 59 at most.
  for (std::uint64_t seed = 1; seed < 60 && !(sawSkin && sawGold); ++seed) {
    // The same save serves every pass and a won skin changes it, so each field the test relies on
    // is put back before entering again.
    save().amountWinAll = 3;
    save().gold = 0;
    save().listSkins_Hand[0] = game::Skin_Save("hand_Fish");
    save().idSkin_Hand = -1;
    save().idSkin_Full = 1;
    save().idSkin_Body = -1;
    t.Enter();
    t.UntilReady();
    ASSERT_EQ(t.form->idSkinHand, 0);
    // Seeding waits until the screen is ready, so that random draws made while it opens cannot
    // shift the one that decides the gift.
    engine::core::Random::Shared().Seed(seed);
    // The probe is a copy, so drawing from it leaves the shared generator where it was and the
    // gift gets the same number. Range(0, 10) gives 0 to 9, and 7, 8 and 9 mean the skin: three in
    // ten.
    engine::core::Random probe = engine::core::Random::Shared();
    const bool skin = probe.Range(0, 10) >= 7;
    t.form->Btn_OpenGift(0);
    if (skin) {
      sawSkin = true;
      const game::Skin_Save& hand = save().listSkins_Hand[0];
      EXPECT_TRUE(hand.isBuy && hand.isUnlock && !hand.play1Game_Unlock1Time);
      // Putting on the hand skin takes off the full outfit: full goes from 1 to -1, and body from
      // -1 to 0.
      EXPECT_EQ(save().idSkin_Hand, 0);
      EXPECT_EQ(save().idSkin_Full, -1);
      EXPECT_EQ(save().idSkin_Body, 0);
      EXPECT_TRUE(t.form->isOpenedSkin);
      EXPECT_TRUE(gift(0).img_IconSkinHand->object().activeSelf());
      EXPECT_FALSE(gift(0).txt_Money->object().activeSelf());
      // The model is dressed two seconds later, the way out 1.5 s after that.
      t.run.harness.AdvanceGame(1.9);
      // The save already wears the skin, but at 1.9 s the model does not; at 2.1 s it does.
      EXPECT_EQ(t.form->modelChar->idSkin_Hand, -1);
      t.run.harness.AdvanceGame(0.2);
      EXPECT_EQ(t.form->modelChar->idSkin_Hand, 0);
      EXPECT_TRUE(t.form->effect_ChangeSkin->isPlaying());
      EXPECT_TRUE(t.Until([this] { return t.WayOutShown(); }, 2.0));
      EXPECT_EQ(save().gold, 0);
    } else {
      sawGold = true;
      ASSERT_TRUE(t.Until([this] { return t.WayOutShown(); }, 8.0));
      EXPECT_EQ(save().gold, 500);
      EXPECT_FALSE(save().listSkins_Hand[0].isBuy);
      EXPECT_EQ(save().idSkin_Full, 1);
    }
  }
  // Without these two checks the test could pass with one branch never run.
  EXPECT_TRUE(sawSkin);
  EXPECT_TRUE(sawGold);
}

TEST_F(WinAllTest, FurtherGiftsOpenOnlyAfterAWatchedAdAndHoldTheHandSkinThenTheOutfit) {
  save().amountWinAll = 1;
  // A single preferred outfit makes the third gift predictable: id 1.
  t.Enter([](game::Form_WinAll& f) { f.listIDSkinFull = {1}; });
  t.UntilReady();
  OpenFreeGold();
  const game::GameSave before = save();

  // A failed ad opens nothing and changes nothing.
  t.max->fill = false;
  t.form->Btn_OpenGift(1);
  // The request is recorded even when no ad is available. The name counts gifts from 1, so index 1
  // asks for Gift_2.
  EXPECT_EQ(t.max->rewarded, std::vector<std::string>{"Open_WinAll/WinAll_Gift_2"});
  EXPECT_FALSE(gift(1).isOpened());
  EXPECT_EQ(t.form->amountOpenGift, 1);
  // Comparing the whole record as JSON catches a change in any field it writes, not just in gold
  // or skins.
  EXPECT_EQ(game::ToJson(save()), game::ToJson(before));

  t.max->fill = true;
  t.form->Btn_OpenGift(1);
  // No game time passes between the press and this check: the test's ad is granted inside the
  // call.
  EXPECT_TRUE(gift(1).isOpened());
  EXPECT_EQ(t.form->amountOpenGift, 2);
  EXPECT_TRUE(save().listSkins_Hand[0].isBuy && save().listSkins_Hand[0].isUnlock);
  EXPECT_EQ(save().idSkin_Hand, 0);
  EXPECT_EQ(save().gold, before.gold);

  t.form->Btn_OpenGift(2);
  EXPECT_EQ(t.max->rewarded.back(), "Open_WinAll/WinAll_Gift_3");
  EXPECT_EQ(t.form->amountOpenGift, 3);
  // The hand skin went with the second gift, so the third holds the outfit.
  EXPECT_TRUE(save().listSkins_Full[1].isBuy && save().listSkins_Full[1].isUnlock);
  EXPECT_FALSE(save().listSkins_Full[1].play1Game_Unlock1Time);
  EXPECT_EQ(save().idSkin_Full, 1);
  EXPECT_TRUE(gift(2).img_IconSkinFull->object().activeSelf());
  EXPECT_EQ(t.form->text_BtnLoseIt->text(), "Continue");
  t.run.harness.AdvanceGame(2.1);
  EXPECT_EQ(t.form->modelChar->idSkin_Full, 1);

  // An opened box is empty: pressing it again asks for no ad and grants nothing.
  const std::size_t asked = t.max->rewarded.size();
  t.form->Btn_OpenGift(2);
  t.form->Btn_OpenGift(0);
  EXPECT_EQ(t.max->rewarded.size(), asked);
  EXPECT_EQ(t.form->amountOpenGift, 3);
}

TEST_F(WinAllTest, WhenTheHandSkinIsOwnedTheSecondGiftIsGold) {
  save().amountWinAll = 1;
  // With every hand skin owned there is none to choose, and idSkinHand becomes -1.
  for (auto& s : save().listSkins_Hand) s.isBuy = true;
  t.Enter();
  t.UntilReady();
  EXPECT_EQ(t.form->idSkinHand, -1);
  OpenFreeGold();
  const int gold = save().gold;
  // The last box is opened second and still follows the second gift's rule: contents depend on the
  // order of opening, not on the box's place.
  t.form->Btn_OpenGift(2);
  EXPECT_EQ(gift(2).txt_Money->text(), "500");
  ASSERT_TRUE(t.Until([&] { return save().gold == gold + 500; }, 5.0));
  EXPECT_EQ(t.Earned("500 OpenGift_WinAll"), 2);
  EXPECT_FALSE(t.form->isOpenedSkin);
}

TEST_F(WinAllTest, TheGoldIsTripledOnceAndOnlyForAWatchedAd) {
  save().amountWinAll = 1;
  t.Enter();
  t.UntilReady();
  OpenFreeGold();
  const int gold = save().gold;
  t.form->BtnLoseIt();
  EXPECT_TRUE(t.form->obj_PopupOfferX3->activeSelf());
  EXPECT_FALSE(t.form->obj_Character->activeSelf());
  EXPECT_EQ(t.max->interstitials.size(), 1u);  // only the one on opening

  t.max->fill = false;
  t.form->Btn_ExtraMoney();
  // Time is allowed to pass so that a payment arriving late would show up too.
  t.run.harness.AdvanceGame(3.0);
  EXPECT_EQ(save().gold, gold);
  EXPECT_FALSE(t.form->isClaimedX3());

  t.max->fill = true;
  t.form->Btn_ExtraMoney();
  // Once granted, a second press asks for no other ad.
  t.form->Btn_ExtraMoney();
  // Three presses leave two requests: the failed one and the granted one.
  EXPECT_EQ(t.max->rewarded,
            (std::vector<std::string>{"ExtraMoney_WinAll/ExtraMoney_WinAll", "ExtraMoney_WinAll/ExtraMoney_WinAll"}));
  ASSERT_TRUE(t.Until([&] { return save().gold != gold; }, 4.0));
  // The 1500 is added to the 500 already paid, not put in its place.
  EXPECT_EQ(save().gold, gold + 1500);
  EXPECT_EQ(t.Earned("1500 ExtraMoney_WinAll"), 1);
  ASSERT_TRUE(t.Until([&] { return t.Scene() == "2_WackyRun"; }, 20.0));
  // Checked again after the scene change, so that leaving does not pay a second time.
  EXPECT_EQ(save().gold, gold + 1500);
}

// Leaving by each way: which interstitial is asked for, and where the player lands with the
// ladder restarted and the difficulty raised by the win that completed it.
struct WayOut {
  // Also used as the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Boxes 1 up to this number are pressed, so with three boxes it can be 2 at most.
  int extraGifts;      // ad-paid gifts after the free one
  bool handSkinFirst;  // the free gift is the hand skin
  // Decline first opens the triple-gold offer and then refuses it; Continue expects to leave at
  // the first press.
  enum { Continue, Decline, Home } button;
  std::vector<std::string> interstitials;  // after the one on opening
  const char* scene;
};

// WinAllTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class WinAllWayOutTest : public WinAllTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WinAllWayOutTest, LandsOnTheRightScene) {
  const WayOut& w = GetParam();
  // The popup of the sixth win completes the ladder before loading the ceremony.
  save().amountWinAll = 1;
  save().difficulty = 1.0f;
  save().level = 6;
  // Completing the ladder takes level from 6 to 0, amountWinAll from 1 to 2 and difficulty from 1
  // to 2, which the end of the test checks.
  ASSERT_TRUE(game::ApplyLadderCompletion(save(), 6));
  if (!w.handSkinFirst) {
    // amountWinAll is now past 1, so the free gift could be a skin by chance; owning them all
    // leaves gold.
    for (auto& s : save().listSkins_Hand) s.isBuy = true;
  }
  t.Enter();
  t.UntilReady();
  if (w.handSkinFirst) {
    // A seed whose first draw from 0..9 is 7 or more.
    std::uint64_t seed = 1;
    for (;; ++seed) {
      engine::core::Random probe(seed);
      if (probe.Range(0, 10) >= 7) break;
    }
    engine::core::Random::Shared().Seed(seed);
  }
  t.form->Btn_OpenGift(0);
  ASSERT_TRUE(t.Until([this] { return t.WayOutShown(); }, 8.0));
  EXPECT_EQ(t.form->isOpenedSkin, w.handSkinFirst);
  for (int i = 1; i <= w.extraGifts; ++i) {
    t.form->Btn_OpenGift(i);
    // Input stays blocked while a gift is being handed out, so this waits before the next press.
    t.Until([this] { return !game::SceneManager::ins()->isInputBlocked(); }, 5.0);
  }
  // Drops the interstitial shown on opening, so only the ones caused by leaving are compared.
  t.max->interstitials.clear();
  switch (w.button) {
    case WayOut::Continue:
      t.form->BtnLoseIt();
      break;
    case WayOut::Decline:
      t.form->BtnLoseIt();
      ASSERT_TRUE(t.form->obj_PopupOfferX3->activeSelf());
      t.form->BtnLoseIt_ExtraMoney();
      break;
    case WayOut::Home:
      t.form->Btn_home();
      break;
  }
  EXPECT_EQ(t.max->interstitials, w.interstitials);
  ASSERT_TRUE(t.Until([&] { return t.Scene() == w.scene; }, 20.0)) << t.Scene();
  EXPECT_EQ(save().level, 0);
  EXPECT_EQ(save().amountWinAll, 2);
  EXPECT_FLOAT_EQ(save().difficulty, 2.0f);
  // Made a std::string because comparing two char pointers would compare addresses, not text.
  if (std::string(w.scene) == "2_WackyRun") {
    t.run.harness.AdvanceGame(0.5);
    auto* gameplay = dynamic_cast<game::Form_Gameplay*>(game::SceneManager::ins()->formGameplay.get());
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->rankCur, 2);
  }
}

// In these rows leaving after the free gift alone asks for "WinAll skip", while a player who has
// opened a second gift by watching an ad leaves without an interstitial.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WinAllWayOutTest,
    ::testing::Values(WayOut{"ContinueAfterTwoGifts", 1, false, WayOut::Continue, {}, "2_WackyRun"},
                      WayOut{"ContinueAfterASkin", 0, true, WayOut::Continue, {"WinAll skip"}, "2_WackyRun"},
                      WayOut{"DeclineTheTripleGold", 0, false, WayOut::Decline, {"WinAll skip"}, "2_WackyRun"},
                      WayOut{"HomeAfterOneGift", 0, false, WayOut::Home, {"WinAll skip"}, "Form_Home"},
                      WayOut{"HomeAfterTwoGifts", 1, false, WayOut::Home, {}, "Form_Home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GiftSkinChoice, PrefersTheListThenKeepsTheChoiceThenTakesAnyUnowned) {
  // Every skin gets the same key, so the rows differ only in how many skins there are and which
  // are owned.
  auto owned = [](std::vector<bool> bought) {
    std::vector<game::Skin_Save> list;
    for (bool b : bought) {
      list.emplace_back("k");
      list.back().isBuy = b;
    }
    return list;
  };
  struct Case {
    std::vector<int> preferred;
    std::vector<bool> bought;
    // -1 means no choice was made earlier; as the expected value it means no skin is left to give.
    int current;
    int expected;
  };
  const Case cases[] = {
      {{2, 1}, {false, false, false}, -1, 2},  // the first preferred that is not owned
      {{2, 1}, {false, false, true}, -1, 1},
      {{9, -1, 0}, {false, false}, -1, 0},  // ids outside the catalogue are passed over
      {{1}, {false, true}, 0, 0},           // the earlier choice stays when the list is used up
      {{1}, {true, true, false}, -1, 2},    // else the first skin not owned
      {{}, {true, true}, -1, -1},           // nothing left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::ChooseGiftSkin(c.preferred, owned(c.bought), c.current), c.expected);
  }
}

TEST(WinAllContent, TheShippedScreenOffersSkinsOfTheShippedCatalogueAndABadFileFallsBack) {
  const game::WinAllContent shipped = game::LoadWinAllContent(game::AssetsDir() + "/trophy/win_all.json");
  game::Catalog catalog = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
  EXPECT_GT(shipped.gold, 0);
  // The loops below would pass on an empty list without checking anything, so empty lists are
  // ruled out first.
  ASSERT_FALSE(shipped.listIDSkinFull.empty());
  ASSERT_FALSE(shipped.listIDSkinHand.empty());
  // The ids are positions in the catalogue's arrays, so each must be below the array's size.
  for (int id : shipped.listIDSkinFull) EXPECT_LT(id, static_cast<int>(catalog.arrayDataSkin_Full.size()));
  for (int id : shipped.listIDSkinHand) EXPECT_LT(id, static_cast<int>(catalog.arrayDataSkin_Hand.size()));

  const auto dir = spine_test::NewTempDir();
  const std::string bad = (dir / "win_all.json").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(bad) << R"({"gold": "lots", "listIDSkinHand": [1, "x"]})";
  LogCapture logs;
  const game::WinAllContent read = game::LoadWinAllContent(bad);
  // Each bad value is handled by itself: the text in gold gives way to 500, while the list drops
  // "x" and keeps 1.
  EXPECT_EQ(read.gold, 500);
  EXPECT_EQ(read.listIDSkinHand, std::vector<int>{1});
  EXPECT_TRUE(logs.Contains("Lỗi LoadCatalog:" + bad + ": field 'gold'"));
  std::filesystem::remove_all(dir);
}

}  // namespace

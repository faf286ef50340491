// The skin earned by winning: which skin is chosen (authored sequence, then random unowned ones,
// alternating hair and hand), the percentage shown, the fill animation's end, the grant, and
// the cases where nothing or nothing new can be offered.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/ui/model_view.h"
#include "engine/ui/text.h"
#include "tests/game/ui/end_fixture.h"

namespace {

using end_test::EndFixture;
using game::CharSkin_Type;
using game::Popup_EndGame_SkinOffer;
using Skin = game::Popup_EndGame_SkinOffer::Skin;

game::Data_Skin Entry(const std::string& key, CharSkin_Type type) {
  game::Data_Skin d;
  d.keyID = key;
  d.type = type;
  return d;
}

// The fixture builds the end popup under the popup canvas of a running game and keeps plain
// pointers into that tree. The members are initialised before the constructor body runs, so `f` is
// ready when the body uses it.
struct SkinOfferTest : ::testing::Test {
  SkinOfferTest() {
    engine::core::Object& root = f.run.world().Instantiate(game::PopupEndGameTemplate(), f.sm->popupCanvas.get());
    popup = root.GetComponentInChildren<game::Popup_EndGame>(true);
    offer = root.GetComponentInChildren<Popup_EndGame_SkinOffer>(true);
  }
  game::GameSave& save() { return f.save(); }
  // Marks entries by key in the save's own list; a key that is not there changes nothing and
  // raises no failure, so a misspelt one shows up only in later expectations.
  void Buy(std::vector<game::Skin_Save>& list, const std::string& key) {
    for (auto& s : list) {
      if (s.keyID == key) s.isBuy = true;
    }
  }
  std::string Offered() const { return offer->currentSkin ? offer->currentSkin->keyID : std::string(); }

  EndFixture f;
  game::Popup_EndGame* popup = nullptr;
  Popup_EndGame_SkinOffer* offer = nullptr;
};

TEST(SkinOfferText, PercentRoundsHalvesToEven) {
  struct Case {
    float fill;
    const char* text;
  };
  // The eighths are exact in binary, so 62.5, 12.5 and 37.5 are true ties and go to 62, 12 and 38.
  // The last case shows that a fill above one is not clamped.
  for (Case c : {Case{0.625f, "62%"}, Case{0.675f, "68%"}, Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.0f, "0%"},
                 Case{1.0f, "100%"}, Case{1.5f, "150%"}}) {
    EXPECT_EQ(Popup_EndGame_SkinOffer::PercentText(c.fill), c.text) << c.fill;
  }
}

TEST_F(SkinOfferTest, TheSequenceWalksPastOwnedEntriesAndLeavesTheCounterPastTheShownOne) {
  offer->datasSkin = {Entry("Hair_Cap", CharSkin_Type::Hat), Entry("hand_Fish", CharSkin_Type::Hand),
                      Entry("Hair_Bow", CharSkin_Type::Hat), Entry("hand_Bat", CharSkin_Type::Hand)};
  Buy(save().listSkins_Hair, "Hair_Cap");
  Buy(save().listSkins_Hand, "hand_Fish");
  popup->currentProcess = 50.0f;
  offer->ShowOffer();
  EXPECT_EQ(Offered(), "Hair_Bow");
  // Entries 0 and 1 are owned and passed over, Hair_Bow at index 2 is shown, and the counter ends
  // one past it.
  EXPECT_EQ(save().countTimeShowOffer_EndGame, 3);
  EXPECT_EQ(save().currentSkinUnlock.keyID, "Hair_Bow");
  EXPECT_EQ(offer->skin, Skin::hair);
  EXPECT_FLOAT_EQ(offer->main->fillAmount(), 0.5f);
  EXPECT_EQ(popup->txt_progress->text(), "50%");
  // An unowned entry at the counter is shown without moving it.
  save().currentSkinUnlock = game::Skin_Save(std::string());
  // Index 3 is hand_Bat, which nobody has bought, so this call has no owned entry to skip.
  save().countTimeShowOffer_EndGame = 3;
  offer->ShowOffer();
  EXPECT_EQ(Offered(), "hand_Bat");
  EXPECT_EQ(save().countTimeShowOffer_EndGame, 3);
}

TEST_F(SkinOfferTest, AnOfferInProgressStaysUntilItsSkinIsBoughtThenARandomOneOfTheSameKind) {
  save().currentSkinUnlock = game::Skin_Save("hand_Bat");
  offer->skin = Skin::hand;
  offer->ShowOffer();
  EXPECT_EQ(Offered(), "hand_Bat");
  Buy(save().listSkins_Hand, "hand_Bat");
  offer->ShowOffer();
  // The pick is random, so naming an exact key relies on hand_Fish being the only hand skin left
  // to buy.
  EXPECT_EQ(Offered(), "hand_Fish");
  EXPECT_EQ(save().currentSkinUnlock.keyID, "hand_Fish");
}

TEST_F(SkinOfferTest, AKindWithEverythingBoughtGivesWayToTheOther) {
  Buy(save().listSkins_Hair, "Hair_Cap");
  Buy(save().listSkins_Hair, "Hair_Bow");
  offer->skin = Skin::hair;
  offer->ShowOffer();
  EXPECT_EQ(offer->skin, Skin::hand);
  // Only the kind is checked, because either hand skin may be picked.
  EXPECT_NE(Offered().find("hand"), std::string::npos);
}

TEST_F(SkinOfferTest, WithEverySkinBoughtTheOfferHidesAndTheButtonsComeAtOnce) {
  // The loop takes pointers because a braced list of the vectors themselves would hold copies, and
  // the save would stay unchanged.
  for (auto* list : {&save().listSkins_Hair, &save().listSkins_Hand}) {
    for (auto& s : *list) s.isBuy = true;
  }
  // A full bar beforehand makes the reset to zero below visible.
  save().progressSkin = 100.0f;
  offer->ShowOffer();
  EXPECT_TRUE(offer->hasNothingToOffer());
  EXPECT_FLOAT_EQ(save().progressSkin, 0.0f);
  EXPECT_FALSE(offer->main->object().activeSelf());
  EXPECT_FALSE(popup->txt_progress->object().activeSelf());
  f.run.harness.AdvanceGame(0.6);
  // The plain triple-gold offer, not the skin: there is none to give.
  EXPECT_TRUE(popup->areButtonsReady());
  EXPECT_TRUE(popup->obj_Case1_NoOffer->activeSelf());
  // The fill animation that follows the interstitial does not call the buttons again.
  bool completed = false;
  offer->OnProgressComplete = [&completed] { completed = true; };
  offer->CallRunProcess();
  // Five seconds is longer than the 4.5 in which the next test sees its fill complete, so a
  // callback still unset here was not merely late.
  f.run.harness.AdvanceGame(5.0);
  EXPECT_FALSE(completed);
}

TEST_F(SkinOfferTest, WhenEveryUnboughtSkinIsAuthoredTheRandomPickStillOffersOneAndTheFillCompletes) {
  offer->datasSkin = {Entry("Hair_Cap", CharSkin_Type::Hat), Entry("Hair_Bow", CharSkin_Type::Hat)};
  save().countTimeShowOffer_EndGame = 2;  // the sequence is used up
  offer->skin = Skin::hair;
  // Both unbought hair skins are in the authored list, which leaves no candidates; the offer below
  // must therefore come from a wider choice.
  EXPECT_TRUE(
      Popup_EndGame_SkinOffer::RandomCandidates(save(), f.run.gm->catalog, Skin::hair, offer->datasSkin).empty());
  offer->ShowOffer();
  EXPECT_EQ(Offered(), "Hair_Cap");
  // The fill runs from the popup's `currentProcess` to the save's `progressSkin`, here from 0.5 to
  // 1.0.
  popup->currentProcess = 50.0f;
  save().progressSkin = 100.0f;
  // A count rather than a flag also catches a callback that fires twice.
  int completed = 0;
  offer->OnProgressComplete = [&completed] { ++completed; };
  offer->CallRunProcess();
  f.run.harness.AdvanceGame(1.0);
  EXPECT_FLOAT_EQ(offer->main->fillAmount(), 0.5f);  // held for the delay
  f.run.harness.AdvanceGame(3.5);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(offer->main->fillAmount(), 1.0f);
  EXPECT_EQ(popup->txt_progress->text(), "100%");
}

TEST_F(SkinOfferTest, AnEntryOfAnotherTypeCountsAsNotOwnedWithALogLine) {
  engine::platform::LogCapture log;
  // Ownership is looked up for hair and hand entries, so a Full entry gets false as its answer.
  EXPECT_FALSE(Popup_EndGame_SkinOffer::CheckDataSkinIsOwn(save(), Entry("Full_A", CharSkin_Type::Full)));
  EXPECT_TRUE(log.Contains("CheckDataSkinIsOwn bi loi~"));
}

TEST_F(SkinOfferTest, TheGrantBuysAndWearsTheOfferedSkinOnly) {
  // An offer already in progress is kept by ShowOffer, which fixes the skin to be granted instead
  // of leaving it to the sequence or chance.
  save().currentSkinUnlock = game::Skin_Save("Hair_Bow");
  offer->ShowOffer();
  offer->GetSkin();
  EXPECT_TRUE(save().listSkins_Hair[1].isBuy);
  EXPECT_TRUE(save().listSkins_Hair[1].isUnlock);
  EXPECT_FALSE(save().listSkins_Hair[1].play1Game_Unlock1Time);
  EXPECT_FALSE(save().listSkins_Hair[0].isBuy);
  // The worn skin is stored as a position in the hair list, and Hair_Bow is at 1.
  EXPECT_EQ(save().idSkin_Hair, 1);
  // A skin the record does not know is reported, not granted.
  engine::platform::LogCapture log;
  // Setting `currentSkin` directly bypasses ShowOffer, so GetSkin meets a key that no list entry
  // has.
  offer->currentSkin = Entry("Hair_Gone", CharSkin_Type::Hat);
  offer->GetSkin();
  EXPECT_TRUE(log.Contains("Ko thể tìm thấy SkinOffer phù hợp"));
  EXPECT_EQ(save().idSkin_Hair, 1);
}

}  // namespace

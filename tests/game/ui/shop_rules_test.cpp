// The skin shop: which tab and card it opens on, previews that never reach the save record,
// wearing, buying for gold (never below zero), one-match trials by ad, the equip toggle, the
// order and scrolling of its lists.
#include <gtest/gtest.h>

#include "engine/ui/scroll_view.h"
#include "game/core/screen_text.h"
#include "game/ui/card_skin.h"
#include "game/ui/popup_skin.h"
#include "tests/game/ui/home_fixture.h"

namespace {

using namespace home_test;
using game::Popup_Skin;

// Drives the skin shop through its buttons and cards as a player would, then compares the save
// record, the previewed model, the card states and the panels. OpenShop has to run first: it opens
// the home screen, enters the shop from there and fills the `shop` pointer that Card and the tests
// rely on. In the record an id of -1 means nothing is worn in that category, and an outfit
// excludes the hair, hand and body skins. The list scrolling formula is checked apart, without a
// shop.
class ShopTest : public HomeTest {
 protected:
  // `before` goes to OpenHome to prepare the record or the catalog ahead of the shop. A frame runs
  // after opening so that the tests look at a shop that has been updated once.
  Popup_Skin& OpenShop(const std::function<void(game::GameSave&)>& before = nullptr) {
    OpenHome(before);
    home->Btn_Skin_Outfit();
    shop = dynamic_cast<Popup_Skin*>(sm->popup_Skin.get());
    EXPECT_NE(shop, nullptr);
    run.harness.Step();
    return *shop;
  }
  // Dereferences the card directly, so it takes only ids that have a card in that category.
  game::Card_Skin& Card(int category, int id) { return *shop->CardOf(category, id); }
  Popup_Skin* shop = nullptr;
};

TEST_F(ShopTest, OpensOnTheTabOfTheWornSkinWithItsCardWornAndSelected) {
  OpenShop();
  struct Case {
    int full, hair, hand;
    int tab;
  };
  // An outfit opens the outfit tab; otherwise hair goes before hand, as the second row with both
  // worn shows, and the body tab is what remains when none of the three is worn.
  const Case cases[] = {{1, -1, -1, Popup_Skin::kFull},
                        {-1, 2, 0, Popup_Skin::kHair},
                        {-1, -1, 1, Popup_Skin::kHand},
                        {-1, -1, -1, Popup_Skin::kBody}};
  for (const Case& c : cases) {
    // The tab is chosen on opening, so the record is changed while the shop is closed. The same
    // popup object is shown again, which keeps `shop` valid through the rounds.
    shop->Close(true);
    save().idSkin_Full = c.full;
    save().idSkin_Hair = c.hair;
    save().idSkin_Hand = c.hand;
    save().idSkin_Body = c.full >= 0 ? -1 : 0;
    sm->ShowPopup_Skin();
    EXPECT_EQ(shop->tab, c.tab) << c.full << " " << c.hair << " " << c.hand;
    EXPECT_TRUE(shop->tabs[static_cast<std::size_t>(c.tab)].obj_ListCardSkins->activeSelf());
    // The modulo wraps around the four tabs, so the last one is compared with the first.
    EXPECT_FALSE(shop->tabs[static_cast<std::size_t>((c.tab + 1) % 4)].obj_ListCardSkins->activeSelf());
  }
  shop->Close(true);
  save().idSkin_Hair = 2;
  sm->ShowPopup_Skin();
  EXPECT_TRUE(Card(Popup_Skin::kHair, 2).isWearing());
  EXPECT_TRUE(Card(Popup_Skin::kHair, 2).isSelecting());
  EXPECT_FALSE(Card(Popup_Skin::kHair, 0).isSelecting());
  // The toggle has its equip look only while the shown skin is not worn; here it is worn, so the
  // button offers to take it off.
  EXPECT_FALSE(shop->isEquipLook());
  EXPECT_EQ(shop->txt_Equipp->text(), game::Say(game::TextRole::Unequip));
}

TEST_F(ShopTest, ALockedCardIsPreviewedWithItsPriceAndTheRecordStaysAsItWas) {
  OpenShop();
  shop->Btn_ChangeTab(Popup_Skin::kHair);
  // The whole record is compared as JSON, so a preview that changed any stored field would show
  // up, not just a changed hair id.
  const std::string before = game::ToJson(save());
  Card(Popup_Skin::kHair, 3).Btn_Select();
  EXPECT_EQ(shop->modelChar->idSkin_Hair, 3);
  EXPECT_TRUE(Card(Popup_Skin::kHair, 3).isSelecting());
  EXPECT_TRUE(Card(Popup_Skin::kHair, 3).isLockShown());
  EXPECT_TRUE(shop->obj_BtnSkinLock->activeSelf());
  EXPECT_FALSE(shop->obj_BtnSkinUnlock->activeSelf());
  EXPECT_EQ(shop->txt_Cost->text(), "700");
  EXPECT_EQ(game::ToJson(save()), before);
  shop->Btn_Close();
  // The preview lives on the shop's own model: the home model still has no hair after closing.
  EXPECT_EQ(home->modelChar->idSkin_Hair, -1);
  EXPECT_TRUE(home->btn_play->object().activeInHierarchy());
  EXPECT_TRUE(home->tran_RotateChars->activeSelf());
}

TEST_F(ShopTest, AVipSkinShowsNoPricePanelAndSitsAtTheEndOfItsListAndHiddenOutfitsStayHidden) {
  // The outfit is hidden in the catalog before the shop opens. It then gets position -1 and leaves
  // no gap, so outfit 1 moves up to position 0.
  OpenShop([this](game::GameSave&) { run.gm->catalog.arrayDataSkin_Full[0].HideOnIOS = true; });
  EXPECT_FALSE(Card(Popup_Skin::kFull, 0).object().activeSelf());
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kFull, 0), -1);
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kFull, 1), 0);
  shop->Btn_ChangeTab(Popup_Skin::kHair);
  Card(Popup_Skin::kHair, 1).Btn_Select();
  EXPECT_FALSE(shop->obj_BtnSkinLock->activeSelf());
  EXPECT_TRUE(Card(Popup_Skin::kHair, 1).obj_VIP->activeSelf());
  // Hair 1 is the VIP skin and goes last, while the others keep their order: ids 0, 2, 3, 1 stand
  // at positions 0, 1, 2, 3.
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kHair, 1), 3);
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kHair, 0), 0);
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kHair, 2), 1);
  EXPECT_EQ(shop->DisplayPosition(Popup_Skin::kHair, 3), 2);
}

TEST_F(ShopTest, TappingAnOwnedHairWhileInAnOutfitTakesTheOutfitOff) {
  OpenShop([](game::GameSave& s) {
    s.listSkins_Full[0].isUnlock = s.listSkins_Full[0].isBuy = true;
    s.listSkins_Hair[2].isUnlock = s.listSkins_Hair[2].isBuy = true;
    s.idSkin_Full = 0;
    s.idSkin_Hair = s.idSkin_Hand = s.idSkin_Body = -1;
  });
  shop->Btn_ChangeTab(Popup_Skin::kHair);
  // The card of an owned skin wears it at once, without the equip button, and clears the outfit.
  // The body stays at -1 here.
  Card(Popup_Skin::kHair, 2).Btn_Select();
  EXPECT_EQ(save().idSkin_Full, -1);
  EXPECT_EQ(save().idSkin_Hair, 2);
  EXPECT_EQ(save().idSkin_Body, -1);
  EXPECT_TRUE(Card(Popup_Skin::kHair, 2).isWearing());
  EXPECT_FALSE(shop->isEquipLook());
}

TEST_F(ShopTest, BuyingAnOutfitWearsItAloneAndIsSavedWithTheGoldSpent) {
  OpenShop([](game::GameSave& s) {
    s.gold = 1600;
    s.idSkin_Hair = 0;
    s.listSkins_Hair[0].isUnlock = s.listSkins_Hair[0].isBuy = true;
  });
  shop->Btn_ChangeTab(Popup_Skin::kFull);
  Card(Popup_Skin::kFull, 1).Btn_Select();
  shop->Btn_Buy();
  // 1600 - 1500 = 100. The outfit also pushes out the hair worn before, so the other three ids all
  // end at -1.
  EXPECT_EQ(save().gold, 100);
  EXPECT_EQ(save().idSkin_Full, 1);
  EXPECT_EQ(save().idSkin_Hair, -1);
  EXPECT_EQ(save().idSkin_Hand, -1);
  EXPECT_EQ(save().idSkin_Body, -1);
  EXPECT_TRUE(save().listSkins_Full[1].isBuy);
  EXPECT_TRUE(Card(Popup_Skin::kFull, 1).isWearing());
  EXPECT_FALSE(Card(Popup_Skin::kFull, 1).isLockShown());
  EXPECT_EQ(run.firebase->calls.back(), "spend money 1500 BuySkinFull_Gold");
  // Parses what was written to storage, which proves that the purchase was saved and not only
  // changed in memory.
  game::GameSaveParse stored = game::ParseGameSave(run.Stored(), static_cast<std::int32_t>(kDay));
  ASSERT_TRUE(stored.save);
  EXPECT_EQ(stored.save->gold, 100);
  EXPECT_TRUE(stored.save->listSkins_Full[1].isBuy);
  EXPECT_EQ(stored.save->idSkin_Full, 1);
  // Owned: a second press pays nothing.
  shop->Btn_Buy();
  EXPECT_EQ(save().gold, 100);
}

TEST_F(ShopTest, GoldNeverGoesBelowZeroThroughTheShop) {
  struct Case {
    int gold;
    bool bought;
  };
  // The skin costs 350, so the cases stand at nothing, one coin short and exactly enough; the last
  // one ends at 0 gold.
  const Case cases[] = {{0, false}, {349, false}, {350, true}};
  OpenShop();
  for (const Case& c : cases) {
    save().gold = c.gold;
    // A fresh entry makes the skin unowned again, or the purchase of one round would carry over
    // into the next.
    save().listSkins_Body[1] = game::Skin_Save("Body_Blue");
    shop->Btn_ChangeTab(Popup_Skin::kBody);
    Card(Popup_Skin::kBody, 1).Btn_Select();
    shop->Btn_Buy();
    // The second press must change nothing, whether the first was refused or has already paid.
    shop->Btn_Buy();
    EXPECT_EQ(save().listSkins_Body[1].isBuy, c.bought) << c.gold;
    EXPECT_EQ(save().gold, c.bought ? c.gold - 350 : c.gold) << c.gold;
    EXPECT_GE(save().gold, 0);
    EXPECT_EQ(save().idSkin_Body, c.bought ? 1 : 0);
    save().idSkin_Body = 0;
  }
}

TEST_F(ShopTest, ATrialByAdIsWornForOneMatchAndBuyingItAfterwardsEndsTheTrial) {
  OpenShop([](game::GameSave& s) { s.gold = 5000; });
  shop->Btn_ChangeTab(Popup_Skin::kHand);
  Card(Popup_Skin::kHand, 1).Btn_Select();
  // An ad that is not finished is still recorded as a request but unlocks nothing and puts nothing
  // on.
  shop->Btn_VideoAds();  // the ad is not watched to the end
  EXPECT_FALSE(save().listSkins_Hand[1].isUnlock);
  EXPECT_EQ(save().idSkin_Hand, -1);
  EXPECT_EQ(run.max->requests.back(), "TryFreeSkinHand_VideoAds/TryFree_hand_Sword");
  run.max->succeed = true;
  shop->Btn_VideoAds();
  EXPECT_TRUE(save().listSkins_Hand[1].isUnlock);
  // A trial is unlocked and flagged for one match but not bought, so it can still be paid for:
  // 5000 - 900 = 4100, and the purchase clears the flag.
  EXPECT_TRUE(save().listSkins_Hand[1].play1Game_Unlock1Time);
  EXPECT_FALSE(save().listSkins_Hand[1].isBuy);
  EXPECT_EQ(save().idSkin_Hand, 1);
  EXPECT_TRUE(shop->obj_OneTime->activeSelf());
  shop->Btn_Buy();
  EXPECT_FALSE(save().listSkins_Hand[1].play1Game_Unlock1Time);
  EXPECT_TRUE(save().listSkins_Hand[1].isBuy);
  EXPECT_EQ(save().gold, 4100);
  EXPECT_FALSE(shop->obj_OneTime->activeSelf());
}

TEST_F(ShopTest, TheToggleTakesOffToNoneExceptTheBodyWhichGoesBackToThePlainOne) {
  OpenShop([](game::GameSave& s) {
    for (auto* list : {&s.listSkins_Hair, &s.listSkins_Body, &s.listSkins_Full}) {
      for (auto& e : *list) e.isUnlock = e.isBuy = true;
    }
    s.idSkin_Hair = 3;
    s.idSkin_Body = 2;
  });
  // The worn hair decides the opening tab, and the toggle acts on the tab that is open, so this
  // must hold before the first press.
  ASSERT_EQ(shop->tab, Popup_Skin::kHair);
  shop->Btn_Unequipped();
  EXPECT_EQ(save().idSkin_Hair, -1);
  EXPECT_TRUE(shop->isEquipLook());
  EXPECT_FALSE(Card(Popup_Skin::kHair, 3).isWearing());
  EXPECT_FALSE(shop->obj_BtnSkinUnlock->activeSelf());
  Card(Popup_Skin::kHair, 3).Btn_Select();  // worn again from its card
  EXPECT_EQ(save().idSkin_Hair, 3);
  EXPECT_FALSE(shop->isEquipLook());

  shop->Btn_ChangeTab(Popup_Skin::kBody);
  shop->Btn_Unequipped();
  // The body never goes to -1 through the toggle; it falls back to skin 0, whose card then shows
  // as worn.
  EXPECT_EQ(save().idSkin_Body, 0);
  EXPECT_TRUE(Card(Popup_Skin::kBody, 0).isWearing());
  EXPECT_FALSE(Card(Popup_Skin::kBody, 2).isWearing());

  shop->Btn_ChangeTab(Popup_Skin::kFull);
  Card(Popup_Skin::kFull, 2).Btn_Select();
  EXPECT_EQ(save().idSkin_Full, 2);
  shop->Btn_Unequipped();
  EXPECT_EQ(save().idSkin_Full, -1);
  // Hair 3 was worn before the outfit went on, and taking the outfit off does not bring it back.
  EXPECT_EQ(save().idSkin_Hair, -1);
  EXPECT_EQ(save().idSkin_Body, 0);
  EXPECT_FALSE(shop->obj_BtnSkinUnlock->activeSelf());
}

TEST(ShopScroll, AListStandsWhereTheCardShows) {
  struct Case {
    int p, n;
    float position;
  };
  // In a list of 20, card 5 still leaves it at the start, card 6 gives 0.1 and card 10 gives 0.5,
  // while card 14 already puts it at the end. A list of four stays at 0 even for its last card.
  const Case cases[] = {{10, 20, 0.5f}, {0, 20, 0.0f}, {5, 20, 0.0f}, {6, 20, 0.1f}, {14, 20, 1.0f}, {3, 4, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(game::ShopScrollPosition(c.p, c.n), c.position) << c.p << "/" << c.n;
}

TEST_F(ShopTest, DraggingOverThePreviewTurnsItAndElsewhereDoesNot) {
  OpenShop();
  engine::core::Object& model = shop->modelChar->object();
  const float yaw = model.eulerAngles().y;
  // The preview stands in the upper middle of the 540 x 960 screen.
  run.harness.Press(270, 560);
  run.harness.Step();
  run.harness.DragTo(230, 560);
  run.harness.Step();
  run.harness.Release();
  run.harness.Step();
  // Dragging 40 units to the left turns the model by 26 degrees, or 0.65 per unit. Adding 720
  // keeps the difference positive before fmod, so a yaw that wrapped past 360 still compares
  // correctly.
  EXPECT_NEAR(std::fmod(model.eulerAngles().y - yaw + 720.0f, 360.0f), 26.0f, 0.5f);
  const float after = model.eulerAngles().y;
  // This drag is longer, 70 units, and would turn the model by about 45 degrees if the preview
  // reacted to it.
  run.harness.Press(270, 100);  // on the cards
  run.harness.Step();
  run.harness.DragTo(200, 100);
  run.harness.Step();
  run.harness.Release();
  run.harness.Step();
  EXPECT_NEAR(model.eulerAngles().y, after, 0.01f);
}

}  // namespace

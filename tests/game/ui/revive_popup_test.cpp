// The revive popup: its prices, the real-time countdown under the pause, reviving by gold or by
// an advertisement exactly once, and every way it ends in a lost match.
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/match/match_scene.h"
#include "game/match/minigame_manager.h"
#include "game/match/player.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "tests/game/ui/end_fixture.h"

namespace {

using end_test::AdScript;
using end_test::EndFixture;
using game::Popup_Revive;

// Checks the revive popup at three depths: the price formula alone, the popup opened through a
// scene manager with no match behind it, and the popup raised by deaths in a running match. The
// fixtures set the gold, open the popup or kill the character, then press its buttons and read
// back the save record, the pause flag, the analytics log and the revive count. Real time drives
// the countdown while the game is paused, and game time has to run again before a loss reaches the
// record.
TEST(RevivePrice, GrowsPerReviveAndStopsAtTheCap) {
  struct Case {
    int used;
    // Needs 64 bits for the extreme cases: seven revives with both prices at the 32-bit maximum
    // come to 8 x 2147483647 before the cap brings them down to 300.
    std::int64_t start, increase;
    int price;
  };
  constexpr std::int64_t kBig = std::numeric_limits<std::int32_t>::max();
  // The expected price is start + used x increase, capped at 300: 100 + 2 x 100 gives 300, and a
  // third earlier revive would make it 400 but stays at 300. With both prices at zero it stays 0
  // even after four revives.
  for (Case c :
       {Case{0, 100, 100, 100}, Case{1, 100, 100, 200}, Case{2, 100, 100, 300}, Case{3, 100, 100, 300},
        Case{0, 0, 0, 0}, Case{4, 0, 0, 0}, Case{0, 250, 10, 250}, Case{7, kBig, kBig, 300}, Case{1, 100, kBig, 300}}) {
    EXPECT_EQ(Popup_Revive::CostRevive(c.used, c.start, c.increase), c.price)
        << c.used << " " << c.start << " " << c.increase;
  }
  EXPECT_LE(Popup_Revive::CostRevive(0, -50, 0), 0);
}

struct ReviveTest : ::testing::Test {
  // Sets the gold before the popup is shown, because the choice of gold button depends on it, and
  // clears `revived` so that each opening counts its own callbacks. Returns null if what was shown
  // is not a Popup_Revive.
  Popup_Revive* Open(int gold) {
    f.save().gold = gold;
    revived = 0;
    auto* p = dynamic_cast<Popup_Revive*>(f.sm->ShowPopup_Revive([this] { ++revived; }));
    f.run.harness.Step();
    return p;
  }
  // Without an argument, Open only reports whether the popup is on screen; one that was not
  // created yet counts as closed.
  bool Open() const { return f.sm->popup_Revive && f.sm->popup_Revive->object().activeSelf(); }
  bool EndBooked() { return f.save().levelEnded == 1; }

  EndFixture f;
  int revived = 0;
};

TEST_F(ReviveTest, TheCountdownRunsOnRealTimeUnderThePauseAndLosesAfterZero) {
  Popup_Revive* p = Open(0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(f.sm->isPause);
  const double gameStart = f.run.harness.clock().gameTime();
  // Four steps and not three: "0" stays up for a whole step of its own, and the popup closes at
  // the end of that one.
  for (const char* shown : {"3", "2", "1", "0"}) {
    EXPECT_EQ(p->txt_Time->text(), shown);
    EXPECT_TRUE(Open());
    f.run.harness.AdvanceReal(Popup_Revive::kCountdownStep);
  }
  EXPECT_FALSE(Open());
  EXPECT_FALSE(f.sm->isPause);
  EXPECT_LT(f.run.harness.clock().gameTime() - gameStart, 0.1);  // the match stood still meanwhile
  // The loss is booked on the game clock, so it arrives only after the pause has lifted and a
  // little game time has passed.
  f.run.harness.AdvanceGame(0.2);
  EXPECT_TRUE(EndBooked());
  EXPECT_EQ(revived, 0);
}

TEST_F(ReviveTest, GoldRevivesOnceAndLowersTheCounterAtOnce) {
  Popup_Revive* p = Open(150);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->obj_BtnReviveGold_On->activeSelf());
  EXPECT_FALSE(p->obj_BtnReviveGold_Off->activeSelf());
  EXPECT_EQ(p->txt_GoldOn->text(), "100");  // the coin beside it, no currency sign
  p->Btn_ReviveByGold();
  // The second press and the surrender reach a popup that is already answered, so the callback
  // count stays at 1 and the gold at 150 - 100 = 50.
  p->Btn_ReviveByGold();
  p->Btn_LoseIt();
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(f.save().gold, 50);
  EXPECT_EQ(f.sm->txt_UIMoney->text(), "50");
  EXPECT_FALSE(Open());
  EXPECT_FALSE(f.sm->isPause);
  EXPECT_FALSE(f.sm->obj_Gold->activeSelf());
  f.run.harness.AdvanceReal(5.0);
  EXPECT_FALSE(EndBooked());
  // No match runs here, so the event's minigame is checked on a real match below.
  EXPECT_EQ(f.analytics->Count("level_revive "), 1);
  EXPECT_EQ(f.analytics->Count("spend 100 Revive"), 1);
}

TEST_F(ReviveTest, TooLittleGoldShowsTheDisabledButtonWhichOnlyHoldsTheCountdown) {
  Popup_Revive* p = Open(50);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->obj_BtnReviveGold_On->activeSelf());
  EXPECT_TRUE(p->obj_BtnReviveGold_Off->activeSelf());
  // 50 gold is short of the price of 100, so the press buys nothing but stops the countdown: six
  // real seconds later it still reads "3". The loss then has to come from Btn_LoseIt.
  p->Btn_ReviveByGold();
  f.run.harness.AdvanceReal(6.0);
  EXPECT_TRUE(Open());
  EXPECT_EQ(p->txt_Time->text(), "3");
  EXPECT_EQ(f.save().gold, 50);
  p->Btn_LoseIt();
  EXPECT_FALSE(Open());
  f.run.harness.Step();  // the pause lifts at the next frame
  f.run.harness.AdvanceGame(0.2);
  EXPECT_TRUE(EndBooked());
}

TEST_F(ReviveTest, TheAdButtonKeepsItsColourThroughTheCountdownAndDimsOnlyWithoutAnAd) {
  Popup_Revive* p = Open(0);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->image_ButtonFree);
  const glm::vec4 built = p->image_ButtonFree->color();
  // White is ruled out first; otherwise a button reset to plain white could pass for one that kept
  // its colour.
  ASSERT_NE(built, glm::vec4(1.0f));
  struct Step {
    AdScript::Reward reward;
    bool ready;
  };
  // Three steps bring the countdown from 3 to 0 with the popup still open. The last round checks
  // that the colour comes back after the dimmed one.
  for (const Step s : {Step{AdScript::Reward::Grant, true}, Step{AdScript::Reward::Fail, false},
                       Step{AdScript::Reward::Grant, true}}) {
    f.max->reward = s.reward;
    f.run.harness.AdvanceReal(Popup_Revive::kCountdownStep);
    ASSERT_TRUE(Open());
    const glm::vec4 shown = p->image_ButtonFree->color();
    if (s.ready) {
      EXPECT_EQ(shown, built);
    } else {
      EXPECT_LT(shown.r + shown.g + shown.b, built.r + built.g + built.b);
      EXPECT_NE(shown, glm::vec4(1.0f));
    }
  }
}

TEST_F(ReviveTest, ARefusedAdvertisementResumesTheCountdownAndALateOneRevivesOnce) {
  Popup_Revive* p = Open(0);
  ASSERT_NE(p, nullptr);
  f.max->reward = AdScript::Reward::Fail;
  f.run.harness.AdvanceReal(Popup_Revive::kCountdownStep);
  // Refused at "2", the countdown goes on from there: one more step shows "1" instead of starting
  // over at "3".
  p->Btn_ReviveByAds();
  EXPECT_FALSE(p->isWacthingVideoAds);
  f.run.harness.AdvanceReal(Popup_Revive::kCountdownStep);
  EXPECT_EQ(p->txt_Time->text(), "1");

  // Hold leaves the reward callback in `heldEarned`, so the test decides when it arrives.
  f.max->reward = AdScript::Reward::Hold;
  p->Btn_ReviveByAds();
  f.run.harness.AdvanceReal(5.0);
  EXPECT_TRUE(Open());  // on hold while the advertisement plays
  ASSERT_EQ(f.max->heldEarned.size(), 1u);
  f.max->heldEarned[0]();
  f.max->heldEarned[0]();
  EXPECT_EQ(revived, 1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(f.save().gold, 0);
  EXPECT_EQ(f.analytics->Count("level_revive"), 1);
  f.run.harness.AdvanceReal(5.0);
  EXPECT_FALSE(EndBooked());
}

TEST_F(ReviveTest, WithFreeRemotePricesOnlyTheAdvertisementRemains) {
  // Both prices are zeroed before the popup opens. 500 gold would be plenty, so the hidden gold
  // buttons and the refused press come from the price of 0 and not from a lack of gold.
  f.run.plugin->CostReviveStart = 0;
  f.run.plugin->CostReviveIncrease = 0;
  Popup_Revive* p = Open(500);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->obj_BtnReviveGold_On->activeSelf());
  EXPECT_FALSE(p->obj_BtnReviveGold_Off->activeSelf());
  p->Btn_ReviveByGold();
  EXPECT_EQ(revived, 0);
  EXPECT_EQ(f.save().gold, 500);
}

// On a real match: the price rises with each revive of the match, and a death in the last two
// seconds loses at once.
class ReviveInMatchTest : public ::testing::Test {
 protected:
  // Physics, navigation and animation are set up on the engine before the match scene loads, and a
  // frame runs before the gameplay form is looked up.
  ReviveInMatchTest() {
    physics = std::make_unique<engine::physics::PhysicsWorld>(f.run.harness.engine());
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    navigation = std::make_unique<engine::nav::Navigation>(f.run.harness.engine(), nav);
    animation = std::make_unique<engine::anim::AnimationSystem>(f.run.harness.engine());
    game::RegisterScenes(f.run.world().scenes());
    f.run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, game::Minigame::WackyRun);
    });
    f.run.world().LoadSceneNow("Match");
    f.run.harness.Step();
    form = game::Form_Gameplay::ins();
  }
  // Kills character 0 and waits for either outcome, the popup or a booked loss. The limit of 30
  // frames keeps the wait finite if neither comes.
  void Die() {
    game::Character& p = *form->minigameManager->character(0);
    p.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
    f.run.harness.AdvanceGame(1.4);
    // The popup pauses the game as it opens: from then on only frames pass.
    for (int i = 0; i < 30 && Revive() == nullptr && f.save().levelEnded == 0; ++i) f.run.harness.Step();
  }
  game::Popup_Revive* Revive() {
    auto* sm = game::SceneManager::ins();
    return sm != nullptr && sm->popup_Revive && sm->popup_Revive->object().activeSelf()
               ? dynamic_cast<game::Popup_Revive*>(sm->popup_Revive.get())
               : nullptr;
  }

  // Declared before the three systems so that it is destroyed after them, since they are built on
  // its engine.
  EndFixture f;
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  game::Form_Gameplay* form = nullptr;
};

TEST_F(ReviveInMatchTest, EachReviveRaisesThePriceAndTheLastSecondsLoseAtOnce) {
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->minigameManager);
  f.save().gold = 1000;
  form->minigameManager->isPlayerReviveFree = false;
  form->minigameManager->StartGame();
  // Each round pays the price raised by the one before: 100 + 200 + 300 = 600, which leaves 400 of
  // the 1000 gold.
  for (int price : {100, 200, 300}) {
    SCOPED_TRACE(price);
    Die();
    game::Popup_Revive* p = Revive();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->costRevive, price);
    p->Btn_ReviveByGold();
    f.run.harness.Step();
    f.run.harness.AdvanceGame(2.0);
  }
  EXPECT_EQ(form->amountRevive, 3);
  EXPECT_EQ(f.save().gold, 400);
  EXPECT_EQ(f.analytics->Count("level_revive WackyRun 1 gold"), 3);
  // With two seconds left the death skips the popup, and the match counts as a single failure
  // despite the three revives before it.
  form->timeCur = 2;
  Die();
  EXPECT_EQ(Revive(), nullptr);
  EXPECT_FALSE(game::SceneManager::ins()->isPause);
  f.run.harness.Step();
  f.run.harness.AdvanceGame(0.2);
  EXPECT_EQ(f.save().levelEnded, 1);
  EXPECT_EQ(f.save().amountFailInLevelCur, 1);
}

}  // namespace

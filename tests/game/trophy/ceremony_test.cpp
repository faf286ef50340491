// The ceremony itself: the trophy lift on the first frame, the money shower after its pause,
// the same sequence whichever way the scene is entered, the gift box's animations and the
// autoplay policy's way through.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/match/player.h"
#include "game/trophy/scene_nang_cup_manager.h"
#include "tests/game/trophy/trophy_fixture.h"

namespace {

using trophy_test::TrophyRun;

game::NangCup_Manager* MoneyOf(engine::core::World& w) {
  engine::core::Object* o = w.FindObject("Ceremony");
  return o != nullptr ? o->GetComponent<game::NangCup_Manager>() : nullptr;
}

struct Entry {
  const char* name;
  const char* from;  // the scene the ceremony is loaded from
  float wait;        // the money shower's pause
};

class CeremonyTest : public ::testing::TestWithParam<Entry> {};

TEST_P(CeremonyTest, TheTrophyIsLiftedAtOnceAndTheMoneyFallsAfterThePause) {
  const Entry& e = GetParam();
  TrophyRun t;
  t.run.world().LoadSceneNow(e.from);
  t.run.harness.Step(3);
  t.run.world().scenes().Register("Ceremony_Test", [&e](engine::core::World& w) {
    game::BuildSceneNangCup(w);
    if (auto* m = MoneyOf(w)) m->timeWaitToAction = e.wait;
  });
  t.run.world().LoadSceneNow("Ceremony_Test");
  game::NangCup_Manager* money = MoneyOf(t.run.world());
  ASSERT_NE(money, nullptr);
  EXPECT_FALSE(money->FX_MoneyFlow->activeSelf());
  t.run.harness.Step();
  auto* form = dynamic_cast<game::Form_WinAll*>(game::SceneManager::ins()->formCurrent.get());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isOpened);
  engine::anim::Animator* animator = form->modelChar->animator.get();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->CurrentStateName(), "VictoryCup");
  if (e.wait == 0.0f) {
    t.run.harness.Step();
    EXPECT_TRUE(money->FX_MoneyFlow->activeSelf());
  } else {
    t.run.harness.AdvanceGame(e.wait - 0.1);
    EXPECT_FALSE(money->FX_MoneyFlow->activeSelf());
    t.run.harness.AdvanceGame(0.15);
    EXPECT_TRUE(money->FX_MoneyFlow->activeSelf());
  }
  // The lift (played once more for the reward screen's trigger) settles into holding the cup up.
  t.run.harness.AdvanceGame(2.5);
  EXPECT_EQ(animator->CurrentStateName(), "VictoryCupHold");
}

INSTANTIATE_TEST_SUITE_P(Entries, CeremonyTest,
                         ::testing::Values(Entry{"FromTheLadderNoPause", "Boot", 0.0f},
                                           Entry{"FromTheLadder", "Boot", 1.2f}, Entry{"FromHome", "Form_Home", 1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

engine::core::Object* FindDeep(engine::core::Object& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    if (engine::core::Object* found = FindDeep(root.child(i), name)) return found;
  }
  return nullptr;
}

// From the first frame through the lift, the hold and the gifts, each hand stays on the handle
// of its own side, and the cup stays in front of the chest, under the face.
TEST(CeremonyPose, BothHandsHoldTheTrophyByItsHandlesInFrontOfTheChest) {
  TrophyRun t;
  t.save().amountWinAll = 1;
  game::Form_WinAll& form = t.Enter();
  ASSERT_NE(form.modelChar, nullptr);
  engine::core::Object& model = form.modelChar->object();
  engine::core::Object* trophy = t.run.world().FindObject("Trophy");
  ASSERT_NE(trophy, nullptr);
  struct Hold {
    const char* hand;
    const char* shoulder;
  };
  const Hold holds[] = {{"L_Hand", "L_Shoulder"}, {"R_Hand", "R_Shoulder"}};
  engine::core::Object* head = FindDeep(model, "mesh_Head");
  engine::core::Object* chest = FindDeep(model, "mesh_Chest");
  ASSERT_TRUE(head != nullptr && chest != nullptr);
  for (int frame = 0; frame < 8 * 60; ++frame) {
    t.run.harness.Step();
    if (frame == 3 * 60) form.Btn_OpenGift(0);
    for (const Hold& h : holds) {
      engine::core::Object* hand = FindDeep(model, h.hand);
      const float side = FindDeep(model, h.shoulder)->position().x;
      engine::core::Object* grips[] = {trophy->FindChild("Grip_L"), trophy->FindChild("Grip_R")};
      ASSERT_TRUE(hand != nullptr && grips[0] != nullptr && grips[1] != nullptr);
      // The grip on the hand's own side of the body.
      engine::core::Object* grip =
          (grips[0]->position().x - trophy->position().x) * (side - trophy->position().x) > 0.0f ? grips[0] : grips[1];
      const float d = glm::distance(hand->position(), grip->position());
      ASSERT_LT(d, 0.02f) << h.hand << " at frame " << frame;
    }
    const glm::vec3 facing = form.modelChar->object().forward();
    const glm::vec3 bowl = trophy->FindChild("Bowl")->position();
    ASSERT_GT(glm::dot(bowl - chest->position(), facing), 0.1f)
        << "the cup is not in front of the chest, frame " << frame;
    ASSERT_LT(trophy->FindChild("Rim")->position().y, head->position().y - 0.1f)
        << "the cup covers the face, frame " << frame;
  }
}

TEST(GiftBoxAnimation, PlaysByNameWithTheLoopFlagOfThePlay) {
  TrophyRun t;
  t.Enter();
  t.run.harness.Step();
  game::GiftBoxAnimation& ani = *t.form->listGift[0]->aniGift;
  engine::anim::Animator& animator = *ani.animator;
  engine::core::Object* lid = animator.Bone("Lid");
  ASSERT_NE(lid, nullptr);
  ASSERT_NE(animator.Bone("Prize"), nullptr);

  ASSERT_TRUE(ani.PlayAnimation("open", false));
  t.run.harness.AdvanceGame(2.0);
  EXPECT_EQ(animator.CurrentStateName(), "open#once");
  EXPECT_GE(animator.NormalizedTime(), 1.0f);
  EXPECT_LT(lid->localScale().x, 0.05f);  // the lid has flown off and stays gone

  ASSERT_TRUE(ani.PlayAnimation("open", true));
  t.run.harness.AdvanceGame(0.9);
  EXPECT_GT(lid->localScale().x, 0.05f);  // looping, it came back for another pass

  engine::platform::LogCapture logs;
  EXPECT_FALSE(ani.PlayAnimation("dance", true));
  EXPECT_EQ(ani.current, "open");
  EXPECT_TRUE(logs.Contains("no state 'dance#loop'"));
}

TEST(WinAllAutoplay, OpensTheFirstGiftAndGoesOnToTheNextMatch) {
  for (const int ladders : {1, 2}) {
    TrophyRun t;
    t.run.options.autoplay = true;
    t.save().amountWinAll = ladders;
    t.save().gold = 0;
    t.Enter();
    ASSERT_TRUE(t.Until([&] { return t.Scene() == "2_WackyRun"; }, 40.0)) << "ladders " << ladders;
    if (ladders == 1) {
      EXPECT_EQ(t.save().gold, 500);  // the first ladder's free gift is gold
    }
    // Every other ladder the policy also asks for a second gift.
    EXPECT_EQ(t.max->rewarded.size(), ladders % 2 == 1 ? 1u : 0u);
  }
}

}  // namespace

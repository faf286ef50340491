// A returning player's session on the shipped game: it lands on the home screen, the shop sells
// a body skin for the gold the player has, and the next match shows the player wearing it.
#include <gtest/gtest.h>

#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/scenes.h"
#include "game/ui/card_skin.h"
#include "game/ui/form_home.h"
#include "game/ui/popup_skin.h"
#include "game/ui/popup_turn_on_internet.h"
#include "tests/game/spine_fixture.h"

namespace {

using namespace spine_test;

// Steps one frame at a time until the condition holds or the given seconds of game time have
// passed. The condition is asked once more at the end, so one met by the last step counts as
// success and not as a timeout.
bool StepUntil(GameRun& run, const std::function<bool()>& done, double seconds) {
  const double start = run.harness.clock().gameTime();
  while (!done() && run.harness.clock().gameTime() - start < seconds) run.harness.Step();
  return done();
}

TEST(HomeSession, ASkinBoughtAtHomeIsWornInTheNextMatch) {
  const auto dir = NewTempDir();
  // The check stays in force for the whole process, not just for one run, so both sessions see a
  // connection whatever the machine has. The last lines of the test take it away again.
  game::SetConnectionCheck([] { return true; });
  {
    // Both runs use the same directory. The first goes straight into a match and leaves its record
    // there, which is why the second lands on Form_Home. The inner block destroys the first run
    // before the second is built.
    GameRun first(dir);
    first.options.noPlayer = true;
    game::RegisterScenes(first.world().scenes());
    first.world().LoadSceneNow(game::kFirstScene);
    ASSERT_TRUE(StepUntil(
        first, [&] { return first.world().currentScene() == "2_WackyRun"; }, 20.0));
    first.harness.engine().Quit();
  }
  GameRun second(dir);
  game::RegisterScenes(second.world().scenes());
  second.world().LoadSceneNow(game::kFirstScene);
  ASSERT_TRUE(StepUntil(
      second, [&] { return second.world().currentScene() == "Form_Home"; }, 20.0));
  second.harness.Step(3);
  game::SceneManager* sm = game::SceneManager::ins();
  auto* home = dynamic_cast<game::Form_Home*>(sm->formHome.get());
  ASSERT_NE(home, nullptr);
  // A new run's session clock allows the free-skin offer; the player turns it down.
  if (game::PopupBase* offer = sm->popup_OfferFreeSkin.get(); offer != nullptr && offer->isOpened) offer->Close(true);

  game::GameSave& save = *game::DataManager::ins()->gameSave;
  const auto& bodies = game::GameManager::ins()->catalog.arrayDataSkin_Body;
  int target = -1;
  // The search starts at 1 and leaves -1 when nothing qualifies, so the assertion after the loop
  // catches an empty result.
  for (int i = 1; i < static_cast<int>(bodies.size()); ++i) {
    if (!save.listSkins_Body[static_cast<std::size_t>(i)].isUnlock && !bodies[static_cast<std::size_t>(i)].isVip) {
      target = i;
      break;
    }
  }
  ASSERT_GT(target, 0);
  // Ten more than the price: a skin costing 500 gives a purse of 510, and exactly 10 must be left
  // after buying.
  save.gold = bodies[static_cast<std::size_t>(target)].cost + 10;

  home->Btn_Skin_Outfit();
  auto* shop = dynamic_cast<game::Popup_Skin*>(sm->popup_Skin.get());
  ASSERT_NE(shop, nullptr);
  second.harness.Step();
  shop->Btn_ChangeTab(game::Popup_Skin::kBody);
  game::Card_Skin* card = shop->CardOf(game::Popup_Skin::kBody, target);
  ASSERT_NE(card, nullptr);
  card->Btn_Select();
  shop->Btn_Buy();
  EXPECT_EQ(save.gold, 10);
  EXPECT_EQ(save.idSkin_Body, target);
  shop->Btn_Close();
  // The home character is dressed again by the time the shop has closed, without a scene load.
  EXPECT_EQ(home->modelChar->idSkin_Body, target);

  second.harness.AdvanceGame(1.0);
  home->Btn_Play();
  ASSERT_TRUE(StepUntil(
      second, [&] { return second.world().currentScene() == "2_WackyRun"; }, 20.0));
  second.harness.Step(5);
  auto* match = dynamic_cast<game::Minigame_Manager*>(game::GameManager::ins()->minigameManager.get());
  ASSERT_NE(match, nullptr);
  ASSERT_FALSE(match->listChars.empty());
  // The test takes the first entry of the match's character list as the player.
  game::Character* player = match->listChars.front().get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->modelChar);
  EXPECT_EQ(player->modelChar->idSkin_Body, target);
  // A full outfit of -1 means none is worn, so the body skin is the one that shows.
  EXPECT_EQ(player->modelChar->idSkin_Full, -1);
  game::SetConnectionCheck(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

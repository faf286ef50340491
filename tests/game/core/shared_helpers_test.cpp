// The game's shared pieces: the shuffle, the persistent-manager singleton, the enumerations, the
// signal.
#include <gtest/gtest.h>

#include "engine/core/name_hash.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "game/core/constants.h"
#include "game/core/enums.h"
#include "game/core/plugin_extension.h"
#include "game/core/signal.h"

namespace {

using game::PluginExtension;

// Hands out a scripted list of draws so the permutation can be worked out by hand.
struct ScriptedDraws {
  std::vector<int> draws;
  std::vector<std::pair<int, int>> asked;
  std::size_t next = 0;
  int Range(int a, int b) {
    asked.emplace_back(a, b);
    return draws.at(next++);
  }
};

TEST(Shuffle, SwapsTheDrawnElementWithTheLastUnshuffledOne) {
  // [A B C D E], draws 1, 3, 0, 0:
  //   n=5: k=1, n->4, swap 1<->4: A E C D B
  //   n=4: k=3, n->3, swap 3<->3: A E C D B
  //   n=3: k=0, n->2, swap 0<->2: C E A D B
  //   n=2: k=0, n->1, swap 0<->1: E C A D B
  std::vector<char> list = {'A', 'B', 'C', 'D', 'E'};
  ScriptedDraws draws;
  draws.draws = {1, 3, 0, 0};
  PluginExtension::ShuffleWith(list, draws);
  EXPECT_EQ(list, (std::vector<char>{'E', 'C', 'A', 'D', 'B'}));
  // Each draw is 0..n-1 for the n before it is decreased.
  EXPECT_EQ(draws.asked, (std::vector<std::pair<int, int>>{{0, 5}, {0, 4}, {0, 3}, {0, 2}}));

  std::vector<int> one = {7};
  ScriptedDraws none;
  PluginExtension::ShuffleWith(one, none);
  EXPECT_TRUE(none.asked.empty());
}

TEST(Shuffle, ASeedGivesTheSameOrderAndWithoutOneTheSharedSourceDecides) {
  const std::vector<int> identity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> a = identity, b = identity, other = identity;
  PluginExtension::Shuffle(a, 1234);
  PluginExtension::Shuffle(b, 1234);
  PluginExtension::Shuffle(other, 1235);
  EXPECT_EQ(a, b);
  // A shuffle that left the list alone, or ignored its seed, would pass the checks above.
  EXPECT_NE(a, identity);
  EXPECT_NE(a, other);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, identity);

  std::vector<int> c = identity, d = identity;
  engine::core::Random::Shared().Seed(5);
  PluginExtension::Shuffle(c);
  engine::core::Random::Shared().Seed(5);
  PluginExtension::Shuffle(d);
  EXPECT_EQ(c, d);
  EXPECT_NE(c, identity);
}

TEST(SingletonTest, TheFirstInstanceStaysAndALaterDuplicateDestroysItsOwnObject) {
  engine::runtime::Harness h;
  engine::platform::LogCapture log;
  h.LoadScene("s", [](engine::core::World&) {});
  EXPECT_EQ(game::Enums::ins(), nullptr);
  EXPECT_TRUE(log.Contains("Lỗi null  'Enums' "));

  auto& first = h.world().CreateObject("first").AddComponent<game::Enums>();
  engine::core::Handle<engine::core::Object> second = h.world().CreateObject("second");
  auto& dup = second->AddComponent<game::Enums>();
  EXPECT_TRUE(dup.isDuplicate());
  EXPECT_TRUE(dup.dic_AniParams.empty());  // stopped before its own set-up
  h.Step();
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(game::Enums::ins(), &first);

  // Every parameter, in value order, keyed by the identifier of its own name.
  ASSERT_EQ(first.dic_AniParams.size(), 16u);
  EXPECT_EQ(first.dic_AniParams.at(game::AniParam::T_Attack), engine::core::NameHash("T_Attack"));
  EXPECT_EQ(first.dic_AniParams.at(game::AniParam::T_VictoryCup), engine::core::NameHash("T_VictoryCup"));
  EXPECT_NE(first.dic_AniParams.at(game::AniParam::B_Win), first.dic_AniParams.at(game::AniParam::B_Lose));

  h.world().Destroy(first.object());
  h.Step();
  log.Clear();
  EXPECT_EQ(game::Enums::ins(), nullptr);
  EXPECT_EQ(log.Count("Lỗi null  'Enums' "), 1);
}

TEST(EnumsTest, SceneNamesOfMinigamesAndConstants) {
  EXPECT_EQ(game::MinigameSceneName(game::Minigame::WackyRun), "2_WackyRun");
  EXPECT_EQ(game::MinigameSceneName(game::Minigame::SkewerScurry), "7_SkewerScurry");
  EXPECT_EQ(game::MinigameSceneName(game::Minigame::Slither), "10_Slither");
  EXPECT_EQ(static_cast<int>(game::PopupUI::Popup_NoAds), 11);
  EXPECT_EQ(static_cast<int>(game::TypeValue::String), 6);
  static_assert(game::Constants::FRAME_RATE == 60 && game::Constants::SECOND_REMOVEADS == 180);
}

// A listener lives as long as its owner; one connected while the signal is heard, or an
// emission from inside a listener, disturbs neither the order nor the others.
TEST(SignalTest, ListenersHearInOrderWhileTheirOwnerLives) {
  engine::runtime::Harness h;
  game::Signal<int> signal;
  std::vector<std::string> heard;
  auto& a = h.world().CreateObject("A").AddComponent<engine::core::Component>();
  auto& b = h.world().CreateObject("B").AddComponent<engine::core::Component>();
  signal.Connect(a, [&](int v) { heard.push_back("a" + std::to_string(v)); });
  signal.Connect(b, [&](int v) {
    heard.push_back("b" + std::to_string(v));
    if (v == 1) {
      signal.Connect(b, [&](int w) { heard.push_back("late" + std::to_string(w)); });
      signal.Emit(2);
    }
  });
  signal.Emit(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2", "late2"}));

  heard.clear();
  h.world().Destroy(a.object());
  h.Step();
  signal.Emit(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"b3", "late3"}));
}

}  // namespace

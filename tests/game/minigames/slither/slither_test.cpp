// The pellet arena: who collects, who dies of touching a chain, how a chain lies along its
// owner's path, the ranking and its crown, the spawn clock with its cap, bots with nothing left
// to collect, and the shipped arenas themselves.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/match/ai_bot.h"
#include "game/match/indicator.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/slither/slither_arena.h"
#include "game/minigames/slither/slither_chain.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace {

using game::Character;
using game::Slither_Food;
using game::Slither_Manager;
using game::Slither_Map;
namespace sl = game::slither;

// foodsStart pellets lie in the arena from the beginning, while foodsPool more are made in advance
// and wait inactive. Whatever is not set here keeps the default of ArenaData.
sl::ArenaData Arena(int foodsStart, int foodsPool = 0) {
  sl::ArenaData a;
  a.name = "Slither_test";
  a.foodsStart = foodsStart;
  a.foodsPool = foodsPool;
  return a;
}

// An arena in a headless engine with its own physics, navigation and animation (owned here, so
// they outlive the scene's objects) and the player in it.
class ArenaTest : public ::testing::Test {
 protected:
  ArenaTest() : harness(11) {
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.2f;
    physics = std::make_unique<engine::physics::PhysicsWorld>(harness.engine());
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), nav);
    animation = std::make_unique<engine::anim::AnimationSystem>(harness.engine());
  }
  // The facing is reset through a static call, not through an object of the scene, so it has to be
  // done here to keep one test's steering out of the next.
  ~ArenaTest() override { game::TouchRotateSingle::ResetFacing(); }

  // Builds the scene and runs one frame. The arena and the number of characters must be in place
  // before that frame, because set-up happens during it and fills the roster up to maxCharacter.
  void Load(const sl::ArenaData& arena, int characters = 3) {
    harness.LoadScene("arena", [this, arena, characters](engine::core::World& w) {
      game::Player& p = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, p.object());
      engine::core::Object& root = w.Instantiate(sl::ArenaTemplate(arena));
      manager = root.GetComponent<Slither_Manager>();
      manager->maxCharacter = characters;
      manager->listChars.emplace_back(&p);
      // Set-up waits for the first frame, when the player is already in the roster.
      setUpBeforeFirstFrame = manager->characterCount() != 1;
    });
    map = manager->slither_Map.get();
    harness.Step();
  }

  Character& C(int i) { return *manager->character(i); }
  game::Slither_Chain& Chain(int i) { return *manager->chain(i); }
  // The index counts free pellets only, so it shifts when one is adopted. A reference taken
  // earlier still means the same pellet.
  Slither_Food& Free(int i) { return *map->listFood_NotUsed[static_cast<std::size_t>(i)]; }
  // Puts character i on `food` and lets the physics step find the touch.
  void Touch(int i, Slither_Food& food) {
    const glm::vec3 at = food.object().position();
    // Only x and z come from the pellet; the character keeps its standing height of 0.05.
    C(i).object().SetPosition({at.x, 0.05f, at.z});
    harness.StepPhysics(1);
  }
  // Gives character i `n` free pellets, already sitting on its chain (none flies across others).
  void Give(int i, int n) {
    for (int k = 0; k < n; ++k) {
      // Index 0 is right on each round, since adoption takes the pellet out of the free list and
      // the next one moves up. At least n pellets must be free beforehand.
      Slither_Food& f = Free(0);
      f.ConnectToChar(C(i));
      // Skips the flight. A flying pellet belongs to its owner already, and on its way it could
      // touch and kill somebody else.
      f.isMoveFollowChar = true;
    }
  }

  // The order of these members matters: tweens is built from harness.engine(), so harness must
  // come first. Destruction runs the other way round, and the systems below go before the engine
  // they were built on.
  engine::runtime::Harness harness;
  engine::tween::TweenSystem tweens{harness.engine()};
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  Slither_Manager* manager = nullptr;
  Slither_Map* map = nullptr;
  bool setUpBeforeFirstFrame = true;
};

TEST_F(ArenaTest, SetUpWaitsForTheFirstFrameAndBotsHeadForTheNearestPellet) {
  Load(Arena(6), 4);
  EXPECT_FALSE(setUpBeforeFirstFrame);
  ASSERT_EQ(manager->characterCount(), 4);
  // Starts at 1 because character 0 is the player and has no bot part.
  for (int k = 1; k < 4; ++k) {
    const game::AIBot& bot = *C(k).aiBot;
    EXPECT_FLOAT_EQ(bot.speed, manager->speedChar * 1.05f);
    const Slither_Food* target = Chain(k).foodTarget.get();
    ASSERT_NE(target, nullptr);
    // Compares the chosen target with all the free pellets instead of searching again. The small
    // tolerance lets two pellets at the same distance both count as nearest.
    for (const auto& f : map->listFood_NotUsed) {
      EXPECT_LE(glm::distance(target->object().position(), bot.object().position()),
                glm::distance(f->object().position(), bot.object().position()) + 1e-4f);
    }
    EXPECT_EQ(bot.pos_TargetMove, target->object().position());
  }
}

TEST_F(ArenaTest, ARunOverAFreePelletAdoptsItInTheOwnersColourAndFliesForASecondOfRealTime) {
  Load(Arena(4));
  Slither_Food& food = Free(2);
  const int id = food.id;
  Touch(1, food);
  ASSERT_EQ(food.myChar.get(), &C(1));
  EXPECT_EQ(Chain(1).count(), 1);
  EXPECT_EQ(map->listFood_NotUsed.size(), 3u);
  // An owned pellet carries a suffix behind its number, _0 for the first on this chain. It goes
  // back to the plain name when the chain falls.
  EXPECT_EQ(food.object().name(), "Food (" + std::to_string(id) + ")_0");
  EXPECT_EQ(food.mesh->material.color, C(1).modelChar->ColorCur());
  EXPECT_FALSE(food.isMoveFollowChar);
  // Real time: the flight ends even while the game is paused.
  harness.engine().clock().SetTimeScale(0.0);
  harness.AdvanceReal(Slither_Food::kFlySeconds + 0.05);
  EXPECT_TRUE(food.isMoveFollowChar);
}

TEST_F(ArenaTest, WhoTouchesWhosePellet) {
  struct Case {
    const char* name;
    int owner, toucher;
    float timeUndying;
    bool toucherAlive;  // at the touch
    bool dies;
    bool collects;  // the pellet was free
  };
  // The sign of timeUndying decides: -1 is unprotected, while 0 and 0.8 both protect. A check for
  // values above 0 would kill the character in the third case. An owner of -1 leaves the pellet
  // free.
  const Case cases[] = {
      {"somebody else's pellet kills", 0, 1, -1.0f, true, true, false},
      {"its own chain never harms", 1, 1, -1.0f, true, false, false},
      {"protected at 0 after a revive", 0, 1, 0.0f, true, false, false},
      {"protected while blinking", 0, 1, 0.8f, true, false, false},
      {"a dead character collects nothing", -1, 1, -1.0f, false, false, false},
      {"a free pellet is collected", -1, 1, -1.0f, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Arena(3));
    Slither_Food& food = Free(0);
    // The pellet has only just been adopted and is not following yet, but it counts as owned from
    // this moment and already kills others.
    if (c.owner >= 0) food.ConnectToChar(C(c.owner));
    Character& t = C(c.toucher);
    t.timeUndying = c.timeUndying;
    // Water is used so that this death has nothing to do with pellets. The touch afterwards must
    // neither revive the character nor hand it the pellet.
    if (!c.toucherAlive) t.OnTriggerEnter_Die(game::ColliderKillChar::Water);
    Touch(c.toucher, food);
    EXPECT_EQ(t.isAlive, c.toucherAlive && !c.dies);
    if (c.dies) {
      EXPECT_EQ(t.colliderKillChar, game::ColliderKillChar::Smash);
    }
    if (c.owner >= 0) {
      // The pellet stays with its owner in all the owned cases, also when the toucher dies or is
      // protected.
      EXPECT_EQ(food.myChar.get(), &C(c.owner));
    } else {
      EXPECT_EQ(food.myChar.get(), c.collects ? &t : nullptr);
    }
  }
}

TEST_F(ArenaTest, ADeathDropsTheWholeChainWhereItLiesForAnybodyToTake) {
  Load(Arena(5));
  // Three of the five pellets go on the chain and two stay free, so the free list must be back at
  // five after the death.
  Give(1, 3);
  harness.StepPhysics(1);
  std::vector<Slither_Food*> carried;
  // The death empties the chain's list, so the pellets have to be remembered beforehand to be
  // checked afterwards.
  for (const auto& f : Chain(1).listFoods) carried.push_back(f.get());
  const glm::vec3 lying = carried[2]->object().position();
  C(1).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  EXPECT_EQ(Chain(1).count(), 0);
  EXPECT_EQ(map->listFood_NotUsed.size(), 5u);
  for (Slither_Food* f : carried) {
    EXPECT_FALSE(f->myChar);
    EXPECT_FALSE(f->isMoveFollowChar);
    EXPECT_EQ(f->mesh->material.color, map->colorFoodBase);
    EXPECT_EQ(f->object().name(), "Food (" + std::to_string(f->id) + ")");
  }
  // The pellet must lie exactly where the chain had it, with no tolerance: letting go changes
  // owner, colour and name, but not the place.
  EXPECT_EQ(carried[2]->object().position(), lying);
  Touch(2, *carried[2]);
  EXPECT_EQ(carried[2]->myChar.get(), &C(2));
}

TEST_F(ArenaTest, PelletsLieOnEveryDthPointOfThePathAndTheBoosterPacksThemTight) {
  struct Case {
    const char* name;
    bool booster;
    int tailLength;
    std::vector<int> slots;
  };
  // Pellet j lies on point (j + 1) x D of the path, counted from the newest. With D = 3 that gives
  // 3, 6, 9 and 12, and with the booster D = 1 gives 1 to 4. A path of 8 points ends at index 7,
  // so 9 and 12 both fall back to 7.
  const Case cases[] = {
      {"every third point", false, 20, {3, 6, 9, 12}},
      {"the booster: every point", true, 20, {1, 2, 3, 4}},
      {"beyond the path: its oldest point", false, 8, {3, 6, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Arena(4));
    Character& player = C(0);
    Give(0, 4);
    player.isBooster = c.booster;
    game::Slither_Chain& chain = Chain(0);
    // The recorded path is replaced by a straight line whose points all differ, so a position
    // tells which index it came from. LayoutChain is then called directly, without a step that
    // could record more points.
    chain.listPosTail.clear();
    for (int k = 0; k < c.tailLength; ++k) chain.listPosTail.emplace_back(0.0f, 0.0f, -0.5f * static_cast<float>(k));
    for (const auto& f : chain.listFoods) f->isMoveFollowChar = true;
    manager->LayoutChain(player, chain, 0.02f);
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      EXPECT_EQ(chain.listFoods[j]->object().position(), chain.listPosTail[static_cast<std::size_t>(c.slots[j])]) << "pellet " << j;
    }
  }
}

TEST_F(ArenaTest, AFlyingPelletClosesInAtItsSpeed) {
  Load(Arena(2));
  Character& player = C(0);
  Give(0, 1);
  game::Slither_Chain& chain = Chain(0);
  Slither_Food& food = *chain.listFoods[0];
  // Undoes what Give set, since only a pellet that is still flying moves by speed; one that
  // follows is put straight onto its point.
  food.isMoveFollowChar = false;
  food.object().SetPosition({10.0f, 0.0f, 0.0f});
  // All five points are the same, so the target is the origin whichever slot the pellet is given.
  // It starts 10 away and must come closer by one step's length, without jumping there.
  chain.listPosTail.assign(5, glm::vec3(0.0f));
  manager->LayoutChain(player, chain, 0.02f);
  EXPECT_NEAR(food.object().position().x, 10.0f - manager->speedFoodFly * 0.02f, 1e-4f);
}

TEST_F(ArenaTest, ThePathGrowsAfterTheOwnersThresholdAndIsTrimmedToTheChainsLength) {
  Load(Arena(2));
  // The player's threshold is the map's, a bot's a fraction of it: a step between the two
  // records a point for the bot only.
  const float between = std::sqrt(map->distanceSmoothMove * (1.0f + manager->ratioTailBot) / 2.0f);
  for (int i : {0, 1}) {
    Character& c = C(i);
    game::Slither_Chain& chain = Chain(i);
    chain.listPosTail.clear();
    c.object().SetPosition({0.0f, 0.05f, 0.0f});
    // On an empty path the first call records a point whatever the threshold, so a size of 1 means
    // that the second call added nothing.
    manager->RecordTail(i, c, chain);
    c.object().SetPosition({between, 0.05f, 0.0f});
    manager->RecordTail(i, c, chain);
    EXPECT_EQ(chain.listPosTail.size(), i == 0 ? 1u : 2u) << "character " << i;
  }
  // Without pellets the path keeps D x 5 points.
  Character& bot = C(1);
  game::Slither_Chain& chain = Chain(1);
  // Steps of one unit add far more points than may stay. New points go in at the front and old
  // ones drop off the end, so the front is the last position, x = 39.
  for (int k = 0; k < 40; ++k) {
    bot.object().SetPosition({static_cast<float>(k), 0.05f, 0.0f});
    manager->RecordTail(1, bot, chain);
  }
  EXPECT_EQ(chain.listPosTail.size(), static_cast<std::size_t>(map->distanceFoodsTail_ByAmountSmoothMove * 5));
  EXPECT_EQ(chain.listPosTail.front().x, 39.0f);
}

// top is a place counted from 0, and 100 stands for having no pellets. For counts 0, 1, 3, 1
// character 2 gets 0, the tied characters 1 and 3 get 1 and 2 in roster order, and the player gets
// 100 instead of the last place.
TEST_F(ArenaTest, TheRankingCountsPelletsWithTiesInRosterOrder) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    std::vector<int> tops;
  };
  const Case cases[] = {
      {"a tie: the player leads", {2, 2, 1, 0}, {0, 1, 2, 100}},
      {"a tie between bots", {0, 1, 3, 1}, {100, 1, 0, 2}},
      {"nobody has a pellet", {0, 0, 0, 0}, {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Arena(10), 4);
    for (int i = 0; i < 4; ++i) Give(i, c.counts[static_cast<std::size_t>(i)]);
    manager->UpdateRanking();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(C(i).top, c.tops[static_cast<std::size_t>(i)]) << "character " << i;
  }
}

TEST_F(ArenaTest, AnEliminatedLeaderLosesTheCrownOnTheNextStep) {
  Load(Arena(8), 3);
  Give(1, 3);
  Give(2, 1);
  manager->StartGame();
  // Nobody may move, or a pellet picked up on the way would change the counts that decide the
  // crown.
  for (int i = 0; i < 3; ++i) C(i).speed = 0.0f;
  harness.StepPhysics(1);
  ASSERT_EQ(C(1).top, 0);
  EXPECT_TRUE(C(1).indicator->obj_Crown1->activeSelf());
  C(1).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(1);
  EXPECT_EQ(C(1).top, 100);
  EXPECT_EQ(C(2).top, 0);
  // The ranking has changed after one step, but the crown is checked one step later, when the
  // indicators have caught up. activeInHierarchy also covers a crown that is hidden because
  // something above it is.
  harness.StepPhysics(1);
  EXPECT_FALSE(C(1).indicator->obj_Crown1->activeInHierarchy());
  EXPECT_TRUE(C(2).indicator->obj_Crown1->activeInHierarchy());
}

TEST_F(ArenaTest, SpawningPausesAboveTheCapButKeepsItsClockAndStopsAfterTheEnd) {
  // 51 free pellets: above the cap of 50.
  Load(Arena(51), 1);
  manager->StartGame();
  C(0).speed = 0.0f;
  const std::size_t made = map->listFoodsAll.size();
  // Cycles run at 0, 1 and 2 periods, so two and a half periods give three of them. They are
  // counted even though none laid a pellet.
  harness.AdvanceGame(map->periodSpawn * 2.5);
  EXPECT_EQ(map->listFoodsAll.size(), made);
  EXPECT_EQ(map->spawnCycles(), 3);
  EXPECT_TRUE(map->isSpawning());
  // Two taken: at 49 and 50 the next cycles lay one each, and the pool had none, so they are new.
  Give(0, 2);
  harness.AdvanceGame(map->periodSpawn * 2.0);
  EXPECT_EQ(map->listFoodsAll.size(), made + 2);
  EXPECT_EQ(map->listFood_NotUsed.size(), 51u);
  std::set<int> ids;
  for (const auto& f : map->listFoodsAll) {
    EXPECT_TRUE(ids.insert(f->id).second) << "id " << f->id << " twice";
    if (!f->myChar) {
      EXPECT_EQ(f->object().name(), "Food (" + std::to_string(f->id) + ")");
    }
  }
  // Ten more taken leave 41 free, well under the cap, so if nothing appears from here on it is the
  // end of the game that stops it.
  Give(0, 10);
  manager->EndGame();
  const std::size_t atEnd = map->listFoodsAll.size();
  const std::size_t freeAtEnd = map->listFood_NotUsed.size();
  harness.AdvanceGame(map->periodSpawn * 3.0);
  EXPECT_FALSE(map->isSpawning());
  EXPECT_EQ(map->listFoodsAll.size(), atEnd);
  EXPECT_EQ(map->listFood_NotUsed.size(), freeAtEnd);
}

// Two pellets lying and five in the pool make seven. After one spawn there are still seven, of
// which three lie in the arena.
TEST_F(ArenaTest, ASpawnReusesAPooledPelletAndPlacesItInTheSpawnRectangle) {
  Load(Arena(2, 5), 1);
  const std::size_t made = map->listFoodsAll.size();
  map->SpawnOnce();
  EXPECT_EQ(map->listFoodsAll.size(), made);
  int lying = 0;
  for (const auto& f : map->listFood_NotUsed) {
    // Pooled pellets are inactive and have not been placed, so they must not be counted or
    // measured against the rectangle.
    if (!f->object().activeSelf()) continue;
    ++lying;
    const glm::vec3 p = f->object().position();
    EXPECT_LE(std::abs(p.x), map->MaxX_SpawnFood);
    EXPECT_LE(std::abs(p.z), map->MaxZ_SpawnFood);
  }
  EXPECT_EQ(lying, 3);
}

TEST_F(ArenaTest, ABotWithNothingLeftToCollectWandersTheMiddleUntilAPelletIsFree) {
  Load(Arena(3), 2);
  game::AIBot& bot = *C(1).aiBot;
  Give(0, 3);
  ASSERT_TRUE(map->listFood_NotUsed.empty());
  // Spawning pauses when the free count is above the cap. With no free pellets, 0 is already above
  // -1, so this holds from the first cycle on.
  map->maxFoodsInMap = -1;  // nothing new appears either
  manager->StartGame();
  C(0).speed = 0.0f;
  for (int s = 0; s < 100; ++s) {
    harness.StepPhysics(1);
    ASSERT_EQ(bot.state_Apply, game::Char_State::Run);
    EXPECT_FALSE(Chain(1).foodTarget);
    // Wandering targets stay within a third of the spawn rectangle in both directions. It is
    // checked on all 100 steps because the bot may choose new targets along the way.
    EXPECT_LE(std::abs(bot.pos_TargetMove.x), map->MaxX_SpawnFood / 3.0f + 1e-4f);
    EXPECT_LE(std::abs(bot.pos_TargetMove.z), map->MaxZ_SpawnFood / 3.0f + 1e-4f);
  }
  // The player's chain falls free: the bot goes for it.
  C(0).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(1);
  ASSERT_TRUE(Chain(1).foodTarget);
  EXPECT_FALSE(Chain(1).foodTarget->myChar);
}

TEST_F(ArenaTest, AnAliveCharacterWinsAtTheEndAndADeadOneStaysDead) {
  Load(Arena(3), 3);
  manager->StartGame();
  // One character dies before the end, so EndGame meets both kinds: it must give the win to those
  // alive without overwriting the state of the dead one.
  C(2).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  manager->EndGame();
  harness.StepPhysics(2);
  EXPECT_EQ(C(0).state_Apply, game::Char_State::Win);
  EXPECT_EQ(C(1).state_Apply, game::Char_State::Win);
  EXPECT_EQ(C(2).state_Apply, game::Char_State::Death);
}

TEST(SlitherArenas, EveryShippedArenaLoadsAndTheCatalogueNamesThemAll) {
  const std::vector<sl::ArenaData> arenas = sl::LoadArenas(sl::ArenasDir());
  std::set<std::string> names;
  for (const sl::ArenaData& a : arenas) names.insert(a.name);
  // Five values of r and two of m make ten names that must exist. Further arenas in the directory
  // do not fail the test, but they go through the checks below as well.
  for (int r = 0; r < 5; ++r) {
    for (int m = 0; m < 2; ++m) {
      const std::string name = "Slither_r" + std::to_string(r) + "_m" + std::to_string(m);
      EXPECT_TRUE(names.count(name)) << name;
    }
  }
  for (const sl::ArenaData& a : arenas) {
    SCOPED_TRACE(a.name);
    // Start pellets and the pool together stay within the cap, or spawning would never start.
    EXPECT_LE(a.foodsStart + a.foodsPool, a.maxFoodsInMap);
    // Fewer positions than foodsStart would mean that some starting pellets found no place in the
    // layout.
    EXPECT_EQ(sl::StartFoodPositions(a).size(), static_cast<std::size_t>(a.foodsStart));
  }
}

}  // namespace

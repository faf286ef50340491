// The shipped courses and the course loader: every course loads, has ten start points, its
// checkpoints and a finish, and every lane runs from start to finish with floor (or a tile)
// under it and no solid wall in it; a broken file names the field and loads nothing. The hazards
// kill with their own kind, and only in the dangerous part of their motion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "game/match/colliders.h"
#include "game/minigames/wacky_run/wacky_run_scenes.h"
#include "game/minigames/wacky_run/wacky_run_hazard.h"
#include "tests/game/minigames/wacky_run/race_fixture.h"

namespace {

using game::WackyRun_CourseData;
using game::WackyRun_HazardType;
using wacky_test::RaceTest;

class CourseTest : public RaceTest {};

TEST_F(CourseTest, EveryShippedCourseLoadsWithStartsCheckpointsFinishAndClearLanes) {
  engine::platform::LogCapture log;
  const std::vector<WackyRun_CourseData> courses = game::LoadWackyRunCourses(game::WackyRunMapsDir());
  EXPECT_FALSE(log.Contains("Lỗi")) << "a shipped course failed to load";
  std::map<int, int> perRank;
  for (const auto& c : courses) ++perRank[c.rank];
  for (int r = 0; r < 5; ++r) EXPECT_GE(perRank[r], 2) << "rank " << r;

  for (const auto& course : courses) {
    SCOPED_TRACE(course.name);
    Load(course);
    ASSERT_EQ(manager->nodes_Start.size(), 10u);
    ASSERT_GE(manager->listCheckpoint.size(), 2u);  // at least one on the course, and its end
    EXPECT_EQ(wacky_test::All<game::Collider_FinishChar>(harness.world()).size(), 1u);
    // A real run at the running speed, with seven seconds or more of the clock's 27 left for
    // waiting on hazards and for a death.
    const float seconds = course.finishZ / course.speedChar;
    EXPECT_GE(seconds, 10.0f);
    EXPECT_LE(seconds, 20.0f);
    harness.StepPhysics(1);

    for (int k = 0; k < 10; ++k) {
      const glm::vec3 start = manager->nodes_Start[static_cast<std::size_t>(k)];
      // No solid thing across the lane at body height (hazards are triggers), from just ahead of
      // the runner standing at its start.
      for (float h : {0.3f, 0.9f}) {
        auto hit = physics->Raycast({start.x, h, start.z + 0.6f}, {0.0f, 0.0f, 1.0f}, course.finishZ);
        EXPECT_FALSE(hit.has_value()) << "lane " << k << " blocked at z " << (hit ? hit->point.z : 0.0f);
      }
      // Something to stand on all the way under a runner's feet: the floor, or a tile over water.
      for (float z = start.z; z <= course.finishZ; z += 0.5f) {
        bool footing = false;
        for (float dz : {-0.2f, 0.0f, 0.2f}) {
          auto ground = physics->Raycast({start.x, 1.0f, z + dz}, {0.0f, -1.0f, 0.0f}, 3.0f);
          if (!ground) continue;
          // The floor, or a sinking tile wherever it is in its cycle.
          auto* tile = ground->collider->object().GetComponent<game::WackyRun_Hazard>();
          footing = footing || ground->point.y > -0.5f || (tile != nullptr && tile->type == WackyRun_HazardType::Tiles);
        }
        EXPECT_TRUE(footing) << "lane " << k << " z " << z;
      }
    }
    // Checkpoints rise along the course; the last is past the finish.
    float last = 0.0f;
    for (const auto& cp : manager->listCheckpoint) {
      EXPECT_GT(cp->object().position().z, last);
      last = cp->object().position().z;
    }
    EXPECT_GT(last, course.finishZ);
  }
}

TEST(CourseLoad, AFolderWithoutALoadableCourseKeepsTheRaceOutOfTheSceneTable) {
  const auto dir = std::filesystem::temp_directory_path() / ("wacky-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string scene = game::MinigameSceneName(game::Minigame::WackyRun);
  {
    engine::platform::LogCapture log;
    engine::core::SceneRegistry scenes;
    game::RegisterWackyRunScenes(scenes, dir.string());
    EXPECT_FALSE(scenes.Has(scene));
    EXPECT_EQ(log.Count("Lỗi RegisterWackyRunScenes:no loadable course in " + dir.string()), 1);
  }
  std::filesystem::remove_all(dir);
  engine::core::SceneRegistry scenes;
  game::RegisterWackyRunScenes(scenes);
  EXPECT_TRUE(scenes.Has(scene));
}

TEST(CourseLoad, ABrokenCourseNamesItsFieldAndLoadsNothing) {
  const auto dir = std::filesystem::temp_directory_path() / ("wacky-courses-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* body;
    const char* field;
  };
  const Case cases[] = {
      {R"({"rank":0,"finishZ":80,"checkpoints":[20]})", "name"},
      {R"({"name":"x","rank":7,"finishZ":80,"checkpoints":[20]})", "rank"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[]})", "checkpoints"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[50,20]})", "checkpoints"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[20],"hazards":[{"type":"laser","z":30}]})",
       "hazards[0].type"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[20],"hazards":[{"type":"mine","z":30,"period":0}]})",
       "hazards[0].period"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[20],"hazards":[{"type":"mine","z":30,"lanes":[12]}]})",
       "hazards[0].lanes"},
      {R"({"name":"x","rank":0,"finishZ":80,"checkpoints":[32],"hazards":[{"type":"tiles","z":30,"length":4}]})",
       "checkpoints"},
      {R"({"name":"x","rank":0,"finishZ":"far","checkpoints":[20]})", "finishZ"},
      {R"({"name":"x","rank":0,)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string path = (dir / "course.json").string();
    std::ofstream(path) << c.body;
    engine::platform::LogCapture log;
    EXPECT_FALSE(game::LoadWackyRunCourse(path).has_value());
    EXPECT_TRUE(log.Contains("Lỗi"));
    EXPECT_TRUE(log.Contains(path));
    if (*c.field != '\0') {
      EXPECT_TRUE(log.Contains(std::string("'") + c.field + "'"));
    }
  }
  std::filesystem::remove_all(dir);
}

// Each kind of hazard kills a runner standing in its row with its own kind within a few cycles;
// a runner still immune after a revive survives the slices and smashes, not water and bombs.
TEST_F(CourseTest, EachHazardKillsARunnerInItsLaneWithItsOwnKind) {
  using Kind = game::ColliderKillChar;
  struct Case {
    const char* type;
    Kind kind;
  };
  const Case cases[] = {{"sweeper", Kind::HorizontalSlice},
                        {"blade", Kind::VerticalSlice},
                        {"hammer", Kind::Smash},
                        {"pounder", Kind::Smash},
                        {"wall", Kind::Smash},
                        {"pusher", Kind::Smash},
                        {"drum", Kind::Smash},
                        {"tiles", Kind::Water},
                        {"mine", Kind::Bomb}};
  const auto dir = std::filesystem::temp_directory_path() / ("wacky-hazards-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string path = (dir / "h.json").string();
    std::ofstream(path)
        << R"({"name":"h","rank":0,"amountAIReviveFree":0,"finishZ":60,"checkpoints":[10],"hazards":[{"type":")"
        << c.type << R"(","z":30,"period":2.0,"length":3,"lethalFrom":0.3,"lethalTo":0.7}]})";
    auto course = game::LoadWackyRunCourse(path);
    ASSERT_TRUE(course.has_value());
    LoadStarted(*course);
    // Runners that stand in the hazard's row: one in lane 9 and one in lane 5 to be hit, and one
    // in lane 0 or 3 still immune as after a revive. The pusher reaches only the outer lanes.
    const bool pusher = std::string(c.type) == "pusher";
    game::AIBot& victim = pusher ? bot(9) : bot(1);
    game::AIBot& immune = pusher ? bot(8) : bot(2);
    immune.timeUndying = 1000.0f;
    const float z = c.kind == Kind::Water ? 31.5f : 30.0f;
    for (game::AIBot* b : {&victim, &immune}) {
      b->speed = 0.0f;
      b->object().SetPosition({b->posStart.x, 0.05f, z});
    }
    // Four cycles: every lane of the row meets the dangerous part of the motion.
    harness.StepPhysics(400);
    EXPECT_FALSE(victim.isAlive);
    EXPECT_EQ(victim.colliderKillChar, c.kind);
    // Water and bombs kill through the immunity; slices and smashes do not.
    const bool always = c.kind == Kind::Water || c.kind == Kind::Bomb;
    EXPECT_EQ(immune.isAlive, !always);
    if (always) {
      EXPECT_EQ(immune.colliderKillChar, c.kind);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(CourseTest, LethalVolumesAreOnOnlyInTheDangerousPartOfTheMotion) {
  WackyRun_CourseData course = wacky_test::ShortCourse();
  game::WackyRun_HazardData pounder;
  pounder.type = WackyRun_HazardType::Pounder;
  pounder.z = 15.0f;
  pounder.period = 2.0f;
  pounder.lethalFrom = 0.5f;
  pounder.lethalTo = 0.75f;
  pounder.lanes = {3};
  game::WackyRun_HazardData hammer = pounder;
  hammer.type = WackyRun_HazardType::Hammer;
  hammer.z = 25.0f;
  hammer.lethalFrom = 0.3f;
  hammer.lethalTo = 0.7f;
  course.hazards = {pounder, hammer};
  Load(course);
  std::vector<game::WackyRun_Hazard*> hazards = wacky_test::All<game::WackyRun_Hazard>(harness.world());
  ASSERT_EQ(hazards.size(), 2u);
  struct Case {
    WackyRun_HazardType type;
    double seconds;
    bool lethal;
  };
  // Pounder: up until half its cycle, down and lethal to three quarters. Hammer: lethal while its
  // head passes low, twice a cycle (a quarter and three quarters), never at the ends of its swing.
  const Case cases[] = {{WackyRun_HazardType::Pounder, 0.5, false}, {WackyRun_HazardType::Pounder, 1.2, true},
                        {WackyRun_HazardType::Pounder, 1.9, false}, {WackyRun_HazardType::Hammer, 0.0, false},
                        {WackyRun_HazardType::Hammer, 0.5, true},   {WackyRun_HazardType::Hammer, 1.0, false},
                        {WackyRun_HazardType::Hammer, 1.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << c.seconds);
    for (auto* h : hazards) {
      if (h->type != c.type) continue;
      h->SetTime(c.seconds);
      EXPECT_EQ(h->isLethal(), c.lethal);
      EXPECT_EQ(h->kill->collider->enabled(), c.lethal);
      if (c.type == WackyRun_HazardType::Pounder) {
        // Lethal only low: the block is down on the floor then.
        const float bottom = h->moving->position().y - 0.45f;
        EXPECT_EQ(bottom < 1.2f, c.lethal) << bottom;
      } else {
        const float headY = h->kill->object().position().y;
        EXPECT_EQ(headY < 1.6f, c.lethal) << headY;
      }
    }
  }
}

}  // namespace

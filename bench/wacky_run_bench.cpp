// The obstacle race: one physics step of a hardest-rank course (ten runners, every hazard
// moving) through the whole loop against the bare physics step of the same live world, and a
// balance check of the shipped courses with seeded bots.
//
// Balance (`--balance=N`, N races per rank, split over the rank's courses): each race runs the
// thirty-second clock's 27 s of game time with nine bots and the player under the autoplay
// rhythm (hold 2.5 s, let go 0.3 s); it prints, per rank and per course, the share of bots that
// cross the line, their median finish time and the share of races the rhythm player finishes.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/systems/engine_systems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/core/model_char.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "game/minigames/wacky_run/wacky_run_manager.h"

namespace {

// The scene holds this struct by pointer and the struct holds the palette by pointer, so both are
// function-local statics that outlive every Race.
const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::WackyRun; };
    return src;
  }();
  return s;
}

// One engine that runs race after race. Call Start first, which sets manager, then Frame once per
// 0.02 s of game time. Start leaves t alone, so a caller that wants times counted from the start
// of a race sets t to zero itself.
struct Race {
  explicit Race(std::uint64_t seed) : harness(seed) {}
  void Start(const game::WackyRun_CourseData& course) {
    // Lifts the finger left over from the race before, so that held = false below matches the
    // harness.
    harness.Release();
    game::TouchRotateSingle::ResetFacing();
    harness.LoadScene("race", [this, &course](engine::core::World& w) {
      w.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
      game::Player& player = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, player.object());
      engine::core::Object& map = w.Instantiate(game::WackyRunTemplate(course));
      manager = map.GetComponent<game::WackyRun_Manager>();
      // The player joins the list before StartGame and is read as character 0 later; Balance
      // counts the indices from 1 up as bots.
      manager->listChars.emplace_back(&player);
      w.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
    });
    harness.Step();
    manager->StartGame();
    held = false;
    since = 0.0;
  }
  // One 0.02 s frame with the rhythm player's finger.
  void Frame() {
    // since is the time since the finger last changed, whichever way. A press waits for 0.3 s,
    // about 15 frames, except on the first frame after t was zeroed, when the finger goes down at
    // once. The press or release comes before RunFrame, so that same frame already sees it.
    since += 0.02;
    if (!held && (since >= 0.3 || t == 0.0)) {
      harness.Press(270, 300);
      held = true;
      since = 0.0;
    } else if (held && since >= 2.5) {
      harness.Release();
      held = false;
      since = 0.0;
    }
    harness.engine().RunFrame(0.02);
    t += 0.02;
  }

  // The order of the members matters: systems is built on the harness's engine, and physics and
  // navigation are then read from systems.
  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems{harness.engine(), engine::systems::BareMatch()};
  engine::physics::PhysicsWorld* physics = systems.physics();
  engine::nav::Navigation* navigation = systems.navigation();
  game::WackyRun_Manager* manager = nullptr;
  bool held = false;
  double since = 0.0;
  double t = 0.0;
};

// Loaded on the first call and never changed after, so Balance can keep pointers to the elements.
const std::vector<game::WackyRun_CourseData>& Courses() {
  static const std::vector<game::WackyRun_CourseData> c = game::LoadWackyRunCourses(game::WackyRunMapsDir());
  return c;
}

// Compares ranks first and the number of hazards only within a rank: rank 3 with 5 hazards beats
// rank 2 with 9. The result is dereferenced unchecked, so at least one course must have been
// loaded.
const game::WackyRun_CourseData& Hardest() {
  const auto& all = Courses();
  return *std::max_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.hazards.size() < b.hazards.size();
  });
}

// The seed is fixed, and 100 untimed frames, 2 s of game time, bring the field into motion first.
// In the bare variant the physics system is taken out of the engine, so RunFrame moves the game
// without stepping physics and the explicit Step is the only one per iteration.
void BM_RaceStep(benchmark::State& state, bool bare) {
  Race race(11);
  race.Start(Hardest());
  for (int i = 0; i < 100; ++i) race.Frame();
  if (bare) race.harness.engine().RemoveSystem(*race.physics);
  int frames = 0;
  for (auto _ : state) {
    // Starts over after 1000 measured frames, 20 s of game time, so the timing stays on a running
    // race instead of one long finished.
    if (++frames > 1000) {
      state.PauseTiming();
      // Physics goes back into the engine for the restart, because the load and the warm-up frames
      // need it stepped, and comes out again before timing resumes.
      if (bare) race.harness.engine().AddSystem(*race.physics);
      race.Start(Hardest());
      for (int i = 0; i < 100; ++i) race.Frame();
      if (bare) race.harness.engine().RemoveSystem(*race.physics);
      frames = 0;
      state.ResumeTiming();
    }
    if (bare) {
      // The game moves its runners and hazards untimed; the bare physics step alone is timed.
      state.PauseTiming();
      race.Frame();
      state.ResumeTiming();
      race.physics->Step(0.02f);
    } else {
      race.Frame();
    }
  }
}

// Sums over many races, kept once per rank and once per course. times holds one entry per bot
// finish, playerDeathZ one per race in which the player died, and botDistance adds up fractions of
// the course, at most 1 per bot.
struct Tally {
  int races = 0;
  int botRuns = 0;
  int botFinishes = 0;
  int playerFinishes = 0;
  int botDeaths = 0;
  int playerDeaths = 0;
  std::vector<double> playerDeathZ;
  double botDistance = 0.0;
  std::vector<double> times;
};

// Takes a copy because it sorts. An even count averages the middle two, so {4, 1, 3, 2} gives 2.5;
// an empty list gives 0, which is what a row without finishers prints.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void Balance(int racesPerRank) {
  std::map<int, std::vector<const game::WackyRun_CourseData*>> byRank;
  for (const auto& c : Courses()) byRank[c.rank].push_back(&c);
  std::map<std::string, Tally> perCourse;
  std::map<int, Tally> perRank;
  Race race(2024);
  for (auto& [rank, courses] : byRank) {
    for (int i = 0; i < racesPerRank; ++i) {
      // Deals the races out in turn: with 10 races and 3 courses the first course gets 4 and the
      // others 3 each.
      const game::WackyRun_CourseData& course = *courses[static_cast<std::size_t>(i) % courses.size()];
      race.t = 0.0;
      race.Start(course);
      // How many entries of listCharsWon are already counted, so each finisher is tallied once, in
      // the frame it first appears.
      std::size_t seen = 0;
      std::vector<bool> alive(10, true);
      int deaths = 0;
      int playerDeaths = 0;
      float playerZ = 0.0f;
      while (race.t < 27.0) {
        race.Frame();
        for (int k = 0; k < race.manager->characterCount() && k < 10; ++k) {
          const bool a = race.manager->character(k)->isAlive;
          // Counts the change from alive to dead, not the dead state, so a runner that comes back
          // and dies again counts twice.
          if (alive[static_cast<std::size_t>(k)] && !a) {
            ++(k == 0 ? playerDeaths : deaths);
            // Overwritten at each death, which leaves the place of the last one in this race.
            if (k == 0) playerZ = race.manager->character(0)->object().position().z;
          }
          alive[static_cast<std::size_t>(k)] = a;
        }
        const auto& won = race.manager->listCharsWon;
        for (; seen < won.size(); ++seen) {
          const game::Character* c = won[seen].get();
          if (c == nullptr) continue;
          // Both tallies get the same numbers. The pointers hold because a std::map does not move
          // its elements when others are added.
          for (Tally* tally : {&perRank[rank], &perCourse[course.name]}) {
            if (c->idChar == 0) {
              ++tally->playerFinishes;
            } else {
              ++tally->botFinishes;
              // The time is read after the frame has run, so it is exact to one 0.02 s step.
              tally->times.push_back(race.t);
            }
          }
        }
      }
      for (Tally* tally : {&perRank[rank], &perCourse[course.name]}) {
        ++tally->races;
        tally->botRuns += race.manager->characterCount() - 1;
        tally->botDeaths += deaths;
        tally->playerDeaths += playerDeaths;
        if (playerDeaths > 0) tally->playerDeathZ.push_back(playerZ);
        // A bot at z 150 on a course of 200 adds 0.75; one past the line is capped at 1.
        for (int k = 1; k < race.manager->characterCount(); ++k)
          tally->botDistance +=
              std::min(race.manager->character(k)->object().position().z, course.finishZ) / course.finishZ;
      }
    }
  }
  // Each share checks its divisor, so a tally without races or bots prints zeros.
  auto row = [](const std::string& name, const Tally& t) {
    std::printf(
        "BALANCE %-16s races %4d  bots finishing %5.1f %% (%d of %d)  median finish %5.1f s  rhythm player "
        "finishes %5.1f %% (deaths per race %.2f, last at z %.0f)  deaths per bot %.2f  course covered %3.0f %%\n",
        name.c_str(), t.races, t.botRuns > 0 ? 100.0 * t.botFinishes / t.botRuns : 0.0, t.botFinishes, t.botRuns,
        Median(t.times), t.races > 0 ? 100.0 * t.playerFinishes / t.races : 0.0,
        t.races > 0 ? static_cast<double>(t.playerDeaths) / t.races : 0.0, Median(t.playerDeathZ),
        t.botRuns > 0 ? static_cast<double>(t.botDeaths) / t.botRuns : 0.0,
        t.botRuns > 0 ? 100.0 * t.botDistance / t.botRuns : 0.0);
  };
  for (const auto& [rank, t] : perRank) row("rank " + std::to_string(rank), t);
  for (const auto& [name, t] : perCourse) row(name, t);
}

// Adds the race step over the bare physics step, and the race against real time.
class RaceReporter : public bench_support::RatioReporter {
  // The names must match those given to Name() below. With 200 us for the game and 50 us for bare
  // physics it prints 4.00, then 3.00 for the game's own work, then 100 for simulated over real
  // time (0.02 s in 0.0002 s).
  void PrintMore() override {
    const double game = Seconds("RaceStep/game"), bare = Seconds("RaceStep/bare");
    if (game > 0 && bare > 0) {
      std::printf("RATIO RaceStep game/bare = %.2f (%.1f us vs %.1f us)\n", game / bare, game * 1e6, bare * 1e6);
      std::printf("RATIO RaceStep own work/bare = %.2f\n", (game - bare) / bare);
      std::printf("RATIO RaceStep simulated/real = %.0f\n", 0.02 / game);
    }
  }
};

}  // namespace

BENCHMARK_CAPTURE(BM_RaceStep, game, false)
    ->Name("RaceStep/game")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RaceStep, bare, true)
    ->Name("RaceStep/bare")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  // Our own flag first; the rest is the benchmark library's.
  std::vector<char*> args;
  int balance = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--balance=", 10) == 0) {
      // Text that is not a number reads as 0, and the benchmarks then run as usual.
      balance = std::atoi(argv[i] + 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  if (balance > 0) {
    Balance(balance);
    return 0;
  }
  RaceReporter reporter;
  return bench_support::RunWith(reporter, static_cast<int>(args.size()), args.data());
}

// How hard each rank of a minigame is, as a player meets it: seeded matches through the real
// gameplay screen on the shipped catalogue and maps, the player under the autoplay policy (the
// one that plays like a decent human) and nine bots with their seeded intelligence.
//
//   balance_bench --minigame=<Name> [--matches=N] [--seed=S] [--ranks=A-B] [--maps]
//
// N matches per rank (default 200), split evenly over the rank's maps. Per rank it prints the
// player's win rate, the bots' success (a race: bots over the line; otherwise: bots alive at
// the end) and the median match length from the start press to the end; --maps adds a line per
// map. A match that has not ended after four minutes of game time counts as a loss and is
// reported, so a stuck match shows instead of hanging the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/core/skins_parts.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/minigame_manager.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/popup_end_game.h"
#include "game/ui/scene_manager.h"
#include "game/ui/templates_boot.h"
#include "tests/game/spine_fixture.h"

namespace {

using game::Minigame;

struct Options {
  std::string minigame;
  int matches = 200;
  std::uint64_t seed = 1;
  int rankFirst = 0;
  int rankLast = 4;
  bool perMap = false;
};

struct Outcome {
  bool won = false;
  bool ended = false;
  double seconds = 0.0;
  int bots = 0;
  int botsSucceeded = 0;
};

struct Tally {
  int matches = 0;
  int wins = 0;
  int stuck = 0;
  int bots = 0;
  int botsSucceeded = 0;
  std::vector<double> lengths;

  void Add(const Outcome& o) {
    ++matches;
    wins += o.won ? 1 : 0;
    stuck += o.ended ? 0 : 1;
    bots += o.bots;
    botsSucceeded += o.botsSucceeded;
    lengths.push_back(o.seconds);
  }
  double Median() {
    if (lengths.empty()) return 0.0;
    std::sort(lengths.begin(), lengths.end());
    return lengths[lengths.size() / 2];
  }
  void Print(const char* label) {
    std::printf("BALANCE %-22s matches %4d  player wins %5.1f %%  bots' success %5.1f %%  median length %5.1f s%s\n",
                label, matches, matches > 0 ? 100.0 * wins / matches : 0.0,
                bots > 0 ? 100.0 * botsSucceeded / bots : 0.0, Median(),
                stuck > 0 ? ("  (" + std::to_string(stuck) + " never ended)").c_str() : "");
  }
};

// The game's managers on fake services over the shipped catalogue, and the match scene.
class Table {
 public:
  explicit Table(const Options& o)
      : options_(o), run_(spine_test::NewTempDir(), spine_test::MatchSystems(spine_test::SlimAgents())) {
    game::RegisterScenes(run_.world().scenes());
    game::Catalog catalog = game::LoadCatalog(
        game::CatalogDir(), [this](const std::string& name) { return run_.world().scenes().Has(name); });
    game::LoadSkinContent(catalog, game::CatalogDir());
    catalog_ = catalog;
    run_.world().scenes().Register("Boot", [this, catalog](engine::core::World& w) mutable {
      run_.AddManagers(std::move(catalog), [](game::GameManager& gm) {
        gm.isStartupEnabled = false;
        // The revive offer and the end-of-match popup, as the loading scene gives them.
        game::AddEndOfMatchTemplates(gm);
        game::AddHomeTemplates(gm);
      });
      game::BuildSceneManager(w);
    });
    run_.world().LoadSceneNow("Boot");
    run_.world().scenes().Register("Idle", [](engine::core::World&) {});
    run_.dm->LoadData();
    run_.options.autoplay = true;
  }
  ~Table() { std::filesystem::remove_all(run_.dir); }

  const game::Catalog& catalog() const { return catalog_; }

  Outcome Play(Minigame m, int rank, int map, std::uint64_t seed) {
    engine::core::Random::Shared().Seed(seed);
    run_.gm->rankMinigame = rank;
    run_.gm->mapMinigame = map;
    run_.world().scenes().Register("Balance", [m](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, m);
    });
    run_.world().LoadSceneNow("Balance");
    run_.harness.Step();
    Outcome out;
    game::Form_Gameplay* form = game::Form_Gameplay::ins();
    if (form == nullptr || !form->minigameManager) return out;
    engine::core::Handle<game::Minigame_Manager> manager = form->minigameManager;
    game::SceneManager* sm = game::SceneManager::ins();
    // The match is over for the player when its end-of-match popup opens (a race shows it once
    // the player is over the line, while the others still run).
    auto popup = [sm]() -> game::Popup_EndGame* {
      return sm != nullptr ? dynamic_cast<game::Popup_EndGame*>(sm->popup_EndGame.get()) : nullptr;
    };
    const double began = run_.harness.clock().gameTime();
    double started = -1.0;
    double ended = -1.0;
    // Frames as well as game time bound the run: a popup that stops the clock must not hang it.
    int frames = 0;
    constexpr int kMaxFrames = 240 * 60;
    while (manager && popup() == nullptr && run_.harness.clock().gameTime() - began < 240.0 && ++frames < kMaxFrames) {
      run_.harness.Step();
      const double now = run_.harness.clock().gameTime();
      if (started < 0.0 && manager && manager->isGameplay_Start) started = now;
      if (ended < 0.0 && manager && manager->isGameplay_End) ended = now;
      // Ended without a popup (a scene that has none): stop after the popup's delay and more.
      if (ended >= 0.0 && now - ended > manager->timeDelayEndPopup + 2.0) break;
    }
    if (!manager) return out;
    const double now = run_.harness.clock().gameTime();
    game::Popup_EndGame* shown = popup();
    out.ended = shown != nullptr || manager->isGameplay_End;
    out.won = shown != nullptr && shown->isWin;
    out.seconds = (ended >= 0.0 ? std::min(ended, now) : now) - (started >= 0.0 ? started : began);
    // The bots go on after the player's popup opens (a race's runners behind it): their result
    // is read when the match itself ends, or when the popup leaves the scene.
    auto countBots = [&] {
      out.bots = 0;
      out.botsSucceeded = 0;
      for (int i = 1; i < manager->characterCount(); ++i) {
        const game::Character* c = manager->character(i);
        if (c == nullptr) continue;
        ++out.bots;
        const bool ok = manager->isRace() ? c->isFinish : c->isAlive;
        out.botsSucceeded += ok ? 1 : 0;
      }
    };
    countBots();
    // The popup's own autoplay would lead on to the next scene in the middle of the count: it
    // goes, and the match runs on to its end.
    if (shown != nullptr) run_.world().Destroy(shown->object());
    while (manager && !manager->isGameplay_End && ++frames < kMaxFrames) {
      run_.harness.Step();
      if (manager) countBots();
    }
    // Nothing of this match (its popups, timers, a scene load it asked for) reaches the next.
    run_.world().LoadSceneNow("Idle");
    return out;
  }

 private:
  Options options_;
  spine_test::GameRun run_;
  game::Catalog catalog_;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--minigame=", 11) == 0) {
      o.minigame = a + 11;
    } else if (std::strncmp(a, "--matches=", 10) == 0) {
      o.matches = std::max(1, std::atoi(a + 10));
    } else if (std::strncmp(a, "--seed=", 7) == 0) {
      o.seed = std::strtoull(a + 7, nullptr, 10);
    } else if (std::strncmp(a, "--ranks=", 8) == 0) {
      if (std::sscanf(a + 8, "%d-%d", &o.rankFirst, &o.rankLast) == 1) o.rankLast = o.rankFirst;
    } else if (std::strcmp(a, "--maps") == 0) {
      o.perMap = true;
    } else {
      std::fprintf(stderr, "balance_bench: unknown argument '%s'\n", a);
      return false;
    }
  }
  o.rankFirst = std::clamp(o.rankFirst, 0, 4);
  o.rankLast = std::clamp(o.rankLast, o.rankFirst, 4);
  return !o.minigame.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: balance_bench --minigame=<Name> [--matches=N] [--seed=S] [--ranks=A-B] [--maps]\n");
    return 2;
  }
  Minigame m = Minigame::None;
  for (int i = 0; i < game::kMinigameCount; ++i) {
    if (game::MinigameName(static_cast<Minigame>(i)) == o.minigame) m = static_cast<Minigame>(i);
  }
  if (m == Minigame::None) {
    std::fprintf(stderr, "balance_bench: '%s' is not a minigame\n", o.minigame.c_str());
    return 2;
  }
  // The matches' own log lines would drown the table; failures still show.
  if (std::getenv("BALANCE_VERBOSE") == nullptr)
    engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  Table table(o);
  const auto index = static_cast<std::size_t>(m);
  const auto& data = table.catalog().arrayDatasMinigame;
  if (index >= data.size() || !data[index].isPlayable()) {
    std::fprintf(stderr, "balance_bench: %s has no playable catalogue entry\n", o.minigame.c_str());
    return 1;
  }
  std::uint64_t seed = o.seed;
  for (int rank = o.rankFirst; rank <= o.rankLast; ++rank) {
    const int maps = std::max(1, data[index].MapCount(rank));
    Tally all;
    std::vector<Tally> perMap(static_cast<std::size_t>(maps));
    for (int i = 0; i < o.matches; ++i) {
      const int map = i % maps;
      const Outcome out = table.Play(m, rank, map, seed++);
      all.Add(out);
      perMap[static_cast<std::size_t>(map)].Add(out);
    }
    const std::string label = o.minigame + " rank " + std::to_string(rank);
    all.Print(label.c_str());
    if (o.perMap) {
      for (int map = 0; map < maps; ++map) {
        const std::string l = "  map " + std::to_string(map);
        perMap[static_cast<std::size_t>(map)].Print(l.c_str());
      }
    }
    std::fflush(stdout);
  }
  return 0;
}

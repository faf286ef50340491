// The winner's shot in every minigame of the rotation, on every map of the catalogue, as the
// autoplay wins it: from half a second after the win camera sets off until the end popup comes
// up, the winner's head and chest lie inside the portrait frame with the camera in front of
// them, no solid of the level stands between the lens and the head, and once the camera has
// come round, the winner's face is turned to it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/scenes.h"
#include "tests/game/spine_fixture.h"

namespace {

using engine::core::Object;

Object* FindDeep(Object& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    if (Object* found = FindDeep(root.child(i), name)) return found;
  }
  return nullptr;
}

bool IsCharacter(const Object* o) {
  for (; o != nullptr; o = o->parent()) {
    if (o->GetComponent<game::Character>() != nullptr) return true;
  }
  return false;
}

// What is wrong with the shot this frame; empty when the winner is framed and in the clear.
// `fromTheFront`: the face must be turned to the lens too (once the camera has come round).
std::string ShotFault(const engine::render::Camera& camera, const game::Character& winner, bool fromTheFront) {
  Object* model = winner.modelChar ? &winner.modelChar->object() : nullptr;
  Object* head = model != nullptr ? FindDeep(*model, "mesh_Head") : nullptr;
  Object* chest = model != nullptr ? FindDeep(*model, "mesh_Chest") : nullptr;
  if (head == nullptr || chest == nullptr) return "the winner has no head or chest";
  const float radius = 0.5f * glm::length(glm::vec3(head->localToWorld()[1]));
  const glm::vec3 centre = head->position();
  const glm::vec2 size = camera.pixelSize();
  const float margin = 0.04f * size.x;
  struct Point {
    const char* name;
    glm::vec3 at;
  };
  for (const Point& p : {Point{"the top of the head", centre + glm::vec3(0.0f, radius, 0.0f)},
                         Point{"the head", centre}, Point{"the chest", chest->position()}}) {
    const glm::vec3 s = camera.WorldToScreenPoint(p.at);
    if (s.z < camera.nearClip) return fmt::format("{} is behind the camera (depth {:.2f})", p.name, s.z);
    if (s.x < margin || s.x > size.x - margin || s.y < margin || s.y > size.y - margin) {
      return fmt::format("{} is out of the frame at ({:.0f}, {:.0f})", p.name, s.x, s.y);
    }
  }
  const glm::vec3 lens = camera.viewPosition();
  // From the front: the face turned to the lens, give or take sixty degrees.
  const glm::vec3 facing = model->forward(), toLens = lens - centre;
  const float frontness =
      glm::dot(glm::normalize(glm::vec2(facing.x, facing.z)), glm::normalize(glm::vec2(toLens.x, toLens.z)));
  if (fromTheFront && frontness < 0.5f)
    return fmt::format("the winner faces {:.0f} degrees away from the camera", glm::degrees(std::acos(frontness)));
  const auto* physics = camera.world().Service<engine::physics::PhysicsWorld>();
  if (physics == nullptr) return "";
  const glm::vec3 along = centre - lens;
  const float length = glm::length(along);
  float from = 0.0f;
  while (from < length) {
    const auto hit = physics->Raycast(lens + along / length * from, along / length, length - from,
                                      engine::physics::kAllLayers, &winner.object());
    if (!hit) return "";
    if (hit->collider == nullptr || !IsCharacter(&hit->collider->object())) {
      return fmt::format("'{}' stands between the camera and the head, {:.2f} from the lens",
                         hit->collider != nullptr ? hit->collider->object().name() : "?", from + hit->distance);
    }
    from += hit->distance + 0.05f;
  }
  return "";
}

struct Shot {
  bool won = false;
  std::string fault;  // the first faulty frame's
};

class WinShot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    game::RegisterScenes(run.world().scenes());
    run.world().scenes().Register("Boot", [this](engine::core::World& w) {
      game::Catalog catalog =
          game::LoadCatalog(game::CatalogDir(), [&w](const std::string& name) { return w.scenes().Has(name); });
      run.AddManagers(std::move(catalog), [](game::GameManager& gm) { gm.isStartupEnabled = false; });
    });
    run.options.autoplay = true;
    run.world().LoadSceneNow("Boot");
    run.dm->LoadData();
    run.harness.Step();
  }
  void TearDown() override { std::filesystem::remove_all(run.dir); }

  // Plays map `map` of rank `rank` of `m` with the autoplay until the player's win camera has
  // run for the end popup's delay, or the match is lost.
  Shot Play(game::Minigame m, int rank, int map) {
    run.gm->levelCheat = m;
    run.gm->rankMinigame = rank;
    run.gm->mapMinigame = map;
    run.world().LoadSceneNow(game::MinigameSceneName(m));
    Shot shot;
    double wonAt = -1.0, endedAt = -1.0;
    for (int frame = 0; frame < 200 * 60; ++frame) {
      run.harness.Step();
      const double now = run.harness.clock().gameTime();
      game::Minigame_Manager* manager = game::Minigame_Manager::Current();
      game::camFollower* cam = game::camFollower::ins();
      game::Character* player = manager != nullptr ? manager->character(0) : nullptr;
      if (manager == nullptr || cam == nullptr || player == nullptr) continue;
      if (wonAt < 0.0 && cam->state == 4) wonAt = now;
      if (endedAt < 0.0 && manager->isGameplay_End) endedAt = now;
      if (wonAt >= 0.0) {
        shot.won = true;
        const double since = now - wonAt;
        if (since > manager->timeDelayEndPopup + 0.5) return shot;
        const auto* camera = cam->object().GetComponent<engine::render::Camera>();
        if (since >= 0.5 && shot.fault.empty() && camera != nullptr) {
          // The camera comes round from behind the winner; three quarters of the way (1.5 s),
          // it must be in front.
          const std::string fault = ShotFault(*camera, *player, since >= 1.5);
          if (!fault.empty()) shot.fault = fmt::format("{:.2f} s after the win: {}", since, fault);
        }
      } else if (endedAt >= 0.0 && now - endedAt > 6.0) {
        return shot;  // lost
      }
    }
    return shot;
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems()};
};

// One minigame per test, so each stays short; those outside the rotation are skipped.
TEST_P(WinShot, EveryMapFramesTheWinnersHeadInTheClear) {
  const game::Catalog& catalog = run.gm->catalog;
  const auto m = static_cast<game::Minigame>(GetParam());
  if (std::find(catalog.listMinigamesRandom.begin(), catalog.listMinigamesRandom.end(), m) ==
      catalog.listMinigamesRandom.end()) {
    GTEST_SKIP() << game::MinigameName(m) << " is not in the rotation";
  }
  const auto& ranks = catalog.arrayDatasMinigame[static_cast<std::size_t>(m)].rankMinigames;
  int wins = 0;
  for (int rank = 0; rank < static_cast<int>(ranks.size()); ++rank) {
    const auto& maps = ranks[static_cast<std::size_t>(rank)].prefab_Maps;
    for (int map = 0; map < static_cast<int>(maps.size()); ++map) {
      // The autoplay loses some matches: a few draws of the random source to win each map.
      Shot shot;
      for (int attempt = 0; attempt < 4 && !shot.won; ++attempt) {
        engine::core::Random::Shared().Seed(1000u * static_cast<unsigned>(rank * 10 + map) + attempt);
        shot = Play(m, rank, map);
      }
      wins += shot.won ? 1 : 0;
      EXPECT_EQ(shot.fault, "") << "rank " << rank << " map " << map << " (" << maps[static_cast<std::size_t>(map)]
                                << ")";
    }
  }
  EXPECT_GT(wins, 0) << "no win in any map, so the win shot went unseen";
}

INSTANTIATE_TEST_SUITE_P(Minigames, WinShot, ::testing::Range(0, game::kMinigameCount), [](const auto& info) {
  return std::string(game::MinigameName(static_cast<game::Minigame>(info.param)));
});

}  // namespace

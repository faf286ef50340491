// The stored save record as the game finds it at start: read, reconciled with the shipped
// catalogue, written back. Whatever the stored text, loading never crashes, and a record the
// game accepted and wrote must read back as the same record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/time/wall_clock.h"
#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_save.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A day number, shared by the fake clock and the second parse. The clock below stands at 20000 *
// 86400 + 3600 = 1728003600 seconds, one hour into that day.
constexpr std::int64_t kToday = 20000;

// One world serves all inputs. The constructor body runs once all the members exist, so prefs and
// wall can be handed to the world although they are declared after harness; the instance is never
// deleted, so those pointers stay good.
struct Game {
  Game() {
    fuzz_support::QuietLogs();
    harness.world().Provide<engine::platform::Prefs>(&prefs);
    harness.world().Provide<engine::time::WallClock>(&wall);
    auto& managers = harness.world().CreateObject("Managers");
    game::GameManager& gm =
        managers.AddComponent<game::GameManager>(game::LoadCatalog(game::CatalogDir(), [](const std::string&) {
          return true;
        }));
    gm.isStartupEnabled = false;
  }
  engine::runtime::Harness harness;
  engine::platform::Prefs prefs;  // in memory
  engine::time::FakeWallClock wall{kToday * 86400 + 3600};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game* game = new Game();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The raw input must be in place before LoadData, which takes it for the stored record.
  game->prefs.SetString(game::kGameSaveKey, text);

  auto& holder = game->harness.world().CreateObject("Data");
  game::DataManager& dm = holder.AddComponent<game::DataManager>();
  dm.LoadData();
  fuzz_support::Check(dm.isLoaded && dm.gameSave != nullptr, "a load always leaves a record to play with");
  const std::string stored = game->prefs.GetString(game::kGameSaveKey);
  if (dm.isSaveBlocked) {
    fuzz_support::Check(stored == text, "an unreadable record is left as it was");
  } else {
    // Parsed with the day the fake clock shows, so that anything depending on the date is judged
    // alike in both reads.
    const game::GameSaveParse again = game::ParseGameSave(stored, static_cast<std::int32_t>(kToday));
    fuzz_support::Check(again.save.has_value(), "what the game writes, it reads");
    fuzz_support::Check(game::ToJson(*again.save) == stored, "a written record reads back the same");
    fuzz_support::Check(again.save->list_Minigames.size() == game::GameManager::ins()->catalog.arrayDatasMinigame.size(),
                        "the minigame list follows the catalogue");
  }
  // A DataManager added while another lives destroys itself, so this one must go before the next
  // input adds its own.
  game->harness.world().DestroyNow(holder);
  return 0;
}

// The catalogue files as the loading scene reads them: the first byte picks the file, the rest
// replaces it among the shipped ones. Whatever it holds, the catalogue loads with every bad
// entry left out, and a save record (fresh or full) reconciles against it without failing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/game_save.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The position in this list decides which file a first byte selects, so reordering or inserting
// names changes what saved inputs exercise.
const char* const kFiles[] = {"palette.json",   "usernames.json", "skins_full.json", "skins_hair.json",
                              "skins_hand.json", "skins_body.json", "minigames.json",  "rotation.json"};

// A copy of the shipped catalogue the input writes into.
const std::filesystem::path& Dir() {
  // The static initialiser runs once per process: it clears whatever is in the directory and
  // copies the shipped files in. Later inputs reuse that copy.
  static const std::filesystem::path dir = [] {
    fuzz_support::QuietLogs();
    auto d = fuzz_support::ScratchDir() / "catalog";
    std::filesystem::remove_all(d);
    std::filesystem::copy(game::CatalogDir(), d, std::filesystem::copy_options::recursive);
    return d;
  }();
  return dir;
}

void CheckCatalog(const game::Catalog& c) {
  // The range is tested before the array is read, because the enum value may come from input and
  // lie outside the catalogue.
  auto indexable = [&](game::Minigame m) {
    const int i = static_cast<int>(m);
    return i >= 0 && i < static_cast<int>(c.arrayDatasMinigame.size()) && c.arrayDatasMinigame[i].isPlayable();
  };
  for (game::Minigame m : c.listMinigamesRandom) fuzz_support::Check(indexable(m), "the rotation names playable minigames");
  for (game::Minigame m : c.listDatasMinigame_Available)
    fuzz_support::Check(indexable(m), "available minigames are playable");
  for (const game::Data_Minigame& d : c.arrayDatasMinigame) {
    // Entries that are not playable stay in the array, so they are skipped here and not counted as
    // failures.
    if (!d.isPlayable()) continue;
    fuzz_support::Check(d.rankMinigames.size() == 5, "a playable minigame has five ranks");
    for (int r = 0; r < 5; ++r) fuzz_support::Check(d.MapCount(r) >= 1, "every rank has a map");
  }
  for (const auto* skins : {&c.arrayDataSkin_Full, &c.arrayDataSkin_Body}) {
    // With an empty palette no index can pass, so these two lists must then be empty as well.
    for (const game::Data_Skin& s : *skins)
      fuzz_support::Check(s.idColor >= 0 && s.idColor < static_cast<int>(c.listColorsChar.size()),
                          "outfit and body colours are in the palette");
  }
  for (const auto* skins : {&c.arrayDataSkin_Full, &c.arrayDataSkin_Hair, &c.arrayDataSkin_Hand, &c.arrayDataSkin_Body}) {
    // The set is new for each list: a key may appear in two lists but not twice in one.
    std::set<std::string> keys;
    for (const game::Data_Skin& s : *skins) fuzz_support::Check(keys.insert(s.keyID).second, "skin keys are unique");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte is read below, so an empty input has to leave here. It has written nothing, so
  // there is nothing to restore.
  if (size == 0) return 0;
  const std::filesystem::path& dir = Dir();
  // A first byte of 10 gives 10 % 8 = 2, which is skins_full.json. An input of one byte leaves the
  // chosen file empty.
  const std::string file = kFiles[data[0] % std::size(kFiles)];
  const std::filesystem::path target = dir / file;
  const std::filesystem::path shipped = std::filesystem::path(game::CatalogDir()) / file;
  fuzz_support::WriteFile(target, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  // The callback stands in for the lookup of scenes and answers by name alone, so an input can
  // reach both outcomes.
  const game::Catalog c = game::LoadCatalog(dir.string(), [](const std::string& scene) {
    return scene.find("Missing") == std::string::npos;
  });
  CheckCatalog(c);

  game::GameSave fresh = game::GameSave::Fresh(20000);
  // The full record is filled without looking at the catalogue, so its ids, minigame and skin key
  // may have no match there.
  game::GameSave full = fresh;
  full.idSkin_Full = 3;
  full.idSkin_Body = 2;
  full.list_Minigames.push_back({2, "WackyRun", {9, 9, 9, 9, 9, 9}});
  full.listSkins_Body.push_back(game::Skin_Save("Body_1"));
  for (game::GameSave* save : {&fresh, &full}) {
    std::vector<std::vector<int>> byColor;
    game::DataManager::ReconcileSkins(*save, c, byColor);
    game::DataManager::ReconcileMinigames(*save, c);
    // The count covers unplayable entries too, since reconciling keeps the save in step with the
    // whole array.
    fuzz_support::Check(save->list_Minigames.size() == c.arrayDatasMinigame.size(), "one minigame entry per catalogue entry");
    fuzz_support::Check(game::ParseGameSave(game::ToJson(*save), 20000).save.has_value(),
                        "a reconciled record stays readable");
  }
  // Putting the shipped file back means each input alters exactly one file. Otherwise changes
  // would pile up, and a failure could depend on the inputs before it.
  std::filesystem::copy_file(shipped, target, std::filesystem::copy_options::overwrite_existing);
  return 0;
}

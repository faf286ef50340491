/*
 * Reads the game's content from JSON files into one Catalog, checking each entry as it goes. A bad
 * file or entry does not stop the load: it is logged, counted in the catalogue's problems, and
 * left out or replaced. The order of loading matters, because skins are checked against the
 * palette's size and the rotation against the minigames already accepted. Each loader follows the
 * same path: read the root object, find the named array, then check its elements one at a time.
 */
#include "game/core/catalog.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"

#ifndef POCKET_SOURCE_DIR
// Without a build definition the assets are looked for relative to the process's current
// directory.
#define POCKET_SOURCE_DIR "."
#endif

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Every rejection in this code goes through here, so the count in the final summary matches the
// number of failures logged.
void Problem(Catalog& c, const std::string& path, const std::string& what) {
  ++c.problems;
  log::Failure("LoadCatalog", FileName(path) + ": " + what);
}

// The file's root object, or nothing (logged) when it is missing or not a JSON object.
std::optional<Json> ReadRoot(Catalog& c, const std::string& path) {
  // The error-code form of exists does not throw; a path that cannot be examined is reported as
  // missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Problem(c, path, "file is missing");
    return std::nullopt;
  }
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) {
    Problem(c, path, "file is not valid JSON");
    return std::nullopt;
  }
  if (!root->is_object()) {
    Problem(c, path, "the file's top level is not an object");
    return std::nullopt;
  }
  return root;
}

// The named array of the root, or nothing (logged).
const Json* ArrayField(Catalog& c, const std::string& path, const Json& root, const char* field) {
  // The returned pointer points into root, so the caller must keep the root alive while it walks
  // the list. The loaders do this by holding it in a local variable.
  auto it = root.find(field);
  if (it == root.end() || !it->is_array()) {
    Problem(c, path, std::string("field '") + field + "' is missing or not an array");
    return nullptr;
  }
  return &*it;
}

// Accepts an array of 3 or 4 numbers from 0 to 1, or a string of the form #rrggbb or #rrggbbaa,
// with alpha 1 when it is not given. "#ff8000" becomes 1, 128/255 (about 0.502), 0, 1. On failure
// an array may already have overwritten part of out, so callers must not use the value then.
bool ReadColor(const Json& j, glm::vec4& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      const double v = j[i].get<double>();
      if (v < 0.0 || v > 1.0) return false;
      out[static_cast<int>(i)] = static_cast<float>(v);
    }
    if (j.size() == 3) out.a = 1.0f;
    return true;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Every digit is checked first because std::stoi throws when it finds no number and stops
    // quietly at a bad second digit. The cast is needed because isxdigit must not be given a
    // negative char.
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
  }
  return false;
}

// Field readers for one entry; the first problem is remembered with its field's name.
struct EntryReader {
  // Only a reference is held, so the JSON entry must outlive the reader.
  const Json& j;
  std::string problem;

  // Returns whether the entry is still acceptable, not whether the field was found. A missing
  // optional field returns true and leaves out at its default, while a field of the wrong kind,
  // null included, fails even when it is optional. Only the first problem is stored, so the log
  // names the earliest bad field.
  template <class T>
  bool Typed(const char* field, T& out, bool required, bool (Json::*is)() const noexcept) {
    auto it = j.find(field);
    if (it == j.end()) {
      if (required && problem.empty()) problem = std::string("field '") + field + "' is missing";
      return !required;
    }
    if (!((*it).*is)()) {
      if (problem.empty()) problem = std::string("field '") + field + "' has the wrong kind";
      return false;
    }
    out = it->get<T>();
    return true;
  }
  bool String(const char* f, std::string& out, bool required = false) {
    return Typed(f, out, required, &Json::is_string);
  }
  // A number written with a fraction, such as 1.5, counts as the wrong kind instead of being cut
  // down to 1.
  bool Int(const char* f, int& out, bool required = false) { return Typed(f, out, required, &Json::is_number_integer); }
  bool Bool(const char* f, bool& out) { return Typed(f, out, false, &Json::is_boolean); }
  bool Color(const char* f, glm::vec4& out) {
    auto it = j.find(f);
    if (it == j.end()) return true;
    if (!ReadColor(*it, out)) {
      if (problem.empty()) problem = std::string("field '") + f + "' is not a colour";
      return false;
    }
    return true;
  }
};

// Callers must look at ok to learn whether the name was found, because None is also what a failed
// lookup returns.
Minigame MinigameByName(const std::string& name, bool& ok) {
  for (int i = 0; i < kMinigameCount; ++i) {
    if (MinigameName(static_cast<Minigame>(i)) == name) {
      ok = true;
      return static_cast<Minigame>(i);
    }
  }
  ok = false;
  return Minigame::None;
}

}  // namespace

void LoadPalette(Catalog& c, const std::string& path) {
  std::optional<Json> root = ReadRoot(c, path);
  if (!root) return;
  const Json* list = ArrayField(c, path, *root, "listColorsChar");
  if (!list) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    glm::vec4 color{1.0f};
    if (!ReadColor((*list)[i], color)) {
      // A colour id is a position, so a bad entry keeps its place as plain grey rather than
      // shifting every later colour.
      Problem(c, path, "listColorsChar[" + std::to_string(i) + "] is not a colour; grey used");
      color = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    c.listColorsChar.push_back(color);
  }
}

void LoadUsernames(Catalog& c, const std::string& path) {
  std::optional<Json> root = ReadRoot(c, path);
  if (!root) return;
  const Json* list = ArrayField(c, path, *root, "listUsernames");
  if (!list) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& n = (*list)[i];
    // Unlike colours, names are not kept in place: after a rejected one, the later names move up
    // by one position.
    if (!n.is_string() || n.get<std::string>().empty()) {
      Problem(c, path, "listUsernames[" + std::to_string(i) + "] is not a name; left out");
      continue;
    }
    c.listUsernames.push_back(n.get<std::string>());
  }
}

void LoadSkins(Catalog& c, std::vector<Data_Skin>& into, CharSkin_Type type, const std::string& path) {
  std::optional<Json> root = ReadRoot(c, path);
  if (!root) return;
  const Json* list = ArrayField(c, path, *root, "skins");
  if (!list) return;
  // The colour says how the character is painted (bodies) and which bots may wear the outfit
  // (full outfits); hair and hand skins do not use it.
  const bool needsColor = type == CharSkin_Type::Full || type == CharSkin_Type::Body;
  // Keys are compared within this one file only, since the set starts empty on each call.
  std::set<std::string> keys;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& j = (*list)[i];
    const std::string where = "skins[" + std::to_string(i) + "]";
    if (!j.is_object()) {
      Problem(c, path, where + " is not an object; left out");
      continue;
    }
    Data_Skin s;
    s.type = type;
    EntryReader r{j, {}};
    bool ok = r.String("keyID", s.keyID, true);
    // The read stands to the left of && so that it runs even after an earlier field has failed;
    // written the other way round, the remaining fields would be skipped.
    ok = r.String("nameCharSkin", s.nameCharSkin) && ok;
    ok = r.Int("idColor", s.idColor) && ok;
    ok = r.Int("cost", s.cost) && ok;
    ok = r.Int("amountVideoAds", s.amountVideoAds) && ok;
    ok = r.Bool("isVip", s.isVip) && ok;
    ok = r.Bool("HideOnIOS", s.HideOnIOS) && ok;
    ok = r.Color("colorEyelid", s.colorEyelid) && ok;
    ok = r.String("texure_Skin", s.texure_Skin) && ok;
    ok = r.String("icon", s.icon) && ok;
    // The log shows the position and, when it could be read, the key, as in skins[3] 'cat'.
    const std::string name = s.keyID.empty() ? where : where + " '" + s.keyID + "'";
    if (!ok) {
      Problem(c, path, name + ": " + r.problem + "; left out");
      continue;
    }
    if (s.keyID.empty()) {
      Problem(c, path, name + ": empty keyID; left out");
      continue;
    }
    // The key is claimed before the colour and cost checks, so an entry rejected below still makes
    // a later one with the same key a duplicate.
    if (!keys.insert(s.keyID).second) {
      Problem(c, path, name + ": duplicate keyID; left out");
      continue;
    }
    // With a palette of 12 colours, ids 0 to 11 pass. If the palette could not be read the list is
    // empty, and every full outfit and body is left out here.
    if (needsColor && (s.idColor < 0 || s.idColor >= static_cast<int>(c.listColorsChar.size()))) {
      Problem(c, path,
              name + ": idColor " + std::to_string(s.idColor) + " is outside the palette of " +
                  std::to_string(c.listColorsChar.size()) + " colours; left out");
      continue;
    }
    if (s.cost < 0) {
      Problem(c, path, name + ": negative cost; left out");
      continue;
    }
    into.push_back(std::move(s));
  }
}

void LoadMinigames(Catalog& c, const std::string& path) {
  // One default entry per Minigame value is laid down before the file is opened, so the array can
  // be indexed by the enum value even when the file is missing. Accepted entries overwrite their
  // slot; the others stay at the defaults.
  c.arrayDatasMinigame.assign(kMinigameCount, Data_Minigame{});
  for (int i = 0; i < kMinigameCount; ++i) c.arrayDatasMinigame[i].minigame = static_cast<Minigame>(i);
  std::optional<Json> root = ReadRoot(c, path);
  if (!root) return;
  const Json* list = ArrayField(c, path, *root, "minigames");
  if (!list) return;
  std::vector<bool> seen(kMinigameCount, false);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& j = (*list)[i];
    const std::string where = "minigames[" + std::to_string(i) + "]";
    if (!j.is_object()) {
      Problem(c, path, where + " is not an object; left out");
      continue;
    }
    EntryReader r{j, {}};
    std::string key;
    if (!r.String("minigame", key, true)) {
      Problem(c, path, where + ": " + r.problem + "; left out");
      continue;
    }
    const std::string name = where + " '" + key + "'";
    bool known = false;
    const Minigame m = MinigameByName(key, known);
    // This test comes before the rejection below so that a value that is not playable, such as
    // Brakkio, can be listed without being logged as a problem.
    if (known && m != Minigame::None && j.value("placeholder", false) == true) {
      // Listed so the catalogue names every value; it never enters play.
      seen[static_cast<int>(m)] = true;
      continue;
    }
    if (!known || m == Minigame::None || m == Minigame::Brakkio) {
      Problem(c, path, name + ": not a playable minigame; left out");
      continue;
    }
    // An earlier placeholder also counts as seen, so a full entry for the same minigame after it
    // is refused.
    if (seen[static_cast<int>(m)]) {
      Problem(c, path, name + ": duplicate minigame; left out");
      continue;
    }
    Data_Minigame d;
    d.minigame = m;
    bool ok = r.String("nameDisplay", d.nameDisplay);
    ok = r.String("GameInfo", d.GameInfo) && ok;
    ok = r.String("txt_Title", d.txt_Title) && ok;
    ok = r.String("txt_Tutorial", d.txt_Tutorial) && ok;
    ok = r.String("nameDisplay_zh", d.nameDisplay_zh) && ok;
    ok = r.String("txt_Title_zh", d.txt_Title_zh) && ok;
    ok = r.String("txt_Tutorial_zh", d.txt_Tutorial_zh) && ok;
    if (auto t = j.find("imgThumbnail"); t != j.end()) {
      if (!t->is_object()) {
        ok = false;
        if (r.problem.empty()) r.problem = "field 'imgThumbnail' is not an object";
      } else {
        EntryReader tr{*t, {}};
        ok = tr.Color("background", d.imgThumbnail.background) && tr.Color("accent", d.imgThumbnail.accent) &&
             tr.String("motif", d.imgThumbnail.motif) && ok;
        // The thumbnail has a reader of its own, so its problem is copied over with a prefix, and
        // only if no earlier field has already failed.
        if (r.problem.empty() && !tr.problem.empty()) r.problem = "imgThumbnail: " + tr.problem;
      }
    }
    if (!ok) {
      Problem(c, path, name + ": " + r.problem + "; left out");
      continue;
    }
    auto ranks = j.find("rankMinigames");
    std::string rankProblem;
    // The ranks are checked apart from the other fields, and the first fault found ends the
    // search. Ranks are numbered from 0 in the log, so the last of the five is rank 4.
    if (ranks == j.end() || !ranks->is_array() || ranks->size() != 5) {
      rankProblem = "needs exactly 5 ranks in 'rankMinigames'";
    } else {
      for (std::size_t k = 0; k < ranks->size() && rankProblem.empty(); ++k) {
        const Json& rank = (*ranks)[k];
        // For a rank that is not an object, end() is only a filler; the next line tests is_object
        // first, so it is never dereferenced.
        auto maps = rank.is_object() ? rank.find("prefab_Maps") : rank.end();
        if (!rank.is_object() || maps == rank.end() || !maps->is_array() || maps->empty()) {
          rankProblem = "rank " + std::to_string(k) + " has no map";
          break;
        }
        RankMinigame rm;
        for (const Json& map : *maps) {
          if (!map.is_string() || map.get<std::string>().empty()) {
            rankProblem = "rank " + std::to_string(k) + " names a map that is not a name";
            break;
          }
          rm.prefab_Maps.push_back(map.get<std::string>());
        }
        d.rankMinigames.push_back(std::move(rm));
      }
    }
    if (!rankProblem.empty()) {
      Problem(c, path, name + ": " + rankProblem + "; left out");
      continue;
    }
    // Marked only once the entry has passed every check, so a rejected entry does not block a
    // correct one for the same minigame further down.
    seen[static_cast<int>(m)] = true;
    c.arrayDatasMinigame[static_cast<int>(m)] = std::move(d);
  }
}

void LoadRotation(Catalog& c, const std::string& path, const SceneExists& sceneExists) {
  std::optional<Json> root = ReadRoot(c, path);
  if (!root) return;
  // Both lists go through the same checks, and each is looked up separately, so a missing first
  // list does not keep the second from being read.
  auto readList = [&](const char* field, std::vector<Minigame>& out) {
    const Json* list = ArrayField(c, path, *root, field);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& e = (*list)[i];
      const std::string where = std::string(field) + "[" + std::to_string(i) + "]";
      bool known = false;
      // An element that is not a string leaves known false and is reported just like an unknown
      // name.
      const Minigame m = e.is_string() ? MinigameByName(e.get<std::string>(), known) : Minigame::None;
      if (!known) {
        Problem(c, path, where + " is not a minigame; skipped");
        continue;
      }
      const auto index = static_cast<std::size_t>(m);
      // The size test must come first, as it guards the array access after it. It also turns down
      // everything if LoadMinigames has not yet filled the array.
      if (index >= c.arrayDatasMinigame.size() || !c.arrayDatasMinigame[index].isPlayable()) {
        Problem(c, path, where + " '" + e.get<std::string>() + "' has no valid catalogue entry; skipped");
        continue;
      }
      const std::string scene = MinigameSceneName(m);
      // The scene check is optional: with an empty sceneExists, entries are accepted without it.
      if (sceneExists && !sceneExists(scene)) {
        Problem(c, path, where + " '" + e.get<std::string>() + "' has no scene '" + scene + "'; skipped");
        continue;
      }
      // File order is kept and repeats are not removed, so a minigame named twice appears twice in
      // the list.
      out.push_back(m);
    }
  };
  readList("listMinigamesRandom", c.listMinigamesRandom);
  readList("listDatasMinigame_Available", c.listDatasMinigame_Available);
}

Catalog LoadCatalog(const std::string& dir, const SceneExists& sceneExists) {
  namespace fs = std::filesystem;
  Catalog c;
  auto at = [&](const char* file) { return (fs::path(dir) / file).string(); };
  LoadPalette(c, at("palette.json"));
  LoadUsernames(c, at("usernames.json"));
  LoadSkins(c, c.arrayDataSkin_Full, CharSkin_Type::Full, at("skins_full.json"));
  // The hair list is the one whose name differs from its type: its skins are stamped as Hat.
  LoadSkins(c, c.arrayDataSkin_Hair, CharSkin_Type::Hat, at("skins_hair.json"));
  LoadSkins(c, c.arrayDataSkin_Hand, CharSkin_Type::Hand, at("skins_hand.json"));
  LoadSkins(c, c.arrayDataSkin_Body, CharSkin_Type::Body, at("skins_body.json"));
  LoadMinigames(c, at("minigames.json"));
  LoadRotation(c, at("rotation.json"), sceneExists);
  log::Infof("Catalogue loaded from {}: {} minigames in rotation, {} skins, {} colours, {} names, {} problems", dir,
             c.listMinigamesRandom.size(),
             c.arrayDataSkin_Full.size() + c.arrayDataSkin_Hair.size() + c.arrayDataSkin_Hand.size() +
                 c.arrayDataSkin_Body.size(),
             c.listColorsChar.size(), c.listUsernames.size(), c.problems);
  return c;
}

std::string AssetsDir() {
  // A variable that is set but empty is treated as not set, so the assets path never becomes an
  // empty string.
  if (const char* env = std::getenv("POCKET_ASSETS"); env != nullptr && *env != '\0') return env;
  return std::string(POCKET_SOURCE_DIR) + "/assets";
}

std::string CatalogDir() { return AssetsDir() + "/catalog"; }

}  // namespace game

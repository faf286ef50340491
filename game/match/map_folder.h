#pragma once
// A minigame's maps as a folder of JSON files: every file loaded in name order, a file that does
// not load left out (its loader names the problem), and a second map under a taken name left out
// with one line naming the file.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace game {

template <class T, class LoadOne>
std::vector<T> LoadMapFolder(const std::string& dir, const std::string& where, const std::string& noun,
                             LoadOne loadOne) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path().string());
  }
  if (ec) engine::platform::log::Failure(where, dir + ": " + ec.message());
  std::sort(files.begin(), files.end());
  std::vector<T> out;
  std::set<std::string> names;
  for (const std::string& path : files) {
    std::optional<T> m = loadOne(path);
    if (!m) continue;
    if (!names.insert(m->name).second) {
      engine::platform::log::Failure(where, path + ": the name '" + m->name + "' is taken; the " + noun +
                                                " is left out");
      continue;
    }
    out.push_back(std::move(*m));
  }
  return out;
}

}  // namespace game

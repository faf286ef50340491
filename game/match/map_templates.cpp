/*
 * Keeps one shared table from name to template, where registering a name again replaces its entry.
 */
#include "game/match/map_templates.h"

#include <map>

namespace game {

namespace {
std::map<std::string, engine::core::Template>& Table() {
  static std::map<std::string, engine::core::Template> table;
  return table;
}
}  // namespace

void RegisterMapTemplate(const std::string& name, engine::core::Template tmpl) { Table()[name] = std::move(tmpl); }

// Map nodes stay put, so later registrations leave the pointer valid.
const engine::core::Template* FindMapTemplate(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace game

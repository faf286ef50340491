#include "game/core/screen_text.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace game {

namespace {

constexpr std::size_t kRoles = static_cast<std::size_t>(TextRole::Unequip) + 1;

const std::array<std::string, kRoles>& Table(Language language) {
  static const std::array<std::string, kRoles> english{"Unlock", "Try Free", "Equip", "Unequip"};
  static const std::array<std::string, kRoles> chinese{"解锁", "免费试用", "装备", "卸下装备"};
  return language == Language::SimplifiedChinese ? chinese : english;
}

std::optional<Language>& Chosen() {
  static std::optional<Language> chosen;
  return chosen;
}

}  // namespace

const std::string& Say(TextRole role, Language language) { return Table(language)[static_cast<std::size_t>(role)]; }

const std::string& Say(TextRole role) { return Say(role, CurrentLanguage()); }

Language CurrentLanguage() {
  if (!Chosen()) Chosen() = LanguageOfEnvironment();
  return *Chosen();
}

void SetLanguage(Language language) { Chosen() = language; }

Language LanguageOfLocale(std::string_view locale) {
  // Only the language part counts: "zh", then a territory, script, encoding or modifier.
  if (locale.size() < 2) return Language::English;
  const bool zh = (locale[0] == 'z' || locale[0] == 'Z') && (locale[1] == 'h' || locale[1] == 'H');
  if (!zh) return Language::English;
  if (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' && locale[2] != '.' && locale[2] != '@')
    return Language::English;
  return Language::SimplifiedChinese;
}

Language LanguageOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
  }
  return Language::English;
}

}  // namespace game

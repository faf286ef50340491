#pragma once
// The words of the buttons whose label says what a press will do, by the role they play, in the
// language the player reads. English unless the device's locale (or --language) asks for
// Simplified Chinese. Code that needs to know which label shows asks for the state behind it,
// never compares a label's text.
#include <string>
#include <string_view>

namespace game {

enum class TextRole {
  Unlock,   // the home turntable's button that unlocks a character with an ad
  TryFree,  // the same button while the try-out offer is on
  Equip,    // the shop's toggle: put the previewed skin on
  Unequip,  // the shop's toggle: take the worn skin off
};

enum class Language { English, SimplifiedChinese };

// The text of `role` in the run's language.
const std::string& Say(TextRole role);
const std::string& Say(TextRole role, Language language);

Language CurrentLanguage();
void SetLanguage(Language language);
// The language a POSIX or BCP 47 locale name asks for ("zh_CN.UTF-8", "zh-Hans": Chinese;
// anything else, empty or "C": English).
Language LanguageOfLocale(std::string_view locale);
// The language of the process's environment (LC_ALL, then LC_MESSAGES, then LANG).
Language LanguageOfEnvironment();

}  // namespace game

#include "game/core/screen_text.h"

#include <gtest/gtest.h>

namespace {

using game::Language;
using game::TextRole;

TEST(ScreenText, TheLocaleNamesTheLanguageByItsFirstPartOnly) {
  const struct {
    const char* locale;
    Language want;
  } cases[] = {
      {"zh_CN.UTF-8", Language::SimplifiedChinese}, {"zh-Hans", Language::SimplifiedChinese},
      {"zh", Language::SimplifiedChinese},          {"ZH_cn", Language::SimplifiedChinese},
      {"zh@pinyin", Language::SimplifiedChinese},   {"zha_CN", Language::English},
      {"en_US.UTF-8", Language::English},           {"C", Language::English},
      {"", Language::English},                      {"z", Language::English},
  };
  for (const auto& c : cases) EXPECT_EQ(game::LanguageOfLocale(c.locale), c.want) << c.locale;
}

TEST(ScreenText, EveryRoleHasItsWordsInBothLanguagesAndTheChosenOneSpeaks) {
  EXPECT_EQ(game::Say(TextRole::Unlock, Language::SimplifiedChinese), "解锁");
  EXPECT_EQ(game::Say(TextRole::Equip, Language::SimplifiedChinese), "装备");
  EXPECT_EQ(game::Say(TextRole::Unequip, Language::SimplifiedChinese), "卸下装备");
  EXPECT_EQ(game::Say(TextRole::TryFree, Language::English), "Try Free");
  for (TextRole role : {TextRole::Unlock, TextRole::TryFree, TextRole::Equip, TextRole::Unequip}) {
    const std::string& en = game::Say(role, Language::English);
    EXPECT_FALSE(en.empty());
    // English words are plain ASCII: no Chinese label slips into the English table.
    for (unsigned char ch : en) EXPECT_LT(ch, 0x80) << en;
    EXPECT_NE(game::Say(role, Language::SimplifiedChinese), en);
  }
  const Language before = game::CurrentLanguage();
  game::SetLanguage(Language::SimplifiedChinese);
  EXPECT_EQ(game::Say(TextRole::Equip), "装备");
  game::SetLanguage(Language::English);
  EXPECT_EQ(game::Say(TextRole::Equip), "Equip");
  game::SetLanguage(before);
}

}  // namespace

/*
 * Checks the choice of language and the words shown in it, for English and Simplified Chinese.
 * Locale strings are mapped to a language, then each text role is looked up in both tables and its
 * characters are tested against the default fonts. The current language is shared by the whole
 * program: Say and InLanguage without a language argument depend on it, so the test that changes
 * it puts it back. The last test holds the minigame catalogue to the same demands.
 */
#include "game/core/screen_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/render/font.h"
#include "engine/ui/utf8.h"
#include "game/core/catalog.h"

namespace {

using game::Language;
using game::TextRole;

TEST(ScreenText, TheLocaleNamesTheLanguageByItsFirstPartOnly) {
  const struct {
    const char* locale;
    // Case does not matter, and the language part ends at a mark such as "_", "-" or "@". "zha_CN"
    // shows that merely starting with zh is not enough, and "z" and the empty string are shorter
    // than the code sought.
    Language want;
  } cases[] = {
      {"zh_CN.UTF-8", Language::SimplifiedChinese},
      {"zh-Hans", Language::SimplifiedChinese},
      {"zh", Language::SimplifiedChinese},
      {"ZH_cn", Language::SimplifiedChinese},
      {"zh@pinyin", Language::SimplifiedChinese},
      {"zha_CN", Language::English},
      {"en_US.UTF-8", Language::English},
      {"C", Language::English},
      {"", Language::English},
      {"z", Language::English},
  };
  for (const auto& c : cases) EXPECT_EQ(game::LanguageOfLocale(c.locale), c.want) << c.locale;
}

TEST(ScreenText, EveryRoleHasItsWordsInBothLanguagesAndTheChosenOneSpeaks) {
  EXPECT_EQ(game::Say(TextRole::Unlock, Language::SimplifiedChinese), "解锁");
  EXPECT_EQ(game::Say(TextRole::Equip, Language::SimplifiedChinese), "装备");
  EXPECT_EQ(game::Say(TextRole::Unequip, Language::SimplifiedChinese), "卸下装备");
  EXPECT_EQ(game::Say(TextRole::TryFree, Language::English), "Try Free");
  engine::render::Fonts fonts;
  ASSERT_TRUE(fonts.AddDefaults());
  // Walks the roles by number, so they have to be contiguous from 0 and kLastTextRole has to name
  // the last one; a role placed after it would go unchecked.
  for (int k = 0; k <= static_cast<int>(game::kLastTextRole); ++k) {
    const auto role = static_cast<TextRole>(k);
    const std::string& en = game::Say(role, Language::English);
    const std::string& zh = game::Say(role, Language::SimplifiedChinese);
    SCOPED_TRACE("role " + std::to_string(k) + " (" + en + ")");
    ASSERT_FALSE(en.empty()) << "no English words";
    ASSERT_FALSE(zh.empty()) << "missing from the Chinese table";
    // English words are plain ASCII: no Chinese label slips into the English table.
    for (unsigned char ch : en) EXPECT_LT(ch, 0x80) << en;
    // The Chinese keeps no English word, bar the few kept as they are, and every glyph is in
    // the fonts (the CJK fallback's).
    bool chinese = false;
    for (std::size_t i = 0; i < zh.size();) {
      // Next moves i past the whole character, which is why the loop header has no increment.
      const char32_t cp = engine::ui::utf8::Next(zh, i);
      // Ideographs lie above this bound: the first character of "解锁" is U+89E3. One such character
      // is enough for the text to count as Chinese.
      chinese = chinese || cp >= 0x3000;
      if (cp > U' ') {
        // Index 0 is a font's missing-glyph box, so it means that no font covers the character.
        EXPECT_NE(fonts.GetGlyph(cp, false).index, 0) << "no glyph for U+" << std::hex << int(cp);
      }
    }
    EXPECT_TRUE(chinese || zh == "VIP") << zh;
  }
  // Remembered and restored at the end, so later tests do not inherit the language set here.
  const Language before = game::CurrentLanguage();
  game::SetLanguage(Language::SimplifiedChinese);
  EXPECT_EQ(game::Say(TextRole::Equip), "装备");
  EXPECT_EQ(game::InLanguage("Wacky Run", "疯狂赛跑"), "疯狂赛跑");
  EXPECT_EQ(game::InLanguage("Wacky Run", ""), "Wacky Run") << "content without Chinese words shows its English";
  game::SetLanguage(Language::English);
  EXPECT_EQ(game::Say(TextRole::Equip), "Equip");
  EXPECT_EQ(game::InLanguage("Wacky Run", "疯狂赛跑"), "Wacky Run");
  game::SetLanguage(before);
}

// The shipped catalogue names, titles and teaches every minigame in Chinese too.
TEST(ScreenText, EveryShippedMinigameHasItsChineseWords) {
  const game::Catalog catalog = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
  engine::render::Fonts fonts;
  ASSERT_TRUE(fonts.AddDefaults());
  int playable = 0;
  for (const game::Data_Minigame& d : catalog.arrayDatasMinigame) {
    if (!d.isPlayable()) continue;
    ++playable;
    SCOPED_TRACE(d.nameDisplay);
    for (const std::string* zh : {&d.nameDisplay_zh, &d.txt_Title_zh, &d.txt_Tutorial_zh}) {
      EXPECT_FALSE(zh->empty());
      // Taking the bytes as unsigned char keeps those of multi-byte characters within the range
      // isalpha accepts.
      for (unsigned char ch : *zh) EXPECT_FALSE(std::isalpha(ch)) << *zh;
      for (std::size_t i = 0; i < zh->size();) {
        const char32_t cp = engine::ui::utf8::Next(*zh, i);
        if (cp > U' ') {
          EXPECT_NE(fonts.GetGlyph(cp, false).index, 0) << *zh;
        }
      }
    }
  }
  // Without a minimum, a catalogue that came back empty would pass, since the loop would check
  // nothing.
  EXPECT_GE(playable, 9);
}

}  // namespace

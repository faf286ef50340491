// One language on screen: with Chinese chosen, every screen and popup built in code speaks it
// (no English word left among the labels), the fonts carry every glyph shown, and each label
// stays inside its box in both languages.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"
#include "game/core/screen_text.h"
#include "game/services/cdpr_ccpa.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/screen_builders.h"
#include "tests/game/ui/home_fixture.h"

namespace {

using game::Language;

// Latin words a Chinese screen keeps as they are: the VIP badge, "IP address" in the notices and
// the pause mark drawn with two bars.
bool KeptInChinese(const std::string& word) { return word == "VIP" || word == "IP" || word == "II"; }

// The words of two or more Latin letters in `text`.
std::vector<std::string> LatinWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(ch)) != 0) {
      word += ch;
      continue;
    }
    if (word.size() >= 2) out.push_back(word);
    word.clear();
  }
  return out;
}

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(engine::ui::utf8::Next(text, i));
  return out;
}

struct LanguageScope {
  explicit LanguageScope(Language l) : before(game::CurrentLanguage()) { game::SetLanguage(l); }
  ~LanguageScope() { game::SetLanguage(before); }
  Language before;
};

class ScreenLanguageTest : public home_test::HomeTest {
 protected:
  // The home screen with every popup, the end of a match, the gameplay screen, the loading
  // screen and the consent prompt built at once, each popup shown so it is laid out and drawn.
  void BuildEverything() {
    OpenHome();
    game::AddEndOfMatchTemplates(*run.gm);
    engine::core::World& w = run.world();
    for (const engine::core::Template* t :
         {&run.gm->popup_Skin, &run.gm->popup_Earning, &run.gm->popup_OfferFreeSkin, &run.gm->popup_Settings,
          &run.gm->popup_Rate, &run.gm->popup_NoAds, &run.gm->popup_TurnOnInternet, &run.gm->popup_EndGame,
          &run.gm->popup_Revive}) {
      ASSERT_TRUE(t->build) << t->name;
      w.Instantiate(*t, sm->popupCanvas.get()).SetActive(true);
    }
    w.Instantiate(game::PopupSelectMiniGameTemplate(), sm->popupCanvas.get()).SetActive(true);
    game::BuildFormGameplay(w, *sm, game::Minigame::WackyRun).object().SetActive(true);
    game::BuildFormLoading(w, *sm, {});
    w.CreateObject("Consent").AddComponent<game::CDPR_CCPA>();
    run.harness.Step();
  }

  std::vector<const engine::ui::Text*> AllTexts() {
    std::vector<const engine::ui::Text*> out;
    for (std::size_t i = 0; i < run.world().rootCount(); ++i) {
      std::vector<engine::ui::Text*> found;
      run.world().root(i).GetComponentsInChildren(found, true);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }
};

TEST_F(ScreenLanguageTest, ChineseScreensShowNoEnglishWordAndTheFontsCarryEveryGlyph) {
  LanguageScope chinese(Language::SimplifiedChinese);
  BuildEverything();
  engine::render::Fonts fonts;
  ASSERT_TRUE(fonts.AddDefaults());
  const std::vector<const engine::ui::Text*> texts = AllTexts();
  int chineseLabels = 0;
  std::set<std::string> english;
  for (const engine::ui::Text* t : texts) {
    for (const std::string& word : LatinWords(t->text())) {
      if (!KeptInChinese(word)) english.insert(t->object().name() + ": " + t->text());
    }
    bool hasChinese = false;
    for (char32_t cp : CodePoints(t->text())) {
      if (cp <= U' ') continue;
      hasChinese = hasChinese || cp >= 0x3000;
      EXPECT_NE(fonts.GetGlyph(cp, false).index, 0)
          << "no glyph for U+" << std::hex << static_cast<int>(cp) << " in " << t->object().name();
    }
    if (hasChinese) ++chineseLabels;
  }
  for (const std::string& e : english) ADD_FAILURE() << "English on a Chinese screen: " << e;
  EXPECT_GT(chineseLabels, 60) << "the screens were built";
}

// Every label drawn stays inside its box (it shrinks or wraps to fit).
void ExpectEveryLabelInsideItsBox(engine::core::World& world) {
  auto* uiSystem = engine::ui::UiSystem::Of(world);
  ASSERT_NE(uiSystem, nullptr);
  const engine::ui::DrawList& list = uiSystem->BuildDrawList();
  engine::render::Fonts fonts;
  ASSERT_TRUE(fonts.AddDefaults());
  int checked = 0;
  for (const engine::ui::DrawCommand& c : list.commands()) {
    if (c.kind != engine::ui::DrawCommand::Kind::Text || c.text.empty() || !c.shrinkToFit) continue;
    engine::ui::DrawList one;
    one.Add() = c;
    engine::render::Canvas canvas(&fonts);
    engine::ui::Submit(one, canvas);
    if (canvas.vertices().empty()) continue;
    // Each glyph's quad carries the distance field's margin around the ink.
    const float pad = engine::render::Fonts::kPadding * c.fontSize / engine::render::Fonts::kBaseSize;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : canvas.vertices()) {
      lo = glm::min(lo, v.position + pad);
      hi = glm::max(hi, v.position - pad);
    }
    const glm::vec2 boxMin = glm::min(c.origin, c.origin + c.edgeX + c.edgeY);
    const glm::vec2 boxMax = glm::max(c.origin, c.origin + c.edgeX + c.edgeY);
    const bool inside =
        lo.x >= boxMin.x - 1.0f && hi.x <= boxMax.x + 1.0f && lo.y >= boxMin.y - 1.0f && hi.y <= boxMax.y + 1.0f;
    EXPECT_TRUE(inside) << std::string(c.text) << ": ink " << lo.x << "," << lo.y << " .. " << hi.x << "," << hi.y
                        << " box " << boxMin.x << "," << boxMin.y << " .. " << boxMax.x << "," << boxMax.y;
    ++checked;
  }
  EXPECT_GT(checked, 60) << "the labels were drawn";
}

TEST_F(ScreenLanguageTest, EveryEnglishLabelStaysInsideItsBox) {
  LanguageScope english(Language::English);
  BuildEverything();
  ExpectEveryLabelInsideItsBox(run.world());
}

TEST_F(ScreenLanguageTest, EveryChineseLabelStaysInsideItsBox) {
  LanguageScope chinese(Language::SimplifiedChinese);
  BuildEverything();
  ExpectEveryLabelInsideItsBox(run.world());
}

}  // namespace

// The shipped skin catalogues: enough outfits and accessories, colours that bots can rely on,
// and parts that load and sit on real bones of the character.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/core/skins_parts.h"

namespace {

TEST(SkinContent, CataloguesAreLargeEnoughAndTheirPartsLoad) {
  engine::platform::LogCapture capture;
  game::Catalog c = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
  EXPECT_EQ(game::LoadSkinContent(c, game::CatalogDir()), 0);
  EXPECT_FALSE(capture.Contains("Lỗi LoadSkinParts"));

  EXPECT_GE(c.listColorsChar.size(), 12u);
  EXPECT_GE(c.arrayDataSkin_Full.size(), 8u);
  EXPECT_GE(c.arrayDataSkin_Hair.size(), 12u);
  EXPECT_GE(c.arrayDataSkin_Hand.size(), 8u);
  EXPECT_GE(c.arrayDataSkin_Body.size(), 12u);

  // Bots wear body k for palette colour k, so body k must be painted in colour k.
  for (std::size_t k = 0; k < c.listColorsChar.size() && k < c.arrayDataSkin_Body.size(); ++k) {
    EXPECT_EQ(c.arrayDataSkin_Body[k].idColor, static_cast<int>(k)) << c.arrayDataSkin_Body[k].keyID;
  }
  int textured = 0;
  for (const auto& body : c.arrayDataSkin_Body) {
    if (body.texure_Skin.empty()) continue;
    ++textured;
    EXPECT_NE(game::SkinTexture(body.texure_Skin), nullptr) << body.keyID;
  }
  EXPECT_GE(textured, 2);

  // Every skin gets a card picture: a drawing of its parts, or a ball of its body colour.
  for (auto* list : {&c.arrayDataSkin_Full, &c.arrayDataSkin_Hair, &c.arrayDataSkin_Hand, &c.arrayDataSkin_Body}) {
    for (const auto& skin : *list) {
      const auto icon = game::SkinIcon(skin.icon);
      ASSERT_NE(icon, nullptr) << skin.keyID;
      int drawn = 0;
      for (int y = 0; y < icon->height(); ++y) {
        for (int x = 0; x < icon->width(); ++x) drawn += icon->Pixel(x, y).a > 0.5f ? 1 : 0;
      }
      EXPECT_GT(drawn, icon->width() * icon->height() / 25) << skin.keyID;
    }
  }
  const auto plain = game::SkinIcon(c.arrayDataSkin_Body[2].icon);
  const glm::vec3 middle = glm::vec3(plain->Pixel(game::kSkinIconSize / 2, game::kSkinIconSize / 2));
  const glm::vec3 want = glm::vec3(c.listColorsChar[2]);
  EXPECT_LT(glm::length(middle / (middle.r + middle.g + middle.b) - want / (want.r + want.g + want.b)), 0.05f);

  // Every outfit and accessory brings something to wear, on a bone the model has.
  for (const auto* list : {&c.arrayDataSkin_Full, &c.arrayDataSkin_Hair, &c.arrayDataSkin_Hand}) {
    for (const auto& skin : *list) {
      ASSERT_FALSE(skin.listComponent.empty()) << skin.keyID;
      for (const auto& part : skin.listComponent) {
        EXPECT_NE(part.skeleton, game::CharSkin_Skeleton::None) << skin.keyID;
        EXPECT_TRUE(static_cast<bool>(part.obj_3D)) << skin.keyID;
      }
    }
  }
}

TEST(SkinContent, MalformedPartsNameTheSkinAndField) {
  using engine::platform::Json;
  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"([{"skeleton": "Tail", "parts": []}])", "listComponent[0].skeleton: unknown bone 'Tail'"},
      {R"([{"skeleton": "Head", "parts": [{"shape": "torus"}]}])",
       "listComponent[0].parts[0].shape: unknown shape 'torus'"},
      {R"([{"skeleton": "Head", "pos": [0, 1]}])", "listComponent[0].pos: expected 3 numbers"},
      {R"([{"skeleton": "Head", "parts": [{"color": "red"}]}])", "listComponent[0].parts[0].color: not a colour"},
  };
  for (const Case& c : cases) {
    std::vector<game::CharSkin_Component> out;
    std::string problem;
    EXPECT_FALSE(game::ReadSkinComponents(Json::parse(c.json), "Hair_X", out, problem)) << c.json;
    EXPECT_EQ(problem, c.problem);
    EXPECT_TRUE(out.empty());
  }
  engine::platform::LogCapture capture;
  EXPECT_EQ(game::SkinTexture("plaid/#ff0000/#00ff00"), nullptr);
  EXPECT_TRUE(capture.Contains("Lỗi SkinTexture:unknown body texture 'plaid/#ff0000/#00ff00'"));
}

}  // namespace

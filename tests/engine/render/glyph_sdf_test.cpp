// The glyph distance fields are stb_truetype's to the byte: every glyph the game's fonts draw,
// at the atlas's size and others, with the atlas's field and with another that saturates at a
// different distance.
#include "engine/render/glyph_sdf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace {

using engine::render::Fonts;

// The stbtt_fontinfo keeps a pointer into the bytes, so they must stay unchanged and alive while
// it is used. A copied Face would still point at the original's buffer.
struct Face {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

bool Open(const std::string& path, Face& face) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(face.bytes.data(), 0);
  return offset >= 0 && stbtt_InitFont(&face.info, face.bytes.data(), offset) != 0;
}

// The value is onEdge at the outline and changes by perPixel for each pixel of distance, clamped
// to a byte.
struct Field {
  int padding;
  unsigned char onEdge;
  float perPixel;
};

// The number of glyphs whose field differs from the library's (each named in a failure).
int Mismatches(const Face& face, const std::string& text, float emPixels, const Field& field) {
  const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, emPixels);
  int bad = 0;
  for (char32_t cp : Fonts::DecodeUtf8(text)) {
    const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    // Glyph 0 is the font's missing-character glyph, so characters the font lacks are skipped
    // rather than compared.
    if (glyph == 0) continue;
    // The two sets of outputs start at different values, so a size or offset that GlyphSdf forgets
    // to write cannot match by accident.
    int w0 = 0, h0 = 0, x0 = 0, y0 = 0, w1 = -1, h1 = -1, x1 = -1, y1 = -1;
    unsigned char* want =
        stbtt_GetGlyphSDF(&face.info, scale, glyph, field.padding, field.onEdge, field.perPixel, &w0, &h0, &x0, &y0);
    unsigned char* got = engine::render::GlyphSdf(&face.info, scale, glyph, field.padding, field.onEdge,
                                                  field.perPixel, &w1, &h1, &x1, &y1);
    // Two null results agree. Otherwise the sizes are compared before the bytes, which keeps
    // std::equal from reading past the end of a smaller buffer.
    const bool same = (want == nullptr) == (got == nullptr) &&
                      (want == nullptr || (w0 == w1 && h0 == h1 && x0 == x1 && y0 == y1 &&
                                           std::equal(want, want + static_cast<std::size_t>(w0) * h0, got)));
    if (!same) {
      ++bad;
      ADD_FAILURE() << "code point " << static_cast<unsigned>(cp) << " at " << emPixels << " px";
    }
    // Both buffers go back through stb_truetype's own release call, so GlyphSdf has to allocate
    // the way the library does.
    stbtt_FreeSDF(want, nullptr);
    stbtt_FreeSDF(got, nullptr);
  }
  return bad;
}

std::string Printable() {
  std::string s;
  // Starts just after the space, which has no outline, and stops at 127, which still fits a signed
  // char.
  for (char c = 33; c < 127; ++c) s += c;
  return s + "éüßñÅØ€";
}

TEST(GlyphSdf, IsTheLibrarysFieldToTheByte) {
  const std::string latin = Printable();
  const std::string cjk = "解锁装备卸下选择角色开始游戏广告加载中";
  const struct {
    const char* path;
    const std::string* text;
  } fonts[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &latin},
               {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &latin},
               {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", &cjk}};
  // With this slope the field falls from 128 to 0 exactly kPadding pixels outside the outline. The
  // other one reaches 0 after 100 / 30, about 3.3 pixels, inside its padding of 4.
  const Field atlas{Fonts::kPadding, 128, 128.0f / Fonts::kPadding};
  const Field other{4, 100, 30.0f};
  int tried = 0;
  for (const auto& font : fonts) {
    Face face;
    // A font that is absent or does not open is passed over; the test is skipped only when none
    // could be tried.
    if (!std::filesystem::exists(font.path) || !Open(font.path, face)) continue;
    ++tried;
    SCOPED_TRACE(font.path);
    EXPECT_EQ(Mismatches(face, *font.text, Fonts::kBaseSize, atlas), 0);
    EXPECT_EQ(Mismatches(face, *font.text, 13.0f, atlas), 0);
    EXPECT_EQ(Mismatches(face, *font.text, 71.5f, other), 0);
  }
  if (tried == 0) GTEST_SKIP() << "none of the game's fonts is installed";
  // An empty glyph has no field, as with the library.
  Face face;
  // Null is passed for the height and offsets, so GlyphSdf must accept missing outputs at least
  // for a glyph without an outline.
  if (Open(fonts[0].path, face)) {
    int w = -1;
    EXPECT_EQ(engine::render::GlyphSdf(&face.info, 1.0f, stbtt_FindGlyphIndex(&face.info, ' '), 8, 128, 16.0f, &w,
                                       nullptr, nullptr, nullptr),
              nullptr);
  }
}

}  // namespace

#pragma once
// TrueType text through stb_truetype. Glyphs are rasterised once, as signed distance fields at a
// base size, into one atlas texture; any text size and outline is then drawn from the same
// glyph. A glyph missing from the main font comes from the fallback fonts in order (the CJK
// labels of some screens).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace engine::render {

class Fonts {
 public:
  // Glyphs are rasterised with an em of this many pixels; the distance field spans kPadding
  // pixels on each side of the outline.
  static constexpr float kBaseSize = 40.0f;
  static constexpr int kPadding = 8;
  static constexpr int kAtlasSize = 1024;

  struct Glyph {
    // In base-size pixels relative to the pen on the baseline, y up.
    float advance = 0.0f;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates (v from the top row).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;
    int font = 0;
    int index = 0;
  };

  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  Fonts(Fonts&&) noexcept;
  Fonts& operator=(Fonts&&) noexcept;

  // Adds a font file (TTF or the first face of a TTC); the first added is the main font.
  bool Add(const std::string& path);
  // The game's typeface and CJK fallback from the system's font packages.
  bool AddDefaults();
  bool empty() const { return faces_.empty(); }
  // The default fonts with the glyphs of `text` already in the atlas: the start-up makes them
  // on a worker while the window opens, so the first frame rasterises none of its own glyphs
  // (the atlas is uploaded with the first frame that draws text).
  static std::unique_ptr<Fonts> DefaultsRasterised(std::string_view text);

  // The glyph for a code point, rasterised into the atlas on first use (only when `raster`).
  const Glyph& GetGlyph(char32_t codepoint, bool raster = true);
  float Kerning(const Glyph& left, const Glyph& right) const;
  // Main font metrics in base-size pixels.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineGap() const { return lineGap_; }

  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // Bumped whenever the atlas was cleared to make room; glyphs from before are stale.
  std::uint32_t atlasGeneration() const { return generation_; }

  static std::vector<char32_t> DecodeUtf8(std::string_view text);

  // How far past a glyph's ink box (in base pixels) the text shader can still draw anything,
  // for an outline of `outlineField` field units and `screenPerBase` screen pixels per base
  // pixel (the text's scale and any transform's, the least of them). Beyond it the field is
  // under the shader's lower edge even with its widest smoothing, so the drawn alpha is exactly
  // zero and the quad need not reach there. Never more than kPadding: the whole field.
  static float FieldReach(float outlineField, float screenPerBase);

 private:
  struct Face;
  static std::unique_ptr<Face> Open(const std::string& path);
  int FaceFor(char32_t codepoint, int& glyphIndex);
  bool Rasterize(Glyph& glyph);
  void ResetAtlas();

  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::string> fallbackPaths_;  // fallbacks not opened yet, in order
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::shared_ptr<Texture> atlas_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  std::uint32_t generation_ = 0;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  Glyph missing_;
};

}  // namespace engine::render

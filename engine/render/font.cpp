#include "engine/render/font.h"

#include <stb/stb_truetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/log.h"
#include "engine/render/glyph_sdf.h"

namespace engine::render {

// A font file is mapped rather than read: the large CJK files are touched only where a glyph
// is looked up.
struct Fonts::Face {
  ~Face() {
    if (data != nullptr) ::munmap(data, size);
  }
  unsigned char* data = nullptr;
  std::size_t size = 0;
  stbtt_fontinfo info{};
  float scale = 1.0f;  // font units to base-size pixels
};

Fonts::Fonts() : atlas_(std::make_shared<Texture>(kAtlasSize, kAtlasSize, glm::vec4(1, 1, 1, 0))) {
  atlas_->repeat = false;
  atlas_->mipmaps = false;
}

Fonts::~Fonts() = default;
Fonts::Fonts(Fonts&&) noexcept = default;
Fonts& Fonts::operator=(Fonts&&) noexcept = default;

std::unique_ptr<Fonts> Fonts::DefaultsRasterised(std::string_view text) {
  auto fonts = std::make_unique<Fonts>();
  if (!fonts->AddDefaults()) return fonts;
  for (char32_t c : DecodeUtf8(text)) fonts->GetGlyph(c);
  return fonts;
}

std::unique_ptr<Fonts::Face> Fonts::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    platform::log::Failure("LoadFont", path + ": cannot open");
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size >= 12) {
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      face->data = static_cast<unsigned char*>(mapped);
      face->size = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  const int offset = face->data != nullptr ? stbtt_GetFontOffsetForIndex(face->data, 0) : -1;
  if (offset < 0 || static_cast<std::size_t>(offset) >= face->size ||
      !stbtt_InitFont(&face->info, face->data, offset)) {
    platform::log::Failure("LoadFont", path + ": not a TrueType font");
    return nullptr;
  }
  return face;
}

bool Fonts::Add(const std::string& path) {
  std::unique_ptr<Face> face = Open(path);
  if (!face) return false;
  face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBaseSize);
  if (faces_.empty()) {
    int asc = 0;
    int desc = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * face->scale;
    descent_ = static_cast<float>(desc) * face->scale;
    lineGap_ = static_cast<float>(gap) * face->scale;
  }
  faces_.push_back(std::move(face));
  // Glyphs looked up before this font existed may have fallen back to the missing glyph.
  glyphs_.clear();
  ResetAtlas();
  return true;
}

bool Fonts::AddDefaults() {
  // A rounded, heavy sans reads best over the 3D scene; the fallbacks cover CJK labels. A build
  // that carries its own copies of the fonts (the browser's, which sees no system folder) names
  // their folder in POCKET_PACKED_FONTS; they come first.
  const char* mains[] = {
#if defined(POCKET_PACKED_FONTS)
      POCKET_PACKED_FONTS "/DejaVuSans-Bold.ttf",
#endif
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  const char* fallbacks[] = {
#if defined(POCKET_PACKED_FONTS)
                             POCKET_PACKED_FONTS "/wqy-microhei.ttc",
#endif
                             "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"};
  bool haveMain = false;
  for (const char* p : mains) {
    if (std::filesystem::exists(p) && Add(p)) {
      haveMain = true;
      break;
    }
  }
  if (!haveMain) {
    platform::log::Failure("LoadFont", "no main font found (install fonts-dejavu-core)");
    return false;
  }
  // The fallback is opened when a glyph first needs it: most screens never do.
  for (const char* p : fallbacks) {
    if (std::filesystem::exists(p)) {
      fallbackPaths_.emplace_back(p);
      return true;
    }
  }
  platform::log::Warning("no CJK fallback font found (install fonts-wqy-microhei); CJK text shows as boxes");
  return true;
}

int Fonts::FaceFor(char32_t cp, int& glyphIndex) {
  for (std::size_t i = 0;; ++i) {
    if (i == faces_.size()) {
      // Not in any open font: open the next waiting fallback, without clearing the atlas (every
      // glyph found so far stays where it is).
      if (fallbackPaths_.empty()) break;
      const std::string path = fallbackPaths_.front();
      fallbackPaths_.erase(fallbackPaths_.begin());
      std::unique_ptr<Face> face = Open(path);
      if (!face) continue;
      face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBaseSize);
      faces_.push_back(std::move(face));
    }
    glyphIndex = stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(cp));
    if (glyphIndex != 0) return static_cast<int>(i);
  }
  glyphIndex = 0;
  return 0;
}

const Fonts::Glyph& Fonts::GetGlyph(char32_t cp, bool raster) {
  if (faces_.empty()) return missing_;
  auto it = glyphs_.find(cp);
  if (it == glyphs_.end()) {
    Glyph g;
    g.font = FaceFor(cp, g.index);
    const Face& f = *faces_[g.font];
    int advance = 0;
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g.index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * f.scale;
    it = glyphs_.emplace(cp, g).first;
  }
  Glyph& g = it->second;
  if (raster && !g.visible && g.u1 == 0.0f && !stbtt_IsGlyphEmpty(&faces_[g.font]->info, g.index)) {
    if (!Rasterize(g)) {
      // The atlas is full: start it again. Text drawn earlier this frame may show wrong glyphs
      // for one frame, which beats running out of room for good.
      ResetAtlas();
      for (auto& [c, other] : glyphs_) other.visible = false, other.u1 = 0.0f;
      Rasterize(g);
    }
  }
  return g;
}

float Fonts::FieldReach(float outlineField, float screenPerBase) {
  if (!(screenPerBase > 0.0f)) return static_cast<float>(kPadding);
  // The field is 128 on the outline and falls 16 a base pixel outward (stored truncated), so a
  // texel t base pixels outside the ink box holds at most 128 - 16 t, and bilinear filtering
  // reaches one texel further. The shader's smoothing w is 0.75 fwidth; each of the two screen
  // derivatives is a step of 1 / screenPerBase texels, at most 16 / screenPerBase + 1 (the
  // truncation) out of 255. Zero alpha needs the field at or under 0.5 - outline - w.
  const float widest = 1.5f * (16.0f / screenPerBase + 1.0f);  // 255 w at most
  const float floorValue = 255.0f * (0.5f - outlineField) - widest;
  // 128 - 16 (t - 1) <= floorValue, with a quarter pixel to spare.
  const float reach = (144.0f - floorValue) / 16.0f + 0.25f;
  return std::clamp(reach, 0.0f, static_cast<float>(kPadding));
}

bool Fonts::Rasterize(Glyph& g) {
  const Face& f = *faces_[g.font];
  int w = 0;
  int h = 0;
  int xoff = 0;
  int yoff = 0;
  // 128 on the outline, 16 steps per base pixel: the field covers kPadding pixels each side.
  unsigned char* sdf = GlyphSdf(&f.info, f.scale, g.index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  if (sdf == nullptr) {
    g.u1 = -1.0f;  // nothing to draw, and do not try again
    return true;
  }
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize || w + 1 > kAtlasSize) {
    stbtt_FreeSDF(sdf, nullptr);
    return false;
  }
  auto& px = atlas_->mutablePixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      px[((static_cast<std::size_t>(shelfY_ + y) * kAtlasSize) + shelfX_ + x) * 4 + 3] = sdf[y * w + x];
    }
  }
  stbtt_FreeSDF(sdf, nullptr);
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  g.u0 = static_cast<float>(shelfX_) * inv;
  g.v0 = static_cast<float>(shelfY_) * inv;
  g.u1 = static_cast<float>(shelfX_ + w) * inv;
  g.v1 = static_cast<float>(shelfY_ + h) * inv;
  g.x0 = static_cast<float>(xoff);
  g.x1 = static_cast<float>(xoff + w);
  g.y1 = static_cast<float>(-yoff);  // stb's y runs down
  g.y0 = static_cast<float>(-yoff - h);
  g.visible = true;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  atlas_->Changed();
  return true;
}

void Fonts::ResetAtlas() {
  std::fill(atlas_->mutablePixels().begin(), atlas_->mutablePixels().end(), 0);
  auto& px = atlas_->mutablePixels();
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++generation_;
  atlas_->Changed();
}

float Fonts::Kerning(const Glyph& a, const Glyph& b) const {
  if (faces_.empty() || a.font != b.font) return 0.0f;
  const Face& f = *faces_[a.font];
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, a.index, b.index)) * f.scale;
}

std::vector<char32_t> Fonts::DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine::render

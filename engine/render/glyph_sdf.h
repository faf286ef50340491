#pragma once
// A glyph's signed distance field, the same bytes as stb_truetype's stbtt_GetGlyphSDF gives for
// the same arguments, made several times faster: that one tests every pixel against every edge
// of the outline twice over (once for the distance, once more for inside or out), which made
// rasterising the first frame's glyphs a large part of the start on one core. Here each row
// first keeps only the edges it can reach: the edges its ray to the left crosses, and those
// near enough to matter before the field saturates at the padding's edge.
#include <stb/stb_truetype.h>

namespace engine::render {

// As stbtt_GetGlyphSDF: null for an empty glyph; free the result with stbtt_FreeSDF.
unsigned char* GlyphSdf(const stbtt_fontinfo* info, float scale, int glyph, int padding, unsigned char onedgeValue,
                        float pixelDistScale, int* width, int* height, int* xoff, int* yoff);

}  // namespace engine::render

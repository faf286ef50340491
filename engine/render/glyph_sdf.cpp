#include "engine/render/glyph_sdf.h"

// The same math functions on the same argument types as the library's own implementation (a
// C++ unit including <math.h> calls the float overloads for float arguments).
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace engine::render {

namespace {

// Every expression below that decides a byte is the library's, operation for operation and in
// the same order, so the results agree to the bit; what differs is only which edges are looked
// at for a pixel, and an edge is left out only where the library's own tests would reject
// everything it could offer.

float CubeRoot(float x) {
  if (x < 0) return -static_cast<float>(pow(-x, 1.0f / 3.0f));
  return static_cast<float>(pow(x, 1.0f / 3.0f));
}

// x^3 + a*x^2 + b*x + c = 0
int SolveCubic(float a, float b, float c, float* r) {
  float s = -a / 3;
  float p = b - a * a / 3;
  float q = a * (2 * a * a - 9 * b) / 27 + c;
  float p3 = p * p * p;
  float d = q * q + 4 * p3 / 27;
  if (d >= 0) {
    float z = static_cast<float>(sqrt(d));
    float u = (-q + z) / 2;
    float v = (-q - z) / 2;
    u = CubeRoot(u);
    v = CubeRoot(v);
    r[0] = s + u + v;
    return 1;
  }
  float u = static_cast<float>(sqrt(-p / 3));
  float v = static_cast<float>(acos(-sqrt(-27 / p3) * q / 2)) / 3;
  float m = static_cast<float>(cos(v));
  float n = static_cast<float>(cos(v - 3.141592 / 2)) * 1.732050808f;
  r[0] = s + u * 2 * m;
  r[1] = s - u * (m + n);
  r[2] = s - u * (m - n);
  return 3;
}

// A straight crossing of a row's ray: counted for x > minX with xInter < x.
struct LineCrossing {
  float minX;
  float xInter;
  int dir;
};

// A curve's crossings of a row's ray: hit k is counted for x > minX when
// ((q0d - x) + along[k]) + across[k] < 0, as the library computes the hit's offset.
struct CurveCrossing {
  float minX;
  float q0d;
  float along[2];
  float across[2];
  int dir[2];
  int hits;
};

// An edge of the outline in pixels, with the box that holds it (a curve within its control points).
struct Edge {
  int index;
  float minX, maxX, minY, maxY;
};

}  // namespace

unsigned char* GlyphSdf(const stbtt_fontinfo* info, float scale, int glyph, int padding, unsigned char onedgeValue,
                        float pixelDistScale, int* width, int* height, int* xoff, int* yoff) {
  float scaleX = scale;
  float scaleY = scale;
  int ix0 = 0;
  int iy0 = 0;
  int ix1 = 0;
  int iy1 = 0;
  if (scale == 0) return nullptr;
  stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  if (ix0 == ix1 || iy0 == iy1) return nullptr;
  ix0 -= padding;
  iy0 -= padding;
  ix1 += padding;
  iy1 += padding;
  const int w = ix1 - ix0;
  const int h = iy1 - iy0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (xoff != nullptr) *xoff = ix0;
  if (yoff != nullptr) *yoff = iy0;
  // Bitmaps run downwards.
  scaleY = -scaleY;

  stbtt_vertex* verts = nullptr;
  const int n = stbtt_GetGlyphShape(info, glyph, &verts);
  auto* data = static_cast<unsigned char*>(malloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)));
  std::vector<float> precompute(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if (verts[i].type == STBTT_vline) {
      float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
      float x1 = verts[j].x * scaleX, y1 = verts[j].y * scaleY;
      float dist = static_cast<float>(sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)));
      precompute[i] = (dist == 0) ? 0.0f : 1.0f / dist;
    } else if (verts[i].type == STBTT_vcurve) {
      float x2 = verts[j].x * scaleX, y2 = verts[j].y * scaleY;
      float x1 = verts[i].cx * scaleX, y1 = verts[i].cy * scaleY;
      float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
      float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
      float len2 = bx * bx + by * by;
      precompute[i] = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
    } else {
      precompute[i] = 0.0f;
    }
  }

  // The outline in pixels, and the edges that offer distances.
  std::vector<float> px(n), py(n), pcx(n), pcy(n);
  std::vector<Edge> edges;
  for (int i = 0; i < n; ++i) {
    px[i] = verts[i].x * scaleX;
    py[i] = verts[i].y * scaleY;
    pcx[i] = verts[i].cx * scaleX;
    pcy[i] = verts[i].cy * scaleY;
  }
  for (int i = 1; i < n; ++i) {
    if (verts[i].type == STBTT_vline && precompute[i] != 0.0f) {
      edges.push_back({i, std::min(px[i], px[i - 1]), std::max(px[i], px[i - 1]), std::min(py[i], py[i - 1]),
                       std::max(py[i], py[i - 1])});
    } else if (verts[i].type == STBTT_vcurve) {
      edges.push_back({i, std::min({px[i], pcx[i], px[i - 1]}), std::max({px[i], pcx[i], px[i - 1]}),
                       std::min({py[i], pcy[i], py[i - 1]}), std::max({py[i], pcy[i], py[i - 1]})});
    }
  }

  // Past this distance the field is saturated on either side of the outline, so a pixel's
  // distance only matters up to it: an edge farther than that from a row (by more than any
  // rounding) can offer no distance the pixel would take.
  const float saturated =
      pixelDistScale > 0.0f ? static_cast<float>(std::max<int>(onedgeValue, 255 - onedgeValue)) / pixelDistScale + 1.0f
                            : 999999.0f;
  const float start = std::min(saturated, 999999.0f);
  constexpr float kSlack = 0.01f;

  std::vector<const Edge*> near;
  std::vector<LineCrossing> lines;
  std::vector<CurveCrossing> curves;
  const float ray[2] = {1, 0};
  for (int y = iy0; y < iy1; ++y) {
    const float sy = static_cast<float>(y) + 0.5f;
    near.clear();
    for (const Edge& e : edges) {
      if (sy >= e.minY - start - kSlack && sy <= e.maxY + start + kSlack) near.push_back(&e);
    }

    // The crossings of the ray from the far left to each pixel of this row, in glyph units.
    float gy = sy / scaleY;
    const float frac = static_cast<float>(fmod(gy, 1.0f));
    if (frac < 0.01f) {
      gy += 0.01f;
    } else if (frac > 0.99f) {
      gy -= 0.01f;
    }
    lines.clear();
    curves.clear();
    auto straight = [&](int x0, int y0, int x1, int y1) {
      if (gy > std::min(y0, y1) && gy < std::max(y0, y1)) {
        float xInter = (gy - y0) / (y1 - y0) * (x1 - x0) + x0;
        lines.push_back({static_cast<float>(std::min(x0, x1)), xInter, (y0 < y1) ? 1 : -1});
      }
    };
    for (int i = 0; i < n; ++i) {
      if (verts[i].type == STBTT_vline) {
        straight(verts[i - 1].x, verts[i - 1].y, verts[i].x, verts[i].y);
      } else if (verts[i].type == STBTT_vcurve) {
        int x0 = verts[i - 1].x, y0 = verts[i - 1].y;
        int x1 = verts[i].cx, y1 = verts[i].cy;
        int x2 = verts[i].x, y2 = verts[i].y;
        int ax = std::min(x0, std::min(x1, x2)), ay = std::min(y0, std::min(y1, y2));
        int by = std::max(y0, std::max(y1, y2));
        if (!(gy > ay && gy < by)) continue;
        const float q0[2] = {static_cast<float>(x0), static_cast<float>(y0)};
        const float q1[2] = {static_cast<float>(x1), static_cast<float>(y1)};
        const float q2[2] = {static_cast<float>(x2), static_cast<float>(y2)};
        if ((q0[0] == q1[0] && q0[1] == q1[1]) || (q1[0] == q2[0] && q1[1] == q2[1])) {
          // Counted as a line (the library's own fallback), inside the curve's x test as well.
          const std::size_t before = lines.size();
          straight(verts[i - 1].x, verts[i - 1].y, verts[i].x, verts[i].y);
          if (lines.size() > before) lines.back().minX = std::max(lines.back().minX, static_cast<float>(ax));
          continue;
        }
        // The ray's crossings with the curve, as stb's ray test finds them for (x, gy).
        float q0perp = q0[1] * ray[0] - q0[0] * ray[1];
        float q1perp = q1[1] * ray[0] - q1[0] * ray[1];
        float q2perp = q2[1] * ray[0] - q2[0] * ray[1];
        float roperp = gy * ray[0];
        float a = q0perp - 2 * q1perp + q2perp;
        float b = q1perp - q0perp;
        float c = q0perp - roperp;
        float s0 = 0., s1 = 0.;
        int numS = 0;
        if (a != 0.0) {
          float discr = b * b - a * c;
          if (discr > 0.0) {
            float rcpna = -1 / a;
            float d = static_cast<float>(sqrt(discr));
            s0 = (b + d) * rcpna;
            s1 = (b - d) * rcpna;
            if (s0 >= 0.0 && s0 <= 1.0) numS = 1;
            if (d > 0.0 && s1 >= 0.0 && s1 <= 1.0) {
              if (numS == 0) s0 = s1;
              ++numS;
            }
          }
        } else {
          s0 = c / (-2 * b);
          if (s0 >= 0.0 && s0 <= 1.0) numS = 1;
        }
        if (numS == 0) continue;
        float rcpLen2 = 1 / (ray[0] * ray[0] + ray[1] * ray[1]);
        float raynX = ray[0] * rcpLen2, raynY = ray[1] * rcpLen2;
        float q0d = q0[0] * raynX + q0[1] * raynY;
        float q1d = q1[0] * raynX + q1[1] * raynY;
        float q2d = q2[0] * raynX + q2[1] * raynY;
        float q10d = q1d - q0d;
        float q20d = q2d - q0d;
        CurveCrossing cross{static_cast<float>(ax), q0d, {0, 0}, {0, 0}, {0, 0}, numS};
        cross.along[0] = s0 * (2.0f - 2.0f * s0) * q10d;
        cross.across[0] = s0 * s0 * q20d;
        cross.dir[0] = (a * s0 + b) < 0 ? -1 : 1;
        if (numS > 1) {
          cross.along[1] = s1 * (2.0f - 2.0f * s1) * q10d;
          cross.across[1] = s1 * s1 * q20d;
          cross.dir[1] = (a * s1 + b) < 0 ? -1 : 1;
        }
        curves.push_back(cross);
      }
    }

    for (int x = ix0; x < ix1; ++x) {
      float minDist = start;
      const float sx = static_cast<float>(x) + 0.5f;
      const float gx = sx / scaleX;
      int winding = 0;
      for (const LineCrossing& l : lines) {
        if (gx > l.minX && l.xInter < gx) winding += l.dir;
      }
      for (const CurveCrossing& c : curves) {
        if (!(gx > c.minX)) continue;
        const float q0rd = c.q0d - gx;
        for (int k = 0; k < c.hits; ++k) {
          if (q0rd + c.along[k] + c.across[k] < 0) winding += c.dir[k];
        }
      }

      for (const Edge* e : near) {
        const int i = e->index;
        float x0 = px[i], y0 = py[i];
        if (verts[i].type == STBTT_vline) {
          if (sx < e->minX - minDist - kSlack || sx > e->maxX + minDist + kSlack) continue;
          float x1 = px[i - 1], y1 = py[i - 1];
          float dist, dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = static_cast<float>(sqrt(dist2));
          dist = static_cast<float>(fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx))) * precompute[i];
          if (dist < minDist) {
            float dx = x1 - x0, dy = y1 - y0;
            float ppx = x0 - sx, ppy = y0 - sy;
            float t = -(ppx * dx + ppy * dy) / (dx * dx + dy * dy);
            if (t >= 0.0f && t <= 1.0f) minDist = dist;
          }
        } else {
          float x2 = px[i - 1], y2 = py[i - 1];
          float x1 = pcx[i], y1 = pcy[i];
          float boxX0 = std::min(std::min(x0, x1), x2);
          float boxY0 = std::min(std::min(y0, y1), y2);
          float boxX1 = std::max(std::max(x0, x1), x2);
          float boxY1 = std::max(std::max(y0, y1), y2);
          if (!(sx > boxX0 - minDist && sx < boxX1 + minDist && sy > boxY0 - minDist && sy < boxY1 + minDist)) continue;
          int num = 0;
          float ax = x1 - x0, ay = y1 - y0;
          float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
          float mx = x0 - sx, my = y0 - sy;
          float res[3] = {0.f, 0.f, 0.f};
          float aInv = precompute[i];
          if (aInv == 0.0) {
            float a = 3 * (ax * bx + ay * by);
            float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
            float c = mx * ax + my * ay;
            if (a == 0.0) {
              if (b != 0.0) res[num++] = -c / b;
            } else {
              float discriminant = b * b - 4 * a * c;
              if (discriminant < 0) {
                num = 0;
              } else {
                float root = static_cast<float>(sqrt(discriminant));
                res[0] = (-b - root) / (2 * a);
                res[1] = (-b + root) / (2 * a);
                num = 2;
              }
            }
          } else {
            float b = 3 * (ax * bx + ay * by) * aInv;
            float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * aInv;
            float d = (mx * ax + my * ay) * aInv;
            num = SolveCubic(b, c, d, res);
          }
          float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = static_cast<float>(sqrt(dist2));
          for (int k = 0; k < num && k < 3; ++k) {
            if (res[k] >= 0.0f && res[k] <= 1.0f) {
              float t = res[k], it = 1.0f - t;
              float qx = it * it * x0 + 2 * t * it * x1 + t * t * x2;
              float qy = it * it * y0 + 2 * t * it * y1 + t * t * y2;
              dist2 = (qx - sx) * (qx - sx) + (qy - sy) * (qy - sy);
              if (dist2 < minDist * minDist) minDist = static_cast<float>(sqrt(dist2));
            }
          }
        }
      }
      // Outside the shape the value falls below the outline's.
      if (winding == 0) minDist = -minDist;
      float val = onedgeValue + pixelDistScale * minDist;
      if (val < 0) {
        val = 0;
      } else if (val > 255) {
        val = 255;
      }
      data[(y - iy0) * w + (x - ix0)] = static_cast<unsigned char>(val);
    }
  }
  stbtt_FreeShape(info, verts);
  return data;
}

}  // namespace engine::render

/*
 * Keeps a mesh's bounds and version in step with its data, and generates the basic solids. Round
 * shapes come from Lathe, which spins a profile about y, with Cap closing flat ends; the others
 * lay out corners or grids and join them with Quad. These helpers only append and pay no heed to
 * winding, so each generator ends with OrientByNormals, which settles the triangle order and calls
 * Changed. The Shared functions build their mesh on the first call and return that same one
 * afterwards.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine::render {

void Mesh::Changed() {
  ++version_;
  if (vertices.empty()) {
    boundsMin_ = boundsMax_ = glm::vec3(0.0f);
    return;
  }
  // Starts from a real vertex rather than zero, or a mesh lying wholly between x = 2 and x = 3
  // would get bounds reaching back to the origin.
  boundsMin_ = boundsMax_ = vertices.front().position;
  for (const Vertex& v : vertices) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
  // Must be read before any vertex is pushed: it is where the other mesh's vertex 0 lands. With 24
  // vertices already here, an appended triangle 0, 1, 2 becomes 24, 25, 26.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
  // Doubling x turns the direction (1, 1, 0) into (0.5, 1, 0), where the plain matrix would give
  // (2, 1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (Vertex v : other.vertices) {
    v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
    v.normal = glm::normalize(normalMatrix * v.normal);
    vertices.push_back(v);
  }
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
  Changed();
}

namespace primitives {

namespace {

constexpr float kPi = glm::pi<float>();

// Every generator below produces triangles in whatever order is easiest to write; this turns each
// one so that its geometric normal agrees with its vertex normals. The renderer relies on that
// single winding rule for back-face culling.
void OrientByNormals(Mesh& mesh) {
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[t]];
    const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Swapping two corners reverses the winding. Plane's first triangle runs along +x and then +z,
    // so its cross product points to -y; against normals of +y the dot product is negative and the
    // swap turns it to face up.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  }
  mesh.Changed();
}

void Quad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A solid of revolution about y from a list of rings (y, radius, normal in the x-y half plane).
struct Ring {
  float y;
  float radius;
  glm::vec2 normal;  // (outward, up)
};

// Rings must be non-empty and listed from top to bottom, since the last one gives yMin and the
// first yMax for the v coordinate. Each ring gets segments + 1 vertices: the last repeats the
// first one's position, so that u can run to 1 at the seam instead of jumping back to 0.
void Lathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const float yMin = rings.back().y;
  const float yMax = rings.front().y;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(phi);
      const float sz = std::sin(phi);
      Vertex v;
      v.position = {cx * rings[r].radius, rings[r].y, sz * rings[r].radius};
      v.normal = glm::normalize(glm::vec3(cx * rings[r].normal.x, rings[r].normal.y, sz * rings[r].normal.x));
      v.uv = {static_cast<float>(s) / static_cast<float>(segments),
              yMax > yMin ? (rings[r].y - yMin) / (yMax - yMin) : 0.0f};
      m.vertices.push_back(v);
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = base + r * stride + s;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + stride + 1;
      const std::uint32_t d = a + stride;
      // Skip the zero-area half of quads that touch a pole.
      if (rings[r].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, b, c});
      // The first triangle has its edge a-b on the upper ring, this one its edge c-d on the lower,
      // so each vanishes when its own ring has no radius. The test uses a small threshold because
      // sin(pi) in floats is not exactly zero at a bottom pole.
      if (rings[r + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, c, d});
    }
  }
}

// A fan around a centre vertex. The rim has its own vertices instead of reusing the wall's,
// because they need the flat cap normal for a hard edge. The fan runs the same way for either
// `normalY`, so an upward cap depends on the later OrientByNormals to turn it.
void Cap(Mesh& m, float y, float radius, float normalY, int segments) {
  const auto center = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0.0f, y, 0.0f}, {0.0f, normalY, 0.0f}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float cx = std::cos(phi);
    const float sz = std::sin(phi);
    m.vertices.push_back({{cx * radius, y, sz * radius}, {0.0f, normalY, 0.0f}, {0.5f + cx * 0.5f, 0.5f + sz * 0.5f}});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    m.indices.insert(m.indices.end(), {center, center + 1 + s, center + 2 + s});
  }
}

}  // namespace

Mesh Box() {
  Mesh m;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // `v` must not be parallel to the normal or the cross product below is zero, so the top and
    // bottom faces take z in place of y.
    const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::cross(v, n);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const glm::vec2& c : corners) {
      m.vertices.push_back({n * 0.5f + u * c.x + v * c.y, n, c + 0.5f});
    }
    Quad(m, base, base + 1, base + 2, base + 3);
  }
  OrientByNormals(m);
  return m;
}

Mesh Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single band both rings would be poles of zero radius, and Lathe would emit no
  // triangles.
  rings = std::max(rings, 2);
  std::vector<Ring> list;
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    list.push_back({0.5f * std::cos(theta), 0.5f * std::sin(theta), {std::sin(theta), std::cos(theta)}});
  }
  Mesh m;
  Lathe(m, list, segments);
  OrientByNormals(m);
  return m;
}

Mesh Capsule(int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 1);
  std::vector<Ring> list;
  for (int k = 0; k <= ringsPerCap; ++k) {
    const float theta = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(ringsPerCap);
    list.push_back({0.5f + 0.5f * std::cos(theta), 0.5f * std::sin(theta), {std::sin(theta), std::cos(theta)}});
  }
  // Repeats the equator, now at y = -0.5 after the upper cap ended at +0.5. Lathe joins those two
  // rings like any others, and that band is the straight wall. Four rings per cap thus give 10
  // rings and 9 bands.
  for (int k = 0; k <= ringsPerCap; ++k) {
    const float theta = 0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(ringsPerCap);
    list.push_back({-0.5f + 0.5f * std::cos(theta), 0.5f * std::sin(theta), {std::sin(theta), std::cos(theta)}});
  }
  Mesh m;
  Lathe(m, list, segments);
  OrientByNormals(m);
  return m;
}

Mesh Cylinder(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  Lathe(m, {{1.0f, 0.5f, {1, 0}}, {-1.0f, 0.5f, {1, 0}}}, segments);
  Cap(m, 1.0f, 0.5f, 1.0f, segments);
  Cap(m, -1.0f, 0.5f, -1.0f, segments);
  OrientByNormals(m);
  return m;
}

Mesh Cone(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  // Slope normal of a cone with base radius 0.5 and height 1.
  const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f));
  // The tip is a ring of zero radius, not one vertex, so each segment keeps its own slope normal
  // there. The slope is perpendicular to the side, which goes 0.5 out for 1 down: (1, 0.5) · (0.5,
  // -1) = 0.
  Lathe(m, {{0.5f, 0.0f, slope}, {-0.5f, 0.5f, slope}}, segments);
  Cap(m, -0.5f, 0.5f, -1.0f, segments);
  OrientByNormals(m);
  return m;
}

Mesh Plane(int subdivisions, float tiles) {
  subdivisions = std::max(subdivisions, 1);
  Mesh m;
  const auto n = static_cast<std::uint32_t>(subdivisions);
  for (std::uint32_t z = 0; z <= n; ++z) {
    for (std::uint32_t x = 0; x <= n; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(n);
      const float fz = static_cast<float>(z) / static_cast<float>(n);
      m.vertices.push_back({{fx - 0.5f, 0.0f, fz - 0.5f}, {0, 1, 0}, {fx * tiles, fz * tiles}});
    }
  }
  for (std::uint32_t z = 0; z < n; ++z) {
    for (std::uint32_t x = 0; x < n; ++x) {
      // Rows hold n + 1 vertices. For n = 2, cell (1, 1) starts at 4 and its quad is 4, 5, 8, 7.
      const std::uint32_t a = z * (n + 1) + x;
      Quad(m, a, a + 1, a + n + 2, a + n + 1);
    }
  }
  OrientByNormals(m);
  return m;
}

Mesh RoundedBox(float radius, int cornerSegments) {
  radius = std::clamp(radius, 0.0f, 0.5f);
  cornerSegments = std::max(cornerSegments, 1);
  const float inner = 0.5f - radius;
  // Grid coordinates along one face axis: dense across the rounded zones, one span between them.
  std::vector<float> coords;
  for (int i = 0; i <= cornerSegments; ++i) {
    // Runs from -0.5 to -inner, and the loop below mirrors it from inner to 0.5. The default 3
    // corner segments give 8 coordinates, so 64 vertices a face.
    coords.push_back(-inner - radius * std::cos(0.5f * kPi * static_cast<float>(i) / static_cast<float>(cornerSegments)));
  }
  for (int i = cornerSegments; i >= 0; --i) {
    coords.push_back(inner + radius * std::cos(0.5f * kPi * static_cast<float>(i) / static_cast<float>(cornerSegments)));
  }
  Mesh m;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const auto count = static_cast<std::uint32_t>(coords.size());
  for (const glm::vec3& n : normals) {
    const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::cross(v, n);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (std::uint32_t j = 0; j < count; ++j) {
      for (std::uint32_t i = 0; i < count; ++i) {
        const glm::vec3 p = n * 0.5f + u * coords[i] + v * coords[j];
        // The nearest point of the inner cube; the vertex then sits `radius` away from it, along
        // the direction to `p`. With radius 0.15, p = (0.5, 0.5, 0.35) has core (0.35, 0.35, 0.35)
        // and moves to about (0.456, 0.456, 0.35). Neighbouring faces compute the same point and
        // normal along a shared edge, so the rounding shows no seam. A radius of 0.5 shrinks the
        // core to the origin and yields a sphere.
        const glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
        const glm::vec3 out = p - core;
        const float len = glm::length(out);
        // At radius 0 the core equals `p` and there is no direction to normalise, so the face
        // normal stands in and the box stays sharp.
        const glm::vec3 normal = len > 1e-6f ? out / len : n;
        m.vertices.push_back({core + normal * radius, normal, {coords[i] + 0.5f, coords[j] + 0.5f}});
      }
    }
    for (std::uint32_t j = 0; j + 1 < count; ++j) {
      for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = base + j * count + i;
        Quad(m, a, a + 1, a + count + 1, a + count);
      }
    }
  }
  OrientByNormals(m);
  return m;
}

namespace {
// Callers keep the result in a function-local static, so `make` runs once, on first use, and C++
// guards that initialisation between threads. The mesh is const from then on because all holders
// share it.
template <class F>
MeshPtr Cached(F make) {
  return std::make_shared<const Mesh>(make());
}
Mesh Disc() {
  Mesh m;
  Cap(m, 0.0f, 0.5f, 1.0f, 20);
  OrientByNormals(m);
  return m;
}
}  // namespace

MeshPtr SharedBox() {
  static const MeshPtr mesh = Cached([] { return Box(); });
  return mesh;
}
MeshPtr SharedSphere() {
  static const MeshPtr mesh = Cached([] { return Sphere(); });
  return mesh;
}
MeshPtr SharedCapsule() {
  static const MeshPtr mesh = Cached([] { return Capsule(); });
  return mesh;
}
MeshPtr SharedCylinder() {
  static const MeshPtr mesh = Cached([] { return Cylinder(); });
  return mesh;
}
MeshPtr SharedCone() {
  static const MeshPtr mesh = Cached([] { return Cone(); });
  return mesh;
}
MeshPtr SharedPlane() {
  static const MeshPtr mesh = Cached([] { return Plane(); });
  return mesh;
}
MeshPtr SharedRoundedBox() {
  static const MeshPtr mesh = Cached([] { return RoundedBox(); });
  return mesh;
}
MeshPtr SharedLowSphere() {
  // 80 triangles, against 288 for the default sphere: 6 bands of 8 quads make 96, less the 16 that
  // Lathe skips at the poles.
  static const MeshPtr mesh = Cached([] { return Sphere(8, 6); });
  return mesh;
}
MeshPtr SharedLowCapsule() {
  // 144 triangles, against 256 for the default capsule.
  static const MeshPtr mesh = Cached([] { return Capsule(12, 3); });
  return mesh;
}
MeshPtr SharedDisc() {
  static const MeshPtr mesh = Cached([] { return Disc(); });
  return mesh;
}

}  // namespace primitives

}  // namespace engine::render

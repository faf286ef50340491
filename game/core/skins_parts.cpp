/*
 * Turns the JSON description of skins into components with templates of primitive shapes, and
 * draws the skin icons and body patterns in code. Loading parses a skin's components and also
 * files their placed shapes under the skin key. Making icons copies those shapes, or else a colour
 * and pattern, into recipes, so it has to run after loading. An icon's texture is created when its
 * name is first asked for, with a small ray caster for parts or a shaded ball for bodies as its
 * painter. Shapes, recipes and icons share one mutex; body textures have their own.
 */
#include "game/core/skins_parts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

namespace {

// Null for an unknown name, which ReadSkinComponents uses as its check of the name. A new shape
// needs an entry here and in ShapeKind, or its icon leaves it out.
engine::render::MeshPtr ShapeMesh(const std::string& shape) {
  namespace p = engine::render::primitives;
  if (shape == "box") return p::SharedBox();
  if (shape == "roundedbox") return p::SharedRoundedBox();
  if (shape == "sphere") return p::SharedSphere();
  if (shape == "capsule") return p::SharedCapsule();
  if (shape == "cylinder") return p::SharedCylinder();
  if (shape == "cone") return p::SharedCone();
  return nullptr;
}

// Takes an array of 3 or 4 numbers, used as they stand without dividing by 255, or a string
// "#rrggbb" or "#rrggbbaa". On false, out may be partly written, so it must not be used.
bool ParseColor(const Json& j, glm::vec4& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) out.a = 1.0f;
    return true;
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // Keeps std::stoi below from throwing on a non-hex pair. The cast is needed because isxdigit
    // is undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  // Two hex digits from position at, scaled to 0..1: in "#ff8000", byte(1) is 255/255 = 1, byte(3)
  // is 128/255 = 0.502 and byte(5) is 0.
  auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  return true;
}

// A missing key is no error: out keeps its default and true comes back. On a wrong type or length,
// problem gets the field's path, such as "listComponent[0].pos", and out is untouched.
bool ParseVec3(const Json& obj, const char* key, glm::vec3& out, std::string& problem, const std::string& where) {
  if (!obj.contains(key)) return true;
  const Json& v = obj.at(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    problem = fmt::format("{}.{}: expected 3 numbers", where, key);
    return false;
  }
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return true;
}

// The position in this list is cast to CharSkin_Skeleton, so the order must follow that enum:
// "R_Hand" gives value 2.
constexpr const char* kBoneNames[] = {"None",  "Head",   "R_Hand",     "L_Hand", "L_Foot",   "R_Foot",
                                      "Spine", "Spine2", "L_Shoulder", "L_Arm",  "L_ForeArm"};

bool BoneByName(const std::string& name, CharSkin_Skeleton& out) {
  for (int i = 1; i < static_cast<int>(std::size(kBoneNames)); ++i) {
    if (name == kBoneNames[i]) {
      out = static_cast<CharSkin_Skeleton>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

engine::core::Template SkinPartTemplate(std::string name, std::vector<SkinPartShape> shapes) {
  engine::core::Template t;
  t.name = name;
  t.build = [shapes = std::move(shapes)](engine::core::Object& root) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const SkinPartShape& s = shapes[i];
      engine::core::Object& o = root.world().CreateObject(fmt::format("{}_{}", s.shape, i), &root);
      o.SetLocalPosition(s.pos);
      o.SetLocalEulerAngles(s.rot);
      o.SetLocalScale(s.scale);
      o.AddComponent<engine::render::MeshRenderer>(ShapeMesh(s.shape), engine::render::Material::Lit(s.color));
    }
  };
  return t;
}

namespace {

// What LoadSkinParts read, by skin key, for the icons: every shape with the pose of its component.
struct PlacedShape {
  SkinPartShape shape;
  glm::mat4 toComponent;  // the component's local pose
};
// An icon is drawn when something first asks for it (a headless run never shows one), from what
// MakeSkinIcons wrote down: the parts of an outfit, or the colour and pattern of a body.
struct IconRecipe {
  std::vector<PlacedShape> shapes;
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  engine::render::TexturePtr pattern;
};
// Guards the three maps below. MakeSkinIcons calls SkinTexture while holding it, so SkinTexture
// must never take this one, or the thread would lock itself out.
std::mutex gShapesMutex;
std::map<std::string, std::vector<PlacedShape>> gShapesByKey;
std::map<std::string, IconRecipe> gIconRecipes;
std::map<std::string, engine::render::TexturePtr> gIcons;

// Read from right to left: a point is scaled, then turned, then moved.
glm::mat4 Pose(const glm::vec3& pos, const glm::vec3& rot, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(engine::core::EulerToQuat(rot)) *
         glm::scale(glm::mat4(1.0f), scale);
}

enum class PartShape { Box, Sphere, Cylinder, Capsule, Cone, None };

// A rounded box is treated as a plain box in icons. None makes FirstEntry report no hit, so the
// shape is not drawn.
PartShape ShapeKind(const std::string& shape) {
  if (shape == "box" || shape == "roundedbox") return PartShape::Box;
  if (shape == "sphere") return PartShape::Sphere;
  if (shape == "cylinder") return PartShape::Cylinder;
  if (shape == "capsule") return PartShape::Capsule;
  if (shape == "cone") return PartShape::Cone;
  return PartShape::None;
}

// Inside the renderer's unit primitive of that shape (local coordinates).
bool InsideUnit(PartShape shape, const glm::vec3& q) {
  switch (shape) {
    case PartShape::Sphere:
      return glm::dot(q, q) < 0.25f;
    case PartShape::Box:
      return std::abs(q.x) < 0.5f && std::abs(q.y) < 0.5f && std::abs(q.z) < 0.5f;
    case PartShape::Cylinder:
      return q.x * q.x + q.z * q.z < 0.25f && std::abs(q.y) < 1.0f;
    case PartShape::Capsule: {
      // The nearest point of the capsule's inner segment. For q = (0, 0.9, 0), y is 0.5 and the
      // squared distance 0.16 is under 0.25, so the point is inside the cap.
      const float y = std::clamp(q.y, -0.5f, 0.5f);
      return q.x * q.x + (q.y - y) * (q.y - y) + q.z * q.z < 0.25f;
    }
    case PartShape::Cone: {
      if (q.y < -0.5f || q.y > 0.5f) return false;
      const float r = 0.5f * (0.5f - q.y);
      return q.x * q.x + q.z * q.z < r * r;
    }
    case PartShape::None:
      break;
  }
  return false;
}

// Where the ray o + t d (t in [0, length]) first enters the shape, or a negative number. The
// surfaces the ray can cross are planes and quadrics, so the ray's parameter is cut where it
// crosses each of them and every piece is tested at its middle: exact for these convex solids
// and one pass per solid, where stepping through the depth missed thin parts.
float FirstEntry(PartShape shape, const glm::vec3& o, const glm::vec3& d, float length) {
  if (length <= 0.0f) return InsideUnit(shape, o) ? 0.0f : -1.0f;
  float cuts[12];
  int n = 0;
  auto cut = [&](float t) {
    if (t > 0.0f && t < length && n < 12) cuts[n++] = t;
  };
  auto plane = [&](int axis, float at) {
    // A ray parallel to the plane never crosses it; skipping it avoids a division by nearly zero.
    if (std::abs(d[axis]) > 1e-9f) cut((at - o[axis]) / d[axis]);
  };
  // Roots of a t^2 + b t + c.
  auto quadric = [&](float a, float b, float c) {
    // With a near zero the equation is linear, as for a ray along a cone's slope, and has at most
    // one root. With b also near zero, as for a ray along the tube's axis, there is nothing to
    // cut.
    if (std::abs(a) < 1e-12f) {
      if (std::abs(b) > 1e-12f) cut(-c / b);
      return;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return;
    const float r = std::sqrt(disc);
    cut((-b - r) / (2.0f * a));
    cut((-b + r) / (2.0f * a));
  };
  auto ball = [&](const glm::vec3& centre) {
    const glm::vec3 oc = o - centre;
    // Worked for o = (0, 0, 1), d = (0, 0, -1) and length 2: a = 1, b = -2, c = 0.75, so the roots
    // are 0.5 and 1.5. The piece from 0 to 0.5 has its middle outside, the next has its middle at
    // the centre, and the result is 0.5.
    quadric(glm::dot(d, d), 2.0f * glm::dot(oc, d), glm::dot(oc, oc) - 0.25f);
  };
  auto tube = [&] { quadric(d.x * d.x + d.z * d.z, 2.0f * (o.x * d.x + o.z * d.z), o.x * o.x + o.z * o.z - 0.25f); };
  switch (shape) {
    case PartShape::Sphere:
      ball(glm::vec3(0.0f));
      break;
    case PartShape::Box:
      for (int axis = 0; axis < 3; ++axis) {
        plane(axis, -0.5f);
        plane(axis, 0.5f);
      }
      break;
    case PartShape::Cylinder:
      tube();
      plane(1, -1.0f);
      plane(1, 1.0f);
      break;
    case PartShape::Capsule:
      tube();
      plane(1, -0.5f);
      plane(1, 0.5f);
      ball({0.0f, -0.5f, 0.0f});
      ball({0.0f, 0.5f, 0.0f});
      break;
    case PartShape::Cone: {
      // x^2 + z^2 = (0.25 - 0.5 y)^2 along the ray.
      const float ky = 0.25f - 0.5f * o.y, dy = -0.5f * d.y;
      // This equation also describes a mirrored cone above the tip. Its cuts do no harm, as
      // InsideUnit rejects the middle of a piece above y = 0.5.
      quadric(d.x * d.x + d.z * d.z - dy * dy, 2.0f * (o.x * d.x + o.z * d.z - ky * dy),
              o.x * o.x + o.z * o.z - ky * ky);
      plane(1, -0.5f);
      plane(1, 0.5f);
      break;
    }
    case PartShape::None:
      return -1.0f;
  }
  for (int i = 1; i < n; ++i) {  // a handful of cuts: insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  float from = 0.0f;
  for (int i = 0; i <= n; ++i) {
    const float to = i < n ? cuts[i] : length;
    if (InsideUnit(shape, o + d * (0.5f * (from + to)))) return from;
    from = to;
  }
  return -1.0f;
}

// Paints the shapes seen from the front (+z towards the viewer), fitted into the picture.
void PaintParts(engine::render::Texture& tex, const std::vector<PlacedShape>& shapes) {
  struct Solid {
    glm::mat4 inverse;
    glm::vec4 color;
    PartShape shape;
  };
  std::vector<Solid> solids;
  glm::vec3 lo(1e9f), hi(-1e9f);
  // Seen three-quarters from the front and a little from above, so that things held pointing
  // forwards still show their length.
  const glm::mat4 view = glm::mat4_cast(engine::core::EulerToQuat({-15.0f, -40.0f, 0.0f}));
  for (const PlacedShape& p : shapes) {
    const PartShape kind = ShapeKind(p.shape.shape);
    const glm::mat4 m = view * p.toComponent * Pose(p.shape.pos, p.shape.rot, p.shape.scale);
    solids.push_back({glm::inverse(m), p.shape.color, kind});
    for (int c = 0; c < 8; ++c) {
      // Unit cylinders and capsules reach from y = -1 to 1, the other shapes from -0.5 to 0.5.
      const float halfY = kind == PartShape::Cylinder || kind == PartShape::Capsule ? 1.0f : 0.5f;
      const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? halfY : -halfY, (c & 4) ? 0.5f : -0.5f);
      const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
  const int n = kSkinIconSize;
  const glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
  // The larger extent fits the square picture with about 4% to spare on each side; the floor keeps
  // the span from being zero.
  const float span = std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f}) * 1.08f;
  const float length = hi.z - lo.z;
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      const glm::vec2 uv = centre + (glm::vec2((px + 0.5f) / n, 1.0f - (py + 0.5f) / n) - 0.5f) * span;
      // From the front backwards: the nearest solid gives the colour, shaded by its depth; where
      // two are met at the same depth the first listed wins.
      const Solid* hit = nullptr;
      float nearest = 0.0f;
      for (const Solid& s : solids) {
        const glm::vec3 o(s.inverse * glm::vec4(uv, hi.z, 1.0f));
        // Left at the length the inverse gives it, so that t still measures view-space depth and
        // can be compared between solids of different scale. Normalising it would break that.
        const glm::vec3 d(s.inverse * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
        const float t = FirstEntry(s.shape, o, d, length);
        if (t >= 0.0f && (hit == nullptr || t < nearest)) {
          hit = &s;
          nearest = t;
        }
      }
      if (hit == nullptr) continue;
      const float depth = length > 0.0f ? nearest / length : 0.0f;
      glm::vec4 c = hit->color;
      c = glm::vec4(glm::vec3(c) * (1.0f - 0.45f * depth), std::max(c.a, 0.6f));
      tex.SetPixel(px, py, c);
    }
  }
}

// Painted when first shown: a run without a window draws none of the shop's pictures.
engine::render::TexturePtr DrawParts(const std::vector<PlacedShape>& shapes) {
  // The painter keeps its own copy of the shapes, because it may run after the lock is released
  // and after MakeSkinIcons has replaced the recipe.
  return engine::render::Texture::Painted(kSkinIconSize, kSkinIconSize, glm::vec4(0.0f),
                                          [shapes](engine::render::Texture& tex) { PaintParts(tex, shapes); });
}

// A ball in the body's colour or pattern, lit from the top left.
void PaintBody(engine::render::Texture& tex, const glm::vec4& color, const engine::render::TexturePtr& pattern) {
  const int n = kSkinIconSize;
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      // Both run from -1 to 1 over the picture, y upwards. The ball has radius 0.9, so 0.81 is its
      // square and the corners stay transparent.
      const float x = (px + 0.5f) / n * 2.0f - 1.0f, y = 1.0f - (py + 0.5f) / n * 2.0f;
      const float r2 = x * x + y * y;
      if (r2 > 0.81f) continue;
      glm::vec4 c = color;
      if (pattern != nullptr) c = pattern->Pixel(px % pattern->width(), py % pattern->height());
      // Dividing by the radius gives a unit normal, with z taken from x^2 + y^2 + z^2 = 1; max
      // guards the root against rounding at the rim.
      const glm::vec3 normal(x / 0.9f, y / 0.9f, std::sqrt(std::max(0.0f, 1.0f - r2 / 0.81f)));
      const float light =
          0.55f + 0.45f * std::max(0.0f, glm::dot(normal, glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f))));
      tex.SetPixel(px, py, glm::vec4(glm::vec3(c) * light, 1.0f));
    }
  }
}

engine::render::TexturePtr DrawBody(const glm::vec4& color, const engine::render::TexturePtr& pattern) {
  return engine::render::Texture::Painted(
      kSkinIconSize, kSkinIconSize, glm::vec4(0.0f),
      [color, pattern](engine::render::Texture& tex) { PaintBody(tex, color, pattern); });
}

}  // namespace

void MakeSkinIcons(std::vector<Data_Skin>& skins, const std::vector<glm::vec4>& palette) {
  std::lock_guard<std::mutex> lock(gShapesMutex);
  for (Data_Skin& skin : skins) {
    const std::string name = "icon/" + skin.keyID;
    IconRecipe recipe;
    // Parts win over colour: a body ball is drawn just for skins with no shapes on file. The
    // shapes are copied, so later loads do not change a recipe already made.
    if (auto it = gShapesByKey.find(skin.keyID); it != gShapesByKey.end() && !it->second.empty()) {
      recipe.shapes = it->second;
    } else {
      const bool inPalette = skin.idColor >= 0 && static_cast<std::size_t>(skin.idColor) < palette.size();
      if (inPalette) recipe.color = palette[skin.idColor];
      if (!skin.texure_Skin.empty()) recipe.pattern = SkinTexture(skin.texure_Skin);
    }
    gIconRecipes[name] = std::move(recipe);
    // Drops the texture made from the former recipe, so the next SkinIcon call builds one from the
    // new.
    gIcons.erase(name);
    if (skin.icon.empty()) skin.icon = name;
  }
}

int LoadSkinContent(Catalog& catalog, const std::string& dir) {
  int problems = 0;
  problems += LoadSkinParts(catalog.arrayDataSkin_Full, dir + "/skins_full.json");
  problems += LoadSkinParts(catalog.arrayDataSkin_Hair, dir + "/skins_hair.json");
  problems += LoadSkinParts(catalog.arrayDataSkin_Hand, dir + "/skins_hand.json");
  problems += LoadSkinParts(catalog.arrayDataSkin_Body, dir + "/skins_body.json");
  for (auto* list : {&catalog.arrayDataSkin_Full, &catalog.arrayDataSkin_Hair, &catalog.arrayDataSkin_Hand,
                     &catalog.arrayDataSkin_Body}) {
    MakeSkinIcons(*list, catalog.listColorsChar);
  }
  return problems;
}

engine::render::TexturePtr SkinIcon(const std::string& name) {
  std::lock_guard<std::mutex> lock(gShapesMutex);
  if (auto it = gIcons.find(name); it != gIcons.end()) return it->second;
  auto recipe = gIconRecipes.find(name);
  if (recipe == gIconRecipes.end()) return nullptr;
  const IconRecipe& r = recipe->second;
  engine::render::TexturePtr icon;
  if (!r.shapes.empty()) {
    icon = DrawParts(r.shapes);
  } else {
    icon = DrawBody(r.color, r.pattern);
  }
  gIcons[name] = icon;
  return icon;
}

void DrawAllSkinIcons() {
  // The names are copied first because SkinIcon locks the same mutex, which is not recursive;
  // calling it inside the loop over the map would deadlock.
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(gShapesMutex);
    for (const auto& [name, recipe] : gIconRecipes) names.push_back(name);
  }
  for (const std::string& name : names)
    if (auto icon = SkinIcon(name)) icon->Paint();
}

bool ReadSkinComponents(const Json& list, const std::string& skinKey, std::vector<CharSkin_Component>& out,
                        std::string& problem) {
  if (!list.is_array()) {
    problem = "listComponent: expected an array";
    return false;
  }
  // Filled on the side and moved into out at the very end, which is how a failure part-way leaves
  // out unchanged.
  std::vector<CharSkin_Component> read;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = fmt::format("listComponent[{}]", i);
    const Json& j = list[i];
    if (!j.is_object()) {
      problem = where + ": expected an object";
      return false;
    }
    CharSkin_Component c;
    const std::string bone = j.value("skeleton", std::string());
    if (!BoneByName(bone, c.skeleton)) {
      problem = fmt::format("{}.skeleton: unknown bone '{}'", where, bone);
      return false;
    }
    if (!ParseVec3(j, "pos", c.pos_Skin, problem, where) || !ParseVec3(j, "rot", c.rot_Skin, problem, where) ||
        !ParseVec3(j, "scale", c.scale_Skin, problem, where)) {
      return false;
    }
    std::vector<SkinPartShape> shapes;
    if (j.contains("parts")) {
      const Json& parts = j.at("parts");
      if (!parts.is_array()) {
        problem = where + ".parts: expected an array";
        return false;
      }
      for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string pw = fmt::format("{}.parts[{}]", where, k);
        SkinPartShape s;
        s.shape = parts[k].value("shape", std::string("box"));
        if (!ShapeMesh(s.shape)) {
          problem = fmt::format("{}.shape: unknown shape '{}'", pw, s.shape);
          return false;
        }
        if (parts[k].contains("color") && !ParseColor(parts[k].at("color"), s.color)) {
          problem = pw + ".color: not a colour";
          return false;
        }
        if (!ParseVec3(parts[k], "pos", s.pos, problem, pw) || !ParseVec3(parts[k], "rot", s.rot, problem, pw) ||
            !ParseVec3(parts[k], "scale", s.scale, problem, pw)) {
          return false;
        }
        shapes.push_back(s);
      }
    }
    {
      std::lock_guard<std::mutex> lock(gShapesMutex);
      auto& placed = gShapesByKey[skinKey];
      // The first component clears what an earlier load of this key filed, so a reload replaces
      // the shapes and doesn't double them.
      if (i == 0) placed.clear();
      // Must come before the shapes are moved into the template below.
      for (const SkinPartShape& shape : shapes) placed.push_back({shape, Pose(c.pos_Skin, c.rot_Skin, c.scale_Skin)});
    }
    // A component without shapes has nothing to attach, as one without a template.
    if (!shapes.empty()) c.obj_3D = SkinPartTemplate(fmt::format("{}_{}", skinKey, bone), std::move(shapes));
    read.push_back(std::move(c));
  }
  out = std::move(read);
  return true;
}

int LoadSkinParts(std::vector<Data_Skin>& skins, const std::string& path) {
  std::optional<Json> doc = engine::platform::ReadJsonFile(path);
  if (!doc) return 1;
  if (!doc->is_object() || !doc->contains("skins") || !doc->at("skins").is_array()) {
    log::Failure("LoadSkinParts", path + ": missing \"skins\" array");
    return 1;
  }
  int problems = 0;
  // Points into doc, which outlives the map and is not changed meanwhile. When a keyID occurs
  // twice the later entry wins.
  std::map<std::string, const Json*> byKey;
  for (const Json& entry : doc->at("skins")) {
    if (entry.is_object() && entry.contains("keyID") && entry.at("keyID").is_string()) {
      byKey[entry.at("keyID").get<std::string>()] = &entry;
    }
  }
  for (Data_Skin& skin : skins) {
    auto it = byKey.find(skin.keyID);
    // A skin the file does not describe keeps the components it already has.
    if (it == byKey.end() || !it->second->contains("listComponent")) continue;
    std::string problem;
    if (!ReadSkinComponents(it->second->at("listComponent"), skin.keyID, skin.listComponent, problem)) {
      log::Failure("LoadSkinParts", fmt::format("{}: skin '{}': {}; no parts", path, skin.keyID, problem));
      // ReadSkinComponents leaves the list alone on failure, so components from before must be
      // cleared here.
      skin.listComponent.clear();
      ++problems;
    }
  }
  return problems;
}

engine::render::TexturePtr SkinTexture(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, engine::render::TexturePtr> cache;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;

  std::vector<std::string> parts;
  std::stringstream in(name);
  for (std::string piece; std::getline(in, piece, '/');) parts.push_back(piece);
  glm::vec4 a{1.0f}, b{1.0f};
  // The name must split into exactly three pieces: "stripes/#ff4040/#ffffff" gives the pattern,
  // the ground colour a and the second colour b.
  const bool ok = parts.size() == 3 && ParseColor(Json(parts[1]), a) && ParseColor(Json(parts[2]), b) &&
                  (parts[0] == "stripes" || parts[0] == "dots" || parts[0] == "checker" || parts[0] == "zigzag");
  if (!ok) {
    if (reported.insert(name).second) log::Failure("SkinTexture", "unknown body texture '" + name + "'");
    return nullptr;
  }
  // A multiple of each pattern's period, 16 or 32 pixels, so the texture tiles without a seam.
  constexpr int kSize = 64;
  auto tex = std::make_shared<engine::render::Texture>(kSize, kSize, a);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bool second = false;
      if (parts[0] == "stripes") {
        second = (y / 8) % 2 == 1;
      } else if (parts[0] == "checker") {
        second = ((x / 16) + (y / 16)) % 2 == 1;
      } else if (parts[0] == "zigzag") {
        // The distance from the middle of a 16 pixel column shifts the band edges: in row 0, x = 0
        // has phase 8 and gets b, x = 8 has phase 0 and keeps a.
        const int phase = std::abs((x % 16) - 8);
        second = ((y + phase) / 8) % 2 == 1;
      } else {
        const int cx = (x % 16) - 8, cy = (y % 16) - 8;
        // A dot of radius about 4.5 in the middle of each 16 pixel cell: an offset of (4, 1) gives
        // 17 and is in, (4, 2) gives 20 and is out.
        second = cx * cx + cy * cy < 20;
      }
      if (second) tex->SetPixel(x, y, b);
    }
  }
  tex->Changed();
  cache[name] = tex;
  return tex;
}

}  // namespace game

#include "game/core/skins_parts.h"

#include <fmt/format.h>

#include <cctype>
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
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
  out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  return true;
}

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
std::mutex gShapesMutex;
std::map<std::string, std::vector<PlacedShape>> gShapesByKey;
std::map<std::string, engine::render::TexturePtr> gIcons;

glm::mat4 Pose(const glm::vec3& pos, const glm::vec3& rot, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(engine::core::EulerToQuat(rot)) *
         glm::scale(glm::mat4(1.0f), scale);
}

// Inside the renderer's unit primitive of that shape (local coordinates).
bool InsideUnit(const std::string& shape, const glm::vec3& q) {
  if (shape == "sphere") return glm::dot(q, q) < 0.25f;
  if (shape == "box" || shape == "roundedbox")
    return std::abs(q.x) < 0.5f && std::abs(q.y) < 0.5f && std::abs(q.z) < 0.5f;
  if (shape == "cylinder") return q.x * q.x + q.z * q.z < 0.25f && std::abs(q.y) < 1.0f;
  if (shape == "capsule") {
    const float y = std::clamp(q.y, -0.5f, 0.5f);
    return q.x * q.x + (q.y - y) * (q.y - y) + q.z * q.z < 0.25f;
  }
  if (shape == "cone") {
    if (q.y < -0.5f || q.y > 0.5f) return false;
    const float r = 0.5f * (0.5f - q.y);
    return q.x * q.x + q.z * q.z < r * r;
  }
  return false;
}

// Draws the shapes seen from the front (+z towards the viewer), fitted into the picture.
engine::render::TexturePtr DrawParts(const std::vector<PlacedShape>& shapes) {
  struct Solid {
    glm::mat4 inverse;
    glm::vec4 color;
    std::string shape;
  };
  std::vector<Solid> solids;
  glm::vec3 lo(1e9f), hi(-1e9f);
  // Seen three-quarters from the front and a little from above, so that things held pointing
  // forwards still show their length.
  const glm::mat4 view = glm::mat4_cast(engine::core::EulerToQuat({-15.0f, -40.0f, 0.0f}));
  for (const PlacedShape& p : shapes) {
    const glm::mat4 m = view * p.toComponent * Pose(p.shape.pos, p.shape.rot, p.shape.scale);
    solids.push_back({glm::inverse(m), p.shape.color, p.shape.shape});
    for (int c = 0; c < 8; ++c) {
      const float halfY = p.shape.shape == "cylinder" || p.shape.shape == "capsule" ? 1.0f : 0.5f;
      const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? halfY : -halfY, (c & 4) ? 0.5f : -0.5f);
      const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
  const int n = kSkinIconSize;
  auto tex = std::make_shared<engine::render::Texture>(n, n, glm::vec4(0.0f));
  const glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
  const float span = std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f}) * 1.08f;
  constexpr int kDepthSteps = 48;
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      const glm::vec2 uv = centre + (glm::vec2((px + 0.5f) / n, 1.0f - (py + 0.5f) / n) - 0.5f) * span;
      // From the front backwards: the first solid met gives the colour, shaded by its depth.
      for (int k = 0; k < kDepthSteps; ++k) {
        const float z = hi.z - (hi.z - lo.z) * static_cast<float>(k) / (kDepthSteps - 1);
        const glm::vec4 point(uv, z, 1.0f);
        const Solid* hit = nullptr;
        for (const Solid& s : solids) {
          if (InsideUnit(s.shape, glm::vec3(s.inverse * point))) {
            hit = &s;
            break;
          }
        }
        if (hit == nullptr) continue;
        const float depth = hi.z > lo.z ? (hi.z - z) / (hi.z - lo.z) : 0.0f;
        glm::vec4 c = hit->color;
        c = glm::vec4(glm::vec3(c) * (1.0f - 0.45f * depth), std::max(c.a, 0.6f));
        tex->SetPixel(px, py, c);
        break;
      }
    }
  }
  tex->Changed();
  return tex;
}

// A ball in the body's colour or pattern, lit from the top left.
engine::render::TexturePtr DrawBody(const glm::vec4& color, const engine::render::TexturePtr& pattern) {
  const int n = kSkinIconSize;
  auto tex = std::make_shared<engine::render::Texture>(n, n, glm::vec4(0.0f));
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      const float x = (px + 0.5f) / n * 2.0f - 1.0f, y = 1.0f - (py + 0.5f) / n * 2.0f;
      const float r2 = x * x + y * y;
      if (r2 > 0.81f) continue;
      glm::vec4 c = color;
      if (pattern != nullptr) c = pattern->Pixel(px % pattern->width(), py % pattern->height());
      const glm::vec3 normal(x / 0.9f, y / 0.9f, std::sqrt(std::max(0.0f, 1.0f - r2 / 0.81f)));
      const float light =
          0.55f + 0.45f * std::max(0.0f, glm::dot(normal, glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f))));
      tex->SetPixel(px, py, glm::vec4(glm::vec3(c) * light, 1.0f));
    }
  }
  tex->Changed();
  return tex;
}

}  // namespace

void MakeSkinIcons(std::vector<Data_Skin>& skins, const std::vector<glm::vec4>& palette) {
  std::lock_guard<std::mutex> lock(gShapesMutex);
  for (Data_Skin& skin : skins) {
    const std::string name = "icon/" + skin.keyID;
    engine::render::TexturePtr icon;
    if (auto it = gShapesByKey.find(skin.keyID); it != gShapesByKey.end() && !it->second.empty()) {
      icon = DrawParts(it->second);
    } else {
      const bool inPalette = skin.idColor >= 0 && static_cast<std::size_t>(skin.idColor) < palette.size();
      const glm::vec4 color = inPalette ? palette[skin.idColor] : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
      engine::render::TexturePtr pattern;
      if (!skin.texure_Skin.empty()) pattern = SkinTexture(skin.texure_Skin);
      icon = DrawBody(color, pattern);
    }
    gIcons[name] = icon;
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
  auto it = gIcons.find(name);
  return it == gIcons.end() ? nullptr : it->second;
}

bool ReadSkinComponents(const Json& list, const std::string& skinKey, std::vector<CharSkin_Component>& out,
                        std::string& problem) {
  if (!list.is_array()) {
    problem = "listComponent: expected an array";
    return false;
  }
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
      if (i == 0) placed.clear();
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
  std::map<std::string, const Json*> byKey;
  for (const Json& entry : doc->at("skins")) {
    if (entry.is_object() && entry.contains("keyID") && entry.at("keyID").is_string()) {
      byKey[entry.at("keyID").get<std::string>()] = &entry;
    }
  }
  for (Data_Skin& skin : skins) {
    auto it = byKey.find(skin.keyID);
    if (it == byKey.end() || !it->second->contains("listComponent")) continue;
    std::string problem;
    if (!ReadSkinComponents(it->second->at("listComponent"), skin.keyID, skin.listComponent, problem)) {
      log::Failure("LoadSkinParts", fmt::format("{}: skin '{}': {}; no parts", path, skin.keyID, problem));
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
  const bool ok = parts.size() == 3 && ParseColor(Json(parts[1]), a) && ParseColor(Json(parts[2]), b) &&
                  (parts[0] == "stripes" || parts[0] == "dots" || parts[0] == "checker" || parts[0] == "zigzag");
  if (!ok) {
    if (reported.insert(name).second) log::Failure("SkinTexture", "unknown body texture '" + name + "'");
    return nullptr;
  }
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
        const int phase = std::abs((x % 16) - 8);
        second = ((y + phase) / 8) % 2 == 1;
      } else {
        const int cx = (x % 16) - 8, cy = (y % 16) - 8;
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

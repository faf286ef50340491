#include "game/core/skins_parts.h"

#include <fmt/format.h>

#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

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

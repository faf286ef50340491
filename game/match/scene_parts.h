#pragma once
// Small building blocks the minigames' level builders share: a child object placed in its
// parent, a lit box look, a shaded colour, and a static box that is solid for characters and
// either walkable or carved out of the bots' navigation mesh.
#include <glm/glm.hpp>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace game::scene_parts {

inline engine::core::Object& ChildAt(engine::core::Object& parent, const std::string& name,
                                     const glm::vec3& at = glm::vec3(0.0f)) {
  engine::core::Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

inline engine::render::MeshRenderer& PaintLit(engine::core::Object& o, const glm::vec4& color,
                                              engine::render::MeshPtr mesh = engine::render::primitives::SharedBox()) {
  return o.AddComponent<engine::render::MeshRenderer>(std::move(mesh), engine::render::Material::Lit(color));
}

inline glm::vec4 Shaded(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Its look is a child named "Look" scaled to the box, so the solid itself keeps a unit scale.
inline engine::core::Object& SolidBox(engine::core::Object& parent, const std::string& name, const glm::vec3& center,
                                      const glm::vec3& size, const glm::vec4& color, bool walkable) {
  engine::core::Object& o = ChildAt(parent, name, center);
  o.AddComponent<engine::physics::BoxCollider>(size);
  o.AddComponent<engine::nav::NavMeshSource>(size, glm::vec3(0.0f), walkable);
  engine::core::Object& look = ChildAt(o, "Look");
  look.SetLocalScale(size);
  PaintLit(look, color);
  return o;
}

}  // namespace game::scene_parts

#pragma once
// Draws a mesh with a material at its object's world transform.
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

class MeshRenderer : public core::Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, Material material) : mesh(std::move(mesh)), material(std::move(material)) {}

  MeshPtr mesh;
  Material material;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::render

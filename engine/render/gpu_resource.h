#pragma once
// What the GL renderer uploaded for a mesh or a texture. The CPU-side object owns it, so GPU
// memory goes when the mesh or texture goes; `version` tells the renderer to upload again.
#include <cstdint>
#include <memory>

namespace engine::render {

class GpuResource {
 public:
  virtual ~GpuResource() = default;
  std::uint64_t version = 0;
};

// Embedded in meshes and textures. Copying a mesh or texture never shares its GPU upload.
struct GpuSlot {
  GpuSlot() = default;
  GpuSlot(const GpuSlot&) {}
  GpuSlot& operator=(const GpuSlot&) {
    resource.reset();
    return *this;
  }
  mutable std::unique_ptr<GpuResource> resource;
};

}  // namespace engine::render

#pragma once
// The enabled render components of a world, kept by the components themselves (enable adds,
// disable removes) so the renderer never walks the object tree.
#include <vector>

namespace engine::core {
class World;
}

namespace engine::render {

class Camera;
class MeshRenderer;
class BlobShadow;
class ParticleSystem;

class RenderRegistry {
 public:
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<BlobShadow*> shadows;
  std::vector<ParticleSystem*> particles;

  // The registry of a component's world, or null for a world without graphics.
  static RenderRegistry* Of(const core::World& world);

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    list.push_back(item);
  }
  // Each component is listed once, so the search may start from either end; from the back it
  // finds at once what went in last, which is what goes out most: a blinking model, a pooled
  // rock. The others keep their order (the drawing order).
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
};

}  // namespace engine::render

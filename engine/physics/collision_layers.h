#pragma once
// Collision layers: every collider sits on one of 32 layers, and a symmetric matrix says which
// layers meet. Everything meets everything until the game says otherwise; ray casts take a mask
// of the layers they may hit.
#include <array>
#include <cstdint>

namespace engine::physics {

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; an out-of-range layer has no bit (and so meets nothing).
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : LayerMask{0};
}

class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(kAllLayers); }

  void Set(int a, int b, bool collide) {
    if (LayerBit(a) == 0 || LayerBit(b) == 0) return;
    if (collide) {
      rows_[a] |= LayerBit(b);
      rows_[b] |= LayerBit(a);
    } else {
      rows_[a] &= ~LayerBit(b);
      rows_[b] &= ~LayerBit(a);
    }
  }
  bool Collide(int a, int b) const { return LayerBit(a) != 0 && (rows_[a] & LayerBit(b)) != 0; }
  // The layers that layer `a` meets.
  LayerMask Row(int a) const { return LayerBit(a) != 0 ? rows_[a] : 0; }

 private:
  std::array<LayerMask, kLayerCount> rows_;
};

}  // namespace engine::physics

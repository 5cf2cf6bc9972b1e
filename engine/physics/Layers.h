// Trigger layers 0..31 and which pairs of layers make trigger pairs. Every pair starts off: the
// game turns on exactly the pairs it listens for (hero-monster, hero-drop, projectile-monster,
// projectile-wall), so a crowd of monsters never pays for monster-monster pairs it ignores.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace engine {

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : 0; }
constexpr LayerMask MakeLayerMask(std::initializer_list<int> layers) {
  LayerMask m = 0;
  for (int l : layers) m |= LayerBit(l);
  return m;
}

class LayerMatrix {
 public:
  // Symmetric: Set(a, b) is Set(b, a). Out-of-range layers are ignored.
  void Set(int a, int b, bool interact = true) {
    if (LayerBit(a) == 0 || LayerBit(b) == 0) return;
    if (interact) {
      rows_[a] |= LayerBit(b);
      rows_[b] |= LayerBit(a);
    } else {
      rows_[a] &= ~LayerBit(b);
      rows_[b] &= ~LayerBit(a);
    }
    ++version_;
  }
  void Clear() {
    rows_.fill(0);
    ++version_;
  }
  bool Interacts(int a, int b) const { return LayerBit(a) != 0 && (rows_[a] & LayerBit(b)) != 0; }
  // The layers that `layer` makes pairs with.
  LayerMask Row(int layer) const { return LayerBit(layer) != 0 ? rows_[layer] : 0; }
  // Moves on with every change, so a cached pair list knows when to look again.
  std::uint32_t version() const { return version_; }

 private:
  std::array<LayerMask, kLayerCount> rows_{};
  std::uint32_t version_ = 0;
};

}  // namespace engine

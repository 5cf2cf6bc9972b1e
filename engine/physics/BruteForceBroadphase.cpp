// Every pair and every proxy, tested with the same exact tests as the grid: the answer the grid
// is checked against, and the cost it is measured against.
#include "engine/physics/Broadphase.h"

namespace engine {

void BruteForceBroadphase::FindPairs(const ProxyStore& store, const LayerMatrix& layers,
                                     std::vector<std::uint64_t>& out) const {
  const std::size_t n = store.size();
  for (std::size_t a = 0; a < n; ++a) {
    if (!store.IsLive(static_cast<ProxyId>(a))) continue;
    const LayerMask row = layers.Row(store.layer[a]);
    if (row == 0) continue;
    for (std::size_t b = a + 1; b < n; ++b) {
      if (!store.IsLive(static_cast<ProxyId>(b)) || !(row & LayerBit(store.layer[b]))) continue;
      if (store.Overlap(static_cast<ProxyId>(a), static_cast<ProxyId>(b)))
        out.push_back(PairKey(static_cast<ProxyId>(a), static_cast<ProxyId>(b)));
    }
  }
}

void BruteForceBroadphase::QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                                       std::vector<ProxyId>& out) const {
  const std::size_t n = store.size();
  for (std::size_t id = 0; id < n; ++id) {
    const auto p = static_cast<ProxyId>(id);
    if (store.IsLive(p) && (mask & LayerBit(store.layer[id])) && store.OverlapsCircle(p, center, radius)) out.push_back(p);
  }
}

std::unique_ptr<Broadphase> MakeBruteForceBroadphase() { return std::make_unique<BruteForceBroadphase>(); }

}  // namespace engine

// Where trigger proxies live and how overlapping ones are found.
//
// A ProxyStore holds every proxy's hot data in flat arrays indexed by ProxyId (centre, radius,
// layer, flags; a box's axes beside them). A Broadphase answers two questions about the
// live proxies: which pairs on interacting layers overlap, and which proxies on a
// set of layers overlap a circle. Two implementations answer them:
//   GridBroadphase        the one the game runs: a uniform grid tuned for crowds of equal circles;
//   BruteForceBroadphase  every pair, every proxy: the reference tests and benchmarks compare with.
// Both use the same exact tests (Shapes.h) on the same floats, so their answers are identical
// as sets; only their order differs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Shapes.h"

namespace engine {

using ProxyId = std::uint32_t;
inline constexpr ProxyId kNoProxy = 0xffffffffu;

// The key of an unordered pair: the lower id in the high half, so sorting keys sorts pairs.
constexpr std::uint64_t PairKey(ProxyId a, ProxyId b) {
  return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}
constexpr ProxyId PairLow(std::uint64_t key) { return static_cast<ProxyId>(key >> 32); }
constexpr ProxyId PairHigh(std::uint64_t key) { return static_cast<ProxyId>(key & 0xffffffffu); }

struct ProxyStore {
  enum Flag : std::uint8_t {
    kLive = 1,  // the slot holds a proxy
    kBox = 2,
  };
  std::vector<float> x, y, r;  // centre; a circle's radius (0 for a box)
  std::vector<std::uint8_t> layer, flags;
  std::vector<shapes::Box> box;  // a box's centre, half extents and axes; unused for circles

  std::size_t size() const { return flags.size(); }
  bool IsLive(ProxyId id) const { return (flags[id] & kLive) != 0; }
  bool IsBox(ProxyId id) const { return (flags[id] & kBox) != 0; }
  Vec2 Center(ProxyId id) const { return {x[id], y[id]}; }

  // The exact tests every broadphase uses.
  bool Overlap(ProxyId a, ProxyId b) const {
    const bool ba = IsBox(a), bb = IsBox(b);
    if (!ba && !bb) return shapes::CircleCircle(x[a], y[a], r[a], x[b], y[b], r[b]);
    if (ba && bb) return shapes::BoxBox(box[a], box[b]);
    return ba ? shapes::CircleBox(x[b], y[b], r[b], box[a]) : shapes::CircleBox(x[a], y[a], r[a], box[b]);
  }
  bool OverlapsCircle(ProxyId id, Vec2 c, float radius) const {
    return IsBox(id) ? shapes::CircleBox(c.x, c.y, radius, box[id]) : shapes::CircleCircle(c.x, c.y, radius, x[id], y[id], r[id]);
  }
};

class Broadphase {
 public:
  virtual ~Broadphase() = default;
  virtual const char* name() const = 0;
  // The proxies were added, removed, moved or changed layer since the last call.
  virtual void Rebuild(const ProxyStore& store) = 0;
  // Appends PairKey(a, b) of every overlapping pair of live proxies whose layers
  // interact, each once, in no particular order.
  virtual void FindPairs(const ProxyStore& store, const LayerMatrix& layers, std::vector<std::uint64_t>& out) const = 0;
  // Appends every live proxy on a layer in `mask` that overlaps the circle, each once.
  virtual void QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                           std::vector<ProxyId>& out) const = 0;
};

// Uniform grids of square cells that wrap around (a torus), so an endless arena needs no
// bounds: far-apart cells share a bucket and the exact test tells them apart. There are a few
// levels of grid, each with cells four times wider than the one below; a circle goes to the
// lowest level whose half cell holds its radius, so it sits in the one cell of its centre and
// two circles of one level that overlap are in the same or neighbouring cells. (Monsters fill
// the first level; projectiles, a little bigger, the second: one level for all would test every
// monster against far more neighbours, and a list of the bigger ones tested against each other
// would grow with the square of their number.) Each rebuild counting-sorts every level into one
// flat array, bucket after bucket and row after row, with about two buckets per proxy; a query
// reads one contiguous run per row of cells it covers. Boxes (walls: few and long) and circles
// too big for the top level are kept in a short list and walk the cells they cover.
//
// Pairs inside a level are searched from the layers that have to be: when a crowd's layer
// makes no pairs within itself (monsters touch the hero and the projectiles, not each other),
// only the few on the other layers look around them, and the crowd never looks at all.
class GridBroadphase final : public Broadphase {
 public:
  // `cellSize`: the first level's cell, about twice the common radius (monsters are ~0.25
  // units in radius).
  explicit GridBroadphase(float cellSize = 0.5f);
  const char* name() const override { return "grid"; }
  float cellSize() const { return levels_[0].cell; }

  void Rebuild(const ProxyStore& store) override;
  void FindPairs(const ProxyStore& store, const LayerMatrix& layers, std::vector<std::uint64_t>& out) const override;
  void QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                   std::vector<ProxyId>& out) const override;

 private:
  // A circle, copied next to its cell neighbours. The id and layer share one word.
  struct Entry {
    float x, y, r;
    std::uint32_t idLayer;  // id in the low 27 bits, layer in the high 5
    ProxyId id() const { return idLayer & 0x07ffffffu; }
    int layer() const { return static_cast<int>(idLayer >> 27); }
  };
  // One grid: its cells, and the circles it holds sorted by bucket.
  struct Level {
    float cell = 0.5f;
    double invCell = 2;   // for indexing: of a cell a hair wider than `cell` (see the .cpp)
    float limit = 0.25f;  // the largest radius it takes
    std::uint32_t shift = 0, maskX = 0;  // columns = 1 << shift
    std::uint32_t rows = 1;
    std::uint64_t rowMagic = 0;          // for the remainder by rows
    std::vector<std::uint32_t> start;    // first entry of each bucket; one more at the end
    std::vector<Entry> entries;          // bucket after bucket, each in id order (plus padding)
    std::uint32_t count = 0;             // how many it holds
    // Each entry's bucket, written while the pair search walks every entry's neighbours (a
    // layer that pairs with itself) and worked out again otherwise: the rebuild's writes all
    // over one more array cost the battle more than the search would gain.
    std::vector<std::uint32_t> bucket;
    bool hasBuckets = false;
    mutable bool wantsBuckets = false;
    float maxR = 0;                      // the largest radius it holds
    LayerMask layers = 0;                // the layers it holds
    std::uint32_t perLayer[kLayerCount] = {};  // how many it holds of each layer

    void Size(std::size_t proxies, std::size_t atLeast);
    std::uint32_t CellOf(double v) const;
    std::uint32_t RowOf(std::uint32_t cellY) const;
    std::uint32_t BucketOf(float x, float y) const;
    // Calls f(begin, end) for the runs of entries in the buckets that cover the box.
    template <typename F>
    void ForEachRun(Vec2 center, Vec2 half, F&& f) const;
  };
  static constexpr int kLevels = 3;

  void PairsWithin(const Level& level, const LayerMask* rows, std::vector<std::uint64_t>& out) const;
  void PairsAcross(const Level& a, const Level& b, const LayerMask* rows, std::vector<std::uint64_t>& out) const;

  Level levels_[kLevels];
  std::vector<ProxyId> wide_;            // big circles and boxes, in id order
  std::vector<ProxyId> wideByLayer_;     // the same, layer after layer
  std::uint32_t wideLayerStart_[kLayerCount + 1] = {};
  std::vector<std::uint32_t> counts_;    // rebuild scratch: each proxy's level and bucket
  std::vector<ProxyId> upper_;           // rebuild scratch: the proxies above the first level
};

class BruteForceBroadphase final : public Broadphase {
 public:
  const char* name() const override { return "brute force"; }
  void Rebuild(const ProxyStore&) override {}
  void FindPairs(const ProxyStore& store, const LayerMatrix& layers, std::vector<std::uint64_t>& out) const override;
  void QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                   std::vector<ProxyId>& out) const override;
};

std::unique_ptr<Broadphase> MakeGridBroadphase(float cellSize = 0.5f);
std::unique_ptr<Broadphase> MakeBruteForceBroadphase();

}  // namespace engine

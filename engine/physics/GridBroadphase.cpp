#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <iterator>

#include "engine/physics/Broadphase.h"

namespace engine {

// The per-entry loops are small lambdas called several times per entry; left to itself the
// compiler calls them out of line, which costs more than the tests inside them.
#if defined(__GNUC__)
#define RINGFALL_INLINE __attribute__((always_inline))
#else
#define RINGFALL_INLINE
#endif

namespace {
// About two buckets per proxy: a bucket rarely holds a stranger from a far cell that wraps onto
// it, and the bucket array stays small beside the entries. (Measured: fewer buckets test more
// strangers, more buckets fall out of cache at crowd sizes.)
constexpr double kBucketsPerProxy = 2.0;

// A run of entries (a few buckets) is tested a small group at a time with no branch on what
// each test found: runs are short and of every length, and a branch per entry would be
// mispredicted about once per run. Longer runs go on one by one after the group. Pair runs
// hold about one entry, query runs (a row of a query's cells) about four.
constexpr unsigned kPairGroup = 2;
constexpr unsigned kQueryGroup = 4;
constexpr unsigned kPadding = kQueryGroup > kPairGroup ? kQueryGroup : kPairGroup;

// Cells are indexed as if they were a millionth wider than they are, and searched boxes grow
// by a millionth: together with indexing in double (exact for any float), this covers the
// rounding of the float overlap tests (relative, ~1e-7), so two circles that the exact test
// calls overlapping are never two cells apart, at any distance from the origin.
constexpr double kSlack = 1e-6;
constexpr double kCellOffset = 1073741824.0;  // 2^30: cell indices stay positive
}  // namespace

namespace {
// Each level's cells are this many times wider than the one below.
constexpr float kLevelRatio = 4;
// A level with circles has at least this many buckets: with 16 columns and 4 rows or more,
// the cells around any cell are all different buckets. The first level keeps more, so a few
// dozen monsters spread out; the few circles above it are cheaper to sort in fewer.
constexpr std::size_t kMinBuckets = 256;
constexpr std::size_t kMinUpperBuckets = 64;
constexpr std::uint32_t kNotInLevel = 0xffffffffu;
constexpr unsigned kLevelShift = 30;  // a proxy's level and bucket share one word while rebuilding
constexpr std::uint32_t kBucketMask = (1u << kLevelShift) - 1;

// Calls f(layer) for every layer in the mask, lowest first.
template <typename F>
RINGFALL_INLINE inline void ForEachLayer(LayerMask mask, F&& f) {
  for (; mask != 0; mask &= mask - 1) f(std::countr_zero(mask));
}
}  // namespace

GridBroadphase::GridBroadphase(float cellSize) {
  float cell = cellSize > 0 ? cellSize : 0.5f;
  for (Level& level : levels_) {
    level.cell = cell;
    level.invCell = 1.0 / (static_cast<double>(cell) * (1.0 + kSlack));
    level.limit = cell * 0.5f;
    cell *= kLevelRatio;
  }
}

void GridBroadphase::Level::Size(std::size_t proxies, std::size_t atLeast) {
  // The columns are a power of two (a mask), the rows any number, so the bucket count follows
  // the proxy count closely instead of jumping by powers of two.
  const std::size_t want = std::max<std::size_t>(atLeast, static_cast<std::size_t>(kBucketsPerProxy * static_cast<double>(proxies)));
  shift = 4;
  while ((std::size_t{4} << (2 * shift)) <= want) ++shift;  // columns^2 <= want < 4 columns^2
  maskX = (1u << shift) - 1;
  rows = static_cast<std::uint32_t>((want + maskX) >> shift);
  rowMagic = ~std::uint64_t{0} / rows + 1;
  start.assign((std::size_t{rows} << shift) + 1, 0);
  maxR = 0;
  layers = 0;
  std::fill(std::begin(perLayer), std::end(perLayer), 0u);
}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::Level::CellOf(double v) const {
  double c = v * invCell + kCellOffset;
  // Far away (or not a number) lands in an edge cell: clamping only brings cells closer, so
  // neighbours stay neighbours.
  c = c > 0.0 ? c : 0.0;
  c = c < 2147483647.0 ? c : 2147483647.0;
  return static_cast<std::uint32_t>(c);
}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::Level::RowOf(std::uint32_t cy) const {
  // cy mod rows, by multiplication (exact for every 32-bit value): a division per proxy would
  // be the slowest step of the rebuild.
#if defined(__SIZEOF_INT128__)
  const std::uint64_t low = rowMagic * cy;
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint32_t>((static_cast<Wide>(low) * rows) >> 64);
#else
  return cy % rows;
#endif
}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::Level::BucketOf(float x, float y) const {
  return (RowOf(CellOf(y)) << shift) | (CellOf(x) & maskX);
}

void GridBroadphase::Rebuild(const ProxyStore& store) {
  const std::size_t n = store.size();
  assert(n < (std::size_t{1} << 27));
  const std::uint8_t* flags = store.flags.data();
  const float* xs = store.x.data();
  const float* ys = store.y.data();
  const float* rs = store.r.data();

  // The first level is sized by every slot, so its buckets (and the order a query finds its
  // circles in) depend on the slots alone; the levels above by what they hold.
  Level& first = levels_[0];
  first.Size(n, kMinBuckets);
  wide_.clear();
  upper_.clear();
  float maxR = 0;  // a local: the member would be stored at every step of the loop
  counts_.resize(n);  // each proxy's level and bucket, or kNotInLevel
  std::uint32_t* bucketOf = counts_.data();
  std::uint32_t* firstStart = first.start.data();
  const float firstLimit = first.limit, topLimit = levels_[kLevels - 1].limit;
  for (std::size_t id = 0; id < n; ++id) {
    const std::uint8_t f = flags[id];
    bucketOf[id] = kNotInLevel;
    if ((f & ProxyStore::kLive) == 0) continue;
    if ((f & ProxyStore::kBox) || !(rs[id] <= topLimit)) {
      wide_.push_back(static_cast<ProxyId>(id));
      continue;
    }
    if (!(rs[id] <= firstLimit)) {
      upper_.push_back(static_cast<ProxyId>(id));
      continue;
    }
    const std::uint32_t b = first.BucketOf(xs[id], ys[id]);
    bucketOf[id] = b;
    ++firstStart[b];
    maxR = std::max(maxR, rs[id]);
  }
  first.maxR = maxR;

  // The few above the first level: counted per level first, so each level is sized by its own.
  auto levelOf = [&](ProxyId id) {
    int k = 1;
    while (k + 1 < kLevels && !(rs[id] <= levels_[k].limit)) ++k;
    return k;
  };
  std::size_t held[kLevels] = {};
  for (ProxyId id : upper_) ++held[levelOf(id)];
  for (int k = 1; k < kLevels; ++k) {
    if (held[k] > 0) {
      levels_[k].Size(held[k], kMinUpperBuckets);
    } else {
      levels_[k].start.clear();
      levels_[k].maxR = 0;
      levels_[k].layers = 0;
    }
  }
  for (ProxyId id : upper_) {
    const int k = levelOf(id);
    Level& level = levels_[k];
    const std::uint32_t b = level.BucketOf(xs[id], ys[id]);
    bucketOf[id] = (static_cast<std::uint32_t>(k) << kLevelShift) | b;
    ++level.start[b];
    level.maxR = std::max(level.maxR, rs[id]);
  }

  // Counting sort: the running sum leaves each bucket's end; filling backwards moves it to the
  // bucket's start and keeps each bucket in id order.
  for (Level& level : levels_) {
    if (level.start.empty()) {
      level.entries.clear();
      level.count = 0;
      continue;
    }
    const std::size_t buckets = level.start.size() - 1;
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      sum += level.start[b];
      level.start[b] = sum;
    }
    level.start[buckets] = sum;
    level.entries.resize(sum + kPadding);  // a group of tests may read past the last entry
    for (unsigned k = 0; k < kPadding; ++k) level.entries[sum + k] = Entry{0, 0, 0, 0};
    level.count = sum;
  }
  // The first level (nearly everything) through locals, the few above through their level.
  const std::uint8_t* layerOf = store.layer.data();
  Entry* firstEntries = first.entries.data();
  LayerMask firstLayers = 0;
  std::uint32_t firstPerLayer[kLayerCount] = {};
  const bool keepBuckets = first.wantsBuckets;
  first.hasBuckets = keepBuckets;
  if (keepBuckets) first.bucket.resize(first.count);
  std::uint32_t* firstBuckets = first.bucket.data();
  for (std::size_t id = n; id-- > 0;) {
    const std::uint32_t code = bucketOf[id];
    if (code == kNotInLevel) continue;
    const std::uint32_t layer = layerOf[id];
    const Entry entry{xs[id], ys[id], rs[id], static_cast<std::uint32_t>(id) | (layer << 27)};
    if ((code >> kLevelShift) == 0) {
      const std::uint32_t pos = --firstStart[code];
      firstEntries[pos] = entry;
      if (keepBuckets) firstBuckets[pos] = code;
      firstLayers |= LayerMask{1} << layer;
      ++firstPerLayer[layer];
      continue;
    }
    Level& level = levels_[code >> kLevelShift];
    level.entries[--level.start[code & kBucketMask]] = entry;
    level.layers |= LayerMask{1} << layer;
    ++level.perLayer[layer];
  }
  first.layers = firstLayers;
  std::copy(std::begin(firstPerLayer), std::end(firstPerLayer), first.perLayer);

  // The big ones layer after layer, so pairs among them are only looked for where layers meet.
  std::fill(std::begin(wideLayerStart_), std::end(wideLayerStart_), 0u);
  for (ProxyId w : wide_) ++wideLayerStart_[store.layer[w] + 1];
  for (int l = 0; l < kLayerCount; ++l) wideLayerStart_[l + 1] += wideLayerStart_[l];
  wideByLayer_.resize(wide_.size());
  std::uint32_t next[kLayerCount];
  std::copy(std::begin(wideLayerStart_), std::begin(wideLayerStart_) + kLayerCount, next);
  for (ProxyId w : wide_) wideByLayer_[next[store.layer[w]]++] = w;  // still in id order within a layer
}

template <typename F>
void GridBroadphase::Level::ForEachRun(Vec2 center, Vec2 half, F&& f) const {
  if (count == 0) return;
  const double hx = static_cast<double>(half.x) * (1.0 + kSlack), hy = static_cast<double>(half.y) * (1.0 + kSlack);
  std::int64_t cx0 = CellOf(center.x - hx), cx1 = CellOf(center.x + hx);
  const std::int64_t cy0 = CellOf(center.y - hy), cy1 = CellOf(center.y + hy);
  // A box wider than the torus visits every bucket once, never twice.
  if (cx1 - cx0 >= static_cast<std::int64_t>(maskX)) cx0 = 0, cx1 = maskX;
  std::uint32_t rowCount = static_cast<std::uint32_t>(std::min<std::int64_t>(cy1 - cy0 + 1, rows));
  std::uint32_t row = rowCount == rows ? 0 : RowOf(static_cast<std::uint32_t>(cy0));
  const std::uint32_t* s = start.data();
  const std::uint32_t a = static_cast<std::uint32_t>(cx0) & maskX, z = static_cast<std::uint32_t>(cx1) & maskX;
  for (; rowCount > 0; --rowCount) {
    const std::uint32_t base = row << shift;
    if (a <= z) {
      f(s[base + a], s[base + z + 1]);
    } else {  // the columns wrap around the torus' seam
      f(s[base + a], s[base + maskX + 1]);
      f(s[base], s[base + z + 1]);
    }
    if (++row == rows) row = 0;
  }
}

void GridBroadphase::PairsWithin(const Level& level, const LayerMask* rows, std::vector<std::uint64_t>& out) const {
  const LayerMask present = level.layers;
  LayerMask active = 0;  // the layers that make pairs with something in this level
  ForEachLayer(present, [&](int l) {
    if (rows[l] & present) active |= LayerMask{1} << l;
  });
  if (active == 0) return;

  // Who looks around: every active layer, less the most numerous ones whose partners all look
  // anyway (a layer that pairs with itself always looks).
  LayerMask drivers = active, left = active;
  while (left != 0) {
    int most = -1;
    ForEachLayer(left, [&](int l) {
      if (most < 0 || level.perLayer[l] > level.perLayer[most]) most = l;
    });
    left &= ~(LayerMask{1} << most);
    const LayerMask partners = rows[most] & present;
    if ((partners >> most) & 1u) continue;
    if ((partners & ~drivers) == 0) drivers &= ~(LayerMask{1} << most);
  }
  std::size_t looking = 0;
  ForEachLayer(drivers, [&](int l) { looking += level.perLayer[l]; });

  const Entry* e = level.entries.data();
  const std::uint32_t count = static_cast<std::uint32_t>(level.count);
  if (looking * 2 < count) {
    level.wantsBuckets = false;
    // The few look at every circle around them. A pair of two that both look is seen from
    // both ends and kept from the earlier entry.
    for (std::uint32_t i = 0; i < count; ++i) {
      const Entry a = e[i];
      if (!((drivers >> a.layer()) & 1u)) continue;
      const LayerMask row = rows[a.layer()] & present;
      const float h = a.r + level.maxR;
      level.ForEachRun({a.x, a.y}, {h, h}, [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
        for (std::uint32_t j = s; j < t; ++j) {
          const Entry& c = e[j];
          const int lc = c.layer();
          if (!((row >> lc) & 1u)) continue;
          if (((drivers >> lc) & 1u) && j <= i) continue;
          if (shapes::CircleCircle(a.x, a.y, a.r, c.x, c.y, c.r)) out.push_back(PairKey(a.id(), c.id()));
        }
      });
    }
    return;
  }

  // Every circle looks at the later entries of its bucket and at the four forward neighbours
  // (right, and the three above), so every pair is seen once. Away from the torus' seam, the
  // rest of a bucket and its right neighbour are one run of entries, and the three above
  // another.
  level.wantsBuckets = true;
  const std::uint32_t* buckets = level.hasBuckets ? level.bucket.data() : nullptr;
  const std::uint32_t* start = level.start.data();
  const std::uint32_t maskX = level.maskX, shift = level.shift, levelRows = level.rows;
  auto run = [&](const Entry& a, LayerMask row, std::uint32_t u, std::uint32_t v) RINGFALL_INLINE {
    unsigned hits = 0;
    for (unsigned k = 0; k < kPairGroup; ++k) {
      const Entry& c = e[u + k];
      // & rather than &&: all three are worked out, with no branch between them.
      const unsigned hit = static_cast<unsigned>(u + k < v) & ((row >> c.layer()) & 1u) &
                           static_cast<unsigned>(shapes::CircleCircle(a.x, a.y, a.r, c.x, c.y, c.r));
      hits |= hit << k;
    }
    for (; hits != 0; hits &= hits - 1) out.push_back(PairKey(a.id(), e[u + static_cast<unsigned>(std::countr_zero(hits))].id()));
    for (std::uint32_t j = u + kPairGroup; j < v; ++j) {
      const Entry& c = e[j];
      if ((row & (LayerMask{1} << c.layer())) && shapes::CircleCircle(a.x, a.y, a.r, c.x, c.y, c.r))
        out.push_back(PairKey(a.id(), c.id()));
    }
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry a = e[i];
    const LayerMask row = rows[a.layer()] & present;
    if (row == 0) continue;
    const std::uint32_t b = buckets ? buckets[i] : level.BucketOf(a.x, a.y);
    const std::uint32_t bx = b & maskX, by = b >> shift;
    const std::uint32_t above = (by + 1 == levelRows ? 0 : by + 1) << shift;
    if (bx >= 1 && bx < maskX) {
      run(a, row, i + 1, start[b + 2]);
      run(a, row, start[above + bx - 1], start[above + bx + 2]);
      continue;
    }
    // On the seam the neighbours wrap to the other end of the row: one bucket at a time.
    run(a, row, i + 1, start[b + 1]);
    const std::uint32_t right = (b & ~maskX) | ((bx + 1) & maskX);
    run(a, row, start[right], start[right + 1]);
    for (std::uint32_t dx : {maskX, 0u, 1u}) {
      const std::uint32_t c = above + ((bx + dx) & maskX);
      run(a, row, start[c], start[c + 1]);
    }
  }
}

void GridBroadphase::PairsAcross(const Level& one, const Level& other, const LayerMask* rows,
                                 std::vector<std::uint64_t>& out) const {
  // The level with fewer circles looks into the other one.
  const bool oneLooks = one.count <= other.count;
  const Level& from = oneLooks ? one : other;
  const Level& into = oneLooks ? other : one;
  const Entry* e = from.entries.data();
  const Entry* f = into.entries.data();
  const std::uint32_t count = static_cast<std::uint32_t>(from.count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry a = e[i];
    const LayerMask row = rows[a.layer()] & into.layers;
    if (row == 0) continue;
    const float h = a.r + into.maxR;
    into.ForEachRun({a.x, a.y}, {h, h}, [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
      for (std::uint32_t j = s; j < t; ++j) {
        const Entry& c = f[j];
        if (((row >> c.layer()) & 1u) && shapes::CircleCircle(a.x, a.y, a.r, c.x, c.y, c.r))
          out.push_back(PairKey(a.id(), c.id()));
      }
    });
  }
}

void GridBroadphase::FindPairs(const ProxyStore& store, const LayerMatrix& layers, std::vector<std::uint64_t>& out) const {
  LayerMask rows[kLayerCount];
  for (int l = 0; l < kLayerCount; ++l) rows[l] = layers.Row(l);

  for (int k = 0; k < kLevels; ++k) {
    if (levels_[k].count == 0) continue;
    PairsWithin(levels_[k], rows, out);
    for (int m = k + 1; m < kLevels; ++m)
      if (levels_[m].count != 0) PairsAcross(levels_[k], levels_[m], rows, out);
  }

  // Big ones against the circles in the cells they cover, then against each other where
  // their layers meet.
  for (ProxyId w : wide_) {
    const LayerMask row = rows[store.layer[w]];
    if (row == 0) continue;
    const bool isBox = store.IsBox(w);
    const shapes::Box& box = store.box[w];
    const Vec2 c = store.Center(w);
    const float r = store.r[w];
    const Vec2 h = isBox ? box.BoundsHalf() : Vec2{r, r};
    for (const Level& level : levels_) {
      if (!(row & level.layers)) continue;
      const Entry* e = level.entries.data();
      level.ForEachRun(c, {h.x + level.maxR, h.y + level.maxR}, [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
        for (std::uint32_t i = s; i < t; ++i) {
          const Entry& a = e[i];
          if (!(row & (LayerMask{1} << a.layer()))) continue;
          const bool hit = isBox ? shapes::CircleBox(a.x, a.y, a.r, box) : shapes::CircleCircle(c.x, c.y, r, a.x, a.y, a.r);
          if (hit) out.push_back(PairKey(w, a.id()));
        }
      });
    }
  }
  LayerMask wideLayers = 0;
  for (int l = 0; l < kLayerCount; ++l)
    if (wideLayerStart_[l + 1] > wideLayerStart_[l]) wideLayers |= LayerMask{1} << l;
  const ProxyId* byLayer = wideByLayer_.data();
  ForEachLayer(wideLayers, [&](int la) {
    const std::uint32_t a0 = wideLayerStart_[la], a1 = wideLayerStart_[la + 1];
    // Each meeting of two layers once: from the lower one.
    ForEachLayer(rows[la] & wideLayers & ~((LayerMask{1} << la) - 1), [&](int lb) {
      const std::uint32_t b1 = wideLayerStart_[lb + 1];
      for (std::uint32_t i = a0; i < a1; ++i) {
        const ProxyId w = byLayer[i];
        for (std::uint32_t j = lb == la ? i + 1 : wideLayerStart_[lb]; j < b1; ++j)
          if (store.Overlap(w, byLayer[j])) out.push_back(PairKey(w, byLayer[j]));
      }
    });
  });
}

void GridBroadphase::QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                                 std::vector<ProxyId>& out) const {
  if (mask == 0) return;
  for (const Level& level : levels_) {
    if (!(mask & level.layers)) continue;
    const Entry* e = level.entries.data();
    const float reach = radius + level.maxR;
    level.ForEachRun(center, {reach, reach}, [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
      unsigned hits = 0;
      for (unsigned k = 0; k < kQueryGroup; ++k) {
        const Entry& a = e[s + k];
        const unsigned hit = static_cast<unsigned>(s + k < t) & ((mask >> a.layer()) & 1u) &
                             static_cast<unsigned>(shapes::CircleCircle(center.x, center.y, radius, a.x, a.y, a.r));
        hits |= hit << k;
      }
      for (; hits != 0; hits &= hits - 1) out.push_back(e[s + static_cast<unsigned>(std::countr_zero(hits))].id());
      for (std::uint32_t i = s + kQueryGroup; i < t; ++i) {
        const Entry& a = e[i];
        // The layer first: it is one bit test, and most crowds are on layers the query skips.
        if ((mask & (LayerMask{1} << a.layer())) && shapes::CircleCircle(center.x, center.y, radius, a.x, a.y, a.r))
          out.push_back(a.id());
      }
    });
  }
  for (ProxyId w : wide_)
    if ((mask & LayerBit(store.layer[w])) && store.OverlapsCircle(w, center, radius)) out.push_back(w);
}

std::unique_ptr<Broadphase> MakeGridBroadphase(float cellSize) { return std::make_unique<GridBroadphase>(cellSize); }

}  // namespace engine

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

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

GridBroadphase::GridBroadphase(float cellSize)
    : cell_(cellSize > 0 ? cellSize : 0.5f),
      invCell_(1.0 / (static_cast<double>(cell_) * (1.0 + kSlack))),
      smallLimit_(cell_ * 0.5f) {}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::CellOf(double v) const {
  double c = v * invCell_ + kCellOffset;
  // Far away (or not a number) lands in an edge cell: clamping only brings cells closer, so
  // neighbours stay neighbours.
  c = c > 0.0 ? c : 0.0;
  c = c < 2147483647.0 ? c : 2147483647.0;
  return static_cast<std::uint32_t>(c);
}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::RowOf(std::uint32_t cy) const {
  // cy mod rows, by multiplication (exact for every 32-bit value): a division per proxy would
  // be the slowest step of the rebuild.
#if defined(__SIZEOF_INT128__)
  const std::uint64_t low = rowMagic_ * cy;
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint32_t>((static_cast<Wide>(low) * rows_) >> 64);
#else
  return cy % rows_;
#endif
}

RINGFALL_INLINE inline std::uint32_t GridBroadphase::BucketOf(float x, float y) const {
  return (RowOf(CellOf(y)) << shift_) | (CellOf(x) & maskX_);
}

void GridBroadphase::Rebuild(const ProxyStore& store) {
  const std::size_t n = store.size();
  assert(n < (std::size_t{1} << 27));

  // The columns are a power of two (a mask), the rows any number, so the bucket count follows
  // the proxy count closely instead of jumping by powers of two.
  const std::size_t want = std::max<std::size_t>(256, static_cast<std::size_t>(kBucketsPerProxy * static_cast<double>(n)));
  shift_ = 4;
  while ((std::size_t{4} << (2 * shift_)) <= want) ++shift_;  // columns^2 <= want < 4 columns^2
  maskX_ = (1u << shift_) - 1;
  rows_ = static_cast<std::uint32_t>((want + maskX_) >> shift_);
  rowMagic_ = ~std::uint64_t{0} / rows_ + 1;
  const std::size_t buckets = std::size_t{rows_} << shift_;
  start_.assign(buckets + 1, 0);

  wide_.clear();
  float maxSmallR = 0;  // a local: the member would be stored at every step of the loop
  constexpr std::uint32_t kNotSmall = 0xffffffffu;
  counts_.resize(n);  // each proxy's bucket, or kNotSmall
  std::uint32_t* bucketOf = counts_.data();
  const std::uint8_t* flags = store.flags.data();
  const float* xs = store.x.data();
  const float* ys = store.y.data();
  const float* rs = store.r.data();
  for (std::size_t id = 0; id < n; ++id) {
    const std::uint8_t f = flags[id];
    bucketOf[id] = kNotSmall;
    if ((f & ProxyStore::kLive) == 0) continue;
    if ((f & ProxyStore::kBox) || !(rs[id] <= smallLimit_)) {
      wide_.push_back(static_cast<ProxyId>(id));
      continue;
    }
    const std::uint32_t b = BucketOf(xs[id], ys[id]);
    bucketOf[id] = b;
    ++start_[b];
    maxSmallR = std::max(maxSmallR, rs[id]);
  }
  maxSmallR_ = maxSmallR;

  // Counting sort: the running sum leaves each bucket's end; filling backwards moves it to the
  // bucket's start and keeps each bucket in id order.
  std::uint32_t sum = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    sum += start_[b];
    start_[b] = sum;
  }
  start_[buckets] = sum;
  entries_.resize(sum + kPadding);  // a group of tests may read past the last entry
  for (unsigned k = 0; k < kPadding; ++k) entries_[sum + k] = Entry{0, 0, 0, 0};
  bucket_.resize(sum);
  for (std::size_t id = n; id-- > 0;) {
    const std::uint32_t b = bucketOf[id];
    if (b == kNotSmall) continue;
    const std::uint32_t pos = --start_[b];
    entries_[pos] = Entry{xs[id], ys[id], rs[id], static_cast<std::uint32_t>(id) | (static_cast<std::uint32_t>(store.layer[id]) << 27)};
    bucket_[pos] = b;
  }
}

template <typename F>
void GridBroadphase::ForEachRun(Vec2 center, Vec2 half, F&& f) const {
  if (bucket_.empty()) return;
  const double hx = static_cast<double>(half.x) * (1.0 + kSlack), hy = static_cast<double>(half.y) * (1.0 + kSlack);
  std::int64_t cx0 = CellOf(center.x - hx), cx1 = CellOf(center.x + hx);
  const std::int64_t cy0 = CellOf(center.y - hy), cy1 = CellOf(center.y + hy);
  // A box wider than the torus visits every bucket once, never twice.
  if (cx1 - cx0 >= static_cast<std::int64_t>(maskX_)) cx0 = 0, cx1 = maskX_;
  std::uint32_t rowCount = static_cast<std::uint32_t>(std::min<std::int64_t>(cy1 - cy0 + 1, rows_));
  std::uint32_t row = rowCount == rows_ ? 0 : RowOf(static_cast<std::uint32_t>(cy0));
  const std::uint32_t* start = start_.data();
  const std::uint32_t a = static_cast<std::uint32_t>(cx0) & maskX_, z = static_cast<std::uint32_t>(cx1) & maskX_;
  for (; rowCount > 0; --rowCount) {
    const std::uint32_t base = row << shift_;
    if (a <= z) {
      f(start[base + a], start[base + z + 1]);
    } else {  // the columns wrap around the torus' seam
      f(start[base + a], start[base + maskX_ + 1]);
      f(start[base], start[base + z + 1]);
    }
    if (++row == rows_) row = 0;
  }
}

void GridBroadphase::FindPairs(const ProxyStore& store, const LayerMatrix& layers, std::vector<std::uint64_t>& out) const {
  LayerMask rows[kLayerCount];
  for (int l = 0; l < kLayerCount; ++l) rows[l] = layers.Row(l);
  const Entry* e = entries_.data();
  const std::uint32_t* start = start_.data();

  // Small against small. Two small circles that overlap are less than a cell apart, so they sit
  // in the same or neighbouring cells; each entry looks at the later entries of its bucket and
  // at the four forward neighbours (right, and the three above), so every pair is seen once.
  // Away from the torus' seam, the rest of a bucket and its right neighbour are one run of
  // entries, and the three above another.
  const std::uint32_t count = static_cast<std::uint32_t>(bucket_.size());
  const std::uint32_t* bucketOf = bucket_.data();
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
    const LayerMask row = rows[a.layer()];
    if (row == 0) continue;
    const std::uint32_t b = bucketOf[i];
    const std::uint32_t bx = b & maskX_, by = b >> shift_;
    const std::uint32_t above = (by + 1 == rows_ ? 0 : by + 1) << shift_;
    if (bx >= 1 && bx < maskX_) {
      run(a, row, i + 1, start[b + 2]);
      run(a, row, start[above + bx - 1], start[above + bx + 2]);
      continue;
    }
    // On the seam the neighbours wrap to the other end of the row: one bucket at a time.
    run(a, row, i + 1, start[b + 1]);
    const std::uint32_t right = (b & ~maskX_) | ((bx + 1) & maskX_);
    run(a, row, start[right], start[right + 1]);
    for (std::uint32_t dx : {maskX_, 0u, 1u}) {
      const std::uint32_t c = above + ((bx + dx) & maskX_);
      run(a, row, start[c], start[c + 1]);
    }
  }

  // Wide proxies against the small ones in the cells they cover, then against each other.
  for (std::size_t k = 0; k < wide_.size(); ++k) {
    const ProxyId w = wide_[k];
    const LayerMask row = rows[store.layer[w]];
    if (row == 0) continue;
    const bool isBox = store.IsBox(w);
    const shapes::Box& box = store.box[w];
    const Vec2 c = store.Center(w);
    const Vec2 h = isBox ? box.BoundsHalf() : Vec2{store.r[w], store.r[w]};
    ForEachRun(c, {h.x + maxSmallR_, h.y + maxSmallR_},
               [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
                 for (std::uint32_t i = s; i < t; ++i) {
                   const Entry& a = e[i];
                   if (!(row & (LayerMask{1} << a.layer()))) continue;
                   const bool hit = isBox ? shapes::CircleBox(a.x, a.y, a.r, box)
                                          : shapes::CircleCircle(c.x, c.y, store.r[w], a.x, a.y, a.r);
                   if (hit) out.push_back(PairKey(w, a.id()));
                 }
               });
    for (std::size_t m = k + 1; m < wide_.size(); ++m) {
      const ProxyId v = wide_[m];
      if ((row & LayerBit(store.layer[v])) && store.Overlap(w, v)) out.push_back(PairKey(w, v));
    }
  }
}

void GridBroadphase::QueryCircle(const ProxyStore& store, Vec2 center, float radius, LayerMask mask,
                                 std::vector<ProxyId>& out) const {
  if (mask == 0) return;
  const Entry* e = entries_.data();
  const float reach = radius + maxSmallR_;
  ForEachRun(center, {reach, reach},
             [&](std::uint32_t s, std::uint32_t t) RINGFALL_INLINE {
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
  for (ProxyId w : wide_)
    if ((mask & LayerBit(store.layer[w])) && store.OverlapsCircle(w, center, radius)) out.push_back(w);
}

std::unique_ptr<Broadphase> MakeGridBroadphase(float cellSize) { return std::make_unique<GridBroadphase>(cellSize); }

}  // namespace engine

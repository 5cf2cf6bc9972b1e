/*
 * Four 64-bit words of static state feed every draw: the seeding calls overwrite all four, and
 * NextU64 steps them and returns one mixed value. Below and NextDouble are built on NextU64, so
 * any extra or reordered call shifts all later results of a seeded run.
 */
#include "core/GameRandom.h"

#include <random>

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

inline std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void GameRandom::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // The engine would stay at zero forever from an all-zero state. SplitMix maps its four different
  // counters to four different words, so even seed 0 leaves at most one zero word.
  for (auto& s : state_) s = SplitMix(x);
}

void GameRandom::SeedFromDevice() {
  std::random_device device;
  const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  Seed(seed);
}

std::uint64_t GameRandom::NextU64() {
  std::uint64_t* s = state_;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

std::uint64_t GameRandom::Below(std::uint64_t bound) {
  // Lemire's nearly divisionless method.
  unsigned __int128 m = static_cast<unsigned __int128>(NextU64()) * bound;
  std::uint64_t low = static_cast<std::uint64_t>(m);
  if (low < bound) {
    // Unsigned -bound % bound is 2^64 mod bound: for bound 10 it is 6, so products whose low half
    // is 0 to 5 are redrawn and each result keeps an equal share.
    const std::uint64_t threshold = -bound % bound;
    while (low < threshold) {
      m = static_cast<unsigned __int128>(NextU64()) * bound;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<std::uint64_t>(m >> 64);
}

double GameRandom::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

// The one random source every draw of the game goes through. A seed reproduces a whole run
// (tests, the headless bot, the simulator); in play it is seeded from the system's random
// device. xoshiro256** with our own bounded draw, so the sequence is the same on every
// compiler and standard library.
#pragma once

#include <cstdint>

class GameRandom {
 public:
  // Reseeds the shared engine; the same seed gives the same sequence of draws.
  static void Seed(std::uint64_t seed);
  // Reseeds from std::random_device (what the game does at start-up).
  static void SeedFromDevice();

  static std::uint64_t NextU64();
  // Uniform over [0, bound), bound > 0, without modulo bias.
  static std::uint64_t Below(std::uint64_t bound);
  // Uniform double in [0, 1).
  static double NextDouble();

 private:
  static inline std::uint64_t state_[4] = {0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL,
                                           0x2545F4914F6CDD1DULL};
};

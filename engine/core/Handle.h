// A reference to a scene object that reads as null once the object is destroyed: the slot's
// generation moves on when its object goes, so an old handle never reaches a new object.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation: a default Handle is null

  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  bool operator==(const Handle&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Handle> {
  std::size_t operator()(const engine::Handle& h) const noexcept {
    return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(h.generation) << 32) | h.index);
  }
};

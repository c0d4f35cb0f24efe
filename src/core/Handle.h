#pragma once
#include <cstdint>

namespace kedai {

// A generation-checked reference to a scene object. It reads as gone once the object is
// destroyed; resolve it through the World every time, never keep the pointer across frames.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 = empty handle

    bool empty() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ObjectHandle&) const = default;
};

}  // namespace kedai

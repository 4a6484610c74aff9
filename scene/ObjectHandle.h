#pragma once
#include <cstdint>
#include <functional>

// A reference to a scene object that survives the object: the object number and
// the generation of its table slot. A handle whose object was deleted (or whose
// slot now holds another object) resolves to nothing (TScene::Resolve). Anything
// kept across events holds one of these, never a raw pointer.
struct ObjectHandle {
    int num = 0;
    uint32_t generation = 0;

    bool isNull() const { return num <= 0; }
    bool operator==(const ObjectHandle &) const = default;
};

template <> struct std::hash<ObjectHandle> {
    size_t operator()(const ObjectHandle &h) const noexcept
    {
        return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | uint32_t(h.num));
    }
};

// A fixed-capacity store of POOL_SIZE elements addressed by slot, held inline,
// with dirty tracking: every slot allocated or handed out for writing is
// remembered, so the owner can send those elements to the GPU. Slots are handed
// out in increasing order and never released; running out of slots, or using
// a slot beyond the capacity, stops the program. Single-threaded.
#pragma once

#include "base/check.h"

#include <array>
#include <cstdint>
#include <unordered_set>

template <typename T, uint32_t POOL_SIZE>
class Pool {
public:
    Pool() { dirty.reserve(POOL_SIZE); }

    uint32_t alloc()
    {
        PIXORA_CHECK(free_head < POOL_SIZE);
        const uint32_t slot = free_head++;
        dirty.insert(slot);
        return slot;
    }

    // For writing: marks the slot dirty.
    T& get(uint32_t slot)
    {
        PIXORA_CHECK(slot < POOL_SIZE);
        dirty.insert(slot);
        return items[slot];
    }

    // For reading: marks nothing.
    const T& at(uint32_t slot) const
    {
        PIXORA_CHECK(slot < POOL_SIZE);
        return items[slot];
    }

    const std::unordered_set<uint32_t>& dirty_slots() const { return dirty; }

    std::array<T, POOL_SIZE> items{};
    std::unordered_set<uint32_t> dirty;
    uint32_t free_head = 0;
};

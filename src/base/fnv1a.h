// 64-bit FNV-1a of a run of bytes: the resource manager's ids of names, and
// the fingerprints by which the build knows the files it wrote. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint64_t FNV1A_64_START = 14695981039346656037ull;

// Chained through `hash`, it fingerprints bytes that arrive in pieces.
constexpr uint64_t fnv1a_64(std::string_view bytes, uint64_t hash = FNV1A_64_START)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

/*
 * Tells SPIR-V by length and first word alone, copied out because the bytes may not be aligned for
 * uint32_t.
 */
#include "gfx/spirv.h"

#include <cstdint>
#include <cstring>

bool is_spirv(std::span<const char> code)
{
    constexpr uint32_t MAGIC = 0x07230203;
    constexpr size_t HEADER_WORDS = 5;
    if (code.size() < HEADER_WORDS * 4 || code.size() % 4 != 0) {
        return false;
    }
    uint32_t first = 0;
    std::memcpy(&first, code.data(), sizeof first);
    return first == MAGIC;
}

// A byte range handed to the GPU buffer operations: `size` bytes holding
// `count` elements, starting at `data`. Made from a contiguous container.
#pragma once

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <iterator>
#include <type_traits>

struct BufferData {
    Uint32 size;
    Uint32 count;
    const void* data;

    template <typename Container>
    static BufferData of(const Container& elements)
    {
        using T = std::remove_cvref_t<decltype(*std::data(elements))>;
        const size_t count = std::size(elements);
        return BufferData{static_cast<Uint32>(count * sizeof(T)), static_cast<Uint32>(count), std::data(elements)};
    }
};

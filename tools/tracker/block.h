// A marked block of the grid and the clipboard a copied block lands in: the
// keys of each column with rows counted from the block's top row. Plain
// values owned by the editor model; main thread only.
#pragma once

#include "sync/track.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Block {
    size_t first_column = 0;
    size_t last_column = 0;
    int32_t first_row = 0;
    int32_t last_row = 0;

    bool contains(size_t column, int32_t row) const
    {
        return column >= first_column && column <= last_column && row >= first_row && row <= last_row;
    }
    int32_t rows() const { return last_row - first_row + 1; }
};

struct Clipboard {
    int32_t rows = 0;
    // One list per copied column, key rows relative to the block's top.
    std::vector<std::vector<TrackKey>> columns;
};

// The text of the grid and status line: a cell's value or the glyph of the
// segment it lies in, and values written with up to four decimals. Pure
// functions of a track; any thread.
#pragma once

#include "sync/track.h"

#include <string>

// Up to four decimals, without trailing zeros ("1.5", "-0.25", "3"); from ten
// million on, six digits with an exponent ("1e+38").
std::string format_value(double value);
// The glyph drawn below a key of that interpolation down to the next key:
// empty for hold, "?" for a number the editor does not know.
std::string interpolation_glyph(int32_t interpolation);
// The name of an interpolation for the status line.
std::string interpolation_name(int32_t interpolation);
// What a cell shows: the key's value at its row, the glyph of the segment
// between two keys, or nothing before the first and after the last key.
std::string cell_text(const SyncTrack* track, int32_t row);

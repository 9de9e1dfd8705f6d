// The curve view: a track's interpolated value over a run of rows drawn with
// braille characters, one text line per row and four samples per line, the
// value across the width. Pure function of a track; any thread.
#pragma once

#include "sync/track.h"

#include <string>
#include <vector>

// rows lines of width characters (UTF-8) for the rows first_row onwards;
// the smallest value shown sits at the left, the largest at the right.
std::vector<std::string> curve_lines(const SyncTrack* track, int32_t first_row, int rows, int width);

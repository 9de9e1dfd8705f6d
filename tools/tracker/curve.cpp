/*
 * Samples the track four times a row, scales the finite samples to the dots across the width, and
 * sets bits in a grid of braille cells that is then written out as text. The scale comes from the
 * smallest and largest sample in view, so the whole run is evaluated before the first dot is set,
 * and the same value can land elsewhere when other rows are shown.
 */
#include "curve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int DOTS_DOWN = 4;
constexpr int DOTS_ACROSS = 2;
// Braille dot bits by [dot row][dot column].
constexpr unsigned DOT_BITS[DOTS_DOWN][DOTS_ACROSS] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
constexpr char32_t BRAILLE_BLANK = 0x2800;

// The three-byte UTF-8 form, which holds for U+0800 to U+FFFF: 0x2820 becomes E2 A0 A0.
void append_utf8(std::string& out, char32_t c)
{
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::vector<std::string> curve_lines(const SyncTrack* track, int32_t first_row, int rows, int width)
{
    if (rows <= 0 || width <= 0) {
        return {};
    }
    const int samples = rows * DOTS_DOWN;
    std::vector<double> values(static_cast<size_t>(samples));
    for (int s = 0; s < samples; ++s) {
        values[static_cast<size_t>(s)] = value_at(track, first_row + s / static_cast<double>(DOTS_DOWN));
    }
    // Values from a file may be NaN or infinite: those samples are not drawn.
    double low = INFINITY;
    double high = -INFINITY;
    for (const double v : values) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Minus infinity when no sample is finite, and infinite when the difference overflows; the
    // test for a positive finite span keeps both out of the division.
    const double span = high - low;
    const int columns = width * DOTS_ACROSS;
    std::vector<unsigned> cells(static_cast<size_t>(rows * width), 0);
    int previous = -1;
    for (int s = 0; s < samples; ++s) {
        const double v = values[static_cast<size_t>(s)];
        if (!std::isfinite(v)) {
            previous = -1;
            continue;
        }
        // A flat curve stands in the middle.
        const int x = span > 0 && std::isfinite(span) ? static_cast<int>(std::lround((v - low) / span * (columns - 1)))
                                                      : (columns - 1) / 2;
        // Joins a jump to the previous sample across the dot row, so steps read as steps.
        const int from = previous < 0 ? x : std::min(previous + (x > previous ? 1 : 0), x);
        // Going from dot 3 to 7 fills 4 to 7, and back from 7 to 3 fills 3 to 6: the previous
        // dot's column is not drawn twice.
        const int to = previous < 0 ? x : std::max(previous - (x < previous ? 1 : 0), x);
        for (int dot = from; dot <= to; ++dot) {
            // With width 10, sample 6 at dot 5 is cell 12 and bit 0x20.
            cells[static_cast<size_t>((s / DOTS_DOWN) * width + dot / DOTS_ACROSS)] |=
                DOT_BITS[s % DOTS_DOWN][dot % DOTS_ACROSS];
        }
        previous = x;
    }
    std::vector<std::string> lines(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            const unsigned bits = cells[static_cast<size_t>(r * width + c)];
            if (bits) {
                append_utf8(lines[static_cast<size_t>(r)], BRAILLE_BLANK + bits);
            } else {
                lines[static_cast<size_t>(r)] += ' ';
            }
        }
    }
    return lines;
}

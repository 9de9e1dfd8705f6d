/*
 * Assembles one RGBA picture from many frames. The constructor fixes the cell size and fills the
 * sheet with opaque black, cell_times picks the moments to show, and place shrinks one frame into
 * its cell and draws its time below. Cells are independent and can be placed in any order; those
 * left out stay black. write_png saves whatever has been placed so far.
 */
#include "contact_sheet.h"

#include "output_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// 3 x 5 glyphs for the time labels, one row of bits per entry, top first.
struct Glyph {
    char c;
    // The low three bits count, the highest of them being the left column.
    uint8_t rows[5];
};
constexpr Glyph GLYPHS[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}},
};
constexpr uint32_t GLYPH_SCALE = 2;
// An upper limit: narrower frames keep their own width and are not enlarged.
constexpr uint32_t CELL_WIDTH = 320;

std::string time_label(double seconds)
{
    // Rounding to tenths before splitting carries properly: 59.96 s becomes 600 tenths and reads
    // "1:00.0", not "0:60.0".
    const int tenths = static_cast<int>(std::lround(seconds * 10.0));
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

} // namespace

// The cell keeps the frame's proportions: 1920x1080 becomes 320x180. The height is computed from
// cell_width_, which must therefore be declared before cell_height_ in the class. A very flat
// frame still gets one pixel of height.
ContactSheet::ContactSheet(uint32_t columns, uint32_t rows, uint32_t frame_width, uint32_t frame_height)
    : columns_(columns), rows_(rows), frame_width_(frame_width), frame_height_(frame_height),
      cell_width_(std::min(CELL_WIDTH, frame_width)),
      cell_height_(std::max(1u, static_cast<uint32_t>(std::lround(double(frame_height) * cell_width_ / frame_width))))
{
    pixels_.assign(static_cast<size_t>(width()) * height() * 4, 0);
    for (size_t i = 3; i < pixels_.size(); i += 4) {
        pixels_[i] = 255;
    }
}

std::vector<double> ContactSheet::cell_times(uint32_t cells, double demo_seconds)
{
    std::vector<double> times;
    for (uint32_t i = 0; i < cells; ++i) {
        // Takes the middle of each interval: 4 cells over 60 s show 7.5, 22.5, 37.5 and 52.5 s, so
        // neither the very start nor the very end is used.
        times.push_back((i + 0.5) * demo_seconds / cells);
    }
    return times;
}

// Cells fill row by row: with 6 columns, index 7 is the second cell of the second row. The index
// must lie within the grid, and the frame must hold four bytes for each pixel of the size given to
// the constructor.
void ContactSheet::place(uint32_t index, const std::vector<uint8_t>& frame, double seconds)
{
    const uint32_t left = (index % columns_) * cell_width_;
    const uint32_t top = (index / columns_) * (cell_height_ + LABEL_HEIGHT);
    // Box filter: each cell pixel averages the frame pixels it covers.
    for (uint32_t y = 0; y < cell_height_; ++y) {
        const uint32_t y0 = y * frame_height_ / cell_height_;
        // From 1080 to 180 rows, cell row 1 averages frame rows 6 to 11. At least one row is
        // always taken, which keeps the count below from being zero.
        const uint32_t y1 = std::max(y0 + 1, (y + 1) * frame_height_ / cell_height_);
        for (uint32_t x = 0; x < cell_width_; ++x) {
            const uint32_t x0 = x * frame_width_ / cell_width_;
            const uint32_t x1 = std::max(x0 + 1, (x + 1) * frame_width_ / cell_width_);
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                for (uint32_t sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &frame[(static_cast<size_t>(sy) * frame_width_ + sx) * 4];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const uint32_t count = (y1 - y0) * (x1 - x0);
            uint8_t* out = &pixels_[(static_cast<size_t>(top + y) * width() + left + x) * 4];
            // Alpha is left at the 255 set by the constructor.
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(sum[c] / count);
            }
        }
    }
    // Centres the text vertically in the label strip and stops it at the cell's right edge.
    draw_text(left + 6, top + cell_height_ + (LABEL_HEIGHT - 5 * GLYPH_SCALE) / 2, left + cell_width_,
              time_label(seconds));
}

void ContactSheet::draw_text(uint32_t x, uint32_t y, uint32_t right, const std::string& text)
{
    for (const char c : text) {
        const auto glyph = std::find_if(std::begin(GLYPHS), std::end(GLYPHS), [&](const Glyph& g) { return g.c == c; });
        // A character without a glyph draws nothing but still takes up its space.
        for (uint32_t row = 0; glyph != std::end(GLYPHS) && row < 5 * GLYPH_SCALE; ++row) {
            for (uint32_t column = 0; column < 3 * GLYPH_SCALE; ++column) {
                // Dividing by the scale turns each glyph bit into a 2x2 block. Pixels at or beyond
                // the right limit are dropped, so a label in a narrow cell cannot spill into its
                // neighbour.
                if (x + column < right && (glyph->rows[row / GLYPH_SCALE] >> (2 - column / GLYPH_SCALE)) & 1) {
                    uint8_t* out = &pixels_[(static_cast<size_t>(y + row) * width() + x + column) * 4];
                    out[0] = out[1] = out[2] = 230;
                }
            }
        }
        // Three glyph columns and one blank: 8 pixels a character.
        x += 4 * GLYPH_SCALE;
    }
}

bool ContactSheet::write_png(const std::string& path) const
{
    return write_png_file(path, width(), height(), pixels_);
}

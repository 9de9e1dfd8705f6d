#include "models/block_font.h"

#include "models/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int LINE_GAP = 2;

struct Glyph {
    char character;
    std::array<const char*, GLYPH_HEIGHT> rows; // top row first, '#' lit
};

// Shapes that no reader takes for another letter, an OCR engine included: the
// slants of N, M, V, X and Y run in steps of two pixels, K's arms meet in a
// bar, and D is cut at its lower right, where O is round.
constexpr Glyph GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "###..", "#..#.", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"##.##", "#.#.#", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"##..#", "##..#", "#.#.#", "#.#.#", "#.#.#", "#..##", "#..##"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", ".#.#.", ".#.#.", ".#.#.", "..#..", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#"}},
    {'Y', {"#...#", ".#.#.", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};

const Glyph& glyph_of(char character)
{
    for (const Glyph& glyph : GLYPHS) {
        if (glyph.character == character) {
            return glyph;
        }
    }
    throw std::runtime_error(std::string("block font has no character '") + character + "'");
}

int line_columns(const std::string& line)
{
    return line.empty() ? 0 : static_cast<int>(line.size()) * (GLYPH_WIDTH + 1) - 1;
}

// The text's pixels laid out: each line centred on the widest, lines stacked
// downwards with LINE_GAP rows between them, row 0 at the top, and `margin`
// unlit pixels all round.
struct PixelGrid {
    int columns = 0;
    int rows = 0;
    std::vector<bool> lit;

    bool at(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns && row < rows &&
            lit[static_cast<size_t>(row * columns + column)];
    }
};

PixelGrid lay_out(const std::vector<std::string>& lines, int margin)
{
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, line_columns(line));
    }
    PixelGrid grid;
    grid.columns = widest + 2 * margin;
    grid.rows = std::max(0, static_cast<int>(lines.size()) * (GLYPH_HEIGHT + LINE_GAP) - LINE_GAP) + 2 * margin;
    grid.lit.assign(static_cast<size_t>(grid.columns * grid.rows), false);
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        // Every line is a whole number of 6-pixel cells narrower than the widest, so this halves evenly.
        const int left = margin + (widest - line_columns(line)) / 2;
        for (size_t c = 0; c < line.size(); ++c) {
            const Glyph& glyph = glyph_of(line[c]);
            for (int row = 0; row < GLYPH_HEIGHT; ++row) {
                for (int column = 0; column < GLYPH_WIDTH; ++column) {
                    if (glyph.rows[static_cast<size_t>(row)][column] == '#') {
                        const int x = left + static_cast<int>(c) * (GLYPH_WIDTH + 1) + column;
                        const int y = margin + static_cast<int>(l) * (GLYPH_HEIGHT + LINE_GAP) + row;
                        grid.lit[static_cast<size_t>(y * grid.columns + x)] = true;
                    }
                }
            }
        }
    }
    return grid;
}

// A rectangle of pixels: columns [x0, x1), rows [y0, y1).
struct PixelRect {
    int x0, x1, y0, y1;
};

// Each longest run [start, end) of the places 0 to length - 1 where `on` holds.
template <typename On, typename Run>
void for_each_run(int length, const On& on, const Run& run)
{
    for (int i = 0; i < length;) {
        if (!on(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < length && on(i)) {
            ++i;
        }
        run(start, i);
    }
}

// The lit pixels as rectangles: runs along each row, a run carried down while
// the rows below repeat it exactly. A CPU rasteriser draws every stream object
// many times a frame, so few faces count.
std::vector<PixelRect> rectangles(const PixelGrid& grid)
{
    std::vector<PixelRect> done;
    std::vector<PixelRect> open; // runs that reach the row above
    for (int y = 0; y <= grid.rows; ++y) {
        std::vector<PixelRect> runs;
        const auto lit = [&](int x) { return grid.at(x, y); };
        for_each_run(y < grid.rows ? grid.columns : 0, lit, [&](int start, int end) {
            runs.push_back({start, end, y, y + 1});
        });
        std::vector<PixelRect> next;
        for (PixelRect run : runs) {
            const auto same = std::find_if(open.begin(), open.end(),
                                           [&](const PixelRect& o) { return o.x0 == run.x0 && o.x1 == run.x1; });
            if (same != open.end()) {
                run.y0 = same->y0;
                open.erase(same);
            }
            next.push_back(run);
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    return done;
}

} // namespace

Mesh block_text(const std::vector<std::string>& lines, const BlockTextStyle& style)
{
    Mesh text;
    const PixelGrid grid = lay_out(lines, 0);
    const float left = -0.5f * static_cast<float>(grid.columns) * style.pixel;
    const float top = 0.5f * static_cast<float>(grid.rows) * style.pixel;
    const auto x_at = [&](int column) { return left + static_cast<float>(column) * style.pixel; };
    const auto z_at = [&](int row) { return top - static_cast<float>(row) * style.pixel; };
    const float front = -0.5f * style.depth;
    const float back = 0.5f * style.depth;
    // The fronts and backs, a face a rectangle.
    const unsigned flat = style.faces & (shapes::FACE_NEG_Y | shapes::FACE_POS_Y);
    for (const PixelRect& r : rectangles(grid)) {
        text.append(
            shapes::box({x_at(r.x0), front, z_at(r.y1)}, {x_at(r.x1), back, z_at(r.y0)}, style.top_color, flat));
    }
    // The sides, one face along each straight run of the text's outline: the
    // blocks' sides where they meet inside a letter are not there to see.
    const auto wall = [&](glm::vec3 min, glm::vec3 max, unsigned face) {
        if (style.faces & face) {
            text.append(shapes::box(min, max, style.top_color, face));
        }
    };
    for (int y = 0; y <= grid.rows; ++y) {
        for (const bool below : {false, true}) {
            // Edges on the line above row y with the lit pixel below (a top side) or above it (a bottom side).
            const auto edge = [&](int column) {
                return grid.at(column, below ? y : y - 1) && !grid.at(column, below ? y - 1 : y);
            };
            for_each_run(grid.columns, edge, [&](int start, int end) {
                wall({x_at(start), front, z_at(y)}, {x_at(end), back, z_at(y)},
                     below ? shapes::FACE_POS_Z : shapes::FACE_NEG_Z);
            });
        }
    }
    for (int x = 0; x <= grid.columns; ++x) {
        for (const bool right : {false, true}) {
            // Edges on the line left of column x with the lit pixel right of it (a left side) or left of it.
            const auto edge = [&](int row) {
                return grid.at(right ? x : x - 1, row) && !grid.at(right ? x - 1 : x, row);
            };
            for_each_run(grid.rows, edge, [&](int start, int end) {
                wall({x_at(x), front, z_at(end)}, {x_at(x), back, z_at(start)},
                     right ? shapes::FACE_NEG_X : shapes::FACE_POS_X);
            });
        }
    }
    // Fronts fade from the top colour to the bottom colour; sides are darker
    // so the letters read as solid blocks from any angle.
    const float height = std::max(2.0f * top, 1e-6f);
    text.paint([&](const MeshVertex& vertex) {
        const float t = std::clamp((top - vertex.position.z) / height, 0.0f, 1.0f);
        const glm::vec4 color = style.top_color + (style.bottom_color - style.top_color) * t;
        const float facing = std::abs(vertex.normal.y);
        const float shade = 0.55f + 0.45f * facing;
        return glm::vec4(glm::vec3(color) * shade, 1.0f);
    });
    return text;
}

Mesh block_text_plate(const std::vector<std::string>& lines, float pixel, int margin, glm::vec4 color)
{
    const PixelGrid grid = lay_out(lines, 0);
    // The plate's rows and columns from the text's top left, its corners cut by one pixel.
    const float left = -0.5f * static_cast<float>(grid.columns) * pixel;
    const float top = 0.5f * static_cast<float>(grid.rows) * pixel;
    const float x0 = left - static_cast<float>(margin) * pixel;
    const float x1 = -x0;
    const float z1 = top + static_cast<float>(margin) * pixel;
    const float z0 = -z1;
    Mesh plate;
    const glm::vec3 normal(0.0f, -1.0f, 0.0f);
    const auto rectangle = [&](float a0, float b0, float a1, float b1) {
        const auto corner = [&](float x, float z) { return plate.add_vertex({{x, 0.0f, z}, normal, {x, z}, color}); };
        plate.add_quad(corner(a0, b0), corner(a1, b0), corner(a1, b1), corner(a0, b1));
    };
    rectangle(x0 + pixel, z0, x1 - pixel, z1);
    rectangle(x0, z0 + pixel, x0 + pixel, z1 - pixel);
    rectangle(x1 - pixel, z0 + pixel, x1, z1 - pixel);
    return plate;
}
